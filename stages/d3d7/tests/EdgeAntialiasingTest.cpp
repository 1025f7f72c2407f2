// The edge walkers and the resolve on frames in memory, against the numeric cases of
// their rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "stages/d3d7/FxAreaResolve.h"
#include "stages/d3d7/FxEdgeAntialiasing.h"
#include "stages/d3d7/tests/StageRenderKit.h"

namespace zn::stage::testing {
namespace {

// The frame size every test here uses unless it builds its own; Depth defaults to the same size,
// so its words line up one to one with the frame's pixels.
constexpr int kWEdgeAntialiasingTest = 64, kHEdgeAntialiasingTest = 48;

// Gives neighbouring bytes different values so any blend between them shows: at y = 0 and k = 0,
// byte 1 is 37 and byte 7 is 259 & 0xFF = 3.
std::uint8_t Pattern(int x, int y, int k) { return static_cast<std::uint8_t>((x * 37 + y * 91 + k * 53) & 0xFF); }

// Fills every byte of each row up to the stride, with x counting bytes rather than pixels. The
// four channels of a pixel differ and the fourth byte is patterned too. Two calls give
// byte-identical frames, which the tests use as before and after.
OwnedDesc PatternFrame(int format = FX_PIXFMT_RGB32) {
    OwnedDesc frame(format, kWEdgeAntialiasingTest, kHEdgeAntialiasingTest);
    for (int y = 0; y < kHEdgeAntialiasingTest; ++y)
        for (int x = 0; x < frame.desc.stride; ++x)
            frame.desc.Row(y)[x] = Pattern(x, y, 0);
    return frame;
}

// A depth buffer of 32-bit words, all at `value`.
struct Depth {
    std::vector<std::uint32_t> words;
    FxDepthView view;
    // The view points into words, so the Depth must outlive every copy of its view.
    explicit Depth(std::uint32_t value, int w = kWEdgeAntialiasingTest, int h = kHEdgeAntialiasingTest) : words(static_cast<std::size_t>(w) * h, value) {
        view.bits = reinterpret_cast<const std::uint8_t*>(words.data());
        view.pitch = w * 4;
        view.bits_per_pixel = 32;
        view.width = w;
        view.height = h;
    }
};

// Built once and shared by every test. Its value equals the threshold at depth 1.0 with no
// tolerance, and segments drawn against it at depth 0.5 are expected to change the frame.
const Depth& Far() {
    static const Depth depth(0xFFFFFF00u);
    return depth;
}

// Counts differing bytes, not pixels, walking a's bytes, so b must be at least as large; this
// holds for two frames of one format and size.
int Changed(const OwnedDesc& a, const OwnedDesc& b) {
    int changed = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i)
        changed += a.bytes[i] != b.bytes[i];
    return changed;
}

// The expected values are depth times 2^bits − 256 minus tolerance times 2^(bits − 9): at 32 bits
// 0.5 × 4294967040 = 2147483520 less 1 × 2^23, and at 16 bits 0.5 × 65280 = 32640 less 2 × 128.
TEST(EdgeAntialiasingTest, DepthThresholds) {
    EXPECT_EQ(FxEdgeDepthThreshold(0.5f, 1, 32), 2147483520u - (1u << 23));
    EXPECT_EQ(FxEdgeDepthThreshold(1.0f, 3, 32), 4294967040u - 3u * (1u << 23));
    EXPECT_EQ(FxEdgeDepthThreshold(0.5f, 2, 16), 32640u - 256u);
    // Below the tolerance the value wraps, as a 32-bit number.
    EXPECT_EQ(FxEdgeDepthThreshold(0.0f, 1, 32), 0u - (1u << 23));
}

// The segment rises 5 rows over 20 columns, a slope of 0.25, so it takes the shallow walker. At
// its start column 10 it sits at y = 20.25, and the 0.25 fraction gives pixel (10, 20) a quarter
// of the pixel above and three quarters of its own colour.
TEST(EdgeAntialiasingTest, ShallowRisingSegmentStartsWithAQuarterCoverage) {
    const OwnedDesc before = PatternFrame();
    OwnedDesc frame = PatternFrame();
    FxAntialiasSegment(frame.desc, Far().view, 1, 10.5f, 20.25f, 0.5f, 30.5f, 25.25f, 0.5f);
    const Bgra above = before.At(10, 19), here = before.At(10, 20), got = frame.At(10, 20);
    EXPECT_NEAR(got.b, std::trunc(0.25f * above.b + 0.75f * here.b), 1);
    EXPECT_NEAR(got.g, std::trunc(0.25f * above.g + 0.75f * here.g), 1);
    EXPECT_NEAR(got.r, std::trunc(0.25f * above.r + 0.75f * here.r), 1);
    EXPECT_EQ(got.a, here.a);
    // Nothing right of the walk's end column or left of its start.
    for (int y = 0; y < kHEdgeAntialiasingTest; ++y) {
        // Column 9 lies left of x = 10.5, and columns 31 and 32 lie right of the last column the
        // walk reaches at x = 30.5.
        for (int x : {9, 31, 32}) {
            EXPECT_EQ(std::memcmp(frame.desc.Row(y) + 4 * x, before.desc.Row(y) + 4 * x, 4), 0) << x << "," << y;
        }
    }
    // Hidden behind nearer geometry: nothing changes.
    OwnedDesc hidden = PatternFrame();
    // Every word here is far below the segment's threshold at depth 0.5.
    const Depth near(0x10000000u);
    FxAntialiasSegment(hidden.desc, near.view, 1, 10.5f, 20.25f, 0.5f, 30.5f, 25.25f, 0.5f);
    EXPECT_EQ(Changed(hidden, before), 0);
}

TEST(EdgeAntialiasingTest, VerticalSegmentMixesItsColumnsNeighbours) {
    const OwnedDesc before = PatternFrame();
    OwnedDesc frame = PatternFrame();
    // An upright segment at x = 50.25 from y = 10 to 20. Column 50 in rows 9 through 20 takes a
    // quarter of column 49 and three quarters of column 51, not of itself; every other pixel keeps
    // its bytes.
    FxAntialiasSegment(frame.desc, Far().view, 1, 50.25f, 10.0f, 0.5f, 50.25f, 20.0f, 0.5f);
    for (int y = 0; y < kHEdgeAntialiasingTest; ++y) {
        const Bgra got = frame.At(50, y);
        if (y < 9 || y > 20) {
            // Byte offset 200 is pixel 50 times four bytes.
            EXPECT_EQ(std::memcmp(&got, before.desc.Row(y) + 200, 4), 0) << y;
            continue;
        }
        const Bgra left = before.At(49, y), right = before.At(51, y);
        EXPECT_NEAR(got.r, std::trunc(0.25f * left.r + 0.75f * right.r), 1) << y;
        EXPECT_NEAR(got.g, std::trunc(0.25f * left.g + 0.75f * right.g), 1) << y;
    }
    for (int y = 0; y < kHEdgeAntialiasingTest; ++y)
        for (int x = 0; x < kWEdgeAntialiasingTest; ++x)
            if (x != 50) {
                EXPECT_EQ(std::memcmp(frame.desc.Row(y) + 4 * x, before.desc.Row(y) + 4 * x, 4), 0) << x << "," << y;
            }
}

// Each case lies wholly in the outermost column or row (column 0, row 0, column 63, row 47), where
// one of the two neighbours the walkers blend would lie outside the frame.
TEST(EdgeAntialiasingTest, SegmentsOutsideTheInnerFrameChangeNothing) {
    const OwnedDesc before = PatternFrame();
    struct Case {
        float x0, y0, x1, y1;
    };
    for (const Case& c : {Case{0.2f, 5.0f, 0.8f, 30.0f}, Case{5.0f, 0.5f, 40.0f, 0.9f},
                          Case{kWEdgeAntialiasingTest - 1.5f, 3.0f, kWEdgeAntialiasingTest - 1.2f, 40.0f}, Case{3.0f, kHEdgeAntialiasingTest - 1.5f, 50.0f, kHEdgeAntialiasingTest - 1.1f}}) {
        OwnedDesc frame = PatternFrame();
        FxAntialiasSegment(frame.desc, Far().view, 1, c.x0, c.y0, 0.5f, c.x1, c.y1, 0.5f);
        EXPECT_EQ(Changed(frame, before), 0) << c.x0 << "," << c.y0;
    }
}

// Columns differ, rows repeat: a shallow walker (vertical neighbours) changes nothing
// beyond float truncation, a steep one (horizontal neighbours) mixes columns.
TEST(EdgeAntialiasingTest, SlopeChoosesTheWalker) {
    // Each pixel's colour depends only on x, so blending two rows of one column gives back the
    // same colour, while blending two columns does not.
    OwnedDesc columns(FX_PIXFMT_RGB32, kWEdgeAntialiasingTest, kHEdgeAntialiasingTest);
    for (int y = 0; y < kHEdgeAntialiasingTest; ++y)
        for (int x = 0; x < kWEdgeAntialiasingTest; ++x)
            columns.Set(x, y, {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(x * 60), 7, 255});
    struct Case {
        float slope;
        bool steep;
    };
    // The split between the walkers is not symmetric in sign. A falling slope of −0.3 already
    // mixes columns while −0.29 does not, and a rising 0.5 stays with rows while 0.75 and 1.5 mix
    // columns.
    for (const Case& c : {Case{0.75f, true}, Case{-0.3f, true}, Case{-0.29f, false}, Case{0.5f, false},
                          Case{1.5f, true}}) {
        OwnedDesc frame = columns;
        // Points the copy's descriptor at the copy's own bytes before the walk writes through it.
        frame.desc.pixels = frame.bytes.data();
        // Exact in floats, so that dy / dx is the slope named.
        const float x0 = 20.25f, y0 = 24.5f, x1 = 30.25f;
        FxAntialiasSegment(frame.desc, Far().view, 1, x0, y0, 0.5f, x1, y0 + c.slope * 10.0f, 0.5f);
        int mixed = 0;
        for (std::size_t i = 0; i < frame.bytes.size(); ++i)
            mixed += std::abs(frame.bytes[i] - columns.bytes[i]) >= 2;
        EXPECT_EQ(mixed > 0, c.steep) << c.slope;
    }
}

TEST(EdgeAntialiasingTest, YuvHorizontalSegmentsNextToTheBorderChangeNothing) {
    const OwnedDesc before = PatternFrame(FX_PIXFMT_YUV422);
    // Row 1 and row 46 are each one row in from an edge; horizontal segments there are expected to
    // leave the YUV frame unchanged.
    for (float y : {1.5f, kHEdgeAntialiasingTest - 2 + 0.5f}) {
        OwnedDesc frame = PatternFrame(FX_PIXFMT_YUV422);
        FxAntialiasSegment(frame.desc, Far().view, 1, 5.5f, y, 0.5f, 40.5f, y, 0.5f);
        EXPECT_EQ(Changed(frame, before), 0) << y;
    }
    // In row 10 only luma changes: (trunc(0.75 x 255) Y(x, 11) + trunc(0.25 x 255) Y(x, 9)) >> 8.
    OwnedDesc frame = PatternFrame(FX_PIXFMT_YUV422);
    FxAntialiasSegment(frame.desc, Far().view, 1, 5.5f, 10.25f, 0.5f, 40.5f, 10.25f, 0.5f);
    for (int x = 6; x < 40; ++x) {
        // YUV422 packs two pixels into four bytes, with luma at bytes 0 and 2 of the pair: pixel 7
        // has its luma at 3 × 4 + 2 = 14.
        const int byte = (x / 2) * 4 + (x & 1) * 2;
        const int expected = (191 * before.desc.Row(11)[byte] + 63 * before.desc.Row(9)[byte]) >> 8;
        EXPECT_EQ(frame.desc.Row(10)[byte], expected) << x;
        // Byte 1 of each pair is not luma and must keep its value.
        EXPECT_EQ(frame.desc.Row(10)[(x / 2) * 4 + 1], before.desc.Row(10)[(x / 2) * 4 + 1]);
    }
}

TEST(EdgeAntialiasingTest, OutlineCaptureModesAndPointsBehindTheEye) {
    FxOutlineCapture capture;
    // A fresh capture reports mode 1 before any kind is noted.
    EXPECT_EQ(capture.Mode(), 1);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Six floats per vertex, matching the 24-byte stride given to Append. Indices 0, 1, 0 give
    // three points that return to the start.
    const float vertices[] = {0.5f, 0.5f, 0.25f, 0, 0, 0, -0.5f, 0.5f, 0.25f, 0, 0, 0};
    const std::uint16_t indices[] = {0, 1, 0};
    ASSERT_TRUE(capture.Append(identity, vertices, 24, 3, indices));
    EXPECT_EQ(capture.PointCount(), 3u);
    // One entry per polyline, here ending at point 3.
    EXPECT_EQ(capture.Ends(), std::vector<std::uint32_t>{3});
    // w = -1: the outline is dropped and the capture stays as it was.
    const float behind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1};
    EXPECT_FALSE(capture.Append(behind, vertices, 24, 3, indices));
    EXPECT_EQ(capture.PointCount(), 3u);
    EXPECT_EQ(capture.PolylineCount(), 1u);
    // Noted kinds combine as bits over the default. Noting 2 alone gives 2, adding 1 gives 3, and
    // noting 2 again leaves 3; Clear goes back to 1.
    capture.NoteKind(2);
    EXPECT_EQ(capture.Mode(), 2);
    capture.NoteKind(1);
    EXPECT_EQ(capture.Mode(), 3);
    capture.NoteKind(2);
    EXPECT_EQ(capture.Mode(), 3);
    capture.Clear();
    EXPECT_TRUE(capture.Empty());
    EXPECT_EQ(capture.Mode(), 1);
}

