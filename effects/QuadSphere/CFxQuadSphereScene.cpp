// The scene of Quad Sphere: four balls of B, one per quarter, in a formation that turns,
// each flying from just outside its quarter to its place, spinning, and unfolding there;
// behind them A on a backdrop, in front the ring that opens on B's margins at the end.
// Everything moves by tracks made here; nothing is computed per frame.

#include <cmath>
#include <numbers>

#include "effects/QuadSphere/CFxQuadSphere.h"
#include "effects/QuadSphere/FxQuadSphereLayout.h"
#include "effects/QuadSphere/FxQuadSphereParams.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxBodyCurvedSphere.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/CFxVectorSum.h"
#include "effects/shared/FxBuildBallScene.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxBuildSoftShadow.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"

namespace {

constexpr float kPiCFxQuadSphereScene = std::numbers::pi_v<float>;
constexpr float kEye = 1500.0f;
constexpr float kNear = 500.0f;
constexpr float kFar = 4510.0f;
constexpr float kFrameHeight = 480.0f;
constexpr float kBackdropDistance = 3000.0f;
constexpr float kBackdropScale = 3.0f;
constexpr float kShadowPlane = 2990.0f;
constexpr float kUnfold = 0.8f;  // the balls stay whole until here, then open flat
constexpr std::uint16_t kBallCols = 50, kBallRows = 30;

// The shadow's light point moves from straight ahead to one placed by ShadowPos.
CFxSoftShadowProjector* Shadow(const FxQuadSphereParams& p, const FxViewUnits& u) {
    const FxVec3 to{(p.shadow.position[0] - 0.5f) * u.active.x * 0.5f, (p.shadow.position[1] - 0.5f) * u.active.y * 0.5f,
                    -kEye};
    const FxQuadSphereBlur blur = FxQuadSphereBlurOf(p.shadow.border);
    return FxBuildMovingLightShadow(p.shadow, kShadowPlane, {0.0f, 0.0f, -kEye}, to, blur.rings, blur.spacing);
}

// One quarter's ball in its group: flies from E to q, growing from kd to full size and
// coming forward, spinning whole turns; a sphere until 0.8, flat at the end.
CFxGroupNode* Quarter(const FxQuadSphereParams& p, const FxViewUnits& u, float aspect, const FxQuadSphereLayout& l,
                      const FxQuadSphereQuarter& quarter, CFxMaterial* material, CFxSoftShadowProjector* shadow) {
    const float R = l.R, kd = l.kd;
    const FxVec2 s = u.active, q = quarter.centre;
    const FxVec2 e = FxQuadSphereStart(q, quarter.theta, s.x / 4.0f + R * kd, s.y / 4.0f + R * kd);
    const float mid = (1.0f - kd) * 0.25f + kd;

    const FxVec3SplineKey position[] = {
        {0, 0, -R * kd, 0.0f, 0, 0}, {0, 0, -R * mid, 0.5f, 0, 0}, {0, 0, -R, 1.0f, 0, 0}};
    const FxFloatSplineKey scale[] = {{kd, 0.0f, 0, 0}, {mid, 0.5f, 0, 0}, {1.0f, 1.0f, 0, 0}};
    const FxVec2SplineKey size[] = {
        {s.y, s.y / 2, 0.0f, 0, 0}, {s.y, s.y / 2, kUnfold, -1, 0}, {s.x / 2, s.y / 2, 1.0f, 0, 0}};
    const FxFloatSplineKey curvature[] = {{1.0f, 0.0f, 0, 0}, {1.0f, kUnfold, -1, 0}, {0.0f, 1.0f, 0, 0}};
    auto* ball = new CFxBodyCurvedSphere(new CFxBezierTrack2(3, size), material, new CFxBezierTrack1(3, curvature),
                                         new CFxConstVec3(0.0f, 0.0f, -1.0f));
    ball->SetComplexity(kBallCols, kBallRows);
    ball->SetBackMaterial(1, nullptr);
    ball->SetProjector(shadow);
    ball->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    ball->SetPosition(new CFxBezierTrack3(3, position));
    ball->SetScale(new CFxBezierTrack1(3, scale));

    const float sy = p.y_direction ? -1.0f : 1.0f, sz = p.z_direction ? -1.0f : 1.0f;
    const FxVec3SplineKey turn[] = {
        {0, 0, 0, 0.0f, 0, 0},
        {0, sy * p.y_rotation * 2.0f * kPiCFxQuadSphereScene, sz * p.z_rotation * 2.0f * kPiCFxQuadSphereScene, 1.0f, 0, 1.0f}};
    const float swing = 0.25f - l.o;
    const FxVec3SplineKey flight[] = {
        {e.x, e.y, 0, 0.0f, 0, 0},
        {q.x + (e.x - q.x) * swing, q.y + (e.y - q.y) * swing / aspect, 0.25f * R, 0.5f, 0, 0},
        {q.x, q.y, R, 1.0f, 0, 0}};
    auto* group = new CFxGroupNode({ball});
    group->SetRotation(new CFxBezierTrack3(2, turn));
    group->SetPosition(new CFxBezierTrack3(3, flight));
    return group;
}

}  // namespace

