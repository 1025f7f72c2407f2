// Pane Peel (trans05): its record and rows, the pane layout and timing, the scene it
// builds read from the elements and drawn on the recording stage, and the installed
// plug-in on the real stage (the shared sweep).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/PanePeel/CFxPanePeel.h"
#include "effects/PanePeel/FxPanePeelLayout.h"
#include "effects/PanePeel/FxPanePeelParams.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxHostileBlocks.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxGroupNode.h"

namespace {

using namespace zn::effects::testing;

// The sweep description: the module name, at least six presets, and fields taken from the driver's
// own rows.
FxSweepPlugin Trans05() {
    FxSweepPlugin plugin;
    plugin.module = "trans05";
    plugin.min_presets = 6;
    plugin.fields = FxSweepFieldsOf(CFxPanePeel::Rows());
    return plugin;
}
const FxSweepPlugin kTrans05 = Trans05();

constexpr float kPi = 3.14159265f;

// The record as the driver's InitParams fills it.
FxPanePeelParams Defaults() { return FxDriverDefaults<FxPanePeelParams, CFxPanePeel>(); }

// Checks the default record field by field, that the reserved bytes stay zero, that the rows and
// guard report no faults, and the identity the installed plug-in reports.
TEST(Trans05Settings, RecordDefaultsRowsAndIdentity) {
    const FxPanePeelParams p = Defaults();
    // 2348 bytes, of which the first 352 are used.
    EXPECT_EQ(p.header.size, 2348);
    EXPECT_EQ(p.header.used, 352);
    EXPECT_EQ(p.panes, 8.0f);
    EXPECT_FLOAT_EQ(p.angle, -kPi / 3);
    EXPECT_EQ(p.frequency, 50.0f);
    EXPECT_EQ(p.peel_start, 0u);
    EXPECT_EQ(p.light, 1u);
    EXPECT_EQ(p.back_side.select, 0u);
    EXPECT_STREQ(p.back_side.bitmap, ".\\Artwork\\Backgrounds\\default.bmp");
    EXPECT_EQ(p.back_side.color[0], 0.5f);
    FxShadowParams shadow{};
    FxShadowParams::SetDefaults(&shadow);
    EXPECT_EQ(std::memcmp(&p.shadow, &shadow, sizeof shadow), 0);
    // Zeroed by InitParams and written by no row.
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(FxSettingRowFaults(CFxPanePeel::Rows(), &p, sizeof p), std::vector<std::string>{});
    EXPECT_EQ(FxHostileGuardFaults(CFxPanePeel::Rows(), p), std::vector<std::string>{});
    CFxPanePeel driver;
    EXPECT_EQ(driver.GetParamSize(), 2348u);
    // A null dialog only asks for the page count.
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 3);

    const FxEffectInfo want = FxIdentity("剥窗格", "PanePeel", "标准", 3, 1, 62);
    FxExpectIdentityAndDefaults(kTrans05, want, FxRecordBytes(p));
}

// Cases trace FxPanePeelCount: 5.9 gives 1.475 + 0.5, truncated to 1, so 4; 6 gives exactly 2, so
// 8; 0 and 100 clamp to 4 and 32; NaN takes the fallback 8.
TEST(Trans05Layout, CountsRoundToWholeRings) {
    struct Case {
        float panes;
        int n;
    };
    for (const Case& c : {Case{4, 4}, Case{5.9f, 4}, Case{6, 8}, Case{8, 8}, Case{14, 16}, Case{30, 32}, Case{32, 32},
                          Case{0, 4}, Case{100, 32}, Case{std::nanf(""), 8}})
        EXPECT_EQ(FxPanePeelCount(c.panes), c.n) << c.panes;
}

// For every allowed n, the windows lie inside the unit square, never overlap, sum to area 1, and
// the first pane covers cols - 1 cells.
TEST(Trans05Layout, WindowsTileThePicture) {
    for (int n = 4; n <= 32; n += 4) {
        SCOPED_TRACE(n);
        // One grid cell's area: for n = 8, 1 / (5 x 4) = 0.05.
        const float cell = 1.0f / static_cast<float>((n + 2) / 2 * (n / 2));
        float area = 0.0f;
        for (int i = 0; i < n; ++i) {
            const FxPaneWindow w = FxPanePeelWindow(n, i);
            EXPECT_GT(w.sx, 0.0f);
            EXPECT_GT(w.sy, 0.0f);
            EXPECT_GE(w.ox, -1e-6f);
            EXPECT_GE(w.oy, -1e-6f);
            EXPECT_LE(w.ox + w.sx, 1.0f + 1e-6f);
            EXPECT_LE(w.oy + w.sy, 1.0f + 1e-6f);
            area += w.sx * w.sy;
            for (int j = 0; j < i; ++j) {
                const FxPaneWindow v = FxPanePeelWindow(n, j);
                const float across = std::min(w.ox + w.sx, v.ox + v.sx) - std::max(w.ox, v.ox);
                const float down = std::min(w.oy + w.sy, v.oy + v.sy) - std::max(w.oy, v.oy);
                EXPECT_FALSE(across > 1e-5f && down > 1e-5f) << i << " overlaps " << j;
            }
        }
        EXPECT_NEAR(area, 1.0f, 1e-5f);
        EXPECT_NEAR(FxPanePeelWindow(n, 0).sx * FxPanePeelWindow(n, 0).sy / cell, static_cast<float>((n + 2) / 2 - 1),
                    1e-4f);
    }
    // Cells per pane for n = 8: the outer ring takes 4, 3, 4, 3 of the 20 cells and the inner ring
    // 2, 1, 2, 1.
    const int cells[8] = {4, 3, 4, 3, 2, 1, 2, 1};
    for (int i = 0; i < 8; ++i) {
        const FxPaneWindow w = FxPanePeelWindow(8, i);
        EXPECT_NEAR(w.sx * w.sy * 20.0f, static_cast<float>(cells[i]), 1e-4f) << i;  // 5 x 4 cells
    }
}

