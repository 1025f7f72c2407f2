#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "runtime/Zrl.h"
#include "runtime/kernels/PixelTypes.h"
#include "runtime/kernels/Resize.h"
#include "runtime/tests/RuntimeTestUtil.h"

namespace zn::runtime {
namespace {

using testing::Rows;
using testing::TestFrame;

int BytesOfResizeTest(int format) { return format == FX_PIXFMT_YUV422 ? 2 : (format == FX_PIXFMT_RGB24 ? 3 : 4); }

// Channel c of source pixel (i, j): YUV pixels carry their own luma and their pair's chroma.
int SourceChannel(TestFrame& f, int format, int i, int j, int c) {
    if (format != FX_PIXFMT_YUV422) return f.Pixel(i, j)[c];
    const std::uint8_t* group = f.Desc().Row(j) + (i / 2) * 4;
    return c == 0 ? group[(i % 2) * 2] : group[c == 1 ? 1 : 3];
}

// The area average written out directly: every overlap of every source pixel.
std::vector<std::int64_t> BruteSums(TestFrame& src, int format, int dw, int dh, int channels) {
    const std::int64_t sw = src->width, sh = src->height;
    std::vector<std::int64_t> sums(static_cast<std::size_t>(dw) * dh * channels);
    for (std::int64_t y = 0; y < dh; ++y)
        for (std::int64_t x = 0; x < dw; ++x)
            for (std::int64_t j = y * sh / dh; j < sh && j * dh < (y + 1) * sh; ++j) {
                const std::int64_t oy = std::min((j + 1) * dh, (y + 1) * sh) - std::max(j * dh, y * sh);
                for (std::int64_t i = x * sw / dw; i < sw && i * dw < (x + 1) * sw; ++i) {
                    const std::int64_t ox = std::min((i + 1) * dw, (x + 1) * sw) - std::max(i * dw, x * sw);
                    for (int c = 0; c < channels; ++c)
                        sums[(y * dw + x) * channels + c] +=
                            ox * oy * SourceChannel(src, format, static_cast<int>(i), static_cast<int>(j), c);
                }
            }
    return sums;
}

void ExpectBruteForce(TestFrame& src, TestFrame& dst, int format) {
    const int dw = dst->width, dh = dst->height;
    const std::int64_t divisor = static_cast<std::int64_t>(src->width) * src->height;
    const int channels = format == FX_PIXFMT_YUV422 ? 3 : BytesOfResizeTest(format);
    const auto sums = BruteSums(src, format, dw, dh, channels);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const std::int64_t* s = &sums[(static_cast<std::size_t>(y) * dw + x) * channels];
            if (format != FX_PIXFMT_YUV422) {
                for (int c = 0; c < channels; ++c)
                    ASSERT_EQ(dst.Pixel(x, y)[c], s[c] / divisor) << "pixel " << x << "," << y << " channel " << c;
                continue;
            }
            const std::uint8_t* q = dst->Row(y) + (x / 2) * 4;
            ASSERT_EQ(q[(x % 2) * 2], s[0] / divisor) << "luma " << x << "," << y;
            if (x % 2 == 1) {
                const std::int64_t* s0 = s - channels;
                ASSERT_EQ(q[1], (s0[1] + s[1]) / (2 * divisor)) << "U " << x << "," << y;
                ASSERT_EQ(q[3], (s0[2] + s[2]) / (2 * divisor)) << "V " << x << "," << y;
            }
        }
}

TEST(ResizeTest, MatchesBruteForceAreaAverageOnRandomSizes) {
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> size(1, 70);
    for (int format : {FX_PIXFMT_RGB24, FX_PIXFMT_RGB32, FX_PIXFMT_YUV422})
        for (int k = 0; k < 24; ++k) {
            const int sw = size(gen), sh = size(gen);
            int dw = size(gen), dh = size(gen);
            if (format == FX_PIXFMT_YUV422) dw = (dw + 1) & ~1;
            const Rows rows = k % 3 == 0 ? Rows::kBottomUp : Rows::kTopDown;
            TestFrame src(format, sw, sh, BytesOfResizeTest(format), rows, k % 4, 4, 100 + k);
            TestFrame dst(format, dw, dh, BytesOfResizeTest(format), rows, 0, 0, 200 + k);
            ASSERT_EQ(ZrlResizeImage(&dst.Desc(), &src.Desc()), ZRL_OK);
            ExpectBruteForce(src, dst, format);
            if (HasFailure()) FAIL() << "format " << format << " " << sw << "x" << sh << " -> " << dw << "x" << dh;
        }
}

TEST(ResizeTest, WideSumsStayExact) {
    // Coprime sizes whose common grid needs sums beyond 32 bits.
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_YUV422}) {
        TestFrame src(format, 4099, 2053, BytesOfResizeTest(format), Rows::kTopDown, 0, 0, 5);
        TestFrame dst(format, 4, 3, BytesOfResizeTest(format));
        ASSERT_EQ(ZrlResizeImage(&dst.Desc(), &src.Desc()), ZRL_OK);
        ExpectBruteForce(src, dst, format);
    }
}

