// Mirror Twist: the tables of its strips, the deliverable trans21 as a host sees it
// (identity, defaults, presets), its scene on the recording stage, the end-to-end sweep on
// the real stage, and the mirror its neighbouring strips make.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "effects/MirrorTwist/FxMirrorStrips.h"
#include "effects/MirrorTwist/FxMirrorTwistParams.h"
#include "effects/MirrorTwist/FxMirrorTwistRows.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "effects/twist/testing/FxTwistTestKit.h"
#include "platform/testing/TestEnv.h"

namespace {

using namespace zn::effects::testing;

// Describes trans21 to the shared sweep harness: the module to load, the fewest presets it must
// ship, and fields taken from the same setting rows the effect uses, so a row added to
// kFxMirrorTwistRows is swept without editing this list.
FxSweepPlugin Trans21() {
    FxSweepPlugin plugin;
    plugin.module = "trans21";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFxMirrorTwistRows);
    return plugin;
}
// Built once at static initialisation and shared by the deliverable, sweep and frame tests below.
const FxSweepPlugin kTrans21 = Trans21();

// A hostile stored value; the count and frame tests expect it to be handled like a zero or
// negative strip count.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// ---- Tables ----

TEST(MirrorTwistTables, SenseOfEachStrip) {
    // Every axis index 0 to 3, each with one to three strips, so both even and odd strip positions
    // are reached.
    for (std::uint32_t a = 0; a < 4; ++a) {
        const FxTwistAxis& axis = FxTwistAxisOf(a);
        for (int count = 1; count <= 3; ++count)
            for (int j = 0; j < count; ++j) {
                SCOPED_TRACE(testing::Message() << "axis " << a << " N " << count << " j " << j);
                // Mirrored: g on even strips, g' = -g on odd ones; any other way: g on all.
                EXPECT_EQ(FxMirrorSense(axis, 0, j), j % 2 ? -axis.sense : axis.sense);
                EXPECT_EQ(FxMirrorSense(axis, 2, j), axis.sense);
                // The largest 32-bit swirl value must behave like 2: no value but 0 alternates the
                // sense.
                EXPECT_EQ(FxMirrorSense(axis, 0xFFFFFFFF, j), axis.sense);
            }
    }
    // Pins the base senses of axes 0 and 1 as opposite and nonzero; a zero sense would equal its
    // own negation and pass the alternation check trivially.
    EXPECT_EQ(FxTwistAxisOf(0).sense, 1);
    EXPECT_EQ(FxTwistAxisOf(1).sense, -1);
}

TEST(MirrorTwistTables, StripsTileTheActiveArea) {
    // A 4:3 active area, so axes that cut across and axes that cut along give different strip
    // widths.
    const FxVec2 active{640.0f, 480.0f};
    for (std::uint32_t a = 0; a < 4; ++a) {
        const FxTwistAxis& axis = FxTwistAxisOf(a);
        for (int count = 1; count <= 8; ++count) {
            SCOPED_TRACE(testing::Message() << "axis " << a << " N " << count);
            // size.x is the width across the cut and size.y the full length; with N = 4 a strip on
            // an across axis is 480 / 4 = 120 by 640, and on any other axis 640 / 4 = 160 by 480.
            const FxVec2 size = FxMirrorStripSize(axis, count, active);
            // The strip's width across the cut, before a row is turned into place.
            const float across = axis.across ? active.y : active.x;
            EXPECT_FLOAT_EQ(size.x, across / count);
            EXPECT_FLOAT_EQ(size.y, axis.across ? active.x : active.y);
            float sum = 0.0f;
            for (int j = 0; j < count; ++j) {
                // Each strip's offset moves it along one direction only and keeps it in the image
                // plane, as the next two checks require.
                const FxVec3 e = FxMirrorStripOffset(axis, j, count, active);
                const float along = axis.across ? e.y : e.x;
                EXPECT_EQ(axis.across ? e.x : e.y, 0.0f);
                EXPECT_EQ(e.z, 0.0f);
                // Strip j covers [-S/2 + j S/N, -S/2 + (j + 1) S/N].
                EXPECT_NEAR(along - size.x / 2.0f, -across / 2.0f + j * size.x, 1e-3f);
                // Worked: with 640 and N = 4 the strip centres are -240, -80, 80 and 240, so the
                // sum checked after the loop is zero and the strips sit symmetrically about the
                // centre.
                sum += along;
            }
            EXPECT_NEAR(sum, 0.0f, 1e-3f);
        }
    }
}