// The edge pass over one segment with only the depth of its area gives the frame the
// whole depth gives: random polylines, many segments nearly flat or nearly upright (their
// moved ends lie far along the line), over depth that passes and fails pixel by pixel.
TEST(EdgeAntialiasingTest, DepthOfEachSegmentsAreaGivesTheWholeDepthsFrame) {
    constexpr int kW = kWEdgeAntialiasingTest, kH = kHEdgeAntialiasingTest;
    // A fixed seed makes every round repeatable, so a failing round number names the same
    // polylines on each run.
    std::mt19937 random(7);
    Depth whole(0);
    for (std::uint32_t& word : whole.words)
        word = static_cast<std::uint32_t>(random()) & 0xFFFFFF00u;
    // Coordinates reach 20% beyond [−1, 1], so some segments run partly off the frame. Steps of at
    // most 2e-4 make the nearly flat and nearly upright segments.
    std::uniform_real_distribution<float> ndc(-1.2f, 1.2f), tiny(-2e-4f, 2e-4f);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::uint16_t indices[] = {0, 1, 2, 3};
    int changed = 0, read_less = 0;
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_YUV422}) {
        for (int round = 0; round < 100; ++round) {
            FxOutlineCapture capture;
            for (int polyline = 0; polyline < 2; ++polyline) {
                std::vector<float> vertices;
                float x = ndc(random), y = ndc(random);
                for (int k = 0; k < 4; ++k) {
                    // z runs from 0 to 0.999 in steps of 0.001.
                    vertices.insert(vertices.end(), {x, y, static_cast<float>(random() % 1000) / 1000.0f});
                    // Free, nearly flat or nearly upright next segment.
                    const int kind = static_cast<int>(random() % 3);
                    // Kind 2 keeps x nearly the same (upright), kind 1 keeps y (flat), and kind 0
                    // draws both afresh.
                    x = kind == 2 ? x + tiny(random) : ndc(random);
                    y = kind == 1 ? y + tiny(random) : ndc(random);
                }
                // Three floats per vertex at a 12-byte stride; four points make three segments, so
                // two polylines give the six areas asserted below.
                ASSERT_TRUE(capture.Append(identity, vertices.data(), 12, 4, indices));
            }
            // Odd rounds also note kind 1; even rounds leave the capture as appended.
            if (round % 2)
                capture.NoteKind(1);
            std::vector<FxPixelArea> areas;
            FxOutlineDepthAreas(capture, kW, kH, areas);
            ASSERT_EQ(areas.size(), 6u);
            for (std::size_t k = 0; k < areas.size(); ++k) {
                const FxPixelArea& area = areas[k];
                ASSERT_TRUE(area.Empty() ||
                            (area.left >= 0 && area.top >= 0 && area.right <= kW && area.bottom <= kH));
                const OwnedDesc before = PatternFrame(format);
                OwnedDesc expected = PatternFrame(format);
                // The reference is segment k alone, drawn against the full depth buffer.
                FxAntialiasEdges(capture, expected.desc, whole.view, k, k + 1);
                FxDepthView part = whole.view;
                const std::uint32_t none = 0;
                // An empty area gets a pointer to one zero word, so the view's bits are never
                // null. Otherwise the bits start at the area's top-left word inside the whole
                // buffer.
                part.bits = area.Empty() ? reinterpret_cast<const std::uint8_t*>(&none)
                                         : whole.view.bits + area.top * whole.view.pitch + 4 * area.left;
                // left and top place the view's origin in frame pixels. width and height take the
                // area's right and bottom edges, not its size.
                part.left = area.left;
                part.top = area.top;
                part.width = area.right;
                part.height = area.bottom;
                OwnedDesc frame = PatternFrame(format);
                FxAntialiasEdges(capture, frame.desc, part, k, k + 1);
                ASSERT_EQ(frame.bytes, expected.bytes) << format << " round " << round << " segment " << k;
                // 2 formats × 100 rounds × 6 segments make 1200 cases, so each count checked below
                // must exceed half of them.
                changed += Changed(expected, before) > 0;
                read_less += area.Size() < kW * kH / 2;
            }
        }
    }
    // Most segments change the frame, and most areas are far smaller than it.
    EXPECT_GT(changed, 600);
    EXPECT_GT(read_less, 600);
}