TEST(ResizeTest, SmallVectors) {
    TestFrame src(FX_PIXFMT_RGB24, 3, 1, 3);
    const std::uint8_t px[9] = {0, 30, 255, 90, 60, 0, 3, 99, 254};
    std::memcpy(src.Pixel(0, 0), px, 9);
    TestFrame dst(FX_PIXFMT_RGB24, 2, 1, 3);
    ASSERT_EQ(ZrlResizeImage(&dst.Desc(), &src.Desc()), ZRL_OK);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(dst.Pixel(0, 0)[c], (2 * px[c] + px[3 + c]) / 3);
        EXPECT_EQ(dst.Pixel(1, 0)[c], (px[3 + c] + 2 * px[6 + c]) / 3);
    }
    TestFrame tall(FX_PIXFMT_RGB32, 5, 4, 4);
    TestFrame half(FX_PIXFMT_RGB32, 5, 2, 4);
    ASSERT_EQ(ZrlResizeImage(&half.Desc(), &tall.Desc()), ZRL_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(half.Pixel(x, y)[c], (tall.Pixel(x, 2 * y)[c] + tall.Pixel(x, 2 * y + 1)[c]) / 2);
}

// Each vector set's resize of each format against the reference, byte for byte (padding
// and untouched rows included), on the integer-lane path and on its fallbacks.
TEST(ResizeTest, EveryVectorSetMatchesPlainByteForByte) {
    struct Case {
        int sw, sh, dw, dh;
        Rows rows;
        int offset;
        bool box;      // stays on the integer lanes
        bool columns;  // sums columns first
    };
    const Case cases[] = {
        {192, 135, 72, 72, Rows::kTopDown, 0, true, false},   // the 1080 -> 576 ratios, scaled down
        {72, 72, 192, 135, Rows::kBottomUp, 2, true, false},  // and back
        {192, 108, 72, 58, Rows::kTopDown, 0, true, false},   // sums beyond 16 bits
        {720, 576, 64, 64, Rows::kBottomUp, 1, true, true},   // the icon
        {72, 58, 192, 108, Rows::kTopDown, 2, true, false},   // enlarging
        {31, 17, 9, 5, Rows::kBottomUp, 1, true, false},      // odd sizes
        {7, 9, 23, 31, Rows::kTopDown, 3, true, false},
        {64, 64, 64, 32, Rows::kTopDown, 0, true, false},     // vertical only
        {66, 1, 66, 2, Rows::kBottomUp, 0, true, false},      // heights 1 and 2
        {35, 2, 18, 1, Rows::kTopDown, 1, true, false},
        {8, 3, 1, 1, Rows::kTopDown, 0, true, false},         // one destination pixel
        {5, 3, 1, 1, Rows::kTopDown, 0, false, false},        // taps not a whole tap group
        {1, 1, 6, 3, Rows::kBottomUp, 3, false, false},       // fewer source pixels than a tap group
        {257, 3, 2, 7, Rows::kBottomUp, 0, false, false},     // weights beyond a signed byte
        {2, 300, 4, 1, Rows::kTopDown, 1, true, false},       // a tall column, two taps per pixel
        {128, 131, 1, 1, Rows::kTopDown, 1, false, false},    // divisor too large for the float quotient
        {100, 37, 9, 5, Rows::kTopDown, 3, true, true},       // uneven weights both ways, a lone last row
        {64, 257, 4, 1, Rows::kBottomUp, 2, true, true},      // column sums up to 2^16 - 1
        {64, 258, 4, 1, Rows::kTopDown, 0, true, false},      // beyond: rows first
        {24, 40, 3, 10, Rows::kTopDown, 1, true, true},       // short rows: a block and an overlapping one
        {64, 48, 8, 16, Rows::kTopDown, 0, true, false},      // three rows down: rows first
        {144, 3, 2, 3, Rows::kTopDown, 1, true, false},       // a YUV pair's sums past 2^15 on 16-bit lanes
        {100, 4, 3, 2, Rows::kBottomUp, 0, true, false},      // and on 32-bit lanes
    };
    std::vector<Isa> sets = {Isa::kSse2};
    if (CpuHasAvx2()) sets.push_back(Isa::kAvx2);
    if (CpuHasAvx512()) sets.push_back(Isa::kAvx512);
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24, FX_PIXFMT_YUV422})
        for (const Case& c : cases) {
            const int n = BytesOfResizeTest(format);
            const int dw = c.dw;
            if (format != FX_PIXFMT_YUV422 || c.sw % 2 == 0) {
                EXPECT_EQ(BoxResizeHolds(format, c.sw, c.sh, dw, c.dh), c.box) << c.sw << "x" << c.sh << " -> " << dw;
                EXPECT_EQ(BoxResizeByColumns(format, c.sw, c.sh, dw, c.dh), c.columns && c.sw * n >= 32)
                    << c.sw << "x" << c.sh << " -> " << dw;
            }
            // Also on white: the largest sums the lanes hold.
            for (bool white : {false, true}) {
                TestFrame src(format, c.sw, c.sh, n, c.rows, c.offset, 4, 3);
                if (white) src.Fill(255);
                TestFrame want(format, dw, c.dh, n, c.rows, 0, 4, 4);
                ResizeFor(format, Isa::kPlain)(want->pixels, dw, c.dh, want->stride, src->pixels, c.sw, c.sh, src->stride);
                for (Isa isa : sets) {
                    TestFrame got(format, dw, c.dh, n, c.rows, 0, 4, 4);
                    ResizeFor(format, isa)(got->pixels, dw, c.dh, got->stride, src->pixels, c.sw, c.sh, src->stride);
                    ASSERT_EQ(got.Buffer(), want.Buffer()) << IsaName(isa) << " format " << format << " " << c.sw << "x"
                                                           << c.sh << " -> " << dw << "x" << c.dh << (white ? " white" : "");
                }
            }
        }
}

