/*
 * Builds the pieces of a Twist scene as free functions that return new scene objects. The axis
 * table and the motion struct feed the turn and spin curves and the plateau. A spec gathers these
 * with materials and the shadow into a strip, which is wrapped in a spin group. Spin groups go
 * into the scene group, which is optionally wrapped by the tilt group and handed to the driver.
 * The eye distance and frame height constants are shared by the camera, the projection, the shadow
 * and the tilt, so changing one moves all of them.
 */
#include "effects/twist/FxTwistStrips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxBuildSoftShadow.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/FxVideoSource.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxRenderDriver.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"

namespace {

constexpr float kPiFxTwistStrips = std::numbers::pi_v<float>;
// Passed as the first argument of the shadow's CFxProjectorMatrix.
constexpr float kShadowPlane = 2990.0f;
// The camera sits at z = -kEyeFxTwistStrips, and the projection and the tilt use the same
// distance.
constexpr float kEyeFxTwistStrips = 1500.0f;
constexpr float kHeight = 480.0f;
// Cells per side of each strip's grid, which gives 61 x 61 vertices.
constexpr std::uint16_t kStripCells = 60;

// Rows 0 and 1 lie along x with no texture turns and differ only in sense. Rows 2 and 3 lie
// across, turn A by three quarters and B by one quarter, use k1 = -1 and spin about axis 2.
constexpr FxTwistAxis kAxes[4] = {
    {0, 0, false, 1, 1, 1},
    {0, 0, false, 1, -1, 1},
    {3, 1, true, -1, 1, 2},
    {3, 1, true, -1, -1, 2},
};

// x held to lo..hi; not a number is lo.
float Held(float x, float lo, float hi) { return x > lo ? std::min(x, hi) : lo; }

// The turn curve fills the two factor slots with (k1, sense), and the spin curve fills them with
// (sense, spin_axis).
FxTurnShape Shape(const FxTwistMotion& m, std::int32_t f1, std::int32_t f2) {
    return {m.start_angle, m.spin_count, m.motion, f1, f2};
}

}  // namespace

// Example: spin 1.2 and start angle 0.5 give max(3.4, 0.5), whose ceiling is 4. That is even, so
// the result is 5. Spin 0 and start angle 3 give 3, which is already odd.
float FxTwistSpinCount(float spin, float start_angle) {
    const float s = Held(spin, 0.0f, 4.0f);
    const float c = Held(start_angle, 0.0f, 3.0f);
    // Both limits are small, so the odd number is exact in float.
    float n = std::ceil(std::max(2.0f * s + 1.0f, c));
    // The ceiling is at least 1, so an even value is raised by one to the next odd count.
    if (std::fmod(n, 2.0f) == 0.0f)
        n += 1.0f;
    return n;
}

// Any index of 4 or more reads row 0, so the table is never read past its end.
const FxTwistAxis& FxTwistAxisOf(std::uint32_t axis) { return kAxes[axis < 4 ? axis : 0]; }

float FxTwistRotation(const FxTwistAxis& axis) { return axis.across ? kPiFxTwistStrips / 2.0f : 0.0f; }

CFxTurnCurve* FxTwistTurn(const FxTwistMotion& motion, std::int32_t k1, std::int32_t sense) {
    return new CFxTurnCurve(Shape(motion, k1, sense));
}

CFxTurnCurve3* FxTwistSpin(const FxTwistMotion& motion, std::int32_t sense, std::int32_t spin_axis) {
    return new CFxTurnCurve3(Shape(motion, sense, spin_axis));
}

// The plateau is k1 · sense · c · π. Example: row 1 (k1 = 1, sense = -1) with c = 1.5 gives -1.5π,
// about -4.712.
float FxTwistPlateau(const FxTwistMotion& motion, std::int32_t k1, std::int32_t sense) {
    return static_cast<float>(k1 * sense) * motion.start_angle * kPiFxTwistStrips;
}

CFxMaterialColors* FxTwistColours(const FxLightParams& light) {
    auto* colours = new CFxMaterialColors;
    // Example: a light specular of 100 gives a grey specular of 0.5.
    const float s = light.specular * 0.005f;
    colours->SetAmbient(kFxWhite);
    colours->SetDiffuse(kFxWhite);
    colours->SetSpecular({s, s, s, 1.0f});
    colours->SetPower(64.0f);
    return colours;
}

