#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "runtime/Zrl.h"
#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/PixelTypes.h"
#include "runtime/tests/RuntimeTestUtil.h"

namespace zn::runtime {
namespace {

using testing::PinCpu;
using testing::Rows;
using testing::TestFrame;
using testing::UnpinCpu;

class ConvertTest : public ::testing::Test {
protected:
    void TearDown() override { UnpinCpu(); }
};

TEST_F(ConvertTest, RegistryOverrideSetsLevelAndCount) {
    struct Case {
        DWORD value;
        int level;
        int count;  // 0: the machine's
    };
    const Case cases[] = {{0x00020000, 0, 2}, {7, 0, 0}, {0x00030004, 4, 3}, {0x0001FFFF, 4, 1}};
    for (const Case& c : cases) {
        PinCpu(static_cast<std::int16_t>(c.value & 0xFFFF), static_cast<int>(c.value >> 16));
        EXPECT_EQ(ZrlCpuLevel, c.level) << std::hex << c.value;
        if (c.count != 0) {
            EXPECT_EQ(ZrlProcessorCount, c.count) << std::hex << c.value;
        }
        EXPECT_EQ(std::memcmp(&ZrlLiveTable, &ZrlLevelTable(c.level), sizeof(ZrlRoutineTable)), 0);
    }
    UnpinCpu();  // missing value: detection, and x86-64 always has SSE2
    EXPECT_EQ(ZrlCpuLevel, ZRL_CPU_SSE2);
    EXPECT_GE(ZrlProcessorCount, 1);
}

TEST_F(ConvertTest, GreyRoundTripAllValuesAtLevelZeroAndFour) {
    for (int level : {0, 4}) {
        PinCpu(level, 1);
        TestFrame src(FX_PIXFMT_RGB32, 256, 1, 4);
        for (int x = 0; x < 256; ++x) std::memset(src.Pixel(x, 0), x, 4);
        TestFrame yuv(FX_PIXFMT_YUV422, 256, 1, 2);
        TestFrame back(FX_PIXFMT_RGB32, 256, 1, 4);
        ASSERT_EQ(ZrlConvertImage(&yuv.Desc(), &src.Desc()), ZRL_OK);
        ASSERT_EQ(ZrlConvertImage(&back.Desc(), &yuv.Desc()), ZRL_OK);
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t* q = yuv.Pixel(x & ~1, 0);
            ASSERT_EQ(q[(x & 1) * 2], x) << "level " << level;
            ASSERT_EQ(q[1], 128);
            ASSERT_EQ(q[3], 128);
            const std::uint8_t* p = back.Pixel(x, 0);
            ASSERT_EQ(p[0], x);
            ASSERT_EQ(p[1], x);
            ASSERT_EQ(p[2], x);
            ASSERT_EQ(p[3], 255);
        }
    }
}

TEST_F(ConvertTest, RedPairAndOddWidthRules) {
    for (int level : {0, 4}) {
        PinCpu(level, 1);
        TestFrame red(FX_PIXFMT_RGB32, 2, 1, 4);
        const std::uint8_t red_px[8] = {0, 0, 255, 0, 0, 0, 255, 0};
        std::memcpy(red.Pixel(0, 0), red_px, 8);
        TestFrame yuv(FX_PIXFMT_YUV422, 2, 1, 2);
        ASSERT_EQ(ZrlConvertImage(&yuv.Desc(), &red.Desc()), ZRL_OK);
        const std::uint8_t* q = yuv.Pixel(0, 0);
        EXPECT_EQ(q[0], 76);
        EXPECT_EQ(q[2], 76);
        EXPECT_EQ(q[3], 255);

        // Three RGB24 pixels: two groups, the second with pixel 2's luma and chroma and a luma 0.
        TestFrame rgb(FX_PIXFMT_RGB24, 3, 1, 3);
        const std::uint8_t px[9] = {10, 20, 30, 40, 50, 60, 200, 100, 50};
        std::memcpy(rgb.Pixel(0, 0), px, 9);
        TestFrame out(FX_PIXFMT_YUV422, 3, 1, 2, Rows::kTopDown, 0, 2);
        ASSERT_EQ(ZrlConvertImage(&out.Desc(), &rgb.Desc()), ZRL_OK);
        const std::uint8_t* g = out.Pixel(2, 0);
        const int r = 50, gg = 100, b = 200;
        EXPECT_EQ(g[0], (4899 * r + 9617 * gg + 1868 * b + 8192) >> 14) << "level " << level;
        EXPECT_EQ(g[1], Clamp255(((8379 * b - 2828 * r - 5551 * gg + 8192) >> 14) + 128));
        EXPECT_EQ(g[2], 0);
        EXPECT_EQ(g[3], Clamp255(((8380 * r - 7017 * gg - 1363 * b + 8192) >> 14) + 128));

        // YUV to RGB of an odd width writes only the first pixel of the last pair.
        TestFrame yuv3(FX_PIXFMT_YUV422, 3, 1, 2, Rows::kTopDown, 0, 2);
        TestFrame rgb3(FX_PIXFMT_RGB24, 4, 1, 3);
        rgb3.Fill(0xAB);
        rgb3->width = 3;
        ASSERT_EQ(ZrlConvertImage(&rgb3.Desc(), &yuv3.Desc()), ZRL_OK);
        EXPECT_EQ(rgb3.Pixel(3, 0)[0], 0xAB);
    }
}

TEST_F(ConvertTest, Rgb24ToRgb32KeepsDestinationAlphaAtEveryLevel) {
    for (int level = 0; level < kZrlLevelCount; ++level) {
        PinCpu(level, 1);
        TestFrame src(FX_PIXFMT_RGB24, 37, 3, 3);
        TestFrame dst(FX_PIXFMT_RGB32, 37, 3, 4);
        dst.Fill(0x55);
        ASSERT_EQ(ZrlConvertImage(&dst.Desc(), &src.Desc()), ZRL_OK);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x) {
                ASSERT_EQ(dst.Pixel(x, y)[3], 0x55);
                ASSERT_EQ(std::memcmp(dst.Pixel(x, y), src.Pixel(x, y), 3), 0);
            }
    }
}

