// The scene of Cube Spin in the enlarged view: the boxes of A, each turning three quarter
// turns while it hops to its landing cell, where the face that comes to the front shows
// that cell of B; the other side faces show the border picture. The ring, lights, shadow
// and background around them.

#include <numbers>

#include "effects/CubeSpin/CFxCubeSpin.h"
#include "effects/CubeSpin/CFxEasedHop.h"
#include "effects/CubeSpin/FxCubeSpinParams.h"
#include "effects/CubeSpin/FxCubeSpinShuffle.h"
#include "effects/cubes/FxCubeGrid.h"
#include "effects/cubes/FxCubeParts.h"
#include "effects/shared/CFxBoxFaces.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxSineEase.h"
#include "effects/shared/FxVideoSource.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxShadowProjector.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"

namespace {

using P = FxCubeSpinParams;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kSpinDistance = 650.0f;
constexpr float kFarWall = 4000.0f;
constexpr float kNear = 100.0f;
constexpr float kLightRange = kPi / 2.0f;

CFxShadowProjector* SpinShadow(const P& p, float d, float width) {
    if (!p.shadow.enable || p.shadow.visible == 0.0f)
        return nullptr;
    const FxColor colour{p.shadow.color[0], p.shadow.color[1], p.shadow.color[2], p.shadow.color[3]};
    return new CFxShadowProjector(
        colour,
        new CFxProjectorMatrix(kFarWall - d - 10.0f, (p.light.position[0] - 0.5f) * width,
                               (p.light.position[1] - 0.5f) * 480.0f, -(1.5f - 0.005f * p.shadow.size) * d, 0.0f,
                               0.0f),
        new CFxConstFloat(p.shadow.visible * 0.01f));
}

// The signed distance a box travels to its landing cell, by the kind of move.
float HopAmount(std::uint16_t axis, const FxCubeGrid& grid, int column, int row, int landing) {
    switch (axis) {
    case 0:
        return static_cast<float>(landing - row) * grid.height;
    case 1:
        return static_cast<float>(row - landing) * grid.height;
    case 2:
        return static_cast<float>(column - landing) * grid.width;
    case 3:
        return static_cast<float>(landing - column) * grid.width;
    default:
        return 0.0f;
    }
}

}  // namespace