// The pass over a range of segments is the pass over each of them in turn.
TEST(EdgeAntialiasingTest, SegmentRangesSplitThePass) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Four vertices of three floats each. Indices 0, 1, 2, 3, 0 close a four-segment loop, and the
    // next Append takes 1, 2, 3 as a two-segment line, six segments in all.
    const float vertices[] = {-0.8f, -0.7f, 0.5f, 0.6f, -0.5f, 0.5f, 0.3f, 0.7f, 0.5f, -0.6f, 0.4f, 0.5f};
    const std::uint16_t indices[] = {0, 1, 2, 3, 0};
    FxOutlineCapture capture;
    ASSERT_TRUE(capture.Append(identity, vertices, 12, 5, indices));
    ASSERT_TRUE(capture.Append(identity, vertices, 12, 3, indices + 1));
    OwnedDesc whole = PatternFrame();
    // With no range the pass covers every segment; drawing ranges [k, k + 1) one after another
    // must give the same bytes.
    FxAntialiasEdges(capture, whole.desc, Far().view);
    OwnedDesc parts = PatternFrame();
    for (std::size_t k = 0; k < 6; ++k)
        FxAntialiasEdges(capture, parts.desc, Far().view, k, k + 1);
    EXPECT_EQ(parts.bytes, whole.bytes);
    // More than 40 changed bytes keeps the equality from passing on frames the pass never touched.
    EXPECT_GT(Changed(whole, PatternFrame()), 40);
}