TEST_F(ConvertTest, UnsupportedPairsWriteNothing) {
    TestFrame src(FX_PIXFMT_RGB32, 4, 2, 4);
    for (int other : {FX_PIXFMT_RESERVED32, FX_PIXFMT_GRAY8}) {
        TestFrame dst(other, 4, 2, other == FX_PIXFMT_GRAY8 ? 1 : 4);
        const auto before = dst.Buffer();
        EXPECT_EQ(ZrlConvertImage(&dst.Desc(), &src.Desc()), ZRL_ERR_UNSUPPORTED);
        EXPECT_EQ(ZrlConvertImage(&src.Desc(), &dst.Desc()), ZRL_ERR_UNSUPPORTED);
        EXPECT_EQ(dst.Buffer(), before);
    }
    EXPECT_EQ(ZrlConvertImage(nullptr, &src.Desc()), ZRL_ERR_NULL);
}

TEST_F(ConvertTest, CopiesTopDownAndBottomUpFrames) {
    for (Rows src_rows : {Rows::kTopDown, Rows::kBottomUp})
        for (Rows dst_rows : {Rows::kTopDown, Rows::kBottomUp})
            for (int padding : {0, 4}) {
                TestFrame src(FX_PIXFMT_RGB24, 13, 5, 3, src_rows, 0, padding, 7);
                TestFrame dst(FX_PIXFMT_RGB24, 13, 5, 3, dst_rows, 0, padding, 9);
                ASSERT_EQ(ZrlConvertImage(&dst.Desc(), &src.Desc()), ZRL_OK);
                for (int y = 0; y < 5; ++y) ASSERT_EQ(std::memcmp(dst.Pixel(0, y), src.Pixel(0, y), 39), 0);
            }
}

// ---- Every table against its reference, as a table of cases.

struct Shape {
    int width;
    int height;
    Rows rows;
    int offset;
};

const Shape kShapes[] = {
    {1, 1, Rows::kTopDown, 0},  {2, 2, Rows::kTopDown, 1},   {3, 3, Rows::kBottomUp, 0}, {5, 2, Rows::kTopDown, 3},
    {7, 3, Rows::kBottomUp, 2}, {8, 2, Rows::kTopDown, 0},   {15, 2, Rows::kTopDown, 1}, {16, 3, Rows::kBottomUp, 0},
    {17, 2, Rows::kTopDown, 0}, {31, 2, Rows::kBottomUp, 3}, {33, 4, Rows::kTopDown, 2}, {64, 2, Rows::kTopDown, 0},
    {67, 3, Rows::kBottomUp, 1}, {720, 2, Rows::kTopDown, 0},
};

struct Row {
    const char* name;
    ZrlConvertFunc ZrlRoutineTable::*func;
    int src_format, src_bytes, dst_format, dst_bytes;
};

