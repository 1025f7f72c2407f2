/*
 * Checks how frames are created, freed and filled. It covers ZrlCreateImage and ZrlFreeImage with
 * their error order and strides, SetOpaqueAlpha, and FxFrameDesc methods that allocate through
 * buffer entries installed by SetFrameBufferEntries. Here those entries are a fake that records
 * its calls. ZrlExpandPalette is checked on packed indices. ZrlImageFromBitmap is checked on DIB
 * sections of 1 to 32 bits in both row orders, which must land upright in an RGB32 or RGB24 frame
 * whose format is set before the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "runtime/FrameBufferEntries.h"
#include "runtime/Zrl.h"
#include "runtime/tests/RuntimeTestUtil.h"

namespace zn::runtime {
namespace {

using testing::Rows;
using testing::TestFrame;

TEST(ImageTest, CreateChecksInOrderAndFreeClears) {
    FxFrameDesc image;
    // Checks run in order: a null image first, then the size, so width 0 reports BAD_SIZE even
    // with the unsupported GRAY8, then the format.
    EXPECT_EQ(ZrlCreateImage(nullptr, 4, 4, FX_PIXFMT_RGB32), ZRL_ERR_NULL);
    EXPECT_EQ(ZrlCreateImage(&image, 0, 4, FX_PIXFMT_GRAY8), ZRL_ERR_BAD_SIZE);
    EXPECT_EQ(ZrlCreateImage(&image, 4, 4, FX_PIXFMT_GRAY8), ZRL_ERR_UNSUPPORTED);
    struct Case {
        int format, width, bpp, stride;
    };
    // Strides are row bytes rounded up to a multiple of four. YUV422 width 3 is 6 bytes, stride 8;
    // RGB24 width 3 is 9 bytes, stride 12; RGB24 width 4 is exactly 12.
    for (const Case& c : {Case{FX_PIXFMT_YUV422, 3, 16, 8}, Case{FX_PIXFMT_RGB32, 3, 32, 12},
                          Case{FX_PIXFMT_RGB24, 3, 24, 12}, Case{FX_PIXFMT_RGB24, 4, 24, 12}}) {
        ASSERT_EQ(ZrlCreateImage(&image, c.width, 2, c.format), ZRL_OK);
        EXPECT_EQ(image.bpp, c.bpp);
        EXPECT_EQ(image.stride, c.stride);
        ASSERT_NE(image.pixels, nullptr);
        // Writing every byte of the two rows touches the whole block that the stride promises.
        std::memset(image.pixels, 0, static_cast<std::size_t>(image.stride) * 2);
        EXPECT_EQ(ZrlFreeImage(&image), ZRL_OK);
        EXPECT_EQ(image.pixels, nullptr);
    }
    // An allocation too large to succeed reports NO_MEMORY and leaves pixels null.
    EXPECT_EQ(ZrlCreateImage(&image, 0x7FFFFFFF, 0x7FFFFFFF, FX_PIXFMT_RGB32), ZRL_ERR_NO_MEMORY);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(ImageTest, SetOpaqueAlphaOnlyForRgb32) {
    TestFrame rgb24(FX_PIXFMT_RGB24, 5, 3, 3);
    const auto before = rgb24.Buffer();
    // RGB24 has no alpha byte, so the call returns 0 and keeps every byte.
    EXPECT_EQ(rgb24->SetOpaqueAlpha(), 0);
    EXPECT_EQ(rgb24.Buffer(), before);
    TestFrame rgb32(FX_PIXFMT_RGB32, 5, 3, 4, Rows::kBottomUp, 0, 4);
    // The call returns 1 and sets alpha 255 in every pixel, with bottom-up rows and padding.
    EXPECT_EQ(rgb32->SetOpaqueAlpha(), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(rgb32.Pixel(x, y)[3], 255);
}

// A stand-in for the common library's two buffer exports.
struct FakeCommonLibrary {
    // Reset in SetUp, so the count is per test.
    static inline int allocations = 0;
    // Starts at all ones so that a call passing 0 bytes is seen.
    static inline DWORD last_bytes = 0xFFFFFFFF;
    // Sizes the block from the stride and height the caller set on desc before the call; returns 1
    // on success and 0 if malloc fails.
    static int Allocate(FxFrameDesc* desc, DWORD bytes) {
        ++allocations;
        last_bytes = bytes;
        const std::size_t size = static_cast<std::size_t>(desc->stride) * desc->height;
        desc->pixels = static_cast<std::uint8_t*>(std::malloc(size));
        // Fresh memory as a debugging heap gives it, so that bytes left unwritten show.
        if (desc->pixels) std::memset(desc->pixels, 0xCD, size);
        return desc->pixels != nullptr;
    }
    // Frees the block and nulls pixels, so a Free through the entries leaves the frame empty.
    static void Release(FxFrameDesc* desc) {
        std::free(desc->pixels);
        desc->pixels = nullptr;
    }
};

class FrameMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeCommonLibrary::allocations = 0;
        // Installs the fake as the allocate and release entries; TearDown installs empty entries
        // again.
        SetFrameBufferEntries({FakeCommonLibrary::Allocate, FakeCommonLibrary::Release});
    }
    void TearDown() override { SetFrameBufferEntries({}); }
};

TEST_F(FrameMethodsTest, AllocateComputesStrideAndCallsTheLibrary) {
    struct Case {
        // bpp 0 asks for the format's own depth, and a nonzero bpp overrides it. For example,
        // RGB32 with 24 gives width 2 at 3 bytes, 6 bytes rounded up to stride 8.
        int width, format, bpp, want_bpp, want_stride;
    };
    for (const Case& c : {Case{3, FX_PIXFMT_RGB24, 0, 24, 12}, Case{5, FX_PIXFMT_GRAY8, 0, 8, 8},
                          Case{3, FX_PIXFMT_YUV422, 0, 16, 8}, Case{2, FX_PIXFMT_RGB32, 24, 24, 8}}) {
        FxFrameDesc frame;
        ASSERT_EQ(frame.Allocate(c.width, 2, c.format, c.bpp), 1);
        // Allocate hands the library 0 for its byte argument.
        EXPECT_EQ(FakeCommonLibrary::last_bytes, 0u);
        EXPECT_EQ(frame.bpp, c.want_bpp);
        EXPECT_EQ(frame.stride, c.want_stride);
        EXPECT_EQ(frame.width, c.width);
        frame.Free();
        EXPECT_EQ(frame.pixels, nullptr);
    }
    FxFrameDesc unknown;
    // Format code 5 has no depth, so AllocateSized fails without calling the library and the count
    // stays at the four earlier allocations.
    EXPECT_EQ(unknown.AllocateSized(FxFrameSize{4, 4}, 5, 0), 0);
    EXPECT_EQ(FakeCommonLibrary::allocations, 4);
    EXPECT_EQ(FxFrameDesc::BitsPerPixel(4), 8);
    EXPECT_EQ(FxFrameDesc::BitsPerPixel(5), 0);

    // With the entries cleared there is nothing to allocate through, so Allocate returns 0.
    SetFrameBufferEntries({});
    FxFrameDesc unbound;
    EXPECT_EQ(unbound.Allocate(4, 4, FX_PIXFMT_RGB32, 0), 0);
}

TEST(ImageTest, ExpandPaletteReadsHighBitsFirst) {
    std::uint32_t table[256];
    // Entry i puts i in its top byte and i * 3 below, so every entry differs.
    for (int i = 0; i < 256; ++i) table[i] = 0x01000000u * (i & 0xFF) + static_cast<std::uint32_t>(i * 3);
    std::uint32_t out[9];
    const std::uint8_t four_bit[2] = {0x1F, 0xA0};
    // Arguments: width, height, destination, its stride, source, its stride, bits per index,
    // table.
    ASSERT_EQ(ZrlExpandPalette(3, 1, reinterpret_cast<std::uint8_t*>(out), 36, four_bit, 4, 4, table), ZRL_OK);
    EXPECT_EQ(out[0], table[1]);
    // 0x1F splits, high nibble first, into indices 1 and 15.
    EXPECT_EQ(out[1], table[15]);
    EXPECT_EQ(out[2], table[10]);  // odd last pixel: high nibble
    const std::uint8_t one_bit[2] = {0x80, 0x40};
    ASSERT_EQ(ZrlExpandPalette(9, 1, reinterpret_cast<std::uint8_t*>(out), 36, one_bit, 4, 1, table), ZRL_OK);
    // 0x80 sets only the first pixel's bit, so pixel 0 is index 1 and pixels 1 to 7 are index 0.
    EXPECT_EQ(out[0], table[1]);
    for (int x = 1; x < 8; ++x) EXPECT_EQ(out[x], table[0]);
    EXPECT_EQ(out[8], table[0]);  // bit 7 of the second byte
    // Two bits per index is refused.
    EXPECT_EQ(ZrlExpandPalette(1, 1, reinterpret_cast<std::uint8_t*>(out), 4, one_bit, 4, 2, table),
              ZRL_ERR_UNSUPPORTED);
}

// A DIB section of the given depth; rows bottom-up unless top_down. The picture's pixel
// (x, y) from the top gets value Value(x, y) (an index, or the bytes of a colour).
struct Dib {
    HBITMAP bitmap = nullptr;
    std::uint8_t* bits = nullptr;
    int stride = 0;
    // A negative biHeight makes the section top-down. 256 colour entries are given for every
    // depth, with entry i holding blue i, green 255 - i and red i * 7.
    Dib(int width, int height, int depth, bool top_down) {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[256];
        } info = {};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        info.header.biHeight = top_down ? -height : height;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(depth);
        info.header.biCompression = BI_RGB;
        for (int i = 0; i < 256; ++i)
            info.colors[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
        void* raw = nullptr;
        bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &raw, nullptr, 0);
        bits = static_cast<std::uint8_t*>(raw);
        // DIB rows end on a four-byte boundary; for example, width 5 at 24 bits is 15 bytes,
        // stride 16.
        stride = (width * depth + 31) / 32 * 4;
    }
    ~Dib() { DeleteObject(bitmap); }
    // Maps picture row y to memory, since bottom-up sections store the top row last.
    std::uint8_t* MemoryRow(int y, int height, bool top_down) { return bits + (top_down ? y : height - 1 - y) * stride; }
};

TEST(ImageTest, BottomUpTrueColourDibImportsUpright) {
    for (int depth : {24, 32})
        for (bool top_down : {false, true}) {
            Dib dib(5, 3, depth, top_down);
            ASSERT_NE(dib.bitmap, nullptr);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    // Blue encodes x and y, green encodes y and red encodes x, so any flipped or
                    // shifted row shows.
                    std::uint8_t* p = dib.MemoryRow(y, 3, top_down) + x * depth / 8;
                    p[0] = static_cast<std::uint8_t>(10 * y + x);
                    p[1] = static_cast<std::uint8_t>(100 + y);
                    p[2] = static_cast<std::uint8_t>(200 + x);
                }
            FxFrameDesc dst;
            // The format is set before the import and chooses the output layout.
            dst.format = FX_PIXFMT_RGB32;
            ASSERT_EQ(ZrlImageFromBitmap(&dst, dib.bitmap), ZRL_OK);
            ASSERT_EQ(dst.width, 5);
            ASSERT_EQ(dst.height, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    const std::uint8_t* q = dst.Row(y) + 4 * x;
                    EXPECT_EQ(q[0], 10 * y + x) << depth << " top-down " << top_down;
                    EXPECT_EQ(q[1], 100 + y);
                    EXPECT_EQ(q[2], 200 + x);
                    // A 24-bit picture has no alpha, so the import makes it opaque; 32-bit alpha
                    // is not checked.
                    if (depth == 24) {
                        EXPECT_EQ(q[3], 255);
                    }
                }
            ZrlFreeImage(&dst);
        }
}

TEST(ImageTest, PaletteDibsExpandThroughTheColourTable) {
    for (int depth : {1, 4, 8}) {
        const int width = 11, height = 3;
        Dib dib(width, height, depth, false);
        ASSERT_NE(dib.bitmap, nullptr);
        const int per_byte = 8 / depth;
        // Indices vary by pixel and row and stay below 2 to the power of the depth.
        auto index = [&](int x, int y) { return (x * 5 + y * 3) % (1 << depth); };
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = dib.MemoryRow(y, height, false);
            // Clearing the row first, padding included, lets the loop OR the indices in.
            std::memset(row, 0, dib.stride);
            for (int x = 0; x < width; ++x)
                row[x / per_byte] |= static_cast<std::uint8_t>(index(x, y) << (8 - depth * (x % per_byte + 1)));
        }
        for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24}) {
            FxFrameDesc dst;
            dst.format = format;
            ASSERT_EQ(ZrlImageFromBitmap(&dst, dib.bitmap), ZRL_OK) << depth;
            const int n = format == FX_PIXFMT_RGB32 ? 4 : 3;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int i = index(x, y);
                    const std::uint8_t* q = dst.Row(y) + n * x;
                    ASSERT_EQ(q[0], i) << "depth " << depth << " pixel " << x << "," << y;
                    ASSERT_EQ(q[1], 255 - i);
                    // The table stores i * 7 as a BYTE, so it wraps the same way here; for
                    // example, index 200 gives 1400 mod 256 = 120.
                    ASSERT_EQ(q[2], static_cast<std::uint8_t>(i * 7));
                    if (n == 4) {
                        ASSERT_EQ(q[3], 0);  // the entry's reserved byte
                    }
                }
            ZrlFreeImage(&dst);
        }
    }
}

TEST_F(FrameMethodsTest, FromBitmapOfAPictureWithoutAlphaIsOpaque) {
    Dib dib(5, 3, 24, false);
    ASSERT_NE(dib.bitmap, nullptr);
    std::memset(dib.bits, 0x40, static_cast<std::size_t>(dib.stride) * 3);
    FxFrameDesc frame;
    // Format RGB32 at 32 bits per pixel; the call returns 1 on success.
    ASSERT_EQ(frame.FromBitmap(dib.bitmap, FX_PIXFMT_RGB32, 32), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(frame.Row(y)[4 * x], 0x40);
            // The fake allocator filled the block with 0xCD, so alpha 255 here was written by the
            // import.
            EXPECT_EQ(frame.Row(y)[4 * x + 3], 255) << x << "," << y;
        }
    frame.Free();
}

TEST(ImageTest, SixteenBitDibIsRefusedAndTheCreatedDestinationFreed) {
    Dib dib(4, 2, 16, false);
    ASSERT_NE(dib.bitmap, nullptr);
    FxFrameDesc dst;
    dst.format = FX_PIXFMT_RGB32;
    // A 16-bit DIB is refused, and the destination's pixels must end null.
    EXPECT_EQ(ZrlImageFromBitmap(&dst, dib.bitmap), ZRL_ERR_UNSUPPORTED);
    EXPECT_EQ(dst.pixels, nullptr);
    // A null bitmap and a null destination each give their own error.
    EXPECT_EQ(ZrlImageFromBitmap(&dst, nullptr), ZRL_ERR_BAD_BITMAP);
    EXPECT_EQ(ZrlImageFromBitmap(nullptr, dib.bitmap), ZRL_ERR_NULL);
}

}  // namespace
}  // namespace zn::runtime
