// The scene of Cylinder Roll: the picture on a cylinder body (B in front, A on its back
// side, which faces the camera at the start) inside a spin group and a flip group, the
// ring that hides the margins while it moves, lights, shadow and background. Everything
// moves by tracks made here; nothing is computed per frame.

#include <cmath>
#include <numbers>

#include "effects/CylinderRoll/CFxCylinderRoll.h"
#include "effects/CylinderRoll/FxCylinderRollParams.h"
#include "effects/CylinderRoll/FxCylinderRollShape.h"
#include "effects/alpha/CFxRemappedTrack.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxBodyCylinder.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxSharedTexture.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxBuildSoftShadow.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxSineEase.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"

namespace {

constexpr float kPiCFxCylinderRollScene = std::numbers::pi_v<float>;
constexpr float kEye = 1500.0f;
constexpr float kNear = 500.0f;
constexpr float kFar = 4510.0f;
constexpr float kFrameHeight = 480.0f;
constexpr float kBackgroundDistance = 3000.0f;
constexpr float kShadowPlane = 2990.0f;
constexpr float kShadowSpacing = 3.0f;
constexpr int kShadowBorderStep = 25;
constexpr std::uint16_t kComplexity = 30;
constexpr float kSpecularPower = 64.0f;

// A two-key move from `from` to `to` over the transition, eased by the sine.
CFxVec3Value* EasedTurn(const FxVec3& from, const FxVec3& to) {
    auto* turn = new CFxRemappedTrack<FxVec3>(
        new CFxVec3LinearTrack({{from.x, from.y, from.z, 0.0f}, {to.x, to.y, to.z, 1.0f}}));
    turn->SetRemap(new CFxEaseSinCurve);
    return turn;
}

CFxTexTransform* Chain(CFxTexTransform* inner, CFxTexTransform* outer) {
    outer->SetInner(inner);
    return outer;
}

}  // namespace