const Row kRows[] = {
    {"Rgb32ToYuv422", &ZrlRoutineTable::ZrlRgb32ToYuv422, FX_PIXFMT_RGB32, 4, FX_PIXFMT_YUV422, 2},
    {"Yuv422ToRgb32", &ZrlRoutineTable::ZrlYuv422ToRgb32, FX_PIXFMT_YUV422, 2, FX_PIXFMT_RGB32, 4},
    {"Rgb24ToYuv422", &ZrlRoutineTable::ZrlRgb24ToYuv422, FX_PIXFMT_RGB24, 3, FX_PIXFMT_YUV422, 2},
    {"Yuv422ToRgb24", &ZrlRoutineTable::ZrlYuv422ToRgb24, FX_PIXFMT_YUV422, 2, FX_PIXFMT_RGB24, 3},
    {"Rgb24ToRgb32", &ZrlRoutineTable::ZrlRgb24ToRgb32, FX_PIXFMT_RGB24, 3, FX_PIXFMT_RGB32, 4},
    {"Rgb32ToRgb24", &ZrlRoutineTable::ZrlRgb32ToRgb24, FX_PIXFMT_RGB32, 4, FX_PIXFMT_RGB24, 3},
};

// Runs one row of a table over a shape; the destination starts as the same random bytes
// every time, so untouched bytes compare too.
std::vector<std::uint8_t> RunRow(const ZrlRoutineTable& table, const Row& row, const Shape& s) {
    TestFrame src(row.src_format, s.width + 1, s.height, row.src_bytes, s.rows, s.offset, 4, 11);
    TestFrame dst(row.dst_format, s.width + 1, s.height, row.dst_bytes, s.rows, (s.offset + 1) % 4, 4, 12);
    (table.*row.func)(s.width, s.height, dst->pixels, dst->stride, src->pixels, src->stride);
    return dst.Buffer();
}

std::vector<const ZrlRoutineTable*> VectorTables() {
    std::vector<const ZrlRoutineTable*> tables = {&Sse2Routines()};
    if (CpuHasAvx2()) tables.push_back(&Avx2Routines());
    return tables;
}

TEST_F(ConvertTest, VectorRowsMatchTheRuleByteForByte) {
    for (const ZrlRoutineTable* table : VectorTables())
        for (const Row& row : kRows)
            for (const Shape& s : kShapes)
                ASSERT_EQ(RunRow(*table, row, s), RunRow(RuleRoutines(), row, s))
                    << row.name << " width " << s.width << " bottom-up " << (s.rows == Rows::kBottomUp);
}

TEST_F(ConvertTest, RuleStaysWithinOneLevelOfPlain) {
    for (const Row& row : kRows)
        for (const Shape& s : kShapes) {
            const auto rule = RunRow(RuleRoutines(), row, s);
            const auto plain = RunRow(PlainRoutines(), row, s);
            ASSERT_EQ(rule.size(), plain.size());
            const bool exact = row.dst_format != FX_PIXFMT_YUV422;
            for (std::size_t i = 0; i < rule.size(); ++i)
                ASSERT_LE(std::abs(rule[i] - plain[i]), exact ? 0 : 1) << row.name << " width " << s.width;
        }
}

TEST_F(ConvertTest, CopiesAndFillsAreTheSameAtEveryLevel) {
    for (int level = 1; level < kZrlLevelCount; ++level) {
        const ZrlRoutineTable& t = ZrlLevelTable(level);
        for (const Shape& s : kShapes) {
            TestFrame src(FX_PIXFMT_RGB32, s.width, s.height, 4, s.rows, s.offset, 4, 3);
            TestFrame a(FX_PIXFMT_RGB32, s.width, s.height, 4, Rows::kTopDown, 0, 4, 4);
            TestFrame b(FX_PIXFMT_RGB32, s.width, s.height, 4, Rows::kTopDown, 0, 4, 4);
            t.ZrlCopyRows(a->pixels, a->stride, src->pixels, src->stride, s.width * 4, s.height);
            PlainRoutines().ZrlCopyRows(b->pixels, b->stride, src->pixels, src->stride, s.width * 4, s.height);
            ASSERT_EQ(a.Buffer(), b.Buffer());
            for (auto fill : {&ZrlRoutineTable::ZrlFillRgb32, &ZrlRoutineTable::ZrlFillYuv422,
                              &ZrlRoutineTable::ZrlFillRgb24}) {
                (t.*fill)(s.width, s.height, a->pixels, a->stride, 0x80FF1234u);
                (PlainRoutines().*fill)(s.width, s.height, b->pixels, b->stride, 0x80FF1234u);
                ASSERT_EQ(a.Buffer(), b.Buffer());
            }
        }
    }
}

}  // namespace
}  // namespace zn::runtime
