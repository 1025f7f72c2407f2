// The scene of Rolling Cube in the enlarged view: the boxes of A, each with six faces (the
// front its cell of A, the outer faces of the grid the border, the inner faces the cells
// of neighbours fading in once a box next to them rolls), rolling along x out of the view;
// the ring, lights, tilt and the backdrop of B around them.

#include <algorithm>
#include <numbers>
#include <vector>

#include "effects/RollingCube/CFxCubeRoll.h"
#include "effects/RollingCube/CFxRollingCube.h"
#include "effects/RollingCube/FxCubeRollLayout.h"
#include "effects/RollingCube/FxRollingCubeIds.h"
#include "effects/RollingCube/FxRollingCubeParams.h"
#include "effects/cubes/FxCubeGrid.h"
#include "effects/cubes/FxCubeParts.h"
#include "effects/shared/CFxBoxFaces.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxVideoSource.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"

namespace {

using P = FxRollingCubeParams;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRollDistance = 800.0f;
constexpr float kBackdropZ = 4000.0f;
constexpr float kNear = 100.0f;
constexpr float kLightRange = kPi / 2.0f;
constexpr float kLoneBoxLate = 0.1f;
constexpr float kLoneBoxStart = 0.05f;

// The choices the radio groups offer; the Part's rules for other values, read from the
// host's record before the guard would give them the default.
struct RollChoices {
    std::uint16_t direction;
    std::uint16_t border;    // 0 video, 1 colour, 2 picture
    bool spread_picture;     // BitmapType 1
};

RollChoices ChoicesOf(const P& raw) {
    return {raw.roll_direction, static_cast<std::uint16_t>(raw.border_type > 2 ? 0 : raw.border_type),
            raw.bitmap_type != 0};
}

// A start time p + T, the mark of the right-hand run taken off.
float StartOf(float p, float t) {
    const float s = p + t;
    return s >= kFxRightRun ? s - kFxRightRun : s;
}

// What the box grid needs while its boxes are made: the materials of the faces (indices
// into the node holding every face) and the windows of the cells of A.
struct BoxBuild {
    const FxCubeGrid& grid;
    const RollChoices& choices;
    const FxCubeStartTable& starts;
    float p;
    std::vector<CFxTexTransform*> cells;  // the window of cell (c, r) at c x ny + r
    int of_a, of_border;
    bool picture;
    CFxTexTransform* crop;

    CFxTexTransform* Cell(int c, int r) const { return cells[static_cast<std::size_t>(c) * grid.ny + r]; }
    CFxTexTransform* Cell(const FxVec2& at) const {
        return Cell(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // An outer face: the border's material and window.
    void AddBorder(CFxBoxFaces* faces, int box, int c, int r, const FxVec3& at, const FxVec3* turn,
                   const FxVec2& size) const {
        switch (choices.border) {
        case 1:
            faces->AddFace(box, at, turn, size, of_border);
            break;
        case 2:
            faces->AddFace(box, at, turn, size, of_border,
                           picture && choices.spread_picture
                               ? FxCubeCellWindow(grid, static_cast<float>(c), static_cast<float>(r), crop)
                               : nullptr);
            break;
        default:
            faces->AddFace(box, at, turn, size, of_a, Cell(c, r));
            break;
        }
    }
    // The opacity of an inner face: it appears when the first of its two boxes starts.
    CFxFloatValue* Fade(int c, int r, int oc, int orow) const {
        const float tau = std::min(StartOf(p, starts[c][r]), StartOf(p, starts[oc][orow]));
        return tau > 0.0f ? new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, tau}}) : nullptr;
    }
};

}  // namespace

