// Split (trans15): the layer count and clocks on their own, the quarters on the recording
// stage through the installed plug-in, the size of its pages, and the sweep of the installed
// plug-in.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "effects/layers/CFxSplit.h"
#include "effects/layers/FxLayersIds.h"
#include "effects/layers/FxLayersRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "scene/FxMath.h"

namespace {

using namespace zn::effects::testing;

FxSplitParams DefaultsSplitTest() {
    FxSplitParams p;
    std::memset(&p, 0xCD, sizeof p);
    CFxSplit driver;
    driver.InitParams(&p.header, nullptr);
    return p;
}

TEST(SplitSettings, DefaultsRowsAndHostileValues) {
    const FxSplitParams p = DefaultsSplitTest();
    EXPECT_EQ(p.header.size, 2084);
    EXPECT_EQ(p.header.used, 36);
    EXPECT_EQ(p.layers, 3.0f);
    EXPECT_EQ(p.movement_x, 100.0f);
    EXPECT_EQ(p.movement_y, 100.0f);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
    for (int at : {4, 5, 6, 7})
        EXPECT_EQ(bytes[at], 0) << at;
    for (int at = 20; at < 36; ++at)
        EXPECT_EQ(bytes[at], 0) << at;
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);
    for (const std::string& fault : FxSettingRowFaults(kFxSplitRows, &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxSplitRows, p))
        ADD_FAILURE() << fault;
    CFxSplit driver;
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 2);
}

TEST(SplitLayers, CountAndClocks) {
    FxSplitParams p = DefaultsSplitTest();
    EXPECT_EQ(FxSplitLayerCount(p), 3);
    EXPECT_FLOAT_EQ(FxSplitLayerStart(p, 0), 0.0f);
    EXPECT_FLOAT_EQ(FxSplitLayerStart(p, 1), 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(FxSplitLayerStart(p, 2), 1.0f / 3.0f);
    EXPECT_TRUE(FxSplitMoves(p));
    p.movement_x = p.movement_y = 0.0f;
    EXPECT_FALSE(FxSplitMoves(p));
    p.zoom_out = 5.0f;
    EXPECT_TRUE(FxSplitMoves(p));
    // Held to 1..10 before the count is taken.
    for (auto [stored, count] : {std::pair{2.5f, 2}, {50.0f, 10}, {0.2f, 1}, {-3.0f, 1},
                                 {std::numeric_limits<float>::quiet_NaN(), 3}}) {
        FxSplitParams hostile = DefaultsSplitTest();
        hostile.layers = stored;
        const auto held = FxGuardedCopy<FxSplitParams>(&hostile.header, kFxSplitRows);
        EXPECT_EQ(FxSplitLayerCount(held), count) << stored;
    }
}

// --- The quarters on the recording stage --------------------------------------------------

class SplitStageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.Load()); }
    FxSplitParams& P() { return m_host.P<FxSplitParams>(); }

    // The quarters' draws: half the frame wide, one cell.
    std::vector<const FxRecordedDraw*> Quarters() const {
        std::vector<const FxRecordedDraw*> out;
        for (const FxRecordedDraw& draw : m_host.Stage().Draws())
            if (draw.vertex_count == 4 && std::fabs(draw.Position(1)[0] - draw.Position(0)[0]) == 320.0f)
                out.push_back(&draw);
        return out;
    }

    FxRecordingHost m_host{"trans15"};
};

void ExpectAt(const FxRecordedDraw& draw, float x, float y, float z) {
    EXPECT_NEAR(draw.world[12], x, 1e-2f);
    EXPECT_NEAR(draw.world[13], y, 1e-2f);
    EXPECT_NEAR(draw.world[14], z, 1e-2f);
}

