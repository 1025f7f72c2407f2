// The scene of Criss Cross in the enlarged view (the active area, not the frame, matches
// the cards): card A facing the camera and card B edge-on in a cross that turns by whole
// quarter and half turns until B faces the camera, B turned on its card so that it ends
// upright; the ring, lights, shadow, tilt and background around it.

#include <numbers>

#include "effects/CrissCross/CFxCrissCross.h"
#include "effects/CrissCross/CFxFlatCard.h"
#include "effects/CrissCross/FxCrissCrossParams.h"
#include "effects/CrissCross/FxCrissCrossTurns.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxSineEase.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxShadowProjector.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFrameHeight = 480.0f;
constexpr float kDistance = 900.0f;
constexpr float kNear = 500.0f;
constexpr float kFarWall = 7000.0f;
constexpr float kFar = 7010.0f;
constexpr float kLightRange = 1.2566371f;  // 2 pi / 5
constexpr float kSpecularPower = 10.0f;
constexpr std::uint16_t kComplexity = 30;

CFxTexTransform* Over(CFxTexTransform* inner, CFxTexTransform* outer) {
    outer->SetInner(inner);
    return outer;
}

// Picture B's chain over the crop.
CFxTexTransform* CardBTransform(FxCardBTurn turn, CFxTexTransform* crop) {
    using enum FxMirror;
    switch (turn) {
    case FxCardBTurn::kNone:
        return crop;
    case FxCardBTurn::kQuarter:
        return Over(crop, new FxQuadUvRotate(1));
    case FxCardBTurn::kFlipBoth:
        return Over(crop, new FxQuadUvFlip(kMirror, kMirror));
    case FxCardBTurn::kThreeQuarters:
        return Over(crop, new FxQuadUvRotate(3));
    case FxCardBTurn::kFlipLeftRight:
        return Over(crop, new FxQuadUvFlip(kMirror, kNone));
    case FxCardBTurn::kQuarterFlipTopBottom:
        return Over(Over(crop, new FxQuadUvRotate(1)), new FxQuadUvFlip(kNone, kMirror));
    case FxCardBTurn::kFlipTopBottom:
        return Over(crop, new FxQuadUvFlip(kNone, kMirror));
    case FxCardBTurn::kQuarterFlipLeftRight:
        return Over(Over(crop, new FxQuadUvRotate(1)), new FxQuadUvFlip(kMirror, kNone));
    }
    return crop;
}

CFxGridSurface* Card(const FxVec2& size, float turn_y, CFxMaterial* material, CFxShadowProjector* shadow) {
    auto* card = new CFxFlatCard(new CFxConstVec2(size.x, size.y), material, new CFxConstVec3(0.0f, 0.0f, 0.0f),
                                    new CFxConstVec3(0.0f, turn_y, 0.0f));
    card->SetComplexity(kComplexity, kComplexity);
    card->SetBackMaterial(1, nullptr);
    card->SetProjector(shadow);
    return card;
}

}  // namespace

int CFxCrissCross::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(FxCrissCrossParams))
        return 0;
    // A checked copy: every value within its row; the host's block is only read.
    const auto p = FxGuardedCopy<FxCrissCrossParams>(params, Rows());
    const FxCrissCrossTurns turns = FxCrissCrossTurnsOf(p);

    // The enlarged view: the active area W x 480 units, the frame V2 around it, centre C2.
    const FxVec2 v = FxFrameViewUnits(*format).view;
    const FxViewUnits e = FxActiveViewUnits(*format, v);
    const FxVec2 v2 = e.view, c2 = e.centre;
    const float d = FxEnlargedViewDistance(e, kDistance);

    FxFrameSize frame_size;
    frame_size.Set(format->width, format->height);
    auto* a = new CFxVideoTexture(this, frame_size, 32, 0, 0);
    auto* b = new CFxVideoTexture(this, frame_size, 32, 1, 0);
    a->SetLinear(1);
    b->SetLinear(1);
    auto* colours = new CFxMaterialColors;
    colours->SetAmbient(kFxWhite);
    colours->SetDiffuse(kFxWhite);
    const float spec = p.light.specular * 0.01f;
    colours->SetSpecular({spec, spec, spec, 1.0f});
    colours->SetPower(kSpecularPower);

    auto* scene = new CFxGroupNode;
    scene->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->Reserve(4);
    FxBuildLights(this, &p.light, scene, kLightRange, kLightRange);

    CFxShadowProjector* shadow = nullptr;
    if (p.shadow.enable && p.shadow.visible != 0.0f) {
        const FxColor colour{p.shadow.color[0], p.shadow.color[1], p.shadow.color[2], p.shadow.color[3]};
        shadow = new CFxShadowProjector(
            colour,
            new CFxProjectorMatrix(kFarWall - d - 10.0f, (p.light.position[0] - 0.5f) * v.x,
                                   (p.light.position[1] - 0.5f) * kFrameHeight,
                                   -(1.5f - 0.005f * p.shadow.size) * d, 0.0f, 0.0f),
            new CFxConstFloat(p.shadow.visible * 0.01f));
    }

    const FxPixelRect frame_rect{0, 0, format->width, format->height};
    auto* crop = new CFxTexTransformCrop(frame_rect, e.pixels);
    auto* material_a = new CFxMaterial(colours, a);
    material_a->SetTexTransform(crop);
    auto* material_b = new CFxMaterial(colours, b);
    material_b->SetTexTransform(CardBTransform(turns.turn, crop));

    // The cross turns eased over the whole transition; with B turned a quarter in its
    // plane, it is stretched back to W x 480 over the second half.
    auto* cross = new CFxGroupNode({Card(v, 0.0f, material_a, shadow), Card(v, -kPi / 2.0f, material_b, shadow)});
    cross->SetRotation(new CFxEasedVec3({0.0f, 0.0f, 0.0f}, turns.angles));
    if (turns.aspect_swap) {
        cross->SetAxisScale(new CFxVec3LinearTrack(
            {{1, 1, 1, 0.0f}, {1, 1, 1, 0.5f}, {1.0f, v.x / kFrameHeight, kFrameHeight / v.x, 1.0f}}));
    }
    if (p.tilt.enable) {
        CFxGroupNode* tilt = FxBuildTilt(&p.tilt, v2.x, v2.y, 2.0f * d, d, c2.x, c2.y, 0.0f, 0);
        tilt->AddChild(cross);
        scene->AddChild(tilt);
    } else {
        cross->SetPosition(new CFxConstVec3(c2.x, c2.y, 0.0f));
        scene->AddChild(cross);
    }

    // The ring shows A outside the active area until it closes, B after it opens.
    auto* ring_face = new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 1.0f}});
    scene->AddChild(FxBuildRing(v2, {{v.x, v.y, 0.0f}, {v2.x, v2.y, 0.2f}, {v2.x, v2.y, 0.8f}, {v.x, v.y, 1.0f}},
                                {{c2.x, c2.y, 0.0f}, {0, 0, 0.2f}, {0, 0, 0.8f}, {c2.x, c2.y, 1.0f}},
                                new CFxTwoSidedMaterial(ring_face, colours, a, b, nullptr, nullptr)));

    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -d), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    FxBuildBackgroundNode(this, format, scene, &p.background, kFarWall - d, v2.x * kFarWall / d, v2.y * kFarWall / d,
                          a, b, nullptr);
    SetScene(scene);
    SetProjection(new CFxProjection(v2.x, v2.y, d, kNear, kFar));
    return 1;
}
