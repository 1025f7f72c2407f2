// Twist: the tables of its motion and outlines, the deliverable trans19 as a host sees it
// (identity, defaults, presets), its scene on the recording stage, and the end-to-end sweep
// on the real stage.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "effects/Twist/FxTwistFormation.h"
#include "effects/Twist/FxTwistParams.h"
#include "effects/Twist/FxTwistRows.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "effects/twist/FxTwistStrips.h"
#include "effects/twist/testing/FxTwistTestKit.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxConstValues.h"

namespace {

using namespace zn::effects::testing;

// The sweep's description of trans19: the module to load, a min_presets of 8, and fields taken
// from the joined row table, so the shared groups are swept as well.
FxSweepPlugin Trans19() {
    FxSweepPlugin plugin;
    plugin.module = "trans19";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFxTwistRows);
    return plugin;
}
const FxSweepPlugin kTrans19 = Trans19();

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- Tables ----

TEST(TwistTables, SpinCountIsTheSmallestOddNumberAtLeastBoth) {
    struct Case {
        float spin, start_angle, n;
    };
    // n counts half turns while spin counts whole turns, so {4, 3} needs at least 8 and 3 and
    // gives 9, and {1, 1.5} needs 2 and 1.5 and gives 3. Held first, {100, 0} becomes spin 4 and
    // gives 9, and {-5, -5} becomes 0 and gives 1.
    const Case cases[] = {
        {0, 0, 1}, {0, 2.5f, 3}, {1, 3, 3}, {4, 3, 9}, {1, 1.5f, 3}, {0, 3, 3},
        // Stored values beyond the sliders are held to them first.
        {0, 1e30f, 3}, {100, 0, 9}, {-5, -5, 1}, {kNan, kNan, 1}, {0, kInf, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FxTwistSpinCount(c.spin, c.start_angle), c.n) << c.spin << ", " << c.start_angle;
}

// The row width w(v) a formation gives, from where it moves u = 1.
float Width(float (*curve)(float, float, float), float v, float c) { return (curve(1.0f, v, c) - 0.5f) * 2.0f; }

TEST(TwistTables, FormationCurves) {
    // Width reads w back from u = 1, where a curve returns 0.5 + 0.5 w.
    for (float c : {0.1f, 0.25f, 0.4f, 0.5f}) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(Width(FxTwistNarrowEnds, 0.5f, c), 1.0f, 1e-5f);
        EXPECT_NEAR(Width(FxTwistNarrowEnds, 0.0f, c), 1.0f - 2.0f * c, 1e-5f);
        EXPECT_NEAR(Width(FxTwistNarrowEnds, 1.0f, c), 1.0f - 2.0f * c, 1e-5f);
        // Worked at c = 0.25 for narrow middle: r = (0.0625 - 0.25) / 0.5 = -0.375 and e2 =
        // 0.390625. At mid-height the root is 0.625, so w = 1 - 2(-0.375 + 0.625) = 0.5. At v = 0
        // the root is 0.375, so w = 1.
        EXPECT_NEAR(Width(FxTwistNarrowMiddle, 0.5f, c), 1.0f - 2.0f * c, 1e-5f);
        EXPECT_NEAR(Width(FxTwistNarrowMiddle, 0.0f, c), 1.0f, 1e-5f);
        EXPECT_NEAR(Width(FxTwistNarrowMiddle, 1.0f, c), 1.0f, 1e-5f);
        // Between, the width lies between the two.
        EXPECT_GT(Width(FxTwistNarrowEnds, 0.25f, c), 1.0f - 2.0f * c);
        EXPECT_LT(Width(FxTwistNarrowEnds, 0.25f, c), 1.0f);
    }
    // Pointed at 0.5: the ends (narrow ends) or the middle (narrow middle) shrink to a point.
    EXPECT_NEAR(FxTwistNarrowEnds(0.9f, 0.0f, 0.5f), 0.5f, 1e-5f);
    // At c = 0.5, r = 0 and e2 = 0.25, so at mid-height w = 1 - 2 * 0.5 = 0 and every u maps to
    // 0.5.
    EXPECT_NEAR(FxTwistNarrowMiddle(0.9f, 0.5f, 0.5f), 0.5f, 1e-5f);
    // c = 0 (and anything that is not a strength) leaves u.
    for (float c : {0.0f, -0.5f, kNan})
        for (float u : {0.0f, 0.3f, 1.0f}) {
            // The check !(c > 0) is true for NaN as well as for c <= 0, so u comes back exactly,
            // and EXPECT_EQ can compare it without a tolerance.
            EXPECT_EQ(FxTwistNarrowEnds(u, 0.2f, c), u);
            EXPECT_EQ(FxTwistNarrowMiddle(u, 0.7f, c), u);
        }
    // Finite for every row, inside the strip or not, and every strength.
    for (float c : {1e-6f, 0.25f, 0.5f, 7.0f, kInf})
        for (float v : {-1.0f, -0.01f, 0.0f, 0.3f, 1.0f, 1.5f, kInf, -kInf, kNan}) {
            // Strength holds 7 and infinity to 0.5. An infinite or NaN row makes the radicand -inf
            // or NaN, which Root turns into 0, so w stays finite.
            EXPECT_TRUE(std::isfinite(FxTwistNarrowEnds(0.8f, v, c))) << c << " " << v;
            EXPECT_TRUE(std::isfinite(FxTwistNarrowMiddle(0.8f, v, c))) << c << " " << v;
        }
}

