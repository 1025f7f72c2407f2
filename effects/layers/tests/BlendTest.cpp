// Blend (trans11): the copies' targets, the zoom and the turn on their own, the copies on
// the recording stage through the installed plug-in, and the sweep of the installed plug-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "effects/layers/CFxBlend.h"
#include "effects/layers/FxLayersBuild.h"
#include "effects/layers/FxLayersIds.h"
#include "effects/layers/FxLayersRows.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxElementRef.h"
#include "fxcore/testing/FxHostHarness.h"

namespace {

using namespace zn::effects::testing;

// Fills the record with 0xCD bytes before InitParams, so any byte InitParams leaves unwritten
// shows up as non-zero in the checks below.
FxBlendParams DefaultsBlendTest() {
    FxBlendParams p;
    std::memset(&p, 0xCD, sizeof p);
    CFxBlend driver;
    driver.InitParams(&p.header, nullptr);
    return p;
}

TEST(BlendSettings, DefaultsRowsAndHostileValues) {
    const FxBlendParams p = DefaultsBlendTest();
    // The record reports its full size and the 36 bytes it uses; the reserved tail after those
    // bytes must come back zeroed.
    EXPECT_EQ(p.header.size, 2084);
    EXPECT_EQ(p.header.used, 36);
    EXPECT_EQ(p.movement, 1u);
    EXPECT_EQ(p.movement_x, 50.0f);
    EXPECT_EQ(p.movement_y, 50.0f);
    // Fade Delay and bytes 20 to 35 are zero.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
    // The four bytes checked here are Fade Delay's float; its default of 0.0f must be all-zero
    // bytes.
    for (int at : {4, 5, 6, 7})
        EXPECT_EQ(bytes[at], 0) << at;
    for (int at = 20; at < 36; ++at)
        EXPECT_EQ(bytes[at], 0) << at;
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);
    // Every fault string from the row check and from the hostile-value guard check is reported, so
    // one run lists all broken rows rather than only the first.
    for (const std::string& fault : FxSettingRowFaults(kFxBlendRows, &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxBlendRows, p))
        ADD_FAILURE() << fault;
    CFxBlend driver;
    // DeclareParams with two null arguments must report 2, the value the test expects for Blend.
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 2);
}

// A 720 x 576 RGB32 frame with a 4:3 display aspect; the cases below take its view as 640 x 480
// units.
FxViewUnits Units43() {
    FxVideoFormat format = zn::testing::FxHostHarness::Format(720, 576, FX_PIXFMT_RGB32);
    format.display_aspect = 4.0f / 3.0f;
    return FxFrameViewUnits(format);
}

// A travel percentage maps to that share of the full width or height. For example, x = 25 gives
// 0.25 x 640 = 160, and y = 100 gives 1.0 x 480 = 480. Four copies get depths 30, 20, 10 and 0; a
// zero axis leaves two copies at depths 10 and 0.
TEST(BlendCopies, TargetsForEachTravelAndMovement) {
    struct Case {
        const char* name;
        std::uint32_t movement;
        float x, y;
        std::vector<FxBlendCopy> want;
    };
    // 640 x 480 units, no zoom: the full travel of 50 % reaches the active area's corners.
    const Case cases[] = {
        {"corners", 1, 50, 50, {{-320, -240, 30}, {320, -240, 20}, {-320, 240, 10}, {320, 240, 0}}},
        {"sides", 0, 50, 50, {{0, -240, 30}, {320, 0, 20}, {-320, 0, 10}, {0, 240, 0}}},
        {"only X, corners", 1, 50, 0, {{320, 0, 10}, {-320, 0, 0}}},
        {"only X, sides", 0, 25, 0, {{160, 0, 10}, {-160, 0, 0}}},
        {"X zero, corners", 1, 0, 50, {{0, -240, 10}, {0, 240, 0}}},
        {"X zero, sides", 0, 0, 100, {{0, -480, 10}, {0, 480, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh defaults, so the zoom stays 0 and only the movement fields
        // differ.
        FxBlendParams p = DefaultsBlendTest();
        p.movement = c.movement;
        p.movement_x = c.x;
        p.movement_y = c.y;
        const std::vector<FxBlendCopy> got = FxBlendCopies(p, Units43());
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-3f) << i;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-3f) << i;
            EXPECT_EQ(got[i].depth, c.want[i].depth) << i;
        }
    }
    // Growing copies travel their share of the active area from its centre.
    FxBlendParams grow = DefaultsBlendTest();
    // With zoom at 100 the last copy still targets (320, 240), the same corner as with no zoom.
    grow.zoom = 100.0f;
    EXPECT_NEAR(FxBlendCopies(grow, Units43())[3].x, 320.0f, 1e-3f);
    EXPECT_NEAR(FxBlendCopies(grow, Units43())[3].y, 240.0f, 1e-3f);
}