int CFxQuadSphere::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(FxQuadSphereParams))
        return 0;
    // A checked copy: every value within its row; the host's block is only read.
    const auto p = FxGuardedCopy<FxQuadSphereParams>(params, Rows());
    const FxViewUnits u = FxFrameViewUnits(*format);
    const FxQuadSphereLayout l = FxQuadSphereLayoutOf(p, u);

    // Sources: A unfiltered on the backdrop, B filtered on the balls.
    FxFrameSize frame_size;
    frame_size.Set(format->width, format->height);
    auto* a = new CFxVideoTexture(this, frame_size, 32, 0, 0);
    auto* b = new CFxVideoTexture(this, frame_size, 32, 1, 0);
    b->SetLinear(1);

    // The ring opens on B's margins in the last fifth.
    using enum FxRingWindow;
    CFxQuadGridSurface* ring = FxBuildRing(u, {{kUnfold, kClosed}, {1.0f, kOpen}},
                                           new CFxMaterial(CFxMaterialColors::Ambient(kFxWhite), b));
    CFxGridSurface* backdrop = FxBuildBackdrop(u.view, a, kBackdropDistance, kBackdropScale);
    CFxLightNode* light = FxBuildBallLight();
    CFxVectorSum* colours = FxBuildBallColours(kUnfold, p.specular);
    const FxPixelRect frame_rect{0, 0, format->width, format->height};
    auto* crop = new CFxTexTransformCrop(frame_rect, u.pixels);
    CFxSoftShadowProjector* shadow = Shadow(p, u);

    // The formation turns by quarter turns to rest.
    auto* formation = new CFxGroupNode;
    formation->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    formation->Reserve(kFxQuadSphereQuarters);
    const float sc = p.centre_direction ? 1.0f : -1.0f;
    const FxVec3SplineKey formation_turn[] = {{0, 0, sc * p.centre_rotation * kPiCFxQuadSphereScene / 2.0f, 0.0f, 0, 0},
                                              {0, 0, 0, 1.0f, 0, 1.0f}};
    formation->SetRotation(new CFxBezierTrack3(2, formation_turn));
    const float aspect = FxDisplayAspect(*format);
    for (const FxQuadSphereQuarter& quarter : l.quarters) {
        auto* window = new CFxTexTransformTracks(new CFxConstVec2(quarter.tex_origin.x, quarter.tex_origin.y),
                                                 new CFxConstVec2(0.5f, 0.5f));
        window->SetInner(crop);
        auto* material = new CFxMaterial(colours, b);
        material->SetTexTransform(window);
        formation->AddChild(Quarter(p, u, aspect, l, quarter, material, shadow));
    }

    auto* scene = new CFxGroupNode({ring, light, formation, backdrop});
    scene->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    SetScene(scene);
    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEye), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetAmbient(new CFxConstColor(1.0f, 1.0f, 1.0f));
    SetProjection(new CFxProjection(u.view.x, kFrameHeight, kEye, kNear, kFar));
    return 1;
}
