/*
 * Drives the matte layer from picture to drawn frame. TestMatte hands in an 8-bit gray picture and
 * flags directly, Prepare fits the picture to the frame, rotation or shake margin, and GetFrame
 * draws it. The drawn bytes are then compared with Pattern, which is never 0, so pixels the
 * picture never covered stay visibly cleared. Further tests cover field views of static layers,
 * the banded rotation against a per-pixel fixed-point reference, margin ramps around an active
 * area, and matte items loaded from tagged files. Malformed items must be refused with
 * FX_ERR_IMAGE_FORMAT and leave no picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "effects/alpha/CFxMatteLayer.h"
#include "effects/alpha/CFxShakeTrack.h"
#include "effects/alpha/FxLayerDrawing.h"
#include "effects/alpha/testing/AlphaTestClient.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxElementRef.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxTagFormat.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/testing/TestEnv.h"
#include "runtime/Zrl.h"
#include "scene/CFxConstValues.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using ClientAlphaLayerTest = AlphaTestClient;

// A matte layer whose 8-bit picture the test gives directly.
class TestMatte : public CFxMatteLayer {
public:
    // value(x, y) for every pixel of a width x height picture.
    template <typename F>
    void Give(int width, int height, F value) {
        // Frees any earlier picture first, so Give can be called again on the same layer.
        FreePicture();
        // A failed allocation stops the test before any row is written.
        ASSERT_EQ(m_picture.Allocate(width, height, FX_PIXFMT_GRAY8, 8), 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) m_picture.Row(y)[x] = static_cast<std::uint8_t>(value(x, y));
    }
    // Sets the flags directly, skipping any loading. The tests pass FX_LAYER_FLIP_H,
    // FX_LAYER_FLIP_V and FX_LAYER_KEEP_ASPECT through it.
    void GiveFlags(std::uint32_t flags) { m_flags = flags; }
};

// A value that distinguishes every pixel of a small picture (never 0, the cleared frame).
int Pattern(int x, int y) { return 1 + (x * 7 + y * 31) % 250; }

FxVideoFormat Format(int width, int height) {
    return zn::testing::FxHostHarness::Format(width, height, FX_PIXFMT_RGB32);
}
// The active fields are 16-bit, so every rectangle the tests give fits unchanged.
FxVideoFormat Active(int width, int height, int x, int y, int w, int h) {
    FxVideoFormat f = Format(width, height);
    f.active_x = static_cast<std::uint16_t>(x);
    f.active_y = static_cast<std::uint16_t>(y);
    f.active_width = static_cast<std::uint16_t>(w);
    f.active_height = static_cast<std::uint16_t>(h);
    return f;
}

// The matte value at (x, y): the matte layer draws one byte a pixel.
int MatteAt(const FxFrameDesc& frame, int x, int y) { return frame.Row(y)[x * (frame.bpp / 8)]; }

class AlphaLayerTest : public ::testing::Test {
protected:
    // Cleared per test, so each GetError check sees only what that test recorded.
    AlphaLayerTest() { m_client.ClearError(); }

    zn::testing::FxHostHarness m_harness;
    ClientAlphaLayerTest m_client;
};

TEST_F(AlphaLayerTest, PictureIsFittedToWhatItsMotionNeeds) {
    struct Case {
        const char* what;
        FxVideoFormat format;
        bool is_static;
        int motion;  // 0 none, 1 rotation, 2 shake
        float angle;
        std::uint32_t flags;
        int picture_w, picture_h;
        int want_w, want_h;
    };
    // The diagonal of 720 x 576 is sqrt(518400 + 331776) ≈ 922.05, hence 922 square. A static
    // quarter turn swaps the 720 x 480 active area to 480 x 720. Shake amplitudes 10 and 5 each
    // add on both sides, giving 740 x 586. A square picture kept in aspect must cover 720 across,
    // so it is 720 x 720.
    const Case cases[] = {
        {"animated rotation: the frame's diagonal", Format(720, 576), false, 1, 0.0f, 0, 50, 40, 922, 922},
        {"static quarter turn of a 720x480 active area", Active(720, 576, 0, 48, 720, 480), true, 1, kPi / 2, 0,
         50, 40, 480, 720},
        {"static shake: the shake margin", Format(720, 576), true, 2, 0.0f, 0, 50, 40, 740, 586},
        {"keep aspect covers the frame", Format(720, 480), true, 0, 0.0f, FX_LAYER_KEEP_ASPECT, 100, 100, 720, 720},
        {"no motion: the frame", Format(720, 576), false, 0, 0.0f, 0, 50, 40, 720, 576},
    };
    for (const Case& c : cases) {
        FxElementRef<TestMatte> layer(new TestMatte);
        layer->Give(c.picture_w, c.picture_h, Pattern);
        layer->GiveFlags(c.flags);
        layer->SetStatic(c.is_static);
        if (c.motion == 1) layer->SetRotation(new CFxConstFloat(c.angle));
        // The amplitudes 10 and 5 given here are what the shake margin is built from.
        if (c.motion == 2) layer->SetShake(new CFxShakeTrack(1.0f, 10.0f, 5.0f), 10.0f, 5.0f);
        ASSERT_EQ(layer->Prepare(&c.format), 1) << c.what;
        EXPECT_EQ(layer->Picture().width, c.want_w) << c.what;
        EXPECT_EQ(layer->Picture().height, c.want_h) << c.what;
        // Whatever the motion or size, the fitted picture stays one byte per pixel.
        EXPECT_EQ(layer->Picture().format, FX_PIXFMT_GRAY8);
    }
    // No case may have recorded an error on the client.
    EXPECT_EQ(m_client.GetError(), 0u);
}

TEST_F(AlphaLayerTest, WholeFrameActiveAreaHasNoMargins) {
    FxElementRef<TestMatte> layer(new TestMatte);
    layer->Give(64, 48, Pattern);
    const FxVideoFormat format = Active(64, 48, 0, 0, 64, 48);
    ASSERT_EQ(layer->Prepare(&format), 1);
    // With the active area equal to the whole frame, the view starts at the drawing's first pixel
    // and is as wide as the frame.
    EXPECT_EQ(layer->View().pixels, layer->Drawing().pixels);
    EXPECT_EQ(layer->View().width, 64);
    const FxFrameDesc* matte = layer->GetFrame(0.0f, 0);
    ASSERT_NE(matte, nullptr);
    // Same size and no motion, so each pixel must come through unchanged.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(MatteAt(*matte, x, y), Pattern(x, y)) << x << "," << y;
}

// The drawn matte of a static layer given a picture of the frame's size (resampling to the
// same size changes nothing).
std::vector<int> Drawn(std::uint32_t flags, CFxVec2Value* shake, int w, int h) {
    FxElementRef<TestMatte> layer(new TestMatte);
    layer->Give(w, h, Pattern);
    layer->GiveFlags(flags);
    layer->SetStatic(true);
    // Zero amplitudes leave no shake margin, so only the track's evaluated offset moves the
    // picture.
    if (shake) layer->SetShake(shake, 0.0f, 0.0f);
    const FxVideoFormat format = Format(w, h);
    EXPECT_EQ(layer->Prepare(&format), 1);
    // The constant shake values don't depend on t, so any t draws the same result.
    const FxFrameDesc* matte = layer->GetFrame(0.3f, 0);
    std::vector<int> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(matte ? MatteAt(*matte, x, y) : -1);
    return out;
}

TEST_F(AlphaLayerTest, FlipsAndShift) {
    const int w = 9, h = 6;
    // Compares each drawn byte with the source pixel that should have landed at that position.
    auto expect = [&](const std::vector<int>& got, auto source_of, const char* what) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(got[y * w + x], source_of(x, y)) << what << " at " << x << "," << y;
    };
    expect(Drawn(0, nullptr, w, h), [](int x, int y) { return Pattern(x, y); }, "plain");
    expect(Drawn(FX_LAYER_FLIP_H, nullptr, w, h), [&](int x, int y) { return Pattern(w - 1 - x, y); }, "flip h");
    expect(Drawn(FX_LAYER_FLIP_V, nullptr, w, h), [&](int x, int y) { return Pattern(x, h - 1 - y); }, "flip v");
    expect(Drawn(FX_LAYER_FLIP_H | FX_LAYER_FLIP_V, nullptr, w, h),
           [&](int x, int y) { return Pattern(w - 1 - x, h - 1 - y); }, "half turn");
    // A shaking picture mirrors the same way.
    expect(Drawn(FX_LAYER_FLIP_H, new CFxConstVec2(0.0f, 0.0f), w, h),
           [&](int x, int y) { return Pattern(w - 1 - x, y); }, "flip h, shaking");
    // Half a pixel to the right is one pixel; the uncovered column keeps the cleared frame.
    expect(Drawn(0, new CFxConstVec2(0.5f, 0.0f), w, h), [](int x, int y) { return x == 0 ? 0 : Pattern(x - 1, y); },
           "shift 0.5");
}

TEST_F(AlphaLayerTest, QuarterTurnIsTheMirroredTranspose) {
    const int w = 10, h = 6;  // view 10 x 6; the quarter-turned picture is 6 x 10
    FxElementRef<TestMatte> layer(new TestMatte);
    // The picture is 6 x 10, so a quarter turn fills the 10 x 6 view without any scaling.
    layer->Give(h, w, Pattern);
    layer->SetStatic(true);
    layer->SetRotation(new CFxConstFloat(kPi / 2));
    const FxVideoFormat format = Format(w, h);
    ASSERT_EQ(layer->Prepare(&format), 1);
    ASSERT_EQ(layer->Picture().width, h);
    ASSERT_EQ(layer->Picture().height, w);
    const FxFrameDesc* matte = layer->GetFrame(0.0f, 0);
    ASSERT_NE(matte, nullptr);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) ASSERT_EQ(MatteAt(*matte, j, i), Pattern(h - 1 - i, j)) << j << "," << i;
}

TEST_F(AlphaLayerTest, StaticLayerHandsOutFieldViews) {
    FxElementRef<TestMatte> layer(new TestMatte);
    layer->Give(16, 12, Pattern);
    layer->SetStatic(true);
    FxVideoFormat format = Format(16, 6);  // one field of a 16 x 12 frame
    format.flags = FX_RENDER_FIELD1;
    ASSERT_EQ(layer->Prepare(&format), 1);
    // The drawing keeps all 12 rows even though the format describes a single 6-row field.
    ASSERT_EQ(layer->Drawing().height, 12);
    const FxFrameDesc first = *layer->GetFrame(0.0f, FX_RENDER_FIELD1);
    const FxFrameDesc second = *layer->GetFrame(0.0f, FX_RENDER_FIELD2);
    EXPECT_EQ(first.height, 6);
    EXPECT_EQ(second.height, 6);
    // A field view steps two drawing rows at a time. The second field starts one row lower, so its
    // row y is frame row 2y + 1.
    EXPECT_EQ(first.stride, 2 * layer->Drawing().stride);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(MatteAt(first, x, y), Pattern(x, 2 * y));
            ASSERT_EQ(MatteAt(second, x, y), Pattern(x, 2 * y + 1));
        }
}

// The turn against a per-pixel test of every sample, at angles whose steps have every
// sign, on a view large enough to be drawn in bands on the worker pool (over 512 K pixels,
// for the matte's blocks), and on one thread.
TEST_F(AlphaLayerTest, TurnClipsEachRowLikeAPerPixelTest) {
    // 780 x 680 = 530400 pixels, just above 512 K = 524288, so the multi-thread pass really draws
    // in bands.
    const int sw = 690, sh = 510, dw = 780, dh = 680;
    // A spare row after the picture, as the layer allocates it.
    std::vector<std::uint8_t> source(static_cast<std::size_t>(sw) * (sh + 1)), drawn(static_cast<std::size_t>(dw) * dh);
    // Values run 1..251, so every source sample differs from the cleared 0.
    for (int i = 0; i < sw * sh; ++i) source[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(1 + i % 251);
    FxFrameDesc s{FX_PIXFMT_GRAY8, sw, sh, sw, 8, source.data()};
    FxFrameDesc d{FX_PIXFMT_GRAY8, dw, dh, dw, 8, drawn.data()};
    // Rounds to 16.16 fixed point, the form the reference below steps in.
    auto fixed = [](double v) { return static_cast<std::int64_t>(std::floor(v * 65536.0 + 0.5)); };
    struct Processors {
        int count = ZrlProcessorCount;
        // Restores the global processor count at scope exit, even when an ASSERT returns early.
        ~Processors() { ZrlProcessorCount = count; }
    } processors;
    // The first pass uses the machine's processor count and the second a single thread; both must
    // give identical bytes.
    for (const int threads : {processors.count, 1}) {
        ZrlProcessorCount = threads;
        // These angles lie in all four quadrants, plus pi and 0, so the cosine and sine steps take
        // every sign combination.
        for (float angle : {0.3f, 2.0f, -2.5f, -0.7f, kPi, 0.0f}) {
            std::fill(drawn.begin(), drawn.end(), 0);
            FxLayerRotate(d, s, angle, {}, FxLayerPixels::kMatte8);
            const double c = std::cos(static_cast<double>(angle)), si = std::sin(static_cast<double>(angle));
            for (int i = 0; i < dh; ++i) {
                // Pixel centres measured from the destination centre: row i lies at y = i + 0.5 -
                // dh / 2, and column 0 at x0 = 0.5 - dw / 2.
                const double y = i + 0.5 - dh / 2.0, x0 = 0.5 - dw / 2.0;
                // Turns the row's first pixel centre into source coordinates around the source
                // centre. Each further column then adds the fixed-point cosine and sine, so
                // rounding accumulates as in a stepping loop.
                std::int64_t col = fixed(sw / 2.0 + c * x0 - si * y), row = fixed(sh / 2.0 + si * x0 + c * y);
                for (int j = 0; j < dw; ++j, col += fixed(c), row += fixed(si)) {
                    // A sample counts only when both coordinates are nonnegative and their integer
                    // parts fall inside the source. Anything else expects the cleared 0.
                    const bool inside = col >= 0 && row >= 0 && (col >> 16) < sw && (row >> 16) < sh;
                    const int want = inside ? source[static_cast<std::size_t>((row >> 16) * sw + (col >> 16))] : 0;
                    ASSERT_EQ(drawn[static_cast<std::size_t>(i * dw + j)], want)
                        << "angle " << angle << " at " << j << "," << i << " on " << threads << " threads";
                }
            }
            // The same rows drawn a band at a time into a small buffer; the destination
            // gives only the geometry (a row of its own written there would fault).
            const int band_rows = 13;  // not a multiple of the turn's eight
            FxFrameDesc geometry = d;
            geometry.pixels = nullptr;
            std::vector<std::uint8_t> band(static_cast<std::size_t>(dw) * band_rows);
            // 680 rows in bands of 13 make 52 full bands and a last band of 4 rows.
            for (int first = 0; first < dh; first += band_rows) {
                const int end = std::min(dh, first + band_rows);
                std::fill(band.begin(), band.end(), 0);
                // Writes rows first to end - 1 into band, with row first at the band's start and
                // stride dw.
                FxLayerRotateMatteRows(geometry, s, angle, {}, first, end, band.data(), dw);
                // Only the rows the band actually holds are compared with the full drawing.
                ASSERT_TRUE(std::equal(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(end - first) * dw,
                                       drawn.begin() + static_cast<std::ptrdiff_t>(first) * dw))
                    << "angle " << angle << ", band from row " << first;
            }
        }
    }
}

// Every byte the mixers read of the view, after filling it with a marker and drawing.
bool ViewKeepsMarker(TestMatte& layer, float t) {
    // The view aliases the layer's drawing, so zeroing it here plants the marker where GetFrame
    // will draw.
    const FxFrameDesc& view = layer.View();
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) view.Row(y)[x] = 0;
    // After drawing at t, any byte still 0 was left uncovered, since the picture never holds 0.
    layer.GetFrame(t, 0);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            if (view.Row(y)[x] == 0) return true;
    return false;
}

TEST_F(AlphaLayerTest, PictureCoversTheViewAtEveryAngleAndShake) {
    struct Case {
        const char* what;
        FxVideoFormat format;
        int motion;  // 1 turning, 2 shaking, 3 static turned
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"turning", Format(72, 57), 1, 0},
        {"turning, flipped, active area", Active(80, 60, 5, 3, 71, 51), 1, FX_LAYER_FLIP_H},
        {"shaking", Format(72, 57), 2, 0},
        {"shaking, flipped", Format(72, 58), 2, FX_LAYER_FLIP_H | FX_LAYER_FLIP_V},
        {"static 45 degrees", Format(73, 57), 3, 0},
        {"static -30 degrees, keep aspect", Format(72, 57), 3, FX_LAYER_KEEP_ASPECT},
    };
    for (const Case& c : cases) {
        FxElementRef<TestMatte> layer(new TestMatte);
        // A 31 x 17 picture is far smaller than every view, so coverage depends on how the layer
        // fits it.
        layer->Give(31, 17, [](int, int) { return 200; });  // never the marker 0
        layer->GiveFlags(c.flags);
        if (c.motion == 1) {
            class Turn : public CFxFloatValue {
            public:
                // One full turn as t runs from 0 to 1.
                float Evaluate(float t) override { return 2.0f * kPi * t; }
            };
            layer->SetRotation(new Turn);
        } else if (c.motion == 2) {
            // The track gets the same amplitudes, 6.3 and 4.7, that size the margin, so its swing
            // never exceeds the margin.
            layer->SetShake(new CFxShakeTrack(2.0f * kPi, 6.3f, 4.7f), 6.3f, 4.7f);
        } else {
            layer->SetStatic(true);
            // A nonzero flags value picks -30 degrees, for the keep-aspect case; otherwise the
            // angle is 45 degrees.
            layer->SetRotation(new CFxConstFloat(c.flags ? -kPi / 6 : kPi / 4));
        }
        ASSERT_EQ(layer->Prepare(&c.format), 1) << c.what;
        // Moving cases are checked at 65 times, t = 0, 1/64, ..., 1; the static case is checked
        // once.
        const int steps = c.motion == 3 ? 1 : 64;
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / steps;
            ASSERT_FALSE(ViewKeepsMarker(*layer.Get(), t)) << c.what << " at t " << t;
            if (c.motion == 3) break;
        }
    }
}

// Margins: left 4, right 4, top 2, bottom 2 around an 8 x 6 active area, and an active
// area on the top edge. Values are the ramps (n * floor(0xFF0000 / size)) >> 16.
TEST_F(AlphaLayerTest, MarginsRampTowardTheActiveArea) {
    struct Case {
        const char* what;
        FxVideoFormat format;
        std::vector<std::vector<int>> rows;  // expected bytes of the frame's rows, left 6 and right 6 columns
    };
    // Row with a row value v, left reach l and right reach r on a 16-wide frame with
    // L = R = 4: columns 0..3 and 12..15.
    auto row = [](int v, int l, int r) {
        // v fills all eight entries, and then the ramps overwrite the outer ones.
        std::vector<int> out(8, v);
        // 0xFF0000 / 4 = 4177920, so the ramp steps are 0, 63, 127 and 191 for n = 0 to 3.
        for (int j = 0; j < l; ++j) out[j] = (j * (0xFF0000 / 4)) >> 16;
        for (int n = 1; n <= r; ++n) out[8 - n] = (n * (0xFF0000 / 4)) >> 16;
        return out;
    };
    // Rising 0 to 191 toward the middle on the left and falling back to 0 on the right.
    const std::vector<int> top_edge = {0, 63, 127, 191, 191, 127, 63, 0};
    const Case cases[] = {
        {"4/4/2/2", Active(16, 10, 4, 2, 8, 6),
         {row(0, 0, 0), row(127, 2, 2), row(127, 2, 2), row(127, 2, 2), row(127, 2, 2), row(127, 2, 2),
          row(127, 2, 2), row(127, 2, 2), row(127, 2, 2), row(0, 0, 0)}},
        {"top edge", Active(16, 6, 4, 2, 8, 4),
         {top_edge, top_edge, top_edge, top_edge, row(127, 2, 2), row(0, 0, 0)}},
    };
    for (const Case& c : cases) {
        FxElementRef<TestMatte> layer(new TestMatte);
        layer->Give(8, 8, [](int, int) { return 250; });
        ASSERT_EQ(layer->Prepare(&c.format), 1);
        const FxFrameDesc* frame = layer->GetFrame(0.0f, 0);
        ASSERT_NE(frame, nullptr);
        for (int y = 0; y < frame->height; ++y)
            for (int k = 0; k < 8; ++k) {
                // k 0..3 maps to columns 0..3 and k 4..7 to columns 12..15: the four outer columns
                // on each side.
                const int x = k < 4 ? k : 8 + k;
                ASSERT_EQ(MatteAt(*frame, x, y), c.rows[y][k]) << c.what << " at " << x << "," << y;
            }
        // The active area holds the picture.
        EXPECT_EQ(MatteAt(*frame, 4, frame->height - c.format.active_y - 1), 250) << c.what;
    }
    // A side margin of width 0 is skipped.
    FxElementRef<TestMatte> layer(new TestMatte);
    layer->Give(8, 8, [](int, int) { return 250; });
    // The active area starts at x 0 and takes 8 of the 12 columns, leaving no left margin and a
    // right margin of 4.
    const FxVideoFormat no_left = Active(12, 10, 0, 2, 8, 6);
    ASSERT_EQ(layer->Prepare(&no_left), 1);
    const FxFrameDesc* frame = layer->GetFrame(0.0f, 0);
    ASSERT_NE(frame, nullptr);
    // Column 0 holds the picture itself rather than a ramp.
    EXPECT_EQ(MatteAt(*frame, 0, 5), 250);
    EXPECT_EQ(MatteAt(*frame, 11, 0), 0);
}

// ---- Matte items of tagged files.

class MatteItemTest : public AlphaLayerTest {
protected:
    // Writes the tags to a file in the fixture's temporary folder. A write failure is reported
    // with its text, but the path is still returned.
    std::filesystem::path Write(const zn::tagwriter::TagFileWriter& writer) {
        const auto path = m_dir.Path() / "Mattes.KWO";
        const zn::Result<void> written = writer.Write(path);
        EXPECT_TRUE(written) << written.Err().text;
        return path;
    }
    // LoadFromTag of the first tag of the file; the recorded error in *error.
    int Load(TestMatte& layer, const std::filesystem::path& path, DWORD* error) {
        // Cleared first, so *error holds only what this load records.
        m_client.ClearError();
        CFxTagFile file;
        CFxTagStream item;
        int result;
        // If the file, its entry count or the first item fails, LoadFromTag still runs with a null
        // stream, so that refusal path is tested as well.
        if (file.Open(path.c_str(), FALSE) == 1 && file.GetEntryCount() > 0 && item.Open(&file, 0, FALSE) == 1)
            result = layer.LoadFromTag(&item, 0);
        else
            result = layer.LoadFromTag(nullptr, 0);
        *error = m_client.GetError();
        return result;
    }
    static std::string Rows(int width, int height, int bytes) {
        std::string data(static_cast<std::size_t>(bytes), '\0');
        // Rows are padded to a multiple of 4 bytes; width 13 gives a stride of 16.
        const int stride = (width + 3) & ~3;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width && y * stride + x < bytes; ++x)
                data[static_cast<std::size_t>(y * stride + x)] = static_cast<char>(Pattern(x, y));
        return data;
    }

    zn::testing::ScopedTempDir m_dir;
};

TEST_F(MatteItemTest, RoundTripThroughATaggedFile) {
    zn::tagwriter::TagFileWriter writer;
    // A 13 x 7 item of type 15 with padded rows takes 16 * 7 = 112 bytes.
    writer.AddTag(FxMakeTagId(15, 0), Rows(13, 7, 16 * 7), {13, 7, 0, 0});
    FxElementRef<TestMatte> layer(new TestMatte);
    DWORD error = 0;
    ASSERT_EQ(Load(*layer.Get(), Write(writer), &error), 1);
    EXPECT_EQ(error, 0u);
    const FxFrameDesc& p = layer->Picture();
    ASSERT_EQ(p.width, 13);
    ASSERT_EQ(p.height, 7);
    EXPECT_EQ(p.format, FX_PIXFMT_GRAY8);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(p.Row(y)[x], Pattern(x, y));
}

TEST_F(MatteItemTest, HostileItemsAreRefused) {
    struct Case {
        const char* what;
        std::uint16_t type;
        std::uint32_t width, height;
        int bytes;
        int cut;  // bytes cut from the end of the file
    };
    // Each case breaks one rule: the type, a zero width, a huge height or width, data one byte
    // short of 112, or a file cut 1000 bytes short.
    const Case cases[] = {
        {"type 14", 14, 8, 8, 64, 0},
        {"width 0", 15, 0, 8, 64, 0},
        {"height 100000", 15, 8, 100000, 64, 0},
        {"width 100000", 15, 100000, 1, 64, 0},
        {"shorter than its rows", 15, 13, 7, 16 * 7 - 1, 0},
        {"truncated file", 15, 64, 64, 64 * 64, 1000},
    };
    for (const Case& c : cases) {
        zn::tagwriter::TagFileWriter writer;
        writer.AddTag(FxMakeTagId(c.type, 0), Rows(static_cast<int>(c.width), static_cast<int>(c.height), c.bytes),
                      {c.width, c.height, 0, 0});
        const auto path = Write(writer);
        // The cut falls inside the 64 * 64 = 4096 bytes of the item's data.
        if (c.cut) std::filesystem::resize_file(path, std::filesystem::file_size(path) - c.cut);
        FxElementRef<TestMatte> layer(new TestMatte);
        layer->Give(4, 4, Pattern);  // a previous picture is freed either way
        DWORD error = 0;
        EXPECT_EQ(Load(*layer.Get(), path, &error), 0) << c.what;
        EXPECT_EQ(error, FX_ERR_IMAGE_FORMAT) << c.what;
        // A refused load leaves no picture, even though one was given beforehand.
        EXPECT_EQ(layer->Picture().pixels, nullptr) << c.what;
    }
}

}  // namespace