// The grey resize of mattes on every vector set against its reference, byte for byte
// (padding included): up, down, coprime sizes, a single row or column, sums too wide for its
// fast path, and flat pictures whose every quotient is whole over a divisor (49) whose
// reciprocal rounds low.
TEST(ResizeTest, FirstByteMatchesPlainByteForByte) {
    struct Case {
        int sw, sh, dw, dh, flat;
    };
    const Case cases[] = {{360, 288, 720, 576, -1}, {720, 576, 1920, 1080, -1}, {1920, 1080, 720, 576, -1},
                          {37, 23, 101, 7, -1},     {1, 1, 9, 5, -1},           {64, 1, 3, 1, -1},
                          {5, 40, 5, 3, -1},        {4099, 2053, 4, 3, -1},     {14, 21, 2, 3, 1},
                          {14, 21, 2, 3, 200},      {14, 21, 2, 3, 255}};
    std::vector<Isa> sets = {Isa::kPlain, Isa::kSse2};
    if (CpuHasAvx2()) sets.push_back(Isa::kAvx2);
    if (CpuHasAvx512()) sets.push_back(Isa::kAvx512);
    for (int step : {1, 3, 4})
        for (const Case& c : cases) {
            TestFrame src(FX_PIXFMT_RGB32, c.sw, c.sh, step, Rows::kBottomUp, 1, 3, 7);
            if (c.flat >= 0) src.Fill(static_cast<std::uint8_t>(c.flat));
            TestFrame plain(FX_PIXFMT_RGB32, c.dw, c.dh, 1, Rows::kTopDown, 0, 5, 8);
            TestFrame fast(FX_PIXFMT_RGB32, c.dw, c.dh, 1, Rows::kTopDown, 0, 5, 8);
            const FxFrameDesc& s = src.Desc();
            ASSERT_EQ(ResizeFirstBytePlain(plain->pixels, c.dw, c.dh, plain->stride, s.pixels, c.sw, c.sh, s.stride,
                                           step),
                      ZRL_OK);
            for (Isa isa : sets) {
                ASSERT_EQ(ResizeFirstByte(fast->pixels, c.dw, c.dh, fast->stride, s.pixels, c.sw, c.sh, s.stride, step,
                                          isa),
                          ZRL_OK);
                ASSERT_EQ(fast.Buffer(), plain.Buffer()) << IsaName(isa) << ", " << step << " bytes, " << c.sw << "x"
                                                         << c.sh << " -> " << c.dw << "x" << c.dh;
            }
        }
}