TEST(BlendCopies, ZoomAndTurn) {
    // These are only sampled points of the zoom mapping: -100 maps to nothing, 0 to the unit
    // scale, 100 to six times, and -50 to half.
    EXPECT_FLOAT_EQ(FxBlendScale(-100.0f), 0.0f);
    EXPECT_FLOAT_EQ(FxBlendScale(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(FxBlendScale(100.0f), 6.0f);
    EXPECT_FLOAT_EQ(FxBlendScale(-50.0f), 0.5f);

    constexpr float kPi = std::numbers::pi_v<float>;
    // Two turns with a delay of 100 hold at 0 until t = 100 / 120 ≈ 0.8333, then reach 2 × 2π / 2
    // = 2π at t = 1. The end angle equals rotations × π.
    FxElementRef<CFxVec3Value> late(FxNewLayersTurn(2.0f, 100.0f, false));
    EXPECT_EQ(late->Evaluate(0.5f).z, 0.0f);
    EXPECT_EQ(late->Evaluate(0.8333f).z, 0.0f) << "still until 100 / 120";
    EXPECT_GT(late->Evaluate(0.85f).z, 0.0f);
    EXPECT_NEAR(late->Evaluate(1.0f).z, 2.0f * kPi, 1e-5f);
    // Setting the last argument turns the other way: one rotation ends at -π.
    FxElementRef<CFxVec3Value> right(FxNewLayersTurn(1.0f, 0.0f, true));
    EXPECT_NEAR(right->Evaluate(1.0f).z, -kPi, 1e-5f);
    EXPECT_LT(right->Evaluate(0.5f).z, 0.0f);
    // Zero rotations keep the angle at 0 at every sampled time.
    FxElementRef<CFxVec3Value> none(FxNewLayersTurn(0.0f, 0.0f, false));
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(none->Evaluate(t).z, 0.0f);
}

// --- The copies on the recording stage ----------------------------------------------------

class BlendStageTest : public ::testing::Test {
protected:
    // Loads the installed "trans11" module into the recording host; every test in this fixture
    // stops if that fails.
    void SetUp() override { ASSERT_TRUE(m_host.Load()); }
    FxBlendParams& P() { return m_host.P<FxBlendParams>(); }

    FxRecordingHost m_host{"trans11"};
};

// At t = 0.5 each copy is halfway to its corner target. (-320, -240) becomes (-160, -120) while
// the depth stays the same, so the four centres match the target table halved in x and y.
TEST_F(BlendStageTest, TheSharedLayerIsDrawnByEveryCopyHalfwayAtTheMiddle) {
    ASSERT_EQ(m_host.Prepare(), 0u);
    ASSERT_EQ(m_host.Render(0.5f), 0u);
    const CFxRecordingStage& stage = m_host.Stage();
    // The layer's draws: one cell of the active area's size.
    std::vector<std::array<float, 3>> centres;
    // Only quads whose first edge spans 640 units are counted. That picks out the shared layer's
    // cells from B and the border draws.
    for (const FxRecordedDraw& draw : stage.Draws())
        if (draw.vertex_count == 4 && std::fabs(draw.Position(1)[0] - draw.Position(0)[0]) == 640.0f)
            centres.push_back({draw.world[12], draw.world[13], draw.world[14]});
    ASSERT_EQ(centres.size(), 4u);
    // The sort is lexicographic by x, then y, then z, which puts the centres in the fixed order of
    // want.
    std::sort(centres.begin(), centres.end());
    const std::vector<std::array<float, 3>> want = {{-160, -120, 30}, {-160, 120, 10}, {160, -120, 20},
                                                    {160, 120, 0}};
    for (std::size_t i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centres[i][k], want[i][k], 1e-3f) << i << " " << k;
    EXPECT_FALSE(stage.AnyNanVertex());
}

// A zoom of -100 drives the copies' scale to 0 at t = 1. Near and at that point the test checks
// that every vertex and world matrix entry stays finite.
TEST_F(BlendStageTest, ZoomingToNothingDrawsNothingAndNoNaN) {
    P().zoom = -100.0f;
    ASSERT_EQ(m_host.Prepare(), 0u);
    for (float t : {0.9f, 0.999f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(m_host.Render(t), 0u);
        EXPECT_FALSE(m_host.Stage().AnyNanVertex());
        for (const auto& world : m_host.WorldMatrices())
            for (float e : world)
                EXPECT_TRUE(std::isfinite(e));
    }
    // At t = 1 the copies have no size and no opacity: only B (and the open border) are drawn.
    for (const FxRecordedDraw& draw : m_host.Stage().Draws())
        EXPECT_FALSE(draw.vertex_count == 4 && std::fabs(draw.Position(1)[0] - draw.Position(0)[0]) == 640.0f);
}

// --- The installed plug-in ---------------------------------------------------------------

FxSweepPlugin Trans11() {
    // The sweep needs at least nine presets and also runs in reverse; its fields come from Blend's
    // row table, so the sweep follows any row change.
    FxSweepPlugin plugin;
    plugin.module = "trans11";
    plugin.min_presets = 9;
    plugin.reverse = true;
    plugin.fields = FxSweepFieldsOf(kFxBlendRows);
    return plugin;
}
const FxSweepPlugin kTrans11 = Trans11();

ZN_EFFECT_SWEEP_TESTS(Trans11, kTrans11)

TEST(Trans11Identity, NameCategoryVersionAndFlags) {
    FxExpectIdentity(kTrans11, FxIdentity("混合", "Blend", "标准", 1, 1, 62u));
}

// Blend's pages stay 210 x 140 dialog units; Split shares its Advanced page at a size of its own.
TEST(Trans11Pages, TemplateSizes) {
    // Both the options page and the Advanced page must measure 210 x 140 dialog units.
    FxExpectPageUnits(kTrans11, {IDD_LAYERS_OPTIONS, IDD_LAYERS_ADVANCED}, SIZE{210, 140});
}

// Renders the defaults with an underscan area, expecting the output to go from A to B.
TEST(Trans11Render, DefaultsWithAnUnderscanAreaGoFromAToB) { FxSweepUnderscan(kTrans11); }

}  // namespace
