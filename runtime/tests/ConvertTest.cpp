/*
 * Checks the conversion runtime end to end. PinCpu stores a CPU level, a processor count and an
 * optional vector limit, after which ZrlLiveTable must be a byte copy of the chosen routine table.
 * ZrlConvertImage routes pairs of RGB32, RGB24 and YUV422 frames through that table. Hand-traced
 * pixels pin down the colour arithmetic, the odd-width and alpha rules, unsupported pairs and row
 * order. Table-driven cases then run every vector table over many widths, heights, row orders and
 * alignments against RuleRoutines byte for byte, and its copies and fills against PlainRoutines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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
    // Unpinning after every test keeps a pinned level, count or vector limit from carrying into
    // the next test, since the live table is shared global state.
    void TearDown() override { UnpinCpu(); }
};

TEST_F(ConvertTest, RegistryOverrideSetsLevelAndCount) {
    struct Case {
        DWORD value;
        int level;
        int count;  // 0: the machine's
    };
    // Each value packs the level in its low 16 bits, read as signed, and the processor count in
    // its high 16 bits. For example, 0x00030004 gives level 4 and three processors. 0x0001FFFF
    // reads as level -1 and 7 as level 7, and both are expected to land on a valid level (4 and
    // 0).
    const Case cases[] = {{0x00020000, 0, 2}, {7, 0, 0}, {0x00030004, 4, 3}, {0x0001FFFF, 4, 1}};
    for (const Case& c : cases) {
        PinCpu(static_cast<std::int16_t>(c.value & 0xFFFF), static_cast<int>(c.value >> 16));
        EXPECT_EQ(ZrlCpuLevel, c.level) << std::hex << c.value;
        // A high word of 0 sets no count, so the machine's own count stays and is not compared.
        if (c.count != 0) {
            EXPECT_EQ(ZrlProcessorCount, c.count) << std::hex << c.value;
        }
        // The level's table must be copied whole into ZrlLiveTable, so a byte comparison of the
        // two tables catches any slot left over from an earlier pin.
        EXPECT_EQ(std::memcmp(&ZrlLiveTable, ZrlLevelTable(c.level), sizeof(ZrlRoutineTable)), 0);
    }
    UnpinCpu();  // missing value: detection, and x86-64 always has SSE2
    EXPECT_EQ(ZrlCpuLevel, ZRL_CPU_SSE2);
    EXPECT_GE(ZrlProcessorCount, 1);
}

// Every grey from 0 to 255 must survive RGB32 to YUV422 and back unchanged, at level 0 and at
// level 4, with neutral chroma in between.
TEST_F(ConvertTest, GreyRoundTripAllValuesAtLevelZeroAndFour) {
    for (int level : {0, 4}) {
        PinCpu(level, 1);
        TestFrame src(FX_PIXFMT_RGB32, 256, 1, 4);
        // Pixel x gets all four bytes equal to x, alpha included, so the round trip also shows
        // that the source alpha is dropped.
        for (int x = 0; x < 256; ++x) std::memset(src.Pixel(x, 0), x, 4);
        TestFrame yuv(FX_PIXFMT_YUV422, 256, 1, 2);
        TestFrame back(FX_PIXFMT_RGB32, 256, 1, 4);
        ASSERT_EQ(ZrlConvertImage(&yuv.Desc(), &src.Desc()), ZRL_OK);
        ASSERT_EQ(ZrlConvertImage(&back.Desc(), &yuv.Desc()), ZRL_OK);
        for (int x = 0; x < 256; ++x) {
            // A YUV422 pair takes four bytes: luma, chroma, luma, chroma. x & ~1 finds the pair
            // and (x & 1) * 2 picks its luma; for example, x = 5 reads byte 2 of the pair that
            // starts at pixel 4.
            const std::uint8_t* q = yuv.Pixel(x & ~1, 0);
            ASSERT_EQ(q[(x & 1) * 2], x) << "level " << level;
            ASSERT_EQ(q[1], 128);
            ASSERT_EQ(q[3], 128);
            const std::uint8_t* p = back.Pixel(x, 0);
            ASSERT_EQ(p[0], x);
            ASSERT_EQ(p[1], x);
            ASSERT_EQ(p[2], x);
            // The way back writes alpha 255 whatever alpha the source had.
            ASSERT_EQ(p[3], 255);
        }
    }
}

TEST_F(ConvertTest, RedPairAndOddWidthRules) {
    for (int level : {0, 4}) {
        PinCpu(level, 1);
        TestFrame red(FX_PIXFMT_RGB32, 2, 1, 4);
        // Bytes run blue, green, red, alpha, so both pixels are pure red with alpha 0.
        const std::uint8_t red_px[8] = {0, 0, 255, 0, 0, 0, 255, 0};
        std::memcpy(red.Pixel(0, 0), red_px, 8);
        TestFrame yuv(FX_PIXFMT_YUV422, 2, 1, 2);
        ASSERT_EQ(ZrlConvertImage(&yuv.Desc(), &red.Desc()), ZRL_OK);
        const std::uint8_t* q = yuv.Pixel(0, 0);
        // Luma of pure red: (4899 * 255 + 8192) >> 14 = 76, the same for both pixels.
        EXPECT_EQ(q[0], 76);
        EXPECT_EQ(q[2], 76);
        // Second chroma: ((8380 * 255 + 8192) >> 14) + 128 = 130 + 128 = 258, clamped to 255.
        EXPECT_EQ(q[3], 255);

        // Three RGB24 pixels: two groups, the second with pixel 2's luma and chroma and a luma 0.
        TestFrame rgb(FX_PIXFMT_RGB24, 3, 1, 3);
        const std::uint8_t px[9] = {10, 20, 30, 40, 50, 60, 200, 100, 50};
        std::memcpy(rgb.Pixel(0, 0), px, 9);
        // Two bytes of row padding give the unpaired third pixel a whole four-byte group: 3 * 2 +
        // 2 = 8 bytes.
        TestFrame out(FX_PIXFMT_YUV422, 3, 1, 2, Rows::kTopDown, 0, 2);
        ASSERT_EQ(ZrlConvertImage(&out.Desc(), &rgb.Desc()), ZRL_OK);
        // Pixel 2 starts the second group, at byte 4.
        const std::uint8_t* g = out.Pixel(2, 0);
        const int r = 50, gg = 100, b = 200;
        // Worked: (4899 * 50 + 9617 * 100 + 1868 * 200 + 8192) >> 14 = 1588442 >> 14 = 96.
        EXPECT_EQ(g[0], (4899 * r + 9617 * gg + 1868 * b + 8192) >> 14) << "level " << level;
        // The chroma comes from pixel 2 alone, since it has no partner: (979300 + 8192) >> 14 =
        // 60, plus 128 gives 188.
        EXPECT_EQ(g[1], Clamp255(((8379 * b - 2828 * r - 5551 * gg + 8192) >> 14) + 128));
        EXPECT_EQ(g[2], 0);
        // Here the sum is negative: -547108 >> 14 = -34, so the expected byte is 94.
        EXPECT_EQ(g[3], Clamp255(((8380 * r - 7017 * gg - 1363 * b + 8192) >> 14) + 128));

        // YUV to RGB of an odd width writes only the first pixel of the last pair.
        TestFrame yuv3(FX_PIXFMT_YUV422, 3, 1, 2, Rows::kTopDown, 0, 2);
        TestFrame rgb3(FX_PIXFMT_RGB24, 4, 1, 3);
        // Filling with 0xAB before narrowing the width to 3 leaves a fourth pixel in the buffer as
        // a guard that must stay untouched.
        rgb3.Fill(0xAB);
        rgb3->width = 3;
        ASSERT_EQ(ZrlConvertImage(&rgb3.Desc(), &yuv3.Desc()), ZRL_OK);
        // Byte 9 is the first byte of the guard pixel.
        EXPECT_EQ(rgb3.Pixel(3, 0)[0], 0xAB);
    }
}

TEST_F(ConvertTest, Rgb24ToRgb32KeepsDestinationAlphaAtEveryLevel) {
    // Every level from 0 up to kZrlLevelCount - 1 is run. Width 37 is odd, so vector loops also
    // reach a tail.
    for (int level = 0; level < kZrlLevelCount; ++level) {
        PinCpu(level, 1);
        TestFrame src(FX_PIXFMT_RGB24, 37, 3, 3);
        TestFrame dst(FX_PIXFMT_RGB32, 37, 3, 4);
        // Setting every destination byte to 0x55 makes a kept alpha visible, since the source
        // carries none.
        dst.Fill(0x55);
        ASSERT_EQ(ZrlConvertImage(&dst.Desc(), &src.Desc()), ZRL_OK);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x) {
                ASSERT_EQ(dst.Pixel(x, y)[3], 0x55);
                // Only the three colour bytes come from the source.
                ASSERT_EQ(std::memcmp(dst.Pixel(x, y), src.Pixel(x, y), 3), 0);
            }
    }
}

TEST_F(ConvertTest, UnsupportedPairsWriteNothing) {
    TestFrame src(FX_PIXFMT_RGB32, 4, 2, 4);
    // Both formats must be refused as source and as destination.
    for (int other : {FX_PIXFMT_RESERVED32, FX_PIXFMT_GRAY8}) {
        TestFrame dst(other, 4, 2, other == FX_PIXFMT_GRAY8 ? 1 : 4);
        // A copy of the bytes taken before the calls, so any partial write shows.
        const auto before = dst.Buffer();
        EXPECT_EQ(ZrlConvertImage(&dst.Desc(), &src.Desc()), ZRL_ERR_UNSUPPORTED);
        EXPECT_EQ(ZrlConvertImage(&src.Desc(), &dst.Desc()), ZRL_ERR_UNSUPPORTED);
        EXPECT_EQ(dst.Buffer(), before);
    }
    // A null destination is reported as ZRL_ERR_NULL.
    EXPECT_EQ(ZrlConvertImage(nullptr, &src.Desc()), ZRL_ERR_NULL);
}

TEST_F(ConvertTest, CopiesTopDownAndBottomUpFrames) {
    for (Rows src_rows : {Rows::kTopDown, Rows::kBottomUp})
        for (Rows dst_rows : {Rows::kTopDown, Rows::kBottomUp})
            for (int padding : {0, 4}) {
                // Seeds 7 and 9 give source and destination different bytes, so a row that was not
                // copied shows. Padding 4 moves each row off the packed layout.
                TestFrame src(FX_PIXFMT_RGB24, 13, 5, 3, src_rows, 0, padding, 7);
                TestFrame dst(FX_PIXFMT_RGB24, 13, 5, 3, dst_rows, 0, padding, 9);
                ASSERT_EQ(ZrlConvertImage(&dst.Desc(), &src.Desc()), ZRL_OK);
                // 39 bytes is 13 pixels of 3 bytes, so padding is left out of the comparison.
                for (int y = 0; y < 5; ++y) ASSERT_EQ(std::memcmp(dst.Pixel(0, y), src.Pixel(0, y), 39), 0);
            }
}

// Rows moved within one buffer come out as the source rows were before the move, in one
// block and row by row, forwards and backwards, whole rows apart and within a row.
TEST_F(ConvertTest, CopiesRowsWithinOneBuffer) {
    struct Case {
        const char* what;
        int rows, bytes_per_row, stride, dst, src;  // dst and src: byte offsets into the buffer
    };
    // Every case overlaps source and destination. With the stride equal to the row bytes the rows
    // form one block, a shift of 4 moves by one pixel, and a stride of -48 walks rows downward in
    // memory.
    const Case kCases[] = {
        {"one block, a row up", 4, 40, 40, 0, 40},
        {"one block, a row down", 4, 40, 40, 40, 0},
        {"one block, a pixel on", 4, 40, 40, 4, 0},
        {"one block, a pixel back", 4, 40, 40, 0, 4},
        {"padded rows, a row up", 4, 40, 48, 0, 48},
        {"padded rows, a pixel back", 3, 40, 48, 0, 4},
        {"bottom-up rows, a row down", 4, 40, -48, 48, 0},
        {"one row, a pixel on", 1, 40, 40, 4, 0},
        {"one row, a pixel back", 1, 40, 40, 0, 4},
    };
    for (const Case& c : kCases) {
        std::vector<std::uint8_t> buffer(512);
        // Multiplying by 7, an odd number, gives 256 different bytes in every run of 256, so a
        // shifted copy cannot match by chance.
        for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 7 + 1);
        std::uint8_t* base = buffer.data() + 200;  // room for bottom-up rows before it
        std::vector<std::uint8_t> want = buffer;
        // The expected result copies from buffer, still untouched, into want. Each destination row
        // therefore holds its source row's bytes from before the move, whatever the overlap.
        for (int y = 0; y < c.rows; ++y)
            std::memcpy(want.data() + 200 + c.dst + static_cast<std::ptrdiff_t>(y) * c.stride,
                        buffer.data() + 200 + c.src + static_cast<std::ptrdiff_t>(y) * c.stride, c.bytes_per_row);
        // Arguments run destination, its stride, source, its stride, bytes per row, row count.
        PlainRoutines().ZrlCopyRows(base + c.dst, c.stride, base + c.src, c.stride, c.bytes_per_row, c.rows);
        EXPECT_EQ(buffer, want) << c.what;
    }
}

// ---- Every table against its reference, as a table of cases.

struct Shape {
    int width;
    int height;
    Rows rows;
    int offset;  // bytes past an aligned address
};

// Widths 1 to 65 (every tail of every vector step), then whole rows; heights 1 to 3, top-down
// and bottom-up, rows that start 0 to 3 bytes past an aligned address.
std::vector<Shape> Shapes() {
    std::vector<Shape> shapes;
    // Each width gets a height from 1 to 3, top-down rows for even widths and bottom-up for odd
    // ones, and an offset of w % 4. For example, w = 6 gives 6 x 1, top-down, offset 2.
    for (int w = 1; w <= 65; ++w) shapes.push_back({w, 1 + w % 3, w % 2 == 0 ? Rows::kTopDown : Rows::kBottomUp, w % 4});
    // Larger widths, odd and even, so whole vector steps run before a tail.
    shapes.push_back({127, 2, Rows::kTopDown, 1});
    shapes.push_back({720, 2, Rows::kBottomUp, 0});
    shapes.push_back({400, 3, Rows::kTopDown, 0});
    shapes.push_back({1921, 1, Rows::kTopDown, 3});
    return shapes;
}

struct Row {
    const char* name;
    // A pointer to a member of ZrlRoutineTable, so one row runs the same slot of any table.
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
// every time, so untouched bytes (row padding, bytes past the row) compare too.
std::vector<std::uint8_t> RunRow(const ZrlRoutineTable& table, const Row& row, const Shape& s) {
    // One extra pixel of width and 4 bytes of padding give bytes the routine must not write. Seeds
    // 11 and 12 fill the buffers the same way on every run, so runs with different tables compare.
    TestFrame src(row.src_format, s.width + 1, s.height, row.src_bytes, s.rows, s.offset, 4, 11);
    // The destination offset differs from the source's by one, so the two are never aligned alike.
    TestFrame dst(row.dst_format, s.width + 1, s.height, row.dst_bytes, s.rows, (s.offset + 1) % 4, 4, 12);
    (table.*row.func)(s.width, s.height, dst->pixels, dst->stride, src->pixels, src->stride);
    return dst.Buffer();
}

// Copies and fills of a table on a shape, against the plain ones; even offsets without row
// padding, so that top-down rows also form one block.
void ExpectCopiesAndFillsArePlain(const ZrlRoutineTable& t, const Shape& s, const char* set) {
    // Padding is added only on odd offsets. Even offsets keep packed rows, so top-down rows form
    // one block.
    const int padding = s.offset % 2 == 0 ? 0 : 4;
    TestFrame src(FX_PIXFMT_RGB32, s.width, s.height, 4, s.rows, s.offset, padding, 3);
    // a and b start with identical bytes from seed 4 and stay identical only while the two tables
    // agree. Each fill below lands on the result of the previous step.
    TestFrame a(FX_PIXFMT_RGB32, s.width, s.height, 4, s.rows, (s.offset + 1) % 4, padding, 4);
    TestFrame b(FX_PIXFMT_RGB32, s.width, s.height, 4, s.rows, (s.offset + 1) % 4, padding, 4);
    t.ZrlCopyRows(a->pixels, a->stride, src->pixels, src->stride, s.width * 4, s.height);
    PlainRoutines().ZrlCopyRows(b->pixels, b->stride, src->pixels, src->stride, s.width * 4, s.height);
    ASSERT_EQ(a.Buffer(), b.Buffer()) << set << " copy, width " << s.width;
    // One value goes to the 32-bit, YUV422 and 24-bit fills in turn, all on the same 32-bit
    // frames.
    for (auto fill : {&ZrlRoutineTable::ZrlFillRgb32, &ZrlRoutineTable::ZrlFillYuv422, &ZrlRoutineTable::ZrlFillRgb24}) {
        (t.*fill)(s.width, s.height, a->pixels, a->stride, 0x80FF1234u);
        (PlainRoutines().*fill)(s.width, s.height, b->pixels, b->stride, 0x80FF1234u);
        ASSERT_EQ(a.Buffer(), b.Buffer()) << set << " fill, width " << s.width;
    }
    // The 24-bit fill on 24-bit rows too, where top-down rows form one block.
    TestFrame c(FX_PIXFMT_RGB24, s.width, s.height, 3, s.rows, s.offset, padding, 5);
    TestFrame d(FX_PIXFMT_RGB24, s.width, s.height, 3, s.rows, s.offset, padding, 5);
    t.ZrlFillRgb24(s.width, s.height, c->pixels, c->stride, 0x80FF1234u);
    PlainRoutines().ZrlFillRgb24(s.width, s.height, d->pixels, d->stride, 0x80FF1234u);
    ASSERT_EQ(c.Buffer(), d.Buffer()) << set << " 24-bit fill of 24-bit rows, width " << s.width;
}

// The vector sets this processor runs.
std::vector<Isa> VectorSets() {
    // SSE2 goes in unconditionally; wider sets are added only when the processor reports them.
    std::vector<Isa> sets = {Isa::kSse2};
    if (CpuHasAvx2()) sets.push_back(Isa::kAvx2);
    if (CpuHasAvx512()) sets.push_back(Isa::kAvx512);
    return sets;
}

TEST_F(ConvertTest, EachVectorSetPinnedByTheRegistryGivesTheRuleByteForByte) {
    const std::vector<Shape> shapes = Shapes();
    for (Isa isa : VectorSets()) {
        // The third argument is the vector limit. Passing the set's own value must make the live
        // table that set's table.
        PinCpu(ZRL_CPU_SSE2, 1, static_cast<int>(isa));
        ASSERT_EQ(LiveIsa(), isa) << IsaName(isa);
        ASSERT_EQ(std::memcmp(&ZrlLiveTable, &RoutinesFor(isa), sizeof(ZrlRoutineTable)), 0) << IsaName(isa);
        for (const Row& row : kRows)
            for (const Shape& s : shapes)
                ASSERT_EQ(RunRow(ZrlLiveTable, row, s), RunRow(RuleRoutines(), row, s))
                    << IsaName(isa) << " " << row.name << " " << s.width << "x" << s.height << " bottom-up "
                    << (s.rows == Rows::kBottomUp) << " offset " << s.offset;
        for (const Shape& s : shapes) ExpectCopiesAndFillsArePlain(ZrlLiveTable, s, IsaName(isa));
    }
}

TEST_F(ConvertTest, VectorLimitNeverPicksASetTheProcessorLacks) {
    struct Case {
        std::uint32_t limit;
        Isa widest;
        Isa chosen;
    };
    // Limit 0 leaves the widest set, 1 and 2 cap at SSE2 and AVX2, and a limit past what the
    // processor has gives its widest set, as 4 does on an AVX2 machine.
    const Case cases[] = {
        {0, Isa::kAvx512, Isa::kAvx512}, {1, Isa::kAvx512, Isa::kSse2}, {2, Isa::kAvx512, Isa::kAvx2},
        {3, Isa::kAvx2, Isa::kAvx2},     {3, Isa::kSse2, Isa::kSse2},   {2, Isa::kSse2, Isa::kSse2},
        {4, Isa::kAvx2, Isa::kAvx2},     {0xFFFFFFFFu, Isa::kAvx512, Isa::kAvx512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VectorIsaWithin(c.limit, c.widest), c.chosen) << c.limit << " on " << IsaName(c.widest);

    // On this machine: the limit only caps level 4; levels 0 to 3 keep their own routines.
    PinCpu(ZRL_CPU_SSE2, 1, 3);
    // Limit 3 at the SSE2 level still leaves the widest set the processor has.
    EXPECT_EQ(LiveIsa(), WidestIsa());
    PinCpu(ZRL_CPU_MMXEXT, 1, 3);
    // At the MMXEXT level the live set is SSE2, not the limited one.
    EXPECT_EQ(LiveIsa(), Isa::kSse2);
    PinCpu(ZRL_CPU_PLAIN, 1, 2);
    EXPECT_EQ(LiveIsa(), Isa::kPlain);
    // At the plain level the whole live table must equal PlainRoutines.
    EXPECT_EQ(std::memcmp(&ZrlLiveTable, &PlainRoutines(), sizeof(ZrlRoutineTable)), 0);
}

// RuleRoutines and PlainRoutines may differ only when writing YUV422, by at most one per byte;
// every other destination must match exactly.
TEST_F(ConvertTest, RuleStaysWithinOneLevelOfPlain) {
    for (const Row& row : kRows)
        for (const Shape& s : Shapes()) {
            const auto rule = RunRow(RuleRoutines(), row, s);
            const auto plain = RunRow(PlainRoutines(), row, s);
            ASSERT_EQ(rule.size(), plain.size());
            const bool exact = row.dst_format != FX_PIXFMT_YUV422;
            for (std::size_t i = 0; i < rule.size(); ++i)
                ASSERT_LE(std::abs(rule[i] - plain[i]), exact ? 0 : 1) << row.name << " width " << s.width;
        }
}

}  // namespace
}  // namespace zn::runtime
