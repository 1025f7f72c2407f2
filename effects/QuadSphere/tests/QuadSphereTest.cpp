// trans08 (Quad Sphere) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep of every installed plug-in, 16:9 with an
// underscan area; its scene on the recording stage (the balls at the end, hostile blocks);
// and the values its settings make (start points, start scale, the shadow's blur).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "effects/QuadSphere/FxQuadSphereLayout.h"
#include "effects/QuadSphere/FxQuadSphereParams.h"
#include "effects/QuadSphere/FxQuadSphereRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"
#include "scene/FxDrawContext.h"

namespace {

using namespace zn::effects::testing;
using P = FxQuadSphereParams;

constexpr std::size_t kParamSize = 2092;
constexpr float kPi = std::numbers::pi_v<float>;

FxSweepPlugin Trans08() {
    FxSweepPlugin plugin;
    plugin.module = "trans08";
    plugin.min_presets = 8;
    // From Depth 100 (the default) the balls start at scale 0: at t = 0.25 four small
    // balls change a few tenths of a percent of the frame.
    plugin.least_change = 0.001;
    plugin.fields = FxSweepFieldsOf(kFxQuadSphereRows);
    return plugin;
}
const FxSweepPlugin kTrans08 = Trans08();

ZN_EFFECT_SWEEP_TESTS(Trans08, kTrans08)

// The record InitSettings must write, from the offsets alone.
FxRecordImage DefaultsImage() {
    FxRecordImage image(kParamSize);
    image.Put<std::uint16_t>(0, 2092);
    image.Put<std::uint16_t>(2, 96);
    image.Floats(4, {100.0f, 0.7853982f});
    image.Floats(40, {70.0f});
    // The shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(48, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

TEST(Trans08Deliverable, IdentityAndDefaultsByteForByte) {
    const FxEffectInfo want = FxIdentity("空心铅球", "QuadSphere", "标准", 3, 1, 62);
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans08, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxQuadSphereRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
}

TEST(Trans08Deliverable, EveryFieldSurvivesAPreset) {
    FxExpectPresetKeeps(kTrans08, [](void* record) {
        P& p = *static_cast<P*>(record);
        p.depth = 30.0f;
        p.direction = 0.0f;
        p.offset = 40.0f;
        p.y_direction = 1;
        p.z_direction = 1;
        p.centre_direction = 1;
        p.y_rotation = 3.0f;
        p.z_rotation = 2.0f;
        p.centre_rotation = 5.0f;
        p.specular = 20.0f;
        p.shadow.enable = 1;
        p.shadow.visible = 80.0f;
        p.shadow.border = 75.0f;
        // ShadowSize is on no page of this effect, so a preset does not carry it.
        p.shadow.color[0] = 0.25f;
        p.shadow.position[0] = 0.75f;
        p.shadow.position[1] = 0.125f;
    });
}

TEST(Trans08Settings, HostileValuesAreHeldToTheRows) {
    for (const std::string& fault : FxHostileGuardFaults(kFxQuadSphereRows, DefaultRecord()))
        ADD_FAILURE() << fault;
    struct Case {
        float direction, held;
    };
    const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), kPi / 4},
                          {std::numeric_limits<float>::infinity(), kPi / 4},
                          {-1e30f, -kPi / 4},
                          {7.0f, 3 * kPi / 4},
                          {0.5f, 0.5f}};
    for (const Case& c : cases) {
        P host = DefaultRecord();
        host.direction = c.direction;
        const P held = FxGuardedCopy<P>(reinterpret_cast<const FxEffectParams*>(&host), kFxQuadSphereRows);
        EXPECT_NEAR(held.direction, c.held, 1e-6f) << c.direction;
    }
}

TEST(Trans08Layout, StartPointsPerQuarter) {
    // Quarter 0 (lower left) leaves by these sides (in units of ax, ay) for each direction;
    // quarter 1 mirrors it left to right, quarter 2 top to bottom, quarter 3 both ways.
    struct Case {
        float direction;
        float x, y;
    };
    const Case cases[] = {
        {-kPi / 4, -1, 1}, {0.0f, -1, 0}, {kPi / 4, -1, -1}, {kPi / 2, 0, -1}, {3 * kPi / 4, 1, -1},
    };
    const FxViewUnits units = FxFrameViewUnits(FxFrame43());
    const FxVec2 mirror[kFxQuadSphereQuarters] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    const FxVec2 centres[kFxQuadSphereQuarters] = {{-160, -120}, {160, -120}, {-160, 120}, {160, 120}};
    constexpr float ax = 100.0f, ay = 50.0f;
    for (const Case& c : cases) {
        P p = DefaultRecord();
        p.direction = c.direction;
        const FxQuadSphereLayout l = FxQuadSphereLayoutOf(p, units);
        for (int i = 0; i < kFxQuadSphereQuarters; ++i) {
            SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " quarter " << i);
            const FxVec2 q = l.quarters[i].centre;
            EXPECT_NEAR(q.x, centres[i].x, 1e-3f);
            EXPECT_NEAR(q.y, centres[i].y, 1e-3f);
            const FxVec2 e = FxQuadSphereStart(q, l.quarters[i].theta, ax, ay);
            EXPECT_NEAR(e.x, q.x + mirror[i].x * c.x * ax, 0.01f);
            EXPECT_NEAR(e.y, q.y + mirror[i].y * c.y * ay, 0.01f);
        }
    }
    // Off the axes the other coordinate spreads by sqrt 2 times the sine.
    const FxVec2 e = FxQuadSphereStart({0, 0}, kPi + 0.3f, ax, ay);
    EXPECT_NEAR(e.x, -ax, 1e-4f);
    EXPECT_NEAR(e.y, 1.414214f * std::sin(kPi + 0.3f) * ay, 1e-3f);
}

