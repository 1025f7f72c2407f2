// The scene of Mosaic in tile units (one tile is 1 x 1, the frame V' around the grid):
// the grid of two-sided tiles, each turning over on one of the two turn slots, with a soft
// square shadow, the depth move or the tilt, the background and the ring.

#include <cmath>
#include <numbers>

#include "effects/Mosaic/CFxMosaic.h"
#include "effects/Mosaic/CFxTileMesh.h"
#include "effects/Mosaic/FxMosaicLayout.h"
#include "effects/Mosaic/FxMosaicParams.h"
#include "effects/shared/CFxBatchedSurface.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxSurfaceBatch.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxBuildTilt.h"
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

constexpr float kLightRange = std::numbers::pi_v<float> / 2.0f;
constexpr float kSpecularPower = 40.0f;

CFxTexTransform* MosaicWindow(CFxTexTransform* inner, const FxVec2& origin, const FxVec2& size) {
    auto* window =
        new CFxTexTransformTracks(new CFxConstVec2(origin.x, origin.y), new CFxConstVec2(size.x, size.y));
    window->SetInner(inner);
    return window;
}

CFxEasedVec3* MosaicTurnTrack(const FxMosaicTurn& turn) {
    const FxVec3 end = turn.axis == FxMosaicTurnAxis::kHorizontal ? FxVec3{turn.end, 0.0f, 0.0f}
                                                                    : FxVec3{0.0f, turn.end, 0.0f};
    return new CFxEasedVec3({0.0f, 0.0f, 0.0f}, end);
}

// The soft square shadow every tile casts, or null when the shadow is off.
CFxTileMesh* MosaicShadow(const FxShadowParams& shadow, float q) {
    if (!shadow.enable || !(shadow.visible != 0.0f))
        return nullptr;
    const FxColor colour{shadow.color[0], shadow.color[1], shadow.color[2], shadow.color[3]};
    auto* mesh = new CFxTileMesh(colour, shadow.border * 0.001f);
    mesh->SetRectSize(1.0f, 1.0f);
    auto* matrix = new CFxProjectorMatrix(7.0f * q - 10.0f, 0.0f, 0.0f, -q, (0.5f - shadow.position[0]) * 4.0f,
                                          (0.5f - shadow.position[1]) * 4.0f);
    matrix->SetScale(1.0f);
    mesh->SetMatrixSource(matrix);
    mesh->SetOpacityTrack(new CFxConstFloat(shadow.visible * 0.01f));
    return mesh;
}

}  // namespace