// Frequency 0 gives step = length = 1/8, so no overlap; frequency 100 gives step 0.5/8 and length
// 1 - 7 x 0.0625 = 0.5625.
TEST(Trans05Layout, TimingAndExitPoints) {
    struct Timing {
        float frequency;
        bool inside_first;
        float step, length;  // for 8 panes
    };
    for (const Timing& c : {Timing{0, false, 1.0f / 8, 1.0f / 8}, Timing{100, false, 0.5f / 8, 0.5f + 0.5f / 8},
                            Timing{0, true, 1.0f / 8, 1.0f / 8}, Timing{100, true, 0.5f / 8, 0.5f + 0.5f / 8}}) {
        SCOPED_TRACE(testing::Message() << c.frequency << " " << c.inside_first);
        float last_end = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const FxPaneTiming t = FxPanePeelTiming(8, i, c.frequency, c.inside_first);
            EXPECT_NEAR(t.end - t.start, c.length, 1e-5f);
            EXPECT_NEAR(t.middle, (t.start + t.end) / 2, 1e-6f);
            // Starts grow by one step from pane 0, or from pane 7 when inside first.
            EXPECT_NEAR(t.start, c.step * static_cast<float>(c.inside_first ? 7 - i : i), 1e-5f);
            last_end = std::max(last_end, t.end);
        }
        EXPECT_NEAR(last_end, 1.0f, 1e-5f);
    }

    // Exit points must be finite and sit at the border limit on x or on y for every side's
    // direction.
    for (float angle : {0.0f, -kPi / 3, -kPi / 2}) {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " pane " << i);
            const FxPaneWindow w = FxPanePeelWindow(8, i);
            const FxVec2 e = FxPanePeelExit(w, angle - static_cast<float>(i % 4) * kPi / 2);
            ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
            // The limit on x is 0.5 - sx / 2, where the pane's edge meets the picture's border.
            const bool on_side = std::abs(std::abs(e.x) - (0.5f - w.sx / 2)) < 1e-5f;
            const bool on_top = std::abs(std::abs(e.y) - (0.5f - w.sy / 2)) < 1e-5f;
            EXPECT_TRUE(on_side || on_top) << e.x << " " << e.y;
        }
    }
}

// The driver built in this process; children: light, the panes, ring, backdrop.
class Trans05SceneTest : public ::testing::Test {
protected:
    // Builds with a 720 x 576 full-active 4:3 format and checks that the host's record is
    // unchanged after the build.
    int Build() {
        m_driver = std::make_unique<CFxPanePeel>();
        FxVideoFormat format{};
        format.width = 720;
        format.height = 576;
        format.active_width = 720;
        format.active_height = 576;
        format.display_aspect = 4.0f / 3.0f;
        format.pixel_aspect = 1.0f;
        const FxPanePeelParams before = m_params;
        const int built = m_driver->BuildScene(&format, &m_params.header);
        EXPECT_EQ(std::memcmp(&before, &m_params, sizeof before), 0) << "the host's record changed";
        return built;
    }
    CFxGroupNode* Scene() const { return static_cast<CFxGroupNode*>(m_driver->GetScene()); }
    // Child 0 is the light, so pane i is child 1 + i; the result is null if that child is not a
    // curl body.
    CFxBodyPageCurl* Pane(int i) const { return dynamic_cast<CFxBodyPageCurl*>(Scene()->GetChild(1 + i)); }

    SharedTestClient m_client;
    FxPanePeelParams m_params = Defaults();
    std::unique_ptr<CFxPanePeel> m_driver;
};