// Sources whose buffer ends where their last row ends (no padding, no slack): the vector
// loads near a row's end must stay inside it (the sanitizer build checks every byte read).
TEST(ResizeTest, VectorResizeReadsNothingPastTheSource) {
    struct Case {
        int sw, sh, dw, dh;
    };
    const Case cases[] = {{45, 9, 16, 4}, {45, 9, 120, 20}, {7, 3, 5, 2}, {9, 2, 36, 3}, {130, 2, 1, 1}, {45, 36, 5, 4}};
    std::vector<Isa> sets = {Isa::kSse2};
    if (CpuHasAvx2()) sets.push_back(Isa::kAvx2);
    if (CpuHasAvx512()) sets.push_back(Isa::kAvx512);
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24, FX_PIXFMT_YUV422})
        for (const Case& c : cases)
            for (Rows rows : {Rows::kTopDown, Rows::kBottomUp}) {
                const int n = BytesOfResizeTest(format);
                const int row_bytes = format == FX_PIXFMT_YUV422 ? (c.sw + 1) / 2 * 4 : c.sw * n;
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(row_bytes) * c.sh);
                for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
                const int stride = rows == Rows::kTopDown ? row_bytes : -row_bytes;
                const std::uint8_t* first = rows == Rows::kTopDown ? bytes.data() : bytes.data() + bytes.size() - row_bytes;
                const int dw = format == FX_PIXFMT_YUV422 ? (c.dw + 1) & ~1 : c.dw;
                TestFrame want(format, dw, c.dh, n);
                ResizeFor(format, Isa::kPlain)(want->pixels, dw, c.dh, want->stride, first, c.sw, c.sh, stride);
                for (Isa isa : sets) {
                    TestFrame got(format, dw, c.dh, n);
                    ResizeFor(format, isa)(got->pixels, dw, c.dh, got->stride, first, c.sw, c.sh, stride);
                    ASSERT_EQ(got.Buffer(), want.Buffer())
                        << IsaName(isa) << " format " << format << " " << c.sw << "x" << c.sh << " -> " << dw;
                }
            }
}

TEST(ResizeTest, ConvertScaleChangesFormatAtTheSmallerSize) {
    TestFrame big(FX_PIXFMT_RGB32, 40, 30, 4, Rows::kBottomUp, 0, 0, 8);
    // Shrinking: resize in the source's format, then convert.
    TestFrame small(FX_PIXFMT_YUV422, 20, 10, 2);
    ASSERT_EQ(ZrlConvertScaleImage(&small.Desc(), &big.Desc()), ZRL_OK);
    TestFrame step(FX_PIXFMT_RGB32, 20, 10, 4);
    TestFrame expect(FX_PIXFMT_YUV422, 20, 10, 2);
    ASSERT_EQ(ZrlResizeImage(&step.Desc(), &big.Desc()), ZRL_OK);
    ASSERT_EQ(ZrlConvertImage(&expect.Desc(), &step.Desc()), ZRL_OK);
    EXPECT_EQ(small.Buffer(), expect.Buffer());

    // Enlarging: convert at the source's size, then resize.
    TestFrame up(FX_PIXFMT_RGB24, 50, 35, 3);
    ASSERT_EQ(ZrlConvertScaleImage(&up.Desc(), &small.Desc()), ZRL_OK);
    TestFrame step2(FX_PIXFMT_RGB24, 20, 10, 3);
    TestFrame expect2(FX_PIXFMT_RGB24, 50, 35, 3);
    ASSERT_EQ(ZrlConvertImage(&step2.Desc(), &small.Desc()), ZRL_OK);
    ASSERT_EQ(ZrlResizeImage(&expect2.Desc(), &step2.Desc()), ZRL_OK);
    EXPECT_EQ(up.Buffer(), expect2.Buffer());

    TestFrame grey(FX_PIXFMT_GRAY8, 5, 5, 1);
    EXPECT_EQ(ZrlConvertScaleImage(&grey.Desc(), &big.Desc()), ZRL_ERR_UNSUPPORTED);
    EXPECT_EQ(ZrlResizeImage(&grey.Desc(), &grey.Desc()), ZRL_ERR_UNSUPPORTED);
}

}  // namespace
}  // namespace zn::runtime