int CFxMosaic::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(FxMosaicParams))
        return 0;
    // A checked copy: every value within its row; the host's block is only read.
    const auto p = FxGuardedCopy<FxMosaicParams>(params, Rows());
    // Whole tiles only: a fractional count would leave a strip of the frame uncovered.
    const int cols = static_cast<int>(std::trunc(p.tiles_x));
    const int rows = static_cast<int>(std::trunc(p.tiles_y));
    const float tx = static_cast<float>(cols), ty = static_cast<float>(rows);

    // 1. A fine grid wants antialiasing.
    if (FxMosaicWantsAntialias(tx, ty))
        SetAntialiasCaps(2);

    // 2. Tile units: the grid covers the active area, the frame V' surrounds it, centre C'.
    const FxViewUnits u = FxActiveViewUnits(*format, {tx, ty});
    const FxVec2 v = u.view, c = u.centre;

    // 3. Camera and projection.
    const float q = FxMosaicCameraDistance(p.perspective);
    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -q), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetProjection(new CFxProjection(v.x, v.y, q, 1.0f, 8.0f * q + 10.0f));

    // 4. The main group and its lights.
    auto* scene = new CFxGroupNode;
    scene->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->Reserve(4);
    FxBuildLights(this, &p.light, scene, kLightRange, kLightRange);

    // 5. The shadow.
    CFxTileMesh* shadow = MosaicShadow(p.shadow, q);

    // 6. The turn slots: a single tile needs only slot 0.
    const bool single = cols == 1 && rows == 1;
    FxElementRef<CFxEasedVec3> turns[2];
    turns[0].Assign(MosaicTurnTrack(FxMosaicTurnOfSlot(p, 0)));
    if (!single)
        turns[1].Assign(MosaicTurnTrack(FxMosaicTurnOfSlot(p, 1)));

    // 7. The tiles' colours.
    auto* colours = new CFxMaterialColors;
    colours->SetAmbient(kFxWhite);
    colours->SetDiffuse(kFxWhite);
    const float s = p.light.specular * 0.01f;
    colours->SetSpecular({s, s, s, 1.0f});
    colours->SetPower(kSpecularPower);

    // 8. The sources and the active area's window on them.
    FxFrameSize frame_size;
    frame_size.Set(format->width, format->height);
    auto* a = new CFxVideoTexture(this, frame_size, 32, 0, 0);
    auto* b = new CFxVideoTexture(this, frame_size, 32, 1, 0);
    a->SetLinear(1);
    b->SetLinear(1);
    const FxPixelRect frame_rect{0, 0, format->width, format->height};
    auto* crop = new CFxTexTransformCrop(frame_rect, u.pixels, new CFxConstFloat(1.0f));

    // 9. The tiles group, drawn in batches: moved back into the depth and returned, or tilted.
    const FxVec2 g{c.x - tx / 2.0f, c.y - ty / 2.0f};
    auto* tiles = new CFxSurfaceBatch;
    tiles->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    tiles->ReserveSurfaces(cols * rows + 1);
    if (p.tilt.enable) {
        tiles->SetPosition(new CFxConstVec3(g.x, g.y, 0.0f));
        CFxGroupNode* tilt = FxBuildTilt(&p.tilt, v.x, v.y, 2.0f * q, q, 0.0f, 0.0f, 0.0f, 0);
        tilt->AddChild(tiles);
        scene->AddChild(tilt);
    } else {
        const float depth = q * p.depth * 0.01f;
        tiles->SetPosition(new CFxVec3LinearTrack({{g.x, g.y, 0.0f, 0.0f}, {g.x, g.y, depth, 0.5f}, {g.x, g.y, 0.0f, 1.0f}}));
        scene->AddChild(tiles);
    }

    // 10. The tiles, row 0 at the bottom.
    const std::uint32_t first_axis = FxMosaicFirstAxis(p);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int parity = (i + j) % 2;
            auto* front = MosaicWindow(crop, {j / tx, i / ty}, {1.0f / tx, 1.0f / ty});
            const FxMosaicWindow back_window = FxMosaicBackWindow(first_axis, parity);
            auto* back = MosaicWindow(front, back_window.origin, back_window.size);
            auto* front_material = new CFxMaterial(colours, a);
            front_material->SetTexTransform(front);
            auto* back_material = new CFxMaterial(colours, b);
            back_material->SetTexTransform(back);
            auto* tile = new CFxBatchedSurface(new CFxConstVec2(1.0f, 1.0f), front_material,
                                            new CFxConstVec3(j + 0.5f, i + 0.5f, 0.0f),
                                            turns[single ? 0 : parity].Get());
            tile->SetBackMaterial(1, back_material);
            tile->SetProjector(shadow);
            tiles->AddSurface(tile);
        }
    }

    // 11. The background far behind the grid.
    FxBuildBackgroundNode(this, format, scene, &p.background, 7.0f * q, 8.0f * v.x, 8.0f * v.y, a, b, nullptr);

    // 12. The ring: A outside the active area until it closes, B after it opens.
    auto* ring_face = new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 0.5f}});
    scene->AddChild(FxBuildRing(v, {{tx, ty, 0.0f}, {v.x, v.y, 0.2f}, {v.x, v.y, 0.8f}, {tx, ty, 1.0f}},
                                {{c.x, c.y, 0.0f}, {0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, 0.8f}, {c.x, c.y, 1.0f}},
                                new CFxTwoSidedMaterial(ring_face, colours, a, b, nullptr, nullptr)));
    SetScene(scene);
    return 1;
}