TEST(MirrorTwistTables, WindowsOfAAndB) {
    // One expected pair of texture windows in unit coordinates: a_origin and a_size pick the part
    // of A a strip shows, b_origin and b_size the part of B, where a negative size runs backwards
    // from its origin.
    struct Case {
        std::uint32_t axis;
        int j, count;
        FxMirrorWindows w;
    };
    // Worked: axis 1, strip 1 of 2 shows A from u = 0.5 over half the width, and B from u = 1 back
    // to 0.5. For axes 2 and 3, A's window is still a strip in u but B's lies in v; strip 2 of 4
    // reads B from v = 0.75 back to 0.5.
    const Case cases[] = {
        {0, 0, 1, {{0, 0}, {1, 1}, {1, 0}, {-1, 1}}},
        {1, 1, 2, {{0.5f, 0}, {0.5f, 1}, {1, 0}, {-0.5f, 1}}},
        {0, 0, 4, {{0, 0}, {0.25f, 1}, {0.25f, 0}, {-0.25f, 1}}},
        {2, 0, 2, {{0, 0}, {0.5f, 1}, {0, 0.5f}, {1, -0.5f}}},
        {3, 2, 4, {{0.5f, 0}, {0.25f, 1}, {0, 0.75f}, {1, -0.25f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " j " << c.j << " N " << c.count);
        const FxMirrorWindows w = FxMirrorStripWindows(FxTwistAxisOf(c.axis), c.j, c.count);
        EXPECT_FLOAT_EQ(w.a_origin.x, c.w.a_origin.x);
        EXPECT_FLOAT_EQ(w.a_origin.y, c.w.a_origin.y);
        EXPECT_FLOAT_EQ(w.a_size.x, c.w.a_size.x);
        EXPECT_FLOAT_EQ(w.a_size.y, c.w.a_size.y);
        EXPECT_FLOAT_EQ(w.b_origin.x, c.w.b_origin.x);
        EXPECT_FLOAT_EQ(w.b_origin.y, c.w.b_origin.y);
        EXPECT_FLOAT_EQ(w.b_size.x, c.w.b_size.x);
        EXPECT_FLOAT_EQ(w.b_size.y, c.w.b_size.y);
    }
}

TEST(MirrorTwistTables, StripCountAndSqueeze) {
    // Stored counts are rounded down (2.9 gives 2) and held to 1..8: zero, negatives and NaN give
    // 1, and 1e30 gives 8.
    const std::pair<float, int> counts[] = {{1, 1}, {2.9f, 2}, {8, 8}, {0, 1}, {-3, 1}, {kNan, 1}, {1e30f, 8}};
    for (auto [stored, count] : counts)
        EXPECT_EQ(FxMirrorStripCount(stored), count) << stored;
    // k = (120 - Scale on axis) / 120 between t = 0.2 and 0.8; 1 at the ends.
    for (auto [scale, k] : {std::pair{100.0f, 1.0f / 6.0f}, {0.0f, 1.0f}, {60.0f, 0.5f}}) {
        // Worked: Scale 100 gives (120 - 100) / 120 = 1/6, Scale 60 gives 0.5 and Scale 0 gives 1;
        // t = 0.5 and t = 0.2 must both already read the held value.
        FxElementRef<CFxFloatValue> track(FxTwistHeightScale(scale));
        EXPECT_NEAR(track->Evaluate(0.5f), k, 1e-6f) << scale;
        EXPECT_NEAR(track->Evaluate(0.2f), k, 1e-6f) << scale;
        EXPECT_FLOAT_EQ(track->Evaluate(0.0f), 1.0f);
        EXPECT_FLOAT_EQ(track->Evaluate(1.0f), 1.0f);
    }
}

TEST(MirrorTwistTables, RowsFitTheRecordAndTheGuardHoldsHostileValues) {
    // Value-initialised, so every byte the rows do not write is zero before the defaults go in.
    FxMirrorTwistParams p{};
    p.header.size = sizeof(p);
    p.header.used = kFxMirrorTwistUsed;
    FxWriteSettingDefaults(kFxMirrorTwistRows, &p, sizeof(p));
    // Both fault lists must be empty: the rows fit the record's fields, and the guard holds each
    // row's hostile values.
    EXPECT_EQ(FxSettingRowFaults(kFxMirrorTwistRows, &p, sizeof(p)), std::vector<std::string>{});
    EXPECT_EQ(FxHostileGuardFaults(kFxMirrorTwistRows, p), std::vector<std::string>{});
    FxMirrorTwistParams hostile = p;
    // Three hostile values: a zero count, a swirl way outside 0..2 and an axis outside 0..3, each
    // handled differently by the guard, as the checks below show.
    hostile.strips = 0.0f;
    hostile.swirl_way = 7;
    hostile.axis = 9;
    FxGuardSettings(kFxMirrorTwistRows, &hostile, sizeof(hostile));
    EXPECT_EQ(hostile.strips, 1.0f);
    EXPECT_EQ(hostile.swirl_way, 7u);  // any value other than 0 turns the strips alike
    EXPECT_EQ(hostile.axis, 0u);
}

// ---- The deliverable ----

std::vector<std::uint8_t> GoldenDefaults() {
    // Builds, field by field, the exact bytes the defaults record must hold. Offsets not written
    // stay zero, so a changed or new default anywhere shows up as a byte mismatch.
    FxRecordImage image(sizeof(FxMirrorTwistParams));
    image.Put<std::uint16_t>(0, 2692);
    image.Put<std::uint16_t>(2, 748);
    image.Put<std::uint32_t>(8, 1);
    // Four consecutive floats from offset 20 end at 36, where the next field starts; the two
    // floats at 40 end at 48, where the light block begins.
    image.Floats(20, {50.0f, 1.5f, 1.0f, 40.0f});
    image.Put<std::uint32_t>(36, 1);
    image.Floats(40, {2.0f, 100.0f});
    // Light: ambient 50, on, white, at (1/3, 2/3), specular 0.
    image.Floats(48, {50.0f});
    image.Put<std::uint32_t>(52, 1);
    image.Floats(56, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    // Shadow: off, 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(96 + 4, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    // The background path text starts at 152; the colour floats follow at 148 + 524 = 672.
    image.Text(148 + 4, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(148 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    // Tilt: on, no angle, at the centre, timing 20..80.
    image.Put<std::uint32_t>(696, 1);
    image.Floats(696 + 16, {0.5f, 0.5f});
    image.Floats(696 + 32, {20.0f, 80.0f});
    return image.Bytes();
}

TEST(Trans21Deliverable, IdentityAndDefaultsByteForByte) {
    // The identity the host reads must match this exactly, alongside the golden defaults byte for
    // byte.
    const FxEffectInfo want = FxIdentity("扭曲的镜子", "MirrorTwist", "标准", 1, 0, 63);
    FxExpectIdentityAndDefaults(kTrans21, want, GoldenDefaults());
}

TEST(Trans21Deliverable, EveryFieldSurvivesAPreset) {
    // Sets non-default values in the main fields and in the light, shadow, tilt and background
    // blocks; the harness checks that a preset keeps them.
    FxExpectPresetKeeps(kTrans21, [](void* record) {
        FxMirrorTwistParams& p = *static_cast<FxMirrorTwistParams*>(record);
        p.axis = 2;
        p.swirl_way = 2;
        p.stop_level = 1;
        p.start_angle = 2.5f;
        p.spin = 3.0f;
        p.motion = 0;
        p.strips = 6.0f;
        p.scale_on_axis = 40.0f;
        p.light.ambient = 30.0f;
        p.light.specular = 60.0f;
        p.shadow.enable = 1;
        p.shadow.visible = 80.0f;
        p.tilt.enable = 0;
        p.background.contents = FX_BKG_SOURCE_A;
    });
}

// ---- The scene on the recording stage ----

class Trans21Recorded : public FxTwistRecorded<FxMirrorTwistParams> {
protected:
    // Runs the trans21 scene on the recording stage, so tests can inspect the draws each strip
    // makes instead of pixels.
    Trans21Recorded() : FxTwistRecorded("trans21") {}
};

TEST_F(Trans21Recorded, AtTheEndEveryStripIsFlatAndTurnedAnOddNumberOfHalfTurns) {
    for (std::uint32_t axis = 0; axis < 4; ++axis)
        for (float strips : {1.0f, 3.0f, 8.0f})
            for (std::uint32_t swirl : {0u, 2u}) {
                SCOPED_TRACE(testing::Message() << "axis " << axis << " N " << strips << " swirl " << swirl);
                P().axis = axis;
                P().strips = strips;
                P().swirl_way = swirl;
                // Odd axes run with the tilt on and even ones with it off, so both scene shapes
                // are covered without another loop.
                P().tilt.enable = axis % 2;
                // The draws at t = 1; there must be at least one per strip, so
                // ExpectFlatAndTurnedOver has every strip to check.
                const std::vector<FxRecordedDraw> draws = StripDraws(1.0f);
                ASSERT_GE(draws.size(), static_cast<std::size_t>(strips));
                ExpectFlatAndTurnedOver(draws);
            }
}

// ---- End to end on the real stage ----

ZN_EFFECT_SWEEP_TESTS(Trans21, kTrans21)

class Trans21Frames : public ::testing::Test {
protected:
    // Each test starts from a loaded trans21 host; a fatal failure while loading stops the test
    // before any frame is swept.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans21, m_host)); }
    FxEffectHost m_host{"trans21"};
};

TEST_F(Trans21Frames, EveryAxisWithOneThreeAndEightStripsGoesFromAToB) {
    for (std::uint32_t axis = 0; axis < 4; ++axis)
        for (float strips : {1.0f, 3.0f, 8.0f}) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " N " << strips);
            // A fresh defaults block per case, so one case's axis and count never carry into the
            // next.
            std::vector<std::uint8_t> block = m_host.Defaults();
            FxParamsOf<FxMirrorTwistParams>(block).axis = axis;
            FxParamsOf<FxMirrorTwistParams>(block).strips = strips;
            FxReseal(block);
            // Swept in RGB24, each run named by axis and count, such as axis2-n8 for axis 2 with
            // eight strips.
            FxSweepBlock(kTrans21, m_host, block, FX_PIXFMT_RGB24,
                         "axis" + std::to_string(axis) + "-n" + std::to_string(static_cast<int>(strips)), {50});
        }
}

TEST_F(Trans21Frames, HostileStripCountAndStartAngleStillGoFromAToBAndStayUnwritten) {
    struct Case {
        float strips, start_angle;
    };
    // Three bad counts with a normal start angle, then a normal count with a huge start angle, so
    // each value is tested on its own.
    for (const Case c : {Case{0.0f, 1.5f}, Case{-3.0f, 1.5f}, Case{kNan, 1.5f}, Case{2.0f, 1e30f}}) {
        SCOPED_TRACE(testing::Message() << "N " << c.strips << " start " << c.start_angle);
        std::vector<std::uint8_t> block = m_host.Defaults();
        FxParamsOf<FxMirrorTwistParams>(block).strips = c.strips;
        FxParamsOf<FxMirrorTwistParams>(block).start_angle = c.start_angle;
        // The harness checks both that the transition still goes from A to B and that the block is
        // left as it was given.
        FxExpectHostileBlockUnwritten(kTrans21, m_host, block);
    }
}

TEST(Trans21Wide, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans21, kFxWideUnderscan); }

// A picture that is its own mirror image left to right: smooth bands from the centre out,
// another colour per picture.
void PaintSymmetric(FxFrameDesc& frame, int seed) {
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.width; ++x) {
            // Distance from the vertical centre line, equal for x and width - 1 - x: with width
            // 720, x = 0 and x = 719 both give 719 / 2 = 359, so every channel is symmetric left
            // to right.
            const int d = std::abs(2 * x + 1 - frame.width) / 2;
            // Red ramps outward from the centre and is shifted by 90 per seed, green follows the
            // row, and blue is flat per picture (30 or 230), so A and B differ at every pixel.
            row[3 * x + 0] = static_cast<std::uint8_t>((d * 255 / (frame.width / 2) + seed * 90) & 0xFF);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / frame.height);
            row[3 * x + 2] = static_cast<std::uint8_t>(seed * 200 + 30);
        }
    }
}