TEST(TwistTables, StopLevelTurnsOnlyTheUpperRowsWhileTheTwistRises) {
    for (std::int32_t motion : {FX_TURN_UNIFORM, FX_TURN_ACCELERATED}) {
        // Start angle 1.5 and spin 1 give n = 3 half turns.
        const FxTwistMotion m{1.5f, FxTwistSpinCount(1.0f, 1.5f), motion};
        FxElementRef<CFxFloatValue> turn(FxTwistTurn(m, 1, -1));
        FxTwistInputs inputs;
        inputs.turn = turn.Get();
        inputs.offset = new CFxConstVec3(0.0f, 0.0f, 0.0f);
        FxElementRef<CFxBodyTwist> strip(new CFxBodyTwist(new CFxConstVec2(100.0f, 100.0f), nullptr, inputs));
        // level is the twist's value on its plateau; before the plateau, |turn| / |level| is the
        // share of the rise so far.
        const float level = FxTwistPlateau(m, 1, -1);
        strip->SetStop(1, level);
        // While the twist rises (its plateau starts at c / (c + n) = 1/3 for uniform motion).
        for (float t : {0.05f, 0.1f, 0.2f}) {
            strip->ShapeReset(t);
            // first is the row the twist's front has reached: a turn of one third of the plateau
            // gives first = 2/3, and only the rows above it have turned.
            const float first = 1.0f - std::fabs(turn->Evaluate(t)) / std::fabs(level);
            ASSERT_GT(first, 0.0f);
            ASSERT_LT(first, 1.0f);
            for (int i = 0; i <= 40; ++i) {
                const float v = i / 40.0f;
                // Rows at the front itself are skipped, so only rows clearly on one side of it are
                // judged.
                if (std::fabs(v - first) < 1e-3f)
                    continue;
                float vertex[6];
                strip->GetPoint(0.75f, v, vertex);
                // A flat row keeps the normal (0, 0, -1).
                const bool turned = std::fabs(vertex[5] + 1.0f) > 1e-6f;
                EXPECT_EQ(turned, v > first) << "motion " << motion << " t " << t << " v " << v;
            }
        }
    }
}

TEST(TwistTables, AxisTableAndTurnWiring) {
    // k1, sense and the spin axis per axis; axes beyond 3 are axis 0.
    const std::int32_t expect[5][3] = {{1, 1, 1}, {1, -1, 1}, {-1, 1, 2}, {-1, -1, 2}, {1, 1, 1}};
    for (std::uint32_t axis = 0; axis < 5; ++axis) {
        // 77 stands for any axis well past 3, which must fall back to axis 0's entry.
        const FxTwistAxis& a = FxTwistAxisOf(axis == 4 ? 77 : axis);
        EXPECT_EQ(a.k1, expect[axis][0]);
        EXPECT_EQ(a.sense, expect[axis][1]);
        EXPECT_EQ(a.spin_axis, expect[axis][2]);
        // Only axes 2 and 3 run across the strip; their k1 is -1 and they spin about spin axis 2.
        EXPECT_EQ(a.across, axis == 2 || axis == 3);
    }
    // The twist holds k1 sense c pi on its plateau and ends at 0; the spin ends at n pi.
    const FxTwistMotion m{1.5f, 3.0f, FX_TURN_UNIFORM};
    FxElementRef<CFxTurnCurve> turn(FxTwistTurn(m, -1, 1));
    EXPECT_NEAR(turn->Evaluate(0.5f), FxTwistPlateau(m, -1, 1), 1e-4f);
    EXPECT_NEAR(turn->Evaluate(0.5f), -1.5f * 3.14159265f, 1e-4f);
    EXPECT_NEAR(turn->Evaluate(1.0f), 0.0f, 1e-4f);
    // With sense -1 and axis code 2 the spin moves only x and ends at -(n = 3) pi; at t = 0.1 it
    // has not started yet.
    FxElementRef<CFxTurnCurve3> spin_x(FxTwistSpin(m, -1, 2));
    EXPECT_NEAR(spin_x->Evaluate(1.0f).x, -3.0f * 3.14159265f, 1e-3f);
    EXPECT_EQ(spin_x->Evaluate(1.0f).y, 0.0f);
    EXPECT_EQ(spin_x->Evaluate(0.1f).x, 0.0f);
    // Axis code 1 drives y instead, here with sense +1.
    FxElementRef<CFxTurnCurve3> spin_y(FxTwistSpin(m, 1, 1));
    EXPECT_NEAR(spin_y->Evaluate(1.0f).y, 3.0f * 3.14159265f, 1e-3f);
}

