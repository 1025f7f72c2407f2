/*
 * Tests the light and tilt group builders against a test driver. FxBuildLights sets the driver's
 * ambient track and adds one directional light node to a group. FxBuildLightsEx places a light in
 * pixel coordinates. FxBuildTilt returns a group whose rotation, position and opacity tracks, and
 * the time it passes to its children, follow the timing record. Scene opens the driver on a small
 * RGB32 format before a builder runs and closes it when destroyed. Probe records the time it is
 * drawn with, so SeenAt can read what a built group passes down. The last test feeds NaN,
 * infinite, reversed and empty timings and checks that every track stays finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "fxcore/FxSettingsView.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxRenderDriver.h"

namespace {

// Passed as both range arguments to FxBuildLights. A light at the right edge or at the top comes
// back rotated by minus this value.
constexpr float kRangeGroupBuildersTest = 1.2566371f;

// A driver prepared for a transition of `duration` seconds, and a group with room.
struct Scene {
    explicit Scene(float duration) : driver(new SharedTestDriver), group(new CFxGroupNode) {
        FxVideoFormat format{};
        format.width = format.active_width = 64;
        format.height = format.active_height = 48;
        format.display_aspect = 4.0f / 3.0f;
        format.pixel_aspect = 1.0f;
        format.duration = duration;
        format.pixel_format = FX_PIXFMT_RGB32;
        // The driver is opened here, before any builder runs against it.
        driver->Open(&format);
        group->Reserve(4);
    }
    // Closed in the destructor, so each loop iteration's Scene releases its driver before the next
    // one opens.
    ~Scene() { driver->Close(); }
    FxElementRef<SharedTestDriver> driver;
    FxElementRef<CFxGroupNode> group;
};

TEST(LightBuilderTest, RampAmbientAndDirection) {
    FxVideoFormat half{}, four{};
    half.duration = 0.5f;
    four.duration = 4.0f;
    // The ramp falls as the duration grows: exactly 0.25 for half a second and 1/16 for four
    // seconds.
    EXPECT_EQ(FxLightRamp(&half), 0.25f);
    EXPECT_EQ(FxLightRamp(&four), 1.0f / 16.0f);

    FxLightParams light;
    FxInitLightParams(&light);
    {
        Scene off(2.0f);
        light.enable = 0;
        // With the light disabled the builder still returns 1, leaves the ambient white and adds
        // no child.
        EXPECT_EQ(FxBuildLights(off.driver.Get(), &light, off.group.Get(), kRangeGroupBuildersTest, kRangeGroupBuildersTest), 1);
        const FxColor white = off.driver->GetAmbient()->Evaluate(0.5f);
        EXPECT_EQ((std::vector<float>{white.r, white.g, white.b, white.a}), (std::vector<float>{1, 1, 1, 1}));
        EXPECT_EQ(off.group->GetChildCount(), 0);
    }
    light.enable = 1;
    light.ambient = 30.0f;
    struct Case {
        float x, y;
        float rot_x, rot_y;
    };
    // A centred light gives no rotation. x at 1 turns it about y by minus the range, and y at 0
    // turns it about x by minus the range.
    const Case cases[] = {{0.5f, 0.5f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f, -kRangeGroupBuildersTest}, {0.5f, 0.0f, -kRangeGroupBuildersTest, 0.0f}};
    for (const Case& c : cases) {
        Scene scene(2.0f);
        light.position[0] = c.x;
        light.position[1] = c.y;
        ASSERT_EQ(FxBuildLights(scene.driver.Get(), &light, scene.group.Get(), kRangeGroupBuildersTest, kRangeGroupBuildersTest), 1);
        // Exactly one child, so the cast below reads the node this builder made.
        ASSERT_EQ(scene.group->GetChildCount(), 1);
        auto* node = static_cast<CFxLightNode*>(scene.group->GetChild(0));
        const FxVec3 rotation = node->GetRotation()->Evaluate(0.0f);
        EXPECT_NEAR(rotation.x, c.rot_x, 1e-5f) << c.x << " " << c.y;
        EXPECT_NEAR(rotation.y, c.rot_y, 1e-5f) << c.x << " " << c.y;
        EXPECT_EQ(node->GetLight()->GetKind(), static_cast<std::uint32_t>(FX_LIGHT_DIRECTIONAL));
        // White at 0, LightAmbient / 100 from r = 0.125 on.
        EXPECT_EQ(scene.driver->GetAmbient()->Evaluate(0.0f).r, 1.0f);
        EXPECT_NEAR(scene.driver->GetAmbient()->Evaluate(0.5f).g, 0.3f, 1e-6f);
        // Evaluate(1.0) is white again, so the reduced ambient of 30 / 100 = 0.3 does not last to
        // the end.
        EXPECT_EQ(scene.driver->GetAmbient()->Evaluate(1.0f).b, 1.0f);
    }
    Scene ex(2.0f);
    light.position[0] = 0.75f;
    light.position[1] = 0.25f;
    // The frame is 640x480 with a depth of -1500. Position (0.75, 0.25) maps to ((0.75-0.5)*640,
    // (0.25-0.5)*480, depth) = (160, -120, -1500).
    ASSERT_EQ(FxBuildLightsEx(ex.driver.Get(), &light, ex.group.Get(), 640, 480, -1500), 1);
    auto* point = static_cast<CFxLightNode*>(ex.group->GetChild(0));
    const FxVec3 at = point->GetPosition()->Evaluate(0.3f);
    EXPECT_EQ((std::vector<float>{at.x, at.y, at.z}), (std::vector<float>{160, -120, -1500}));
}

// Records the time its children see.
class Probe : public CFxTransformNode {
public:
    Probe() : CFxTransformNode(nullptr, nullptr, nullptr, nullptr) {}
    // Overrides Draw without calling the base, so the probe only stores the time.
    void Draw(const FxDrawContext& context, const FxMatrix&, float) override { t = context.t; }
    float t = -1.0f;
};

float SeenAt(CFxGroupNode* node, Probe* probe, float t) {
    std::uint32_t requests = 0;
    const FxDrawContext context{t, 0, nullptr, FX_PASS_OPAQUE, nullptr, nullptr, 1500.0f, &requests};
    // Reset to -1 so that a group which never draws its children returns -1 instead of the
    // previous call's time.
    probe->t = -1.0f;
    node->Draw(context, FxIdentityMatrix(), 1.0f);
    return probe->t;
}

TEST(TiltBuilderTest, CurvesAndPause) {
    FxTiltParams tilt;
    FxInitTiltParams(&tilt);
    tilt.enable = 1;
    tilt.pause = 2;
    // 20..80 with pause: the children's time is 0 until 0.2 and 1 from 0.8.
    FxElementRef<CFxGroupNode> paused(FxBuildTilt(&tilt, 640, 480, 3000, 1500, 0, 0, 0, 0));
    auto* probe = new Probe;
    paused->AddChild(probe);
    EXPECT_EQ(SeenAt(paused.Get(), probe, 0.1f), 0.0f);
    EXPECT_NEAR(SeenAt(paused.Get(), probe, 0.2f), 0.0f, 1e-6f);
    // Inside the 0.2..0.8 band the child time is (t-0.2)/0.6, so 0.5 maps to (0.5-0.2)/0.6 = 0.5.
    EXPECT_NEAR(SeenAt(paused.Get(), probe, 0.5f), 0.5f, 1e-6f);
    EXPECT_EQ(SeenAt(paused.Get(), probe, 0.9f), 1.0f);
    // The rotation eases in, holds at the angle, eases out.
    const FxVec3 angle0 = paused->GetRotation()->Evaluate(0.0f), angle_mid = paused->GetRotation()->Evaluate(0.5f);
    EXPECT_NEAR(angle0.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(angle_mid.x, kFxTiltDefaultX);
    EXPECT_NEAR(paused->GetRotation()->Evaluate(1.0f).z, 0.0f, 1e-6f);
    float previous = 0.0f;
    // Checks that the ease-in over the first 0.2 never decreases, allowing 1e-6 for float error.
    for (float t = 0.0f; t <= 0.2f; t += 0.01f) {
        const float x = paused->GetRotation()->Evaluate(t).x;
        EXPECT_GE(x + 1e-6f, previous);
        previous = x;
    }

    struct Case {
        float start, end;
        std::uint32_t flags;
        bool pauses;
    };
    // 20..40 spans 20 points and pauses. 30..45 spans only 15 and does not. FX_TILT_NO_PAUSE stops
    // the pause even over 20..80. A paused group shows its children time 0 at t = 0.1.
    const Case cases[] = {{20, 40, 0, true}, {30, 45, 0, false}, {20, 80, FX_TILT_NO_PAUSE, false}};
    for (const Case& c : cases) {
        tilt.timing[0] = c.start;
        tilt.timing[1] = c.end;
        FxElementRef<CFxGroupNode> node(FxBuildTilt(&tilt, 640, 480, 3000, 1500, 0, 0, 0, c.flags));
        auto* p = new Probe;
        node->AddChild(p);
        EXPECT_EQ(SeenAt(node.Get(), p, 0.1f) == 0.0f, c.pauses) << c.start << ".." << c.end;
    }
    // Hold: the scene stays tilted to the end. Fade: opaque until the end, gone at 1.
    tilt.timing[0] = 20;
    tilt.timing[1] = 80;
    FxElementRef<CFxGroupNode> held(FxBuildTilt(&tilt, 640, 480, 3000, 1500, 0, 0, 0, FX_TILT_HOLD | FX_TILT_FADE));
    EXPECT_FLOAT_EQ(held->GetRotation()->Evaluate(1.0f).x, kFxTiltDefaultX);
    EXPECT_EQ(held->GetOpacity()->Evaluate(0.5f), 1.0f);
    EXPECT_NEAR(held->GetOpacity()->Evaluate(1.0f), 0.0f, 1e-6f);
    // Off: a plain group without tracks.
    tilt.enable = 0;
    FxElementRef<CFxGroupNode> off(FxBuildTilt(&tilt, 640, 480, 3000, 1500, 0, 0, 0, 0));
    EXPECT_EQ(off->GetRotation(), nullptr);
}

TEST(TiltBuilderTest, HostileRecordsStayFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    FxTiltParams tilt;
    FxInitTiltParams(&tilt);
    tilt.enable = 1;
    tilt.pause = 2;
    // NaN at either end, a reversed band, ends outside 0..100, both ends infinite, and an empty
    // band.
    const float bad[][2] = {{nan, 80}, {20, nan}, {90, 10}, {-50, 300}, {inf, -inf}, {50, 50}};
    for (const auto& timing : bad) {
        tilt.timing[0] = timing[0];
        tilt.timing[1] = timing[1];
        // A NaN y angle and an infinite depth are set on every pass, so the tracks must absorb bad
        // angles and depth as well as bad timing.
        tilt.angle[1] = nan;
        tilt.depth = inf;
        FxElementRef<CFxGroupNode> node(FxBuildTilt(&tilt, 640, 480, 3000, 0, 0, 0, 0, 0));
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const FxVec3 r = node->GetRotation()->Evaluate(t);
            const FxVec3 p = node->GetPosition()->Evaluate(t);
            ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << timing[0] << " " << t;
            // Only x and y of the position are checked.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << timing[0] << " " << t;
        }
    }
    // The pause condition compares the stored percentages.
    float record[2] = {30.0f, 50.0f};
    FxSettingsView view;
    // The view's base points at two floats, so offset 0 reads record[0] as the start and record[1]
    // as the end. 30..50 spans 20 and passes; 30..45 spans 15 and fails.
    view.base = reinterpret_cast<std::uint8_t*>(record);
    FxElementRef<CFxTiltRangeCondition> condition(new CFxTiltRangeCondition(0, 20.0f));
    EXPECT_EQ(condition->Test(&view), 1);
    record[1] = 45.0f;
    EXPECT_EQ(condition->Test(&view), 0);
}

}  // namespace