// The frame against its own mirror image left to right: the mean difference per channel.
double MirrorDifference(const FxFrameDesc& frame) {
    double sum = 0.0;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(row[3 * x + c] - row[3 * (frame.width - 1 - x) + c]);
    }
    return sum / (3.0 * frame.width * frame.height);
}

TEST_F(Trans21Frames, MirroredSwirlIsItsOwnMirrorImageAndSamePathIsNot) {
    // Pictures of 720 by 576 at 4:3 in RGB24, matching the three bytes per pixel that the painters
    // and MirrorDifference index.
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    for (std::uint32_t swirl : {0u, 2u}) {
        std::vector<std::uint8_t> block = m_host.Defaults();
        auto& p = FxParamsOf<FxMirrorTwistParams>(block);
        p.axis = 0;
        // Axis 0 cuts in u, so two strips meet on the frame's vertical centre line, and with
        // mirrored senses strip 1 turns as the mirror image of strip 0.
        p.strips = 2.0f;
        p.swirl_way = swirl;
        // Unsqueezed, so that the strips fill the frame rather than a sixth of it.
        p.scale_on_axis = 0.0f;
        // The default light and shadow sit at (1/3, 2/3), off centre, so either would break the
        // symmetry being measured.
        p.light.enable = 0;
        p.shadow.enable = 0;
        FxReseal(block);
        PaintSymmetric(m_host.A(), 0);
        PaintSymmetric(m_host.B(), 1);
        ASSERT_EQ(m_host.Prepare(block), 0u);
        // Two times inside the turn; at t = 0 and t = 1 both ways would show the flat, symmetric A
        // or B and could not be told apart.
        for (float t : {0.3f, 0.6f}) {
            SCOPED_TRACE(testing::Message() << "swirl " << swirl << " t " << t);
            ASSERT_EQ(m_host.Render(block, t), 0u);
            char name[64];
            // The time is rounded to hundredths, so the names read t30 and t60 regardless of float
            // error.
            std::snprintf(name, sizeof name, "mirror-swirl%u-t%02d.png", swirl, static_cast<int>(t * 100 + 0.5f));
            EXPECT_TRUE(
                zn::testing::SaveFramePng(m_host.Out(), zn::testing::BinaryDir() / "screens" / "trans21" / name));
            const double d = MirrorDifference(m_host.Out());
            // Mirrored senses must keep the output within a mean of 3 levels of its own mirror
            // image; the same sense on both strips must differ by more than 10.
            if (swirl == 0)
                EXPECT_LE(d, 3.0);
            else
                EXPECT_GT(d, 10.0);
        }
    }
}

}  // namespace