// 1024 x 768 into 720 x 576: every output pixel is the exact average of its area.
TEST(AreaResolveTest, SupersampledFrameResolvesWithExactFractionalWeights) {
    constexpr int sw = 1024, sh = 768, dw = 720, dh = 576;
    std::vector<std::uint8_t> src(static_cast<std::size_t>(sw) * sh * 4);
    // The multiplicative constant spreads byte values across each area, so a wrong weight changes
    // the average.
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    // The 0xAB fill marks the destination, so the fourth byte checked below must come through
    // untouched.
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(dw) * dh * 4, 0xAB);
    FxAreaAverage(src.data(), sw * 4, sw, sh, dst.data(), dw * 4, dw, dh);
    for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {359, 288}, {719, 575}, {500, 17}}) {
        for (int k = 0; k < 3; ++k) {
            // The area [x sw/dw, (x+1) sw/dw) x [y sh/dh, (y+1) sh/dh) in exact rationals.
            double sum = 0.0;
            for (int j = 0; j < sh; ++j) {
                // Weights are in units of 1/dh of a source row: source row j spans [j dh, (j + 1)
                // dh) and output row y spans [y sh, (y + 1) sh). For y = 0, row 0 weighs 576 and
                // row 1 weighs 768 − 576 = 192, together sh = 768.
                const double wy = std::max(0.0, std::min<double>((j + 1) * dh, (y + 1.0) * sh) -
                                                    std::max<double>(j * dh, y * double{sh}));
                if (wy <= 0)
                    continue;
                for (int i = 0; i < sw; ++i) {
                    // Columns work likewise. For x = 0, column 0 weighs 720 and column 1 weighs
                    // 1024 − 720 = 304, together sw = 1024. Dividing the sum by sw × sh gives the
                    // mean, and the expected byte is its floor.
                    const double wx = std::max(0.0, std::min<double>((i + 1) * dw, (x + 1.0) * sw) -
                                                        std::max<double>(i * dw, x * double{sw}));
                    sum += wx * wy * src[(static_cast<std::size_t>(j) * sw + i) * 4 + k];
                }
            }
            EXPECT_EQ(dst[(static_cast<std::size_t>(y) * dw + x) * 4 + k],
                      static_cast<int>(std::floor(sum / (double{sw} * sh))))
                << x << "," << y << "," << k;
        }
        EXPECT_EQ(dst[(static_cast<std::size_t>(y) * dw + x) * 4 + 3], 0xAB);
    }
}

