/*
 * Checks the FxTexConverters set against hand-computed bytes. It covers a field conversion that
 * reads only every other row of YUV422, RGB32 to YUV422 doubled in both directions, and 2 x 2
 * halving. Plain and extended forms of the doubled and row converters must give identical buffers.
 * Init must pick the plain form at CPU level 1 and the extended form at level 2. These converters
 * take the source before the destination, unlike the Zrl ones.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/FxTexConverterSet.h"
#include "runtime/Zrl.h"
#include "runtime/tests/RuntimeTestUtil.h"

namespace zn::runtime {
namespace {

using testing::PinCpu;
using testing::Rows;
using testing::TestFrame;
using testing::UnpinCpu;

TEST(ConverterSetTest, FieldToRgb32AgainstHandComputedTexels) {
    // Rows 0 and 2 are read; row 1 and 3 hold values that must not show.
    const std::uint8_t row0[8] = {100, 200, 90, 50, 77, 128, 60, 128};
    const std::uint8_t odd_row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t row2[8] = {255, 0, 0, 255, 0, 255, 0, 0};
    // Rows of 12 bytes, zero past the first 8.
    std::uint8_t src[4][12] = {};
    std::memcpy(src[0], row0, 8);
    std::memcpy(src[1], odd_row, 8);
    std::memcpy(src[2], row2, 8);
    std::memcpy(src[3], odd_row, 8);
    std::uint8_t dst[2][12];
    // 0xCD marks bytes the converter must leave alone.
    std::memset(dst, 0xCD, sizeof(dst));
    // Height 4 gives two output rows, from source rows 0 and 2. Each four-byte group of a read row
    // yields one texel, so the third texel of each row stays 0xCD.
    FxTexConverters.FxYuv422FieldToRgb32(5, 4, &src[0][0], 12, &dst[0][0], 12);
    // Y 100, u 72, v -78: B 100 + (288 * 28384 >> 16) = 224; G 100 + (288 * -5511 >> 16)
    // + (-312 * -11438 >> 16) = 100 - 25 + 54 = 129; R 100 + (-312 * 22458 >> 16) = -7 -> 0.
    const std::uint8_t want0[12] = {224, 129, 0, 0, 77, 77, 77, 77, 0xCD, 0xCD, 0xCD, 0xCD};
    // Y 255, u -128, v 127: B 255 - 222 = 33; G 255 + 43 - 89 = 209; R 255 + 174 -> 255.
    // Y 0, u 127, v -128: B 0 + 220 = 220; G 0 - 43 + 89 = 46; R 0 - 176 -> 0.
    const std::uint8_t want1[12] = {33, 209, 255, 255, 220, 46, 0, 0, 0xCD, 0xCD, 0xCD, 0xCD};
    EXPECT_EQ(std::memcmp(dst[0], want0, 12), 0);
    EXPECT_EQ(std::memcmp(dst[1], want1, 12), 0);
}

TEST(ConverterSetTest, DoubledYuvAgainstHandComputedPixels) {
    // Two red pixels, then two grey ones (100).
    const std::uint8_t src[16] = {0, 0, 255, 0, 0, 0, 255, 0, 100, 100, 100, 0, 100, 100, 100, 0};
    // Red: Y (4879 + 32) >> 6 = 76; U (-2828 * 510 + 16384) >> 15 = -44 -> 84; V 130 -> 258 -> 255.
    const std::uint8_t want[16] = {76, 84, 76, 255, 76, 84, 76, 255, 100, 128, 100, 128, 100, 128, 100, 128};
    for (ConverterForm form : {ConverterForm::kPlain, ConverterForm::kExtended}) {
        std::uint8_t dst[3][20];
        std::memset(dst, 0xCD, sizeof(dst));
        // Width 6 is cut to whole groups of four pixels. Each source pixel fills a full YUV pair,
        // and each source row fills two destination rows.
        Rgb32ToYuv422DoubledForm(form)(6, 1, src, 24, &dst[0][0], 20);
        EXPECT_EQ(std::memcmp(dst[0], want, 16), 0);
        EXPECT_EQ(std::memcmp(dst[1], want, 16), 0);
        EXPECT_EQ(dst[0][16], 0xCD);  // pixels past the last group of four stay unwritten
        EXPECT_EQ(dst[2][0], 0xCD);
    }
}

TEST(ConverterSetTest, FormsAgreeAndFollowTheCpuLevel) {
    for (int width : {4, 8, 12, 36, 720}) {
        // A bottom-up source at offset 1 with padding, and destinations twice as wide and twice as
        // tall. The same seed 22 makes a and b start equal.
        TestFrame src(FX_PIXFMT_RGB32, width, 6, 4, Rows::kBottomUp, 1, 4, 21);
        TestFrame a(FX_PIXFMT_YUV422, 2 * width, 12, 2, Rows::kTopDown, 0, 4, 22);
        TestFrame b(FX_PIXFMT_YUV422, 2 * width, 12, 2, Rows::kTopDown, 0, 4, 22);
        Rgb32ToYuv422DoubledForm(ConverterForm::kPlain)(width, 6, src->pixels, src->stride, a->pixels, a->stride);
        Rgb32ToYuv422DoubledForm(ConverterForm::kExtended)(width, 6, src->pixels, src->stride, b->pixels, b->stride);
        ASSERT_EQ(a.Buffer(), b.Buffer()) << width;
        // The row form writes over the doubled result in the same frames, and the two forms must
        // again agree.
        Rgb32ToYuv422RowsForm(ConverterForm::kPlain)(width, 6, src->pixels, src->stride, a->pixels, a->stride);
        Rgb32ToYuv422RowsForm(ConverterForm::kExtended)(width, 6, src->pixels, src->stride, b->pixels, b->stride);
        ASSERT_EQ(a.Buffer(), b.Buffer()) << width;
    }
    PinCpu(1, 1);
    FxTexConverters.Init();
    EXPECT_EQ(FxTexConverters.FxRgb32ToYuv422Doubled, Rgb32ToYuv422DoubledForm(ConverterForm::kPlain));
    PinCpu(2, 1);
    FxTexConverters.Init();
    EXPECT_EQ(FxTexConverters.FxRgb32ToYuv422Doubled, Rgb32ToYuv422DoubledForm(ConverterForm::kExtended));
    // Unpinning and calling Init again restores the detected choice, since FxTexConverters is
    // global and this plain TEST has no TearDown.
    UnpinCpu();
    FxTexConverters.Init();
}

TEST(ConverterSetTest, HalvingTruncatesMeans) {
    std::uint8_t rgb32[2][16];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) std::memset(&rgb32[y][4 * x], x < 2 ? 0 : 255, 4);
    std::uint8_t out[8] = {};
    FxTexConverters.FxHalveRgb32(4, 2, &rgb32[0][0], 16, out);
    const std::uint8_t want[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(out, want, 8), 0);

    const std::uint8_t block[2][6] = {{1, 1, 1, 2, 2, 2}, {2, 2, 2, 2, 2, 2}};
    std::uint8_t one[3] = {};
    // Channel values 1, 2, 2 and 2 sum to 7, and 7 / 4 truncates to 1 rather than rounding to 2.
    FxTexConverters.FxHalveRgb24(2, 2, &block[0][0], 6, one);
    EXPECT_EQ(one[0], 1);
    EXPECT_EQ(one[2], 1);

    // YUV: lumas of each 2 x 2 block, chroma of the four pairs.
    const std::uint8_t yuv[2][8] = {{10, 100, 20, 200, 30, 110, 40, 210}, {50, 120, 60, 220, 70, 131, 80, 231}};
    std::uint8_t pair[4] = {};
    // Four pixels by two rows give one four-byte pair; for example, the chroma (100 + 110 + 120 +
    // 131) / 4 = 115.
    FxTexConverters.FxHalveYuv422(4, 2, &yuv[0][0], 8, pair);
    EXPECT_EQ(pair[0], (10 + 20 + 50 + 60) / 4);
    EXPECT_EQ(pair[1], (100 + 110 + 120 + 131) / 4);
    EXPECT_EQ(pair[2], (30 + 40 + 70 + 80) / 4);
    EXPECT_EQ(pair[3], (200 + 210 + 220 + 231) / 4);
}

}  // namespace
}  // namespace zn::runtime