// The light position is centred, so position[0] = 0.75 with width 640 gives x = 160. The depth
// term is (1.5 − size · 0.005) · -1500: a size of 100 gives -1500 and a size of 0 gives -2250.
CFxTextureProjector* FxTwistSoftShadow(const FxShadowParams& shadow, const FxLightParams& light, float width) {
    return FxBuildSoftShadow(shadow,
                             new CFxProjectorMatrix(kShadowPlane, (light.position[0] - 0.5f) * width,
                                                    (light.position[1] - 0.5f) * kHeight,
                                                    (1.5f - shadow.size * 0.005f) * -kEyeFxTwistStrips, 0.0f, 0.0f),
                             0, 0.0f);
}

CFxFloatValue* FxTwistHeightScale(float scale_on_axis) {
    // Multiplying by 0.008333334 divides by 120, so a scale on axis of 30 gives k = 0.75.
    const float k = (120.0f - scale_on_axis) * 0.008333334f;
    return new CFxFloatLinearTrack({{1.0f, 0.0f}, {k, 0.2f}, {k, 0.8f}, {1.0f, 1.0f}});
}

FxTwistSources FxMakeTwistSources(CFxRenderDriver* driver, const FxVideoFormat& format) {
    return {FxNewVideoSource(driver, format, 0, FxSourceFilter::kLinear),
            FxNewVideoSource(driver, format, 1, FxSourceFilter::kLinear)};
}

CFxQuadGridSurface* FxTwistRing(const FxViewUnits& units, const FxTwistSources& sources) {
    // The material's track rises linearly from 0 to 1 over t, with A as the first source and B as
    // the second.
    auto* material = new CFxTwoSidedMaterial(new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 1.0f}}),
                                             CFxMaterialColors::Ambient(kFxWhite), sources.a, sources.b, nullptr,
                                             nullptr);
    return FxBuildRing(units,
                       {{0.0f, FxRingWindow::kOpen},
                        {0.2f, FxRingWindow::kClosed},
                        {0.8f, FxRingWindow::kClosed},
                        {1.0f, FxRingWindow::kOpen}},
                       material);
}

// The offset and position are fixed at the origin. Both rotation keys, at t 0 and t 1, hold
// spec.rotation, so the strip's z rotation never changes over time.
CFxBodyTwist* FxBuildTwistStrip(const FxTwistStripSpec& spec) {
    FxTwistInputs inputs;
    inputs.turn = spec.turn;
    inputs.offset = new CFxConstVec3(0.0f, 0.0f, 0.0f);
    inputs.formation = spec.formation;
    inputs.scale = spec.scale;
    auto* strip = new CFxBodyTwist(new CFxConstVec2(spec.size.x, spec.size.y), spec.front, inputs);
    strip->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    strip->SetRotation(new CFxVec3LinearTrack({{0.0f, 0.0f, spec.rotation, 0.0f}, {0.0f, 0.0f, spec.rotation, 1.0f}}));
    strip->SetComplexity(kStripCells, kStripCells);
    strip->SetBackMaterial(1, spec.back);
    strip->SetProjector(spec.shadow);
    // The stop is set only when spec.stop is true, so stop_level is otherwise ignored.
    if (spec.stop)
        strip->SetStop(1, spec.stop_level);
    strip->SetFollowTwist(spec.follow);
    return strip;
}

CFxGroupNode* FxTwistSpinGroup(CFxBodyTwist* strip, CFxVec3Value* spin, CFxVec3Value* position) {
    // The strip is the group's only child, so the spin and position values move it alone.
    auto* group = new CFxGroupNode({strip});
    group->SetRotation(spin);
    group->SetPosition(position);
    return group;
}

CFxGroupNode* FxTwistSceneGroup() {
    auto* scene = new CFxGroupNode;
    scene->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->Reserve(4);
    return scene;
}

CFxTransformNode* FxTwistTilted(const FxTiltParams& tilt, float width, CFxGroupNode* content) {
    // When the tilt is off, the content group is returned as the transform node itself.
    if (!tilt.enable)
        return content;
    CFxGroupNode* group = FxBuildTilt(&tilt, width, kHeight, 3000.0f, kEyeFxTwistStrips, 0.0f, 0.0f, 0.0f, 0);
    group->Reserve(1);
    group->AddChild(content);
    return group;
}

void FxTwistSetScene(CFxRenderDriver* driver, CFxGroupNode* scene, float width) {
    driver->SetScene(scene);
    driver->SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEyeFxTwistStrips), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    // The far distance of 4510 keeps the shadow plane in view: at z 2990 it lies 4490 from the
    // camera at -1500.
    driver->SetProjection(new CFxProjection(width, kHeight, kEyeFxTwistStrips, 500.0f, 4510.0f));
}