// The vector forms against the scalar reference: odd sizes and ratios, padded and
// bottom-up strides, the fourth byte left as it was, large pictures averaged in bands
// (of one source row, of two and of several, the last band shorter).
TEST(AreaResolveTest, EveryInstructionSetGivesTheReferenceBytes) {
    struct Case {
        int sw, sh, dw, dh, src_pad, dst_pad;
        bool bottom_up;
    };
    const Case cases[] = {{1024, 768, 720, 576, 0, 0, false}, {1024, 768, 720, 576, 64, 12, true},
                          {33, 17, 31, 9, 4, 8, false},        {97, 61, 40, 29, 12, 0, true},
                          {7, 5, 3, 2, 0, 4, false},           {100, 100, 100, 100, 8, 8, true},
                          {1, 1, 1, 1, 0, 0, false},           {50, 3, 17, 1, 20, 0, false},
                          {255, 129, 128, 65, 0, 0, true},     {641, 481, 320, 240, 4, 4, false},
                          {1024, 770, 720, 575, 8, 4, true},   {960, 720, 640, 480, 0, 0, false},
                          {800, 707, 640, 518, 4, 0, true}};
    // Plain and SSE2 are always tried; AVX2 and AVX-512 are tried only when the CPU reports them.
    std::vector<runtime::Isa> sets = {runtime::Isa::kPlain, runtime::Isa::kSse2};
    if (runtime::CpuHasAvx2())
        sets.push_back(runtime::Isa::kAvx2);
    if (runtime::CpuHasAvx512())
        sets.push_back(runtime::Isa::kAvx512);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        // Each case must be a ratio the resolve accepts before its output is compared.
        ASSERT_TRUE(FxAreaAverageHolds(c.sw, c.sh, c.dw, c.dh));
        const int ss = c.sw * 4 + c.src_pad, ds = c.dw * 4 + c.dst_pad;
        std::vector<std::uint8_t> src(static_cast<std::size_t>(ss) * c.sh);
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 11);
        // For bottom-up cases the first row is the last in memory and the stride is negative, so
        // the walk moves back through the buffer.
        const auto first_row = [&](std::vector<std::uint8_t>& bytes, int stride, int rows) {
            return bytes.data() + (c.bottom_up ? static_cast<std::ptrdiff_t>(rows - 1) * stride : 0);
        };
        const int src_stride = c.bottom_up ? -ss : ss, dst_stride = c.bottom_up ? -ds : ds;
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(ds) * c.dh);
        // The resolve must keep this pattern in the row padding and in each pixel's fourth byte,
        // so a stray write shows as a mismatch.
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<std::uint8_t>(i * 7 + 3);
        std::vector<std::uint8_t> reference = expected;
        FxAreaAveragePlain(first_row(src, ss, c.sh), src_stride, c.sw, c.sh, first_row(reference, ds, c.dh),
                           dst_stride, c.dw, c.dh);
        // The reference must have written something, or every comparison below could pass on
        // untouched bytes.
        ASSERT_NE(reference, expected);
        for (runtime::Isa isa : sets) {
            SCOPED_TRACE(runtime::IsaName(isa));
            std::vector<std::uint8_t> out = expected;
            // Each instruction set, kPlain included, must reproduce the scalar reference byte for
            // byte.
            FxAreaAverage(first_row(src, ss, c.sh), src_stride, c.sw, c.sh, first_row(out, ds, c.dh), dst_stride,
                          c.dw, c.dh, isa);
            EXPECT_EQ(out, reference);
        }
    }
}

}  // namespace
}  // namespace zn::stage::testing