int CFxCylinderRoll::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(FxCylinderRollParams))
        return 0;
    // A checked copy: every value within its row; the host's block is only read.
    const auto p = FxGuardedCopy<FxCylinderRollParams>(params, Rows());

    SetAntialiasCaps(2);
    const FxViewUnits u = FxFrameViewUnits(*format);
    const float w = u.view.x;
    const FxCylinderShape s = FxCylinderShapeOf(p, u);

    // Sources, and the crop to the active area every transform starts from.
    FxFrameSize frame_size;
    frame_size.Set(format->width, format->height);
    auto* a = new CFxVideoTexture(this, frame_size, 32, 0, 0);
    auto* b = new CFxVideoTexture(this, frame_size, 32, 1, 0);
    a->SetLinear(1);
    b->SetLinear(1);
    auto* crop = new CFxTexTransformTracks(new CFxConstVec2(u.tex_origin.x, u.tex_origin.y),
                                           new CFxConstVec2(u.tex_size.x, u.tex_size.y));

    auto* scene = new CFxGroupNode;
    scene->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->Reserve(4);

    // The ring shows A outside the active area, closes in the first fifth, turns to B
    // while closed and opens in the last fifth.
    using enum FxRingWindow;
    auto* ring_face = new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 1.0f}});
    CFxQuadGridSurface* ring = FxBuildRing(
        u, {{0.0f, kOpen}, {0.2f, kClosed}, {0.8f, kClosed}, {1.0f, kOpen}},
        new CFxTwoSidedMaterial(ring_face, CFxMaterialColors::Ambient(kFxWhite), a, b, nullptr, nullptr));

    // The body's materials: A mirrored left to right on the back side; B mirrored both
    // ways after a half flip, as it is after a half spin; a horizontal axis turns both
    // pictures upright again.
    const bool horizontal = p.axis == 1;
    auto* colours = new CFxMaterialColors;
    colours->SetAmbient(kFxWhite);
    colours->SetDiffuse(kFxWhite);
    const float spec = p.light.specular * 0.01f;
    colours->SetSpecular({spec, spec, spec, 1.0f});
    colours->SetPower(kSpecularPower);
    const FxMirror b_mirror = p.half_rotation == 0 ? FxMirror::kMirror : FxMirror::kNone;
    CFxTexTransform* a_uv = Chain(Chain(crop, new FxQuadUvFlip(FxMirror::kMirror, FxMirror::kNone)),
                                  new FxQuadUvRotate(horizontal ? 1 : 0));
    CFxTexTransform* b_uv = Chain(Chain(crop, new FxQuadUvFlip(b_mirror, b_mirror)), new FxQuadUvRotate(horizontal ? 3 : 0));
    CFxVec2Value* border = FxCylinderBorderTrack(p, u, s.pc);
    auto* material_a = new CFxSharedTextureNode(colours, nullptr, border);
    material_a->AddTexture(a, a_uv);
    auto* material_b = new CFxSharedTextureNode(colours, nullptr, border);
    material_b->AddTexture(b, b_uv);

    // Soft shadow on the far wall, placed by the light's position.
    CFxSoftShadowProjector* shadow = FxBuildSoftShadow(
        p.shadow,
        new CFxProjectorMatrix(kShadowPlane, (p.light.position[0] - 0.5f) * w,
                               (p.light.position[1] - 0.5f) * kFrameHeight,
                               -kEye * (1.5f - 0.005f * p.shadow.size), 0.0f, 0.0f),
        static_cast<int>(std::trunc(p.shadow.border)) / kShadowBorderStep, kShadowSpacing);

    // The body, turned away from the camera so that its back side (A) faces it.
    auto* curvature = new CFxFloatLinearTrack({{0.0f, 0.0f}, {-s.pc, 0.3f}, {-s.pc, 0.7f}, {0.0f, 1.0f}});
    auto* body = new CFxBodyCylinder(new CFxConstVec2(s.size.x, s.size.y), material_b, curvature,
                                     new CFxConstVec3(0.0f, 0.0f, 1.0f));
    body->SetPosition(new CFxConstVec3(0.0f, 0.0f, -s.R));
    body->SetRotation(new CFxConstVec3(0.0f, kPiCFxCylinderRollScene, 0.0f));
    body->SetComplexity(kComplexity, kComplexity);
    body->SetBackMaterial(1, material_a);
    body->SetProjector(shadow);

    // Spin about the cylinder's axis; the body comes forward to the plane as it unrolls.
    auto* spin = new CFxGroupNode({body});
    const float hold = s.R - s.r;
    spin->SetPosition(new CFxVec3LinearTrack(
        {{0, 0, hold, 0.0f}, {0, 0, hold, 0.3f}, {0, 0, hold, 0.7f}, {0, 0, s.z0 + s.R, 1.0f}}));
    spin->SetRotation(EasedTurn({0, 0, 0}, {0, s.g * (2.0f * kPiCFxCylinderRollScene * p.spin + kPiCFxCylinderRollScene * s.half_spin), 0}));

    // Tumble about the horizontal axis along a path that goes back by the depth and comes
    // to the active area's centre.
    auto* flip = new CFxGroupNode({spin});
    flip->SetRotation(
        EasedTurn({0, 0, s.axis_angle}, {s.f * (2.0f * kPiCFxCylinderRollScene * p.rotations + kPiCFxCylinderRollScene * s.half_flip), 0, s.axis_angle}));
    const float s1 = (s.r + kEye) / kEye, s2 = (s.z0 + kEye) / kEye;
    const float d = p.depth;
    const FxVec3SplineKey path[] = {
        {s1 * u.centre.x, s1 * u.centre.y, s.r, 0.0f, 0.0f, 0.0f},
        {s1 * u.centre.x, s1 * u.centre.y, s.r + 10.0f * d, 0.5f, 0.0f, 0.0f},
        {s2 * u.centre.x, s2 * u.centre.y, s.r + 4.0f * d, 0.7f, -1.0f, 0.0f},
        {s2 * u.centre.x, s2 * u.centre.y, s.z0, 1.0f, 0.0f, 0.0f},
    };
    flip->SetPosition(new CFxBezierTrack3(4, path));

    scene->AddChildren({flip, ring});
    FxBuildLightsEx(this, &p.light, scene, w, kFrameHeight, -kEye);
    FxBuildBackgroundNode(this, format, scene, &p.background, kBackgroundDistance, 3.0f * w, 3.0f * kFrameHeight, a, b,
                          nullptr);

    SetScene(scene);
    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEye), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetProjection(new CFxProjection(w, kFrameHeight, kEye, kNear, kFar));
    return 1;
}