TEST(TwistTables, RowsFitTheRecordAndTheGuardHoldsHostileValues) {
    FxTwistParams p{};
    p.header.size = sizeof(p);
    p.header.used = kFxTwistUsed;
    FxWriteSettingDefaults(kFxTwistRows, &p, sizeof(p));
    // Each check returns its faults as strings, and an empty list means the check passed.
    EXPECT_EQ(FxSettingRowFaults(kFxTwistRows, &p, sizeof(p)), std::vector<std::string>{});
    EXPECT_EQ(FxHostileGuardFaults(kFxTwistRows, p), std::vector<std::string>{});
    // The enums take their defaults, the strengths their ranges.
    FxTwistParams hostile = p;
    hostile.axis = 4;
    hostile.shape = 3;
    hostile.motion = 2;
    hostile.formation = 1e30f;
    hostile.time_lag = -1e30f;
    hostile.start_angle = kNan;
    FxGuardSettings(kFxTwistRows, &hostile, sizeof(hostile));
    EXPECT_EQ(hostile.axis, 0u);
    EXPECT_EQ(hostile.shape, 1u);
    EXPECT_EQ(hostile.motion, 1u);
    EXPECT_EQ(hostile.formation, 100.0f);
    EXPECT_EQ(hostile.time_lag, 0.0f);
    // Unlike the bounds that clamp Formation and Time Lag, a NaN Start Angle falls back to its
    // default.
    EXPECT_EQ(hostile.start_angle, 1.5f);
}

// ---- The deliverable ----