TEST_F(SplitStageTest, EachCopyRunsOnItsOwnClockDeepestFirst) {
    ASSERT_EQ(m_host.Prepare(), 0u);
    const float sx[4] = {-1, 1, -1, 1}, sy[4] = {-1, -1, 1, 1};
    // Travel 100 %: 320 x 240 units more by t = 1 (the quarter centres start at 160, 120).
    ASSERT_EQ(m_host.Render(0.0f), 0u);
    std::vector<const FxRecordedDraw*> q = Quarters();
    ASSERT_EQ(q.size(), 12u) << "the quarter group drawn once per copy";
    for (int layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        for (int i = 0; i < 4; ++i)
            ExpectAt(*q[layer * 4 + i], sx[i] * 160.0f, sy[i] * 120.0f, 10.0f * (2 - layer));
    }
    // Lower left, lower right, upper left, upper right, each showing its quarter of A (the
    // whole frame at the start).
    const float u0[4] = {0.0f, 0.5f, 0.0f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        const auto w = q[i]->TexWindow(0);
        EXPECT_NEAR(w[0], u0[i], 1e-4f) << i;
        EXPECT_NEAR(w[2] - w[0], 0.5f, 1e-4f) << i;
        EXPECT_NEAR(w[3] - w[1], 0.5f, 1e-4f) << i;
    }
    EXPECT_EQ(q[0]->TexWindow(0)[1], q[1]->TexWindow(0)[1]);
    EXPECT_EQ(q[2]->TexWindow(0)[1], q[3]->TexWindow(0)[1]);
    EXPECT_NE(q[0]->TexWindow(0)[1], q[2]->TexWindow(0)[1]);

    // At t = 0.25 copy 0 has run a quarter, copy 1 (from 1/6) a tenth, copy 2 (from 1/3) not yet.
    ASSERT_EQ(m_host.Render(0.25f), 0u);
    q = Quarters();
    ASSERT_EQ(q.size(), 12u);
    const float runs[3] = {0.0f, 0.1f, 0.25f};  // copies 2, 1, 0 in drawing order
    for (int layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        for (int i = 0; i < 4; ++i)
            ExpectAt(*q[layer * 4 + i], sx[i] * (160.0f + 320.0f * runs[layer]),
                     sy[i] * (120.0f + 240.0f * runs[layer]), 10.0f * (2 - layer));
    }
}

TEST_F(SplitStageTest, WithoutMovementOneStillCopyTurnsAndFades) {
    P().movement_x = P().movement_y = 0.0f;
    P().rotations = 1.0f;
    ASSERT_EQ(m_host.Prepare(), 0u);
    ASSERT_EQ(m_host.Render(0.5f), 0u);
    const std::vector<const FxRecordedDraw*> q = Quarters();
    ASSERT_EQ(q.size(), 4u);
    // Half a turn by t = 1, a quarter at the middle: the lower left quarter's centre is turned
    // by 90 degrees about the frame's centre.
    FxVec3 turned;
    FxTransformPoint(&turned, {-160.0f, -120.0f, 0.0f},
                     FxMatrixFromEuler(0.0f, 0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f, 0.0f));
    ExpectAt(*q[0], turned.x, turned.y, 0.0f);
    const std::vector<float> opacities = m_host.Opacities();
    ASSERT_FALSE(opacities.empty());
    EXPECT_NEAR(opacities.back(), std::cos(std::numbers::pi_v<float> / 4.0f), 1e-4f);
}

// --- The installed plug-in ---------------------------------------------------------------

FxSweepPlugin Trans15() {
    FxSweepPlugin plugin;
    plugin.module = "trans15";
    plugin.min_presets = 7;
    plugin.reverse = true;
    plugin.fields = FxSweepFieldsOf(kFxSplitRows);
    return plugin;
}
const FxSweepPlugin kTrans15 = Trans15();

ZN_EFFECT_SWEEP_TESTS(Trans15, kTrans15)

TEST(Trans15Identity, NameCategoryVersionAndFlags) {
    FxExpectIdentity(kTrans15, FxIdentity("切分", "Split", "标准", 1, 1, 62u));
}

// Split's pages are 255 x 120 dialog units, wider and lower than Blend's, whose Advanced page it shares.
TEST(Trans15Pages, TemplateSizes) {
    FxExpectPageUnits(kTrans15, {IDD_LAYERS_OPTIONS, IDD_LAYERS_ADVANCED}, SIZE{255, 120});
}

TEST(Trans15Render, DefaultsWithAnUnderscanAreaGoFromAToB) { FxSweepUnderscan(kTrans15); }

}  // namespace
