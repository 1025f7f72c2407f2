// The scene of Ball Bounce: B on a ball that drops in from above the frame over A on a
// backdrop, bounces on the bottom edge, rises half way after the last contact and unfolds
// into the flat picture B while the ring opens on B's margins. Everything moves by tracks
// made here; nothing is computed per frame.

#include <cmath>
#include <vector>

#include "effects/BallBounce/CFxBallBounce.h"
#include "effects/BallBounce/CFxBounceTracks.h"
#include "effects/BallBounce/FxBallBounceParams.h"
#include "effects/BallBounce/FxBounceTable.h"
#include "effects/alpha/CFxRemappedTrack.h"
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

constexpr float kEye = 1500.0f;
constexpr float kNear = 500.0f;
constexpr float kFar = 5010.0f;
constexpr float kFrameHeight = 480.0f;
constexpr float kBackdropDistance = 3500.0f;
constexpr float kBackdropScale = 3.333333f;
constexpr float kShadowPlane = 3490.0f;
constexpr float kShadowSpacing = 3.0f;
constexpr std::uint16_t kBallCols = 60, kBallRows = 35;

// The shadow's light point moves from straight ahead to one placed by ShadowPos.
CFxSoftShadowProjector* Shadow(const FxBallBounceParams& p, const FxViewUnits& u) {
    const FxVec3 to{(p.shadow.position[0] - 0.5f) * u.view.x * 0.5f, (p.shadow.position[1] - 0.5f) * kFrameHeight * 0.5f,
                    -kEye};
    const int rings = static_cast<int>(std::trunc(p.shadow.border * 0.04f));
    return FxBuildMovingLightShadow(p.shadow, kShadowPlane, {0.0f, 0.0f, -kEye}, to, rings, kShadowSpacing);
}

}  // namespace

int CFxBallBounce::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(FxBallBounceParams))
        return 0;
    // A checked copy: every value within its row; the host's block is only read.
    const auto p = FxGuardedCopy<FxBallBounceParams>(params, Rows());
    const FxViewUnits u = FxFrameViewUnits(*format);
    const FxBounceTable b = FxBounceTableOf(p, u);
    const FxVec2 s = u.active;

    // Sources: A unfiltered on the backdrop, B filtered on the ball.
    FxFrameSize frame_size;
    frame_size.Set(format->width, format->height);
    auto* a = new CFxVideoTexture(this, frame_size, 32, 0, 0);
    auto* bsrc = new CFxVideoTexture(this, frame_size, 32, 1, 0);
    bsrc->SetLinear(1);

    using enum FxRingWindow;
    CFxQuadGridSurface* ring = FxBuildRing(u, {{b.t_end, kClosed}, {1.0f, kOpen}},
                                           new CFxMaterial(CFxMaterialColors::Ambient(kFxWhite), bsrc));
    const FxPixelRect frame_rect{0, 0, format->width, format->height};
    auto* material = new CFxMaterial(FxBuildBallColours(b.t_end, p.specular), bsrc);
    material->SetTexTransform(new CFxTexTransformCrop(frame_rect, u.pixels));

    // The bounce: time that stands still at the contacts, the scale growing from dd until
    // the ball unfolds, the path and the squashed size.
    std::vector<FxFloatKey> time_keys(b.count);
    std::vector<FxVec2Key> size_keys(b.count);
    for (int i = 0; i < b.count; ++i) {
        time_keys[i] = {b.times[i], b.times[i]};
        size_keys[i] = {0.0f, 0.0f, b.times[i]};
    }
    auto* time = new CFxBounceTimeTrack(b.count, time_keys.data(), b.E);
    auto* scale = new CFxRemappedTrack<float>(new CFxFloatLinearTrack({{b.dd, 0.0f}, {1.0f, b.t_end}}));
    scale->SetRemap(time);
    auto* path = new CFxBounceTrack3(b.count, b.path.data(), b.E, scale);
    const FxVec2SplineKey base_keys[] = {
        {2 * s.y, s.y, 0.0f, 0, 0}, {2 * s.y, s.y, b.t_end, -1, 0}, {s.x, s.y, 1.0f, 0, 0}};
    auto* size = new CFxBounceTrack2(b.count, size_keys.data(), b.E, new CFxBezierTrack2(3, base_keys));
    const FxFloatSplineKey curvature[] = {{1.0f, 0.0f, 0, 0}, {1.0f, b.t_end, -1, 0}, {0.0f, 1.0f, 0, 0}};

    auto* ball = new CFxBodyCurvedSphere(size, material, new CFxBezierTrack1(3, curvature),
                                         new CFxConstVec3(0.0f, 0.0f, -1.0f));
    ball->SetComplexity(kBallCols, kBallRows);
    ball->SetProjector(Shadow(p, u));
    ball->SetPosition(path);
    ball->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    ball->SetScale(scale);

    // Forward from its start depth to the plane as it unfolds.
    auto* ball_group = new CFxGroupNode({ball});
    ball_group->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    const FxVec3SplineKey depth[] = {{0, 0, -b.r * b.dd, 0.0f, 0, 0},
                                     {0, 0, -b.r, b.t_end, -1, 0},
                                     {0, 0, -b.r, b.t_end, -1, 0},
                                     {0, 0, 0, 1.0f, 0, 0}};
    ball_group->SetPosition(new CFxBezierTrack3(4, depth));

    auto* scene = new CFxGroupNode(
        {ring, FxBuildBallLight(), ball_group, FxBuildBackdrop(u.view, a, kBackdropDistance, kBackdropScale)});
    scene->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    SetScene(scene);
    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEye), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetAmbient(new CFxConstColor(1.0f, 1.0f, 1.0f));
    SetProjection(new CFxProjection(u.view.x, kFrameHeight, kEye, kNear, kFar));
    return 1;
}
