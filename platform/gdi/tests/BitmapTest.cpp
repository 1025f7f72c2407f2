/*
 * Google tests of the bitmap side of the GDI layer. They cover DIB sections at every depth,
 * refusal of bad requests, selection and deletion rules, and device bitmaps. They also check
 * GetDIBits conversions and BMP reading across header versions, RLE and damaged files, plus
 * LoadImage and the PNG writer. BmpFile assembles BMP files in memory, PixelOf reads one pixel
 * through a temporary DC, and DecodePng reads saved PNGs back with libpng. Each test creates and
 * deletes its own GDI objects.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/testing/TestEnv.h"

namespace {

using zn::gdi::testing::DibSurface;
using zn::gdi::testing::Quad;

// The strides are 5 pixels rounded up to 4-byte rows: 5 bits and 20 bits give 4 bytes, and 5, 10,
// 15 and 20 bytes give 8, 12, 16 and 20. The cases alternate row order.
TEST(GdiBitmap, DibSectionsOfEveryDepthDescribeThemselves) {
    struct Case {
        int bpp;
        bool bottom_up;
        LONG stride;
    } cases[] = {{1, false, 4}, {4, true, 4}, {8, false, 8}, {16, true, 12}, {24, false, 16}, {32, true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        // Palette depths get a one-entry table. The test still expects GetDIBColorTable to report
        // 1 << bpp entries.
        DibSurface s(5, 3, c.bpp, c.bottom_up, c.bpp <= 8 ? std::vector<RGBQUAD>{Quad(1, 2, 3)} : std::vector<RGBQUAD>{});
        ASSERT_NE(s.Bitmap(), nullptr);
        BITMAP bm{};
        ASSERT_EQ(GetObject(s.Bitmap(), sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 5);
        EXPECT_EQ(bm.bmHeight, 3);
        EXPECT_EQ(bm.bmWidthBytes, c.stride);
        EXPECT_EQ(bm.bmBitsPixel, c.bpp);
        EXPECT_EQ(bm.bmBits, s.Bits());
        DIBSECTION ds{};
        ASSERT_EQ(GetObject(s.Bitmap(), sizeof ds, &ds), static_cast<int>(sizeof ds));
        // A positive height means bottom-up rows and a negative one means top-down.
        EXPECT_EQ(ds.dsBmih.biHeight, c.bottom_up ? 3 : -3);
        EXPECT_EQ(ds.dsBmih.biSizeImage, static_cast<DWORD>(c.stride * 3));
        if (c.bpp <= 8) {
            RGBQUAD table[256];
            const UINT n = GetDIBColorTable(s.Dc(), 0, 256, table);
            EXPECT_EQ(n, 1u << c.bpp);
            EXPECT_EQ(table[0].rgbRed, 1);
            EXPECT_EQ(table[0].rgbBlue, 3);
            const RGBQUAD changed = Quad(9, 8, 7);
            EXPECT_EQ(SetDIBColorTable(s.Dc(), 0, 1, &changed), 1u);
            EXPECT_EQ(GetDIBColorTable(s.Dc(), 0, 1, table), 1u);
            EXPECT_EQ(table[0].rgbRed, 9);
        }
    }
}

// The first request has an invalid depth of 7 and must also reset the sentinel bits pointer to
// null. Zero width must fail, and so must 100000 x 100000 at 32 bits, which is 4e10 bytes. An
// unknown handle must make GetObject and DeleteObject fail.
TEST(GdiBitmap, BadRequestsFailCleanly) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, 7, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    info.bmiHeader.biWidth = 100000;
    info.bmiHeader.biHeight = 100000;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    BITMAP bm;
    EXPECT_EQ(GetObject(reinterpret_cast<HANDLE>(0x1234), sizeof bm, &bm), 0);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
}

// Deleting a stock object reports success, but the object must still exist afterwards.
TEST(GdiBitmap, SelectedBitmapCannotBeDeletedNorSelectedTwice) {
    DibSurface s(2, 2);
    EXPECT_FALSE(DeleteObject(s.Bitmap()));
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, s.Bitmap()), nullptr);
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock objects stay
    EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);
}

TEST(GdiBitmap, DeviceBitmapsKeepEvenRowsAndNoBits) {
    // Device bitmaps pad rows to an even byte count, so 12 one-bit pixels take 2 bytes. Set bits
    // read back as white: row 0 is white at pixels 0-3, and row 1 is white at pixels 4-7.
    const BYTE rows[] = {0xF0, 0x00, 0x0F, 0x00};  // 12 x 2, rows padded to 2 bytes
    HBITMAP mono = CreateBitmap(12, 2, 1, 1, rows);
    BITMAP bm{};
    ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmBits, nullptr);
    DIBSECTION ds;
    // For a bitmap that is not a DIB section, asking for a DIBSECTION returns only a BITMAP's
    // size.
    EXPECT_EQ(GetObject(mono, sizeof ds, &ds), static_cast<int>(sizeof(BITMAP)));  // not a DIB section
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 4, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 1), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mono);
}

// Palette bitmaps read back through GetDIBits in every format, and rows in both orders.
TEST(GdiBitmap, GetDIBitsConvertsDepthsAndRowOrder) {
    // This is a 3 x 2, 4-bit, top-down bitmap with 4-byte rows. The high nibble comes first, so
    // 0x12 0x30 holds indices 1, 2, 3.
    DibSurface pal(3, 2, 4, false, {Quad(0, 0, 0), Quad(255, 0, 0), Quad(0, 255, 0), Quad(0, 0, 255)});
    auto* bits = static_cast<BYTE*>(pal.Bits());
    bits[0] = 0x12;  // row 0: colours 1, 2, 3
    bits[1] = 0x30;
    bits[4] = 0x30;  // row 1: colours 3, 0, 0
    bits[5] = 0x00;

    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } info{};
    info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};  // bottom-up
    std::uint32_t rgb[6];
    auto* bi = reinterpret_cast<BITMAPINFO*>(&info);
    ASSERT_EQ(GetDIBits(pal.Dc(), pal.Bitmap(), 0, 2, rgb, bi, DIB_RGB_COLORS), 2);
    // Bottom-up: the first row in memory is the picture's bottom row.
    const std::uint32_t expect_bottom_up[6] = {0x0000FF, 0, 0, 0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rgb[i], expect_bottom_up[i]) << i;
    info.h.biHeight = -2;
    ASSERT_EQ(GetDIBits(pal.Dc(), pal.Bitmap(), 0, 2, rgb, bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rgb[0], 0xFF0000u);
    EXPECT_EQ(rgb[3], 0x0000FFu);

    // Into 8 bits: the table comes back and indices point at matching colours.
    info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, -2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // Rows of 3 bytes are padded to 4, so idx[4] is row 1, pixel 0.
    BYTE idx[8] = {};
    ASSERT_EQ(GetDIBits(pal.Dc(), pal.Bitmap(), 0, 2, idx, bi, DIB_RGB_COLORS), 2);
    auto color_of = [&](BYTE i) {
        const RGBQUAD& q = info.colors[i];
        return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
    };
    EXPECT_EQ(color_of(idx[0]), 0xFF0000);
    EXPECT_EQ(color_of(idx[1]), 0x00FF00);
    EXPECT_EQ(color_of(idx[2]), 0x0000FF);
    EXPECT_EQ(color_of(idx[4]), 0x0000FF);

    // Same depth: the bitmap's own table and indices, unchanged.
    info.h.biBitCount = 4;
    BYTE nib[8] = {};
    ASSERT_EQ(GetDIBits(pal.Dc(), pal.Bitmap(), 0, 2, nib, bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(nib[0], 0x12);
    EXPECT_EQ(nib[1], 0x30);
    EXPECT_EQ(info.colors[1].rgbRed, 255);

    // Into 1 bit: black and white.
    info.h.biBitCount = 1;
    BYTE mono[8] = {};
    // With 4-byte rows, mono[4] is row 1. Its top three bits are that row's three pixels, all
    // expected to be 0.
    ASSERT_EQ(GetDIBits(pal.Dc(), pal.Bitmap(), 0, 2, mono, bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.colors[1].rgbRed, 255);
    EXPECT_EQ(mono[4] & 0xE0, 0x00);  // blue, black, black are nearer black

    // Header only.
    info.h.biBitCount = 0;
    // With biBitCount 0, no lines and null bits, only the header is filled from the bitmap.
    ASSERT_NE(GetDIBits(pal.Dc(), pal.Bitmap(), 0, 0, nullptr, bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.h.biBitCount, 4);
    EXPECT_EQ(info.h.biWidth, 3);
}

// .bmp files of several header versions, built here byte by byte.
std::vector<std::byte> BmpFile(std::uint32_t header_size, int bpp, int width, int height, std::uint32_t compression,
                               const std::vector<BYTE>& extra, const std::vector<BYTE>& pixels) {
    // The 14-byte file header holds the signature, the file size at offset 2 and the pixel offset
    // at 10. A 12-byte core header uses 16-bit fields. Longer headers use 32-bit width and height
    // at 18 and 22, then planes, depth and compression. Masks are written at file offsets 54-69
    // only for headers of 56 bytes or more. The extra bytes (a colour table) precede the pixels,
    // and the pixel offset is set to where they end.
    std::vector<BYTE> out(14 + header_size, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&out[at], &v, 2); };
    out[0] = 'B';
    out[1] = 'M';
    put32(14, header_size);
    if (header_size == 12) {
        put16(18, static_cast<std::uint16_t>(width));
        put16(20, static_cast<std::uint16_t>(height));
        put16(22, 1);
        put16(24, static_cast<std::uint16_t>(bpp));
    } else {
        put32(18, static_cast<std::uint32_t>(width));
        put32(22, static_cast<std::uint32_t>(height));
        put16(26, 1);
        put16(28, static_cast<std::uint16_t>(bpp));
        put32(30, compression);
    }
    if (header_size >= 56) {  // masks inside V3+ headers: R, G, B, A
        put32(54, 0x00FF0000);
        put32(58, 0x0000FF00);
        put32(62, 0x000000FF);
        put32(66, 0xFF000000);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    put32(10, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), pixels.begin(), pixels.end());
    put32(2, static_cast<std::uint32_t>(out.size()));
    std::vector<std::byte> bytes(out.size());
    std::memcpy(bytes.data(), out.data(), out.size());
    return bytes;
}

// The pixel is read as a COLORREF through a fresh DC, and the old selection is restored before the
// DC is deleted.
std::uint32_t PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST(GdiBitmap, ReadBmpAcceptsHeaderVersionsAndRle) {
    // V5 header, 32-bit bit fields, bottom-up 2 x 2.
    const std::vector<BYTE> px32 = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    // The bytes are B, G, R, A. The first stored pixel (red) is the picture's bottom-left, and the
    // third (blue) is its top-left.
    auto v5 = zn::gdi::ReadBmp(BmpFile(124, 32, 2, 2, BI_BITFIELDS, {}, px32));
    ASSERT_TRUE(v5) << v5.Err().text;
    EXPECT_EQ(PixelOf(v5.Value(), 0, 1), RGB(255, 0, 0));  // first stored row is the bottom one
    EXPECT_EQ(PixelOf(v5.Value(), 0, 0), RGB(0, 0, 255));
    DeleteObject(v5.Value());

    // V4 header, plain 24-bit.
    const std::vector<BYTE> px24 = {10, 20, 30, 40, 50, 60, 0, 0};
    // Two 24-bit pixels are padded to an 8-byte row. Pixel 1 stores B 40, G 50, R 60.
    auto v4 = zn::gdi::ReadBmp(BmpFile(108, 24, 2, 1, BI_RGB, {}, px24));
    ASSERT_TRUE(v4) << v4.Err().text;
    EXPECT_EQ(PixelOf(v4.Value(), 1, 0), RGB(60, 50, 40));
    DeleteObject(v4.Value());

    // Core header with a 3-byte colour table, 8 bits.
    const std::vector<BYTE> table(256 * 3, 0);
    std::vector<BYTE> core_table = table;
    core_table[3 * 7 + 2] = 200;  // entry 7: red 200
    // Core tables use 3 bytes per entry, ordered B, G, R, so byte 2 of entry 7 is its red.
    auto core = zn::gdi::ReadBmp(BmpFile(12, 8, 1, 1, BI_RGB, core_table, {7, 0, 0, 0}));
    ASSERT_TRUE(core) << core.Err().text;
    EXPECT_EQ(PixelOf(core.Value(), 0, 0), RGB(200, 0, 0));
    DeleteObject(core.Value());

    // RLE8: a run of 3 x index 1, end of line, 2 literal bytes, end of bitmap.
    std::vector<BYTE> pal(256 * 4, 0);
    pal[4 + 1] = 255;  // index 1 green
    pal[8 + 0] = 255;  // index 2 blue
    // Trace: 3,1 paints three pixels of index 1 on the bottom row, and 0,0 ends the line. Then 0,3
    // copies the literal indices 2, 1, 2 plus one pad byte, and 0,1 ends the bitmap.
    const std::vector<BYTE> rle = {3, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1};
    auto rle8 = zn::gdi::ReadBmp(BmpFile(40, 8, 3, 2, BI_RLE8, pal, rle));
    ASSERT_TRUE(rle8) << rle8.Err().text;
    EXPECT_EQ(PixelOf(rle8.Value(), 2, 1), RGB(0, 255, 0));  // bottom row
    EXPECT_EQ(PixelOf(rle8.Value(), 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(rle8.Value(), 1, 0), RGB(0, 255, 0));
    DeleteObject(rle8.Value());
}

TEST(GdiBitmap, ReadBmpRejectsDamagedFiles) {
    const std::vector<BYTE> px = {1, 2, 3, 0};
    auto good = BmpFile(40, 24, 1, 1, BI_RGB, {}, px);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int width;
    } cases[] = {{"signature", 0, 0x4141, 2}, {"header size", 14, 99, 4}, {"depth", 28, 7, 2},
                 {"compression", 30, 4, 4},   {"offset", 10, 5000, 4},    {"width", 18, 0, 4}};
    for (const Case& c : cases) {
        auto bytes = good;
        std::memcpy(&bytes[c.at], &c.value, c.width);
        auto r = zn::gdi::ReadBmp(bytes);
        EXPECT_FALSE(r) << c.what;
        if (!r) {
            EXPECT_FALSE(r.Err().text.empty());
        }
    }
    auto truncated = good;
    truncated.resize(truncated.size() - 2);
    EXPECT_FALSE(zn::gdi::ReadBmp(truncated));
    EXPECT_FALSE(zn::gdi::ReadBmp({}));
}

TEST(GdiBitmap, ReadBmpRefusesMasksPastAShortHeader) {
    // Headers of 41 to 51 bytes cannot hold the three masks that follow the first 40.
    for (std::uint32_t size = 41; size < 52; ++size) {
        auto file = BmpFile(size, 32, 1, 1, BI_BITFIELDS, {}, {});
        EXPECT_FALSE(zn::gdi::ReadBmp(file)) << size;
        std::vector<std::byte> dib(file.begin() + 14, file.end());
        EXPECT_FALSE(zn::gdi::ReadPackedDib(dib)) << size;
    }
}

TEST(GdiBitmap, ReadBmpRefusesPicturesBeyondTheirDataOrTheLimit) {
    const std::vector<BYTE> end_of_bitmap = {0, 1};
    const std::vector<BYTE> palette8(256 * 4, 0), palette4(16 * 4, 0);
    // The 35000 runs of 255 pixels give 8,925,000 pixels. That falls far short of the 16384 x 4097
    // picture, just as two bytes fall short of the other cases.
    std::vector<BYTE> many_runs(70000, 0);  // runs of 255 pixels of index 0
    for (std::size_t i = 0; i < many_runs.size(); i += 2) many_runs[i] = 255;
    struct Case {
        const char* what;
        std::vector<std::byte> file;
    } cases[] = {
        {"RLE8 of 32768 x 55000 from two bytes", BmpFile(40, 8, 32768, 55000, BI_RLE8, palette8, end_of_bitmap)},
        {"RLE4 of 4096 x 4096 from two bytes", BmpFile(40, 4, 4096, 4096, BI_RLE4, palette4, end_of_bitmap)},
        {"RLE8 without data", BmpFile(40, 8, 16, 16, BI_RLE8, palette8, {})},
        {"RLE8 of 16384 x 4097 pixels", BmpFile(40, 8, 16384, 4097, BI_RLE8, palette8, many_runs)},
    };
    for (const Case& c : cases) {
        auto r = zn::gdi::ReadBmp(c.file);
        EXPECT_FALSE(r) << c.what;
        if (r) DeleteObject(r.Value());
    }
    // A picture its runs do fill still loads: 600 x 1 from five runs of 120 pixels.
    const std::vector<BYTE> runs = {120, 1, 120, 1, 120, 1, 120, 1, 120, 1, 0, 1};
    auto filled = zn::gdi::ReadBmp(BmpFile(40, 8, 600, 1, BI_RLE8, std::vector<BYTE>(1024, 0), runs));
    ASSERT_TRUE(filled) << filled.Err().text;
    DeleteObject(filled.Value());
}

TEST(GdiBitmap, LoadImageReadsBmpFilesAsDibSections) {
    zn::testing::ScopedTempDir dir;
    const auto path = dir.Path() / "p.bmp";
    auto bytes = BmpFile(40, 24, 1, 1, BI_RGB, {}, {1, 2, 3, 0});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The stored bytes 1, 2, 3 are B, G, R, so the pixel reads back as RGB(3, 2, 1). A missing
    // file gives null.
    auto bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(3, 2, 1));
    DeleteObject(bitmap);
    EXPECT_EQ(LoadImage(nullptr, (dir.Path() / "missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

// Decodes a PNG with libpng into RGBA rows.
bool DecodePng(const std::filesystem::path& path, int& width, int& height, std::vector<BYTE>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // The format is set after the header is read so that every pixel decodes to 4 RGBA bytes. A
    // row stride of 0 means packed rows.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

TEST(GdiBitmap, SavePngWritesUprightOpaqueOrAlphaPictures) {
    zn::testing::ScopedTempDir dir;
    // GDI drawing leaves the alpha bytes at 0, so the first save is opaque. Byte 12 is the first
    // pixel of the second row.
    DibSurface s(3, 2, 32, true);  // bottom-up
    RECT r{0, 0, 3, 1};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(s.Dc(), &r, red);
    DeleteObject(red);
    const auto path = dir.Path() / "a.png";
    ASSERT_TRUE(zn::gdi::SavePng(s.Dc(), path));
    int w, h;
    std::vector<BYTE> rgba;
    ASSERT_TRUE(DecodePng(path, w, h, rgba));
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(rgba[0], 255);  // top row red, opaque
    EXPECT_EQ(rgba[3], 255);
    EXPECT_EQ(rgba[12], 0);  // bottom row black
    // A picture with alpha keeps it.
    static_cast<std::uint32_t*>(s.Bits())[0] = 0x80102030;
    ASSERT_TRUE(zn::gdi::SavePng(s.Bitmap(), path));
    ASSERT_TRUE(DecodePng(path, w, h, rgba));
    EXPECT_EQ(rgba[12 + 3], 0x80);  // memory row 0 is the bottom row
    // A missing directory makes creating the temporary file fail, and a null handle is not a
    // bitmap.
    EXPECT_FALSE(zn::gdi::SavePng(s.Bitmap(), dir.Path() / "no" / "such" / "x.png"));
    EXPECT_FALSE(zn::gdi::SavePng(static_cast<HBITMAP>(nullptr), path));
}

}  // namespace