TEST(Trans08Layout, StartScaleAndShadowBlur) {
    const FxViewUnits units = FxFrameViewUnits(FxFrame43());
    P p = DefaultRecord();
    for (auto [depth, kd] : {std::pair{0.0f, 0.6f}, {50.0f, 0.3f}, {100.0f, 0.0f}}) {
        p.depth = depth;
        const FxQuadSphereLayout l = FxQuadSphereLayoutOf(p, units);
        EXPECT_NEAR(l.kd, kd, 1e-6f) << depth;
        EXPECT_FLOAT_EQ(l.R, 480.0f / (2 * kPi));
    }
    struct Blur {
        float border;
        int rings;
        float spacing;
    };
    const Blur blurs[] = {{0, 0, 0}, {24.9f, 0, 0}, {25, 0, 0}, {49, 0, 0}, {50, 1, 3.0f}, {75, 1, 4.5f}, {100, 2, 3.0f}};
    for (const Blur& b : blurs) {
        const FxQuadSphereBlur got = FxQuadSphereBlurOf(b.border);
        EXPECT_EQ(got.rings, b.rings) << b.border;
        EXPECT_FLOAT_EQ(got.spacing, b.spacing) << b.border;
    }
}

TEST(Trans08Scene, EveryBallEndsFlatOnItsQuarterTurnedWholeTurns) {
    FxRecordingHost plugin("trans08");
    ASSERT_TRUE(plugin.Load());
    P& p = plugin.P<P>();
    p.y_rotation = 2.0f;
    p.z_rotation = 3.0f;
    p.centre_rotation = 5.0f;
    p.depth = 0.0f;
    ASSERT_EQ(plugin.Prepare(), 0u);
    ASSERT_EQ(plugin.Render(1.0f), 0u);
    const FxVec2 centres[kFxQuadSphereQuarters] = {{-160, -120}, {160, -120}, {-160, 120}, {160, 120}};
    int seen[kFxQuadSphereQuarters] = {};
    for (const FxRecordedDraw& d : plugin.Stage().Draws()) {
        if (d.pass != FX_PASS_OPAQUE || d.vertex_count != 51u * 31u)
            continue;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(d.world[i * 4 + j], i == j ? 1.0f : 0.0f, 1e-4f) << i << "," << j;
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (std::size_t i = 0; i < d.vertex_count; ++i) {
            const auto w = d.WorldPosition(i);
            EXPECT_NEAR(w[2], 0.0f, 1.0f);
            left = std::min(left, w[0]);
            right = std::max(right, w[0]);
            bottom = std::min(bottom, w[1]);
            top = std::max(top, w[1]);
        }
        EXPECT_NEAR(right - left, 320.0f, 0.5f);
        EXPECT_NEAR(top - bottom, 240.0f, 0.5f);
        const FxVec2 middle{(left + right) / 2, (bottom + top) / 2};
        for (int q = 0; q < kFxQuadSphereQuarters; ++q)
            if (std::hypot(middle.x - centres[q].x, middle.y - centres[q].y) < 0.5f)
                ++seen[q];
    }
    // Each ball, flat and facing the eye, draws its front; its back layer, which the stage
    // would cull whole, is not sent.
    for (int q = 0; q < kFxQuadSphereQuarters; ++q)
        EXPECT_EQ(seen[q], 1) << "quarter " << q;
}

TEST(Trans08Scene, HostileBlocksDrawNoNanVertex) {
    FxRecordingHost plugin("trans08");
    ASSERT_TRUE(plugin.Load());
    const std::vector<std::uint8_t> defaults = plugin.Block();
    for (int variant = 0; variant < kFxHostileVariants; ++variant) {
        SCOPED_TRACE(variant);
        plugin.Block() = defaults;
        FxWriteHostileValues(kFxQuadSphereRows, &plugin.P<P>(), kParamSize, variant);
        ASSERT_EQ(plugin.Prepare(), 0u);
        for (float t : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f}) {
            plugin.Render(t);
            EXPECT_FALSE(plugin.Stage().AnyNanVertex()) << t;
        }
    }
}

TEST(Trans08Frames, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans08, kFxWideUnderscan); }

}  // namespace