// Panes 6 is held as 8, giving 8 panes plus light, ring and backdrop; every pane must share the
// one shadow.
TEST_F(Trans05SceneTest, PanesSizesGridsAndOneShadow) {
    m_params.panes = 6.0f;  // held as 8
    m_params.shadow.enable = 1;
    m_params.shadow.border = 60.0f;
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(Scene()->GetChildCount(), 1 + 8 + 2);
    CFxTextureProjector* shadow = Pane(0)->GetProjector();
    ASSERT_NE(shadow, nullptr);
    // m = 2.4: two rings 2.4 apart.
    EXPECT_EQ(static_cast<CFxSoftShadowProjector*>(shadow)->GetRingCount(), 2);
    EXPECT_NEAR(static_cast<CFxSoftShadowProjector*>(shadow)->GetRingSpacing(), 2.4f, 1e-5f);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const FxPaneWindow w = FxPanePeelWindow(8, i);
        EXPECT_EQ(Pane(i)->GetProjector(), shadow);
        // This format gives 640 by 480 view units, so each size is the window's fraction of those.
        EXPECT_NEAR(Pane(i)->GetSize()->Evaluate(0.0f).x, 640.0f * w.sx, 1e-3f);
        EXPECT_NEAR(Pane(i)->GetSize()->Evaluate(0.0f).y, 480.0f * w.sy, 1e-3f);
        EXPECT_EQ(Pane(i)->GetCols(), static_cast<int>(40 * w.sx + 2));
        EXPECT_EQ(Pane(i)->GetRows(), static_cast<int>(40 * w.sy + 2));
        // Each pane's direction is the default -pi/3, turned a quarter turn per side.
        EXPECT_NEAR(Pane(i)->GetDirection()->Evaluate(0.0f), -kPi / 3 - static_cast<float>(i % 4) * kPi / 2, 1e-5f);
    }
    // Below 25 no rings, and no spacing is worked out.
    m_params.shadow.border = 20.0f;
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(static_cast<CFxSoftShadowProjector*>(Pane(0)->GetProjector())->GetRingCount(), 0);
    EXPECT_EQ(static_cast<CFxSoftShadowProjector*>(Pane(0)->GetProjector())->GetRingSpacing(), 0.0f);
}

// The installed plug-in over the fake common library, whose stage records every draw:
// each pane stands at P from its start to its middle, at Q lifted 50 at its end and at 2Q
// at t = 1 (the last pane ends at 1, where its final key holds).
TEST(Trans05Recorded, PanesFollowTheirPaths) {
    FxRecordingHost host("trans05");
    ASSERT_TRUE(host.Load());
    ASSERT_EQ(host.Prepare(), 0u);

    // True when some opaque draw at time t has its translation (world elements 12 to 14) within
    // 0.05 of (x, y, z); it also checks that the render succeeds without NaN vertices.
    const auto drawn_at = [&](float t, float x, float y, float z) {
        EXPECT_EQ(host.Render(t), 0u);
        EXPECT_FALSE(host.Stage().AnyNanVertex());
        for (const FxRecordedDraw& draw : host.Stage().Draws())
            if (draw.pass == FX_PASS_OPAQUE && std::abs(draw.world[12] - x) < 0.05f &&
                std::abs(draw.world[13] - y) < 0.05f && std::abs(draw.world[14] - z) < 0.05f)
                return true;
        return false;
    };
    const FxVec2 size{640.0f, 480.0f};
    // The expected positions come from the same layout functions the driver uses, with frequency
    // 50 and outside first.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const FxPaneWindow w = FxPanePeelWindow(8, i);
        const FxPaneTiming time = FxPanePeelTiming(8, i, 50.0f, false);
        // The start position in view units, with the picture centre at the origin.
        const FxVec2 p{size.x * (w.ox + w.sx / 2 - 0.5f), size.y * (w.oy + w.sy / 2 - 0.5f)};
        const FxVec2 e = FxPanePeelExit(w, -kPi / 3 - static_cast<float>(i % 4) * kPi / 2);
        const FxVec2 q{size.x * e.x, size.y * e.y};
        // Start and middle share one position, since the path holds P between them.
        EXPECT_TRUE(drawn_at(time.start, p.x, p.y, 0.0f)) << "start";
        EXPECT_TRUE(drawn_at(time.middle, p.x, p.y, 0.0f)) << "middle";
        // Pane 7 starts at 7 x 0.09375 = 0.65625 and ends at 1, so its Q key is not checked on its
        // own.
        if (i < 7) {
            EXPECT_TRUE(drawn_at(time.end, q.x, q.y, -50.0f)) << "end";
        }
        // At t = 1 every pane is at twice its exit point, still 50 towards the camera.
        EXPECT_TRUE(drawn_at(1.0f, 2 * q.x, 2 * q.y, -50.0f)) << "t = 1";
    }
}

// Shared sweep tests for the installed module, driven by kTrans05.
ZN_EFFECT_SWEEP_TESTS(Trans05, kTrans05)

TEST(Trans05Stage, UnderscanStartsOnAAndEndsOnB) { FxSweepUnderscan(kTrans05); }

}  // namespace