std::vector<std::uint8_t> GoldenDefaults() {
    FxRecordImage image(sizeof(FxTwistParams));
    // The header holds the record size, 2688, and then the used bytes, 744, which is the offset of
    // reserved.
    image.Put<std::uint16_t>(0, 2688);
    image.Put<std::uint16_t>(2, 744);
    // Depth, axis and stop level default to 0 and stay zero bytes. Shape at 12 is narrow ends,
    // offsets 20 to 32 hold formation, start angle, spin and time lag, and motion at 36 is
    // accelerated.
    image.Put<std::uint32_t>(12, 1);
    image.Floats(20, {50.0f, 1.5f, 1.0f, 40.0f});
    image.Put<std::uint32_t>(36, 1);
    // Light: ambient 90, on, white, at (1/3, 2/3), specular 25.
    image.Floats(44, {90.0f});
    image.Put<std::uint32_t>(48, 1);
    image.Floats(52, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    // Specular sits 36 bytes into the light group; this 25 comes from the override in
    // kFxTwistRows.
    image.Floats(44 + 36, {25.0f});
    // Shadow: off, 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(92 + 4, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    // Background: a colour, the default picture named.
    image.Text(144 + 4, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(144 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    // Tilt: off, 72 and 11.25 degrees, at (0.5, 0.33), timing 20..80.
    image.Floats(692 + 4, {1.2566371f, 0.0f, 0.19634955f, 0.5f, 0.33f});
    image.Floats(692 + 32, {20.0f, 80.0f});
    return image.Bytes();
}

TEST(Trans19Deliverable, IdentityAndDefaultsByteForByte) {
    // The identity a host reads is compared along with the full defaults image.
    const FxEffectInfo want = FxIdentity("扭曲", "Twist", "标准", 1, 1, 63);
    FxExpectIdentityAndDefaults(kTrans19, want, GoldenDefaults());
}

TEST(Trans19Deliverable, EveryFieldSurvivesAPreset) {
    // Every own field and a field of each shared group is moved off its default, so a preset that
    // loses any one of them fails the byte comparison.
    FxExpectPresetKeeps(kTrans19, [](void* record) {
        FxTwistParams& p = *static_cast<FxTwistParams*>(record);
        p.depth = 35.0f;
        p.axis = 3;
        p.shape = 2;
        p.stop_level = 1;
        p.formation = 80.0f;
        p.start_angle = 2.5f;
        p.spin = 3.0f;
        p.time_lag = 15.0f;
        // 0 is uniform motion, the value that differs from the default.
        p.motion = 0;
        p.scale_on_axis = 60.0f;
        p.light.ambient = 40.0f;
        p.light.specular = 70.0f;
        p.shadow.enable = 1;
        p.shadow.size = 150.0f;
        p.tilt.enable = 1;
        p.background.contents = FX_BKG_SOURCE_B;
    });
}

// ---- The scene on the recording stage ----

class Trans19Recorded : public FxTwistRecorded<FxTwistParams> {
protected:
    Trans19Recorded() : FxTwistRecorded("trans19") {}
};

// Ending flat and facing -z for every axis with spin 0, 1 and 2 shows that the total turn comes to
// an odd number of half turns.
TEST_F(Trans19Recorded, AtTheEndTheStripIsFlatAndTurnedAnOddNumberOfHalfTurns) {
    for (std::uint32_t axis = 0; axis < 4; ++axis)
        for (float spin : {0.0f, 1.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " spin " << spin);
            P().axis = axis;
            P().spin = spin;
            const std::vector<FxRecordedDraw> strips = StripDraws(1.0f);
            ASSERT_FALSE(strips.empty());
            ExpectFlatAndTurnedOver(strips);
        }
}

TEST_F(Trans19Recorded, DepthMovesTheStripBackOnlyWithoutTilt) {
    P().depth = 60.0f;
    std::vector<FxRecordedDraw> strips = StripDraws(0.5f);
    ASSERT_FALSE(strips.empty());
    // world[14] is the z translation: 60 percent of 1500 units puts the strip 900 units back at
    // mid-transition.
    EXPECT_NEAR(strips[0].world[14], 900.0f, 1e-2f);

    P().tilt.enable = 1;
    strips = StripDraws(0.5f);
    ASSERT_FALSE(strips.empty());
    // With tilt on, the strip's matrix at depth 60 is kept and must equal the one at depth 0.
    const std::array<float, 16> deep = strips[0].world;
    P().depth = 0.0f;
    strips = StripDraws(0.5f);
    ASSERT_FALSE(strips.empty());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(strips[0].world[i], deep[i], 1e-3f) << i;
}

// ---- End to end on the real stage ----

ZN_EFFECT_SWEEP_TESTS(Trans19, kTrans19)

class Trans19Frames : public ::testing::Test {
protected:
    // FxSweepLoad loads trans19 into m_host, and a fatal failure there stops the test before any
    // frame is rendered.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans19, m_host)); }
    FxEffectHost m_host{"trans19"};
};

TEST_F(Trans19Frames, EveryAxisWithEveryShapeGoesFromAToB) {
    for (std::uint32_t axis = 0; axis < 4; ++axis)
        for (std::uint32_t shape = 0; shape < 3; ++shape) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " shape " << shape);
            std::vector<std::uint8_t> block = m_host.Defaults();
            FxParamsOf<FxTwistParams>(block).axis = axis;
            FxParamsOf<FxTwistParams>(block).shape = shape;
            // The block is resealed after its record is edited, as the kit does before it saves a
            // preset or sweeps a hostile block.
            FxReseal(block);
            FxSweepBlock(kTrans19, m_host, block, FX_PIXFMT_RGB24,
                         "axis" + std::to_string(axis) + "-shape" + std::to_string(shape), {50});
        }
}

TEST_F(Trans19Frames, HostileStartAngleStillGoesFromAToBAndStaysUnwritten) {
    // Each value is past the 0 to 3 range or is not a number; frames must still go from A to B and
    // the host's block must come back unchanged.
    for (float start_angle : {1e30f, -1e30f, kNan, kInf}) {
        SCOPED_TRACE(start_angle);
        std::vector<std::uint8_t> block = m_host.Defaults();
        FxParamsOf<FxTwistParams>(block).start_angle = start_angle;
        FxExpectHostileBlockUnwritten(kTrans19, m_host, block);
    }
}

// The shared underscan sweep with kFxWideUnderscan, run against trans19.
TEST(Trans19Wide, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans19, kFxWideUnderscan); }

}  // namespace