int CFxRollingCube::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(P))
        return 0;
    // A checked copy: every value within its row; the host's block is only read.
    const auto p = FxGuardedCopy<P>(params, Rows());
    const RollChoices choices = ChoicesOf(*reinterpret_cast<const P*>(params));
    SetAntialiasCaps(2);
    m_table.SetCounter(0);

    const FxCubeGrid grid = FxCubeGridOf(*format, p.across, p.down, kRollDistance);
    const float d = grid.distance, w = grid.width, h = grid.height;
    const float tilt_time = p.tilt.enable ? p.tilt.timing[0] * 0.01f : 0.0f;

    auto* scene = new CFxGroupNode;
    scene->Reserve(5);
    // A filtered linearly, B at the texture's default.
    CFxVideoTexture* a = FxNewVideoSource(this, *format, 0, FxSourceFilter::kLinear);
    CFxVideoTexture* b = FxNewVideoSource(this, *format, 1, FxSourceFilter::kPoint);
    auto* lit = FxCubeLitColours(p.light.specular);
    auto* unlit = new CFxMaterialColors;
    unlit->SetAmbient(kFxWhite);
    unlit->SetDiffuse(kFxWhite);
    unlit->SetEmissive(kFxWhite);
    auto* crop = new CFxTexTransformCrop({0, 0, format->width, format->height}, grid.pixels);

    // The part of A outside the active area shrinks away over the first fifth.
    CFxQuadGridSurface* ring = FxBuildRing(
        grid.view, {{grid.area.x, grid.area.y, 0.0f}, {grid.view.x, grid.view.y, 0.2f}, {grid.view.x, grid.view.y, 1.0f}},
        {{grid.centre.x, grid.centre.y, 0.0f}, {0.0f, 0.0f, 0.2f}}, new CFxMaterial(lit, a));
    // Every face of every box in one node: a draw per texture.
    auto* boxes = new CFxBoxFaces;
    FxBuildLights(this, &p.light, scene, kLightRange, kLightRange);

    const int of_a = boxes->AddMaterial(new CFxMaterial(lit, a));
    int of_border = of_a;
    CFxTexture* picture = nullptr;
    if (choices.border == 1) {
        auto* colours = new CFxMaterialColors;
        colours->SetAmbient({p.border_color[0], p.border_color[1], p.border_color[2], p.border_color[3]});
        colours->SetDiffuse(kFxWhite);
        const float s = p.light.specular * 0.01f;
        colours->SetSpecular({s, s, s, 1.0f});
        colours->SetPower(40.0f);
        of_border = boxes->AddMaterial(new CFxMaterial(colours));
    } else if (choices.border == 2) {
        picture = FxLoadCubePicture(p.bitmap, IDB_TRANS18_BORDER);
        of_border = boxes->AddMaterial(picture ? new CFxMaterial(lit, picture) : new CFxMaterial(lit));
    }

    // Start times, the roll distance and the pace every box rolls at.
    const FxCubeStartTable starts =
        FxCubeStartTimes(choices.direction, grid.nx, grid.ny, p.across, std::min(0.45f, 1.0f - tilt_time),
                         [this] { return m_table.Next(); });
    const FxCubeLatestStart latest = FxCubeLatestStarts(starts, choices.direction, grid.nx, grid.ny);
    const FxCubeRollView roll_view{grid.view, grid.centre, d, w};
    FxCubeReach reach = FxCubeRollReach(roll_view, p.tilt, choices.direction, false);
    FxCubeRollTiming timing = FxCubeTiming(latest.first + tilt_time, reach.widths, p.across, grid.nx);
    if (choices.direction == 2 && latest.second >= kFxRightRun) {
        const FxCubeReach second = FxCubeRollReach(roll_view, p.tilt, choices.direction, true);
        if (second.widths > reach.widths) {
            timing = FxCubeTiming(latest.second - kFxRightRun + tilt_time, second.widths, p.across, grid.nx);
            reach.fade = reach.fade || second.fade;
        }
    }
    const float duration = timing.Duration();

    BoxBuild build{grid, choices, starts, tilt_time, {}, of_a, of_border, picture != nullptr, crop};
    build.cells.reserve(static_cast<std::size_t>(grid.nx * grid.ny));
    for (int c = 0; c < grid.nx; ++c)
        for (int r = 0; r < grid.ny; ++r)
            build.cells.push_back(FxCubeCellWindow(grid, static_cast<float>(c), static_cast<float>(r), crop));

    const bool picture_faces = choices.border == 0 || (choices.border == 2 && choices.spread_picture);
    const FxVec3 back_turn{kPi, 0.0f, kPi}, top_turn{kPi / 2.0f, kPi, 0.0f}, bottom_turn{-kPi / 2.0f, 0.0f, 0.0f};
    const FxVec3 left_turn = picture_faces ? FxVec3{0.0f, kPi / 2.0f, 0.0f} : FxVec3{-kPi / 2.0f, 0.0f, -kPi / 2.0f};
    const FxVec3 right_turn = picture_faces ? FxVec3{0.0f, -kPi / 2.0f, 0.0f} : FxVec3{-kPi / 2.0f, 0.0f, kPi / 2.0f};
    const FxVec2 side_size = picture_faces ? FxVec2{w, h} : FxVec2{h, w};
    for (int r = 0; r < grid.ny; ++r) {
        for (int c = 0; c < grid.nx; ++c) {
            // Start and sense; the box next to its exit side starts its first roll at 0.
            const float t = starts[c][r];
            float start = tilt_time + t;
            float sense = choices.direction == 1 ? 1.0f : 0.0f;
            if (choices.direction == 2 && t >= kFxRightRun) {
                sense = 1.0f;
                start -= kFxRightRun;
            }
            if (p.across == 1.0f && p.down == 1.0f && starts[0][0] > kLoneBoxLate)
                start = tilt_time + kLoneBoxStart;
            const int k = sense == 0.0f ? c : grid.nx - 1 - c;
            const float offset = 0.2f * static_cast<float>(k) / static_cast<float>(grid.nx + 10);
            const int box = boxes->AddBox(new CFxCubeRoll(w, sense, grid.X(c), grid.Y(r), 0.0f, start, offset, duration),
                                          new CFxCubeRollTurn(sense, start, offset, duration));
            const FxVec3 front_at{0.0f, 0.0f, -w / 2.0f}, back_at{0.0f, 0.0f, w / 2.0f};
            const FxVec3 left_at{-w / 2.0f, 0.0f, 0.0f}, right_at{w / 2.0f, 0.0f, 0.0f};
            const FxVec3 top_at{0.0f, h / 2.0f, 0.0f}, bottom_at{0.0f, -h / 2.0f, 0.0f};
            boxes->AddFace(box, front_at, nullptr, {w, h}, of_a, build.Cell(c, r));
            boxes->AddFace(box, back_at, &back_turn, {w, h}, of_a, build.Cell(PickNeighbour(c, r, grid.nx, grid.ny)));
            const FxVec2 left = PickNeighbour(c, r, grid.nx, grid.ny);
            if (c == 0)
                build.AddBorder(boxes, box, c, r, left_at, &left_turn, side_size);
            else
                boxes->AddFace(box, left_at, &left_turn, side_size, of_a, build.Cell(left), build.Fade(c, r, c - 1, r));
            const FxVec2 right = PickNeighbour(c, r, grid.nx, grid.ny);
            if (c == grid.nx - 1)
                build.AddBorder(boxes, box, c, r, right_at, &right_turn, side_size);
            else
                boxes->AddFace(box, right_at, &right_turn, side_size, of_a, build.Cell(right),
                               build.Fade(c, r, c + 1, r));
            const FxVec2 top = PickNeighbour(c, r, grid.nx, grid.ny);
            if (r == grid.ny - 1)
                build.AddBorder(boxes, box, c, r, top_at, &top_turn, {w, w});
            else
                boxes->AddFace(box, top_at, &top_turn, {w, w}, of_a, build.Cell(top), build.Fade(c, r, c, r + 1));
            const FxVec2 bottom = PickNeighbour(c, r, grid.nx, grid.ny);
            if (r == 0)
                build.AddBorder(boxes, box, c, r, bottom_at, &bottom_turn, {w, w});
            else
                boxes->AddFace(box, bottom_at, &bottom_turn, {w, w}, of_a, build.Cell(bottom), build.Fade(c, r, c, r - 1));
        }
    }

    if (p.tilt.enable) {
        CFxGroupNode* tilt = FxBuildTilt(&p.tilt, grid.view.x, grid.view.y, 2.0f * d, d, grid.centre.x, grid.centre.y,
                                         w / 2.0f, reach.fade ? FX_TILT_HOLD | FX_TILT_FADE : FX_TILT_HOLD);
        tilt->AddChild(boxes);
        scene->AddChild(tilt);
    } else {
        boxes->SetPosition(new CFxConstVec3(grid.centre.x, grid.centre.y, w / 2.0f));
        scene->AddChild(boxes);
    }
    scene->AddChild(ring);
    // B at full brightness behind the boxes, filling the view.
    scene->AddChild(new CFxGridSurface(new CFxConstVec2(grid.view.x, grid.view.y), new CFxMaterial(unlit, b),
                                       new CFxConstVec3(0.0f, 0.0f, kBackdropZ), nullptr,
                                       new CFxConstFloat((d + kBackdropZ) / d)));

    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -d), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetScene(scene);
    SetProjection(new CFxProjection(grid.view.x, grid.view.y, d, kNear, d + kBackdropZ + 10.0f));
    return 1;
}