int CFxCubeSpin::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(P))
        return 0;
    // A checked copy: every value within its row; the host's block is only read. The turn
    // keeps the rule for values no button offers, so it is read from the host's record.
    const auto p = FxGuardedCopy<P>(params, Rows());
    const std::uint16_t axis = reinterpret_cast<const P*>(params)->axis;
    SetAntialiasCaps(2);
    m_table.SetCounter(0);

    const FxCubeGrid grid = FxCubeGridOf(*format, p.across, p.down, kSpinDistance);
    const float d = grid.distance, w = grid.width, h = grid.height;
    const int m = (axis == 2 || axis == 3) ? 1 : 0;
    const float depth = m == 1 ? w : h;
    const FxCubeShuffle shuffle = FxCubeSpinShuffle(m, grid.nx, grid.ny, [this] { return m_table.Next(); });

    auto* scene = new CFxGroupNode;
    scene->Reserve(4);
    CFxVideoTexture* a = FxNewVideoSource(this, *format, 0, FxSourceFilter::kLinear);
    CFxVideoTexture* b = FxNewVideoSource(this, *format, 1, FxSourceFilter::kLinear);
    auto* colours = FxCubeLitColours(p.light.specular);
    auto* crop = new CFxTexTransformCrop({0, 0, format->width, format->height}, grid.pixels);
    CFxTexture* picture = FxLoadCubePicture(p.bitmap);

    // The ring hides the margins while the boxes move; it switches from A to B at t = 0.25.
    auto* ring_face = new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 0.5f}});
    CFxQuadGridSurface* ring = FxBuildRing(
        grid.view,
        {{grid.area.x, grid.area.y, 0.0f}, {grid.view.x, grid.view.y, 0.2f}, {grid.view.x, grid.view.y, 0.8f},
         {grid.area.x, grid.area.y, 1.0f}},
        {{grid.centre.x, grid.centre.y, 0.0f}, {0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, 0.8f}, {grid.centre.x, grid.centre.y, 1.0f}},
        new CFxTwoSidedMaterial(ring_face, colours, a, b, nullptr, nullptr));
    // Every face of every box in one node: a draw per texture.
    auto* boxes = new CFxBoxFaces;
    FxBuildLights(this, &p.light, scene, kLightRange, kLightRange);
    CFxShadowProjector* shadow = SpinShadow(p, d, grid.area.x);

    const FxVec3 back_turn{kPi, 0.0f, kPi}, left_turn{0.0f, kPi / 2.0f, 0.0f}, right_turn{0.0f, -kPi / 2.0f, 0.0f};
    const FxVec3 top_turn{kPi / 2.0f, 0.0f, 0.0f}, bottom_turn{-kPi / 2.0f, 0.0f, 0.0f};
    const FxVec2 side_size = m == 0 ? FxVec2{h, h} : FxVec2{w, h};
    const FxVec2 cap_size = m == 0 ? FxVec2{w, h} : FxVec2{w, w};
    const int of_a = boxes->AddMaterial(new CFxMaterial(colours, a));
    const int of_picture = boxes->AddMaterial(picture ? new CFxMaterial(colours, picture) : new CFxMaterial(colours));
    const int of_b = boxes->AddMaterial(new CFxMaterial(colours, b));
    if (shadow)
        boxes->SetProjector(shadow);
    for (int i = 0; i < grid.ny; ++i) {
        for (int j = 0; j < grid.nx; ++j) {
            const int landing = shuffle.landing[j][i];
            const float land_column = static_cast<float>(m == 0 ? j : landing);
            const float land_row = static_cast<float>(m == 0 ? landing : i);
            CFxTexTransform* wa = FxCubeCellWindow(grid, static_cast<float>(j), static_cast<float>(i), crop);
            CFxTexTransform* wp = picture ? FxCubeCellWindow(grid, land_column, land_row, crop) : nullptr;
            const FxCubeSpinEnd end = FxCubeSpinEndOf(axis, static_cast<int>(2.0f * m_table.Next()));
            // Only a box that turns has a face of B.
            CFxTexTransform* wb =
                end.side == FxCubeSide::kNone ? nullptr : FxCubeCellWindow(grid, land_column, land_row, crop);
            const auto face = [&](int box, const FxVec3& at, const FxVec3* turn, const FxVec2& size, FxCubeSide s) {
                if (s != FxCubeSide::kNone && end.side == s)
                    boxes->AddFace(box, at, turn, size, of_b, wb);
                else
                    boxes->AddFace(box, at, turn, size, of_picture, wp);
            };
            const int box =
                boxes->AddBox(new CFxEasedHop(axis, {grid.X(j), grid.Y(i), 0.0f}, HopAmount(axis, grid, j, i, landing)),
                              new CFxEasedMove3({0.0f, 0.0f, 0.0f}, end.turn));
            boxes->AddFace(box, {0.0f, 0.0f, -depth / 2.0f}, nullptr, {w, h}, of_a, wa);
            face(box, {0.0f, 0.0f, depth / 2.0f}, &back_turn, {w, h}, FxCubeSide::kNone);
            face(box, {-w / 2.0f, 0.0f, 0.0f}, &left_turn, side_size, FxCubeSide::kLeft);
            face(box, {w / 2.0f, 0.0f, 0.0f}, &right_turn, side_size, FxCubeSide::kRight);
            face(box, {0.0f, h / 2.0f, 0.0f}, &top_turn, cap_size, FxCubeSide::kTop);
            face(box, {0.0f, -h / 2.0f, 0.0f}, &bottom_turn, cap_size, FxCubeSide::kBottom);
        }
    }

    boxes->SetPosition(new CFxConstVec3(grid.centre.x, grid.centre.y, depth / 2.0f));
    scene->AddChild(boxes);
    scene->AddChild(ring);
    FxBuildBackgroundNode(this, format, scene, &p.background, kFarWall - d, grid.view.x * kFarWall / d,
                          grid.view.y * kFarWall / d, a, b, nullptr);

    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -d), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetScene(scene);
    SetProjection(new CFxProjection(grid.view.x, grid.view.y, d, kNear, d + kFarWall + 10.0f));
    return 1;
}
