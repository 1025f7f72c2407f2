/*
 * Builds Confetti's scene: a camera at z = -50 facing the origin, picture B as a backdrop behind
 * the tile plane, the active area of A cut into 2 x 2 unit tiles that fly out on their own tracks,
 * a ring of A around that area, and one light. FxConfettiGridOf sizes the grid, and
 * FxConfettiTiles turns the settings and the table into one record per tile. BuildTile then makes
 * each record a surface from the shared parts in TileParts. Every allocation uses nothrow new, so
 * any node handed on may be null.
 */
#include "effects/Confetti/CFxConfetti.h"

#include <cstring>
#include <new>

#include "effects/Confetti/CFxExplosionTrack.h"
#include "effects/Confetti/FxConfettiGrid.h"
#include "effects/Confetti/FxConfettiIds.h"
#include "effects/Confetti/FxConfettiRows.h"
#include "effects/shared/CFxBatchedSurface.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxSurfaceBatch.h"
#include "effects/shared/CFxTimedElement.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxVideoSource.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLight.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

// The camera's distance in front of the tile plane at z = 0, and also the backdrop's distance
// behind it.
constexpr float kEye = 50.0f;

using P = FxConfettiParams;

// Grey 0.4 ambient and white diffuse, shared by the backdrop, every tile's front and the ring;
// null if the allocation fails.
CFxMaterialColors* NewTileColours() {
    auto* colours = new (std::nothrow) CFxMaterialColors;
    if (colours) {
        colours->SetAmbient({0.4f, 0.4f, 0.4f, 1.0f});
        colours->SetDiffuse({1.0f, 1.0f, 1.0f, 1.0f});
    }
    return colours;
}

// The back of a spinning tile in the chosen colour, or none: its piece of A.
CFxMaterial* NewBackMaterial(const P& p) {
    if (!p.tiles_backside)
        return nullptr;
    auto* colours = new (std::nothrow) CFxMaterialColors;
    if (!colours)
        return nullptr;
    colours->SetAmbient({p.color[0], p.color[1], p.color[2], p.color[3]});
    colours->SetSpecular({1.0f, 1.0f, 1.0f, 1.0f});
    colours->SetPower(5.0f);
    return new (std::nothrow) CFxMaterial(colours);
}

// Built once per scene and shared by every tile: the frame-wide crop, the 2 x 2 size, the optional
// back, and C and R for placing each tile's window of A.
struct TileParts {
    CFxMaterialColors* colours;
    CFxTexture* source_a;
    CFxTexTransform* crop;
    CFxVec2Value* size;
    CFxMaterial* back;
    float cols_width, rows_height;
};

CFxBatchedSurface* BuildTile(const FxConfettiTile& tile, const TileParts& parts) {
    // Each tile shows its own window of A, with offset ((x - 1) / C + 0.5, (y - 1) / R + 0.5) and
    // scale 2 / C by 2 / R. With C = R = 24, tile (1, 1) gets offset (0.5, 0.5) and tile (-11,
    // -11) gets (0, 0), each window 1/12 of the picture across, applied inside the frame-wide
    // crop.
    auto* window = new (std::nothrow) CFxTexTransformTracks(
        new (std::nothrow) CFxConstVec2((tile.x - 1.0f) / parts.cols_width + 0.5f,
                                        (tile.y - 1.0f) / parts.rows_height + 0.5f),
        new (std::nothrow) CFxConstVec2(2.0f / parts.cols_width, 2.0f / parts.rows_height));
    if (window)
        window->SetInner(parts.crop);
    auto* front = new (std::nothrow) CFxMaterial(parts.colours, parts.source_a);
    if (front)
        front->SetTexTransform(window);
    auto* position = new (std::nothrow)
        CFxExplosionTrack(tile.start, {tile.x, tile.y, 0.0f}, {tile.velocity[0], tile.velocity[1], tile.velocity[2]});
    CFxVec3Value* rotation = nullptr;
    // A tile without spin gets a fixed zero rotation; otherwise it turns linearly from none at its
    // start to spin about x and z at time 1.
    if (tile.spin == 0.0f) {
        rotation = new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f);
    } else {
        const FxVec3Key keys[] = {{0.0f, 0.0f, 0.0f, tile.start}, {tile.spin, 0.0f, tile.spin, 1.0f}};
        rotation = new (std::nothrow) CFxVec3LinearTrack(2, keys);
    }
    auto* surface = new (std::nothrow) CFxBatchedSurface(parts.size, front, position, rotation);
    // parts.back is null when backside colouring is off or its allocation failed.
    if (surface)
        surface->SetBackMaterial(1, parts.back);
    return surface;
}

}  // namespace

FxSettingRows CFxConfetti::Rows() { return kFxConfettiRows; }

int CFxConfetti::GetInfo(FxEffectInfo* info) {
    FxFillCardEffectInfo(info, "Confetti");
    return 1;
}

std::uint32_t CFxConfetti::GetParamSize() { return sizeof(FxConfettiParams); }

// Zeroes the whole block before stamping the header and writing the rows' defaults, so no byte is
// left unset.
void CFxConfetti::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<FxConfettiParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxConfettiUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxConfetti::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // A null dialog only asks how many pages are declared.
    if (!dialog)
        return kPageCount;
    auto* page = new CFxPage(IDD_TRANS13_OPTIONS, IDS_TRANS13_OPTIONS_TITLE, view);
    dialog->AddPage(page);
    FxAddRowControls(page, dialog, Rows(), {"Granularity", "Shape of Explosion", "Spreading Delay", "No Rotation"});
    // The spin's controls count while the tiles spin; the colour also needs a colour back.
    FxElementRef<CFxCondition> spinning(new CFxByteCondition(ZN_OFFSET(P, no_rotation), 1, FX_COND_NE));
    // One spinning condition, the no_rotation byte not equal to 1, governs both controls and is
    // also chained after the colour's own condition.
    for (const char* key : {"Rotation Speedup", "Tiles Backside"}) {
        CFxParamControl* control = FxMakeRowControl(Rows(), key, dialog);
        control->SetCondition(spinning.Get());
        page->AddControl(control);
    }
    CFxParamControl* colour = FxMakeRowControl(Rows(), "Choose Color...", dialog);
    auto* coloured = new CFxByteCondition(ZN_OFFSET(P, tiles_backside), 0, FX_COND_NE);
    coloured->SetNext(spinning.Get());
    colour->SetCondition(coloured);
    page->AddControl(colour);
    return kPageCount;
}

int CFxConfetti::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    const auto p = FxGuardedCopy<FxConfettiParams>(params, Rows());
    SetAntialiasCaps(2);
    // This must come before FxConfettiTiles, which reads and advances the counter from wherever it
    // stands.
    m_table.SetCounter(0);
    const FxConfettiGrid grid = FxConfettiGridOf(*format, p);
    const FxVec2 frame{grid.frame_w, grid.frame_h};

    SetView(new (std::nothrow) CFxCameraNode(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, -kEye),
                                             new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetAmbient(new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f, 1.0f));
    SetProjection(new (std::nothrow) CFxProjection(frame.x, frame.y, kEye, 1.0f, 110.0f));
    auto* scene = new (std::nothrow) CFxGroupNode;
    SetScene(scene);
    // The group is handed over before the check; Reserve(4) holds exactly the four children added
    // at the end.
    if (!scene || !scene->Reserve(4))
        return 1;

    CFxMaterialColors* colours = NewTileColours();
    // A is sampled linearly for the tiles and the ring; B is point-sampled for the backdrop and
    // the ring.
    CFxVideoTexture* source_a = FxNewVideoSource(this, *format, 0, FxSourceFilter::kLinear);
    CFxVideoTexture* source_b = FxNewVideoSource(this, *format, 1, FxSourceFilter::kPoint);

    // B: twice as far as the tiles and twice as large, it fills the frame.
    auto* backdrop = new (std::nothrow)
        CFxGridSurface(new (std::nothrow) CFxConstVec2(frame.x, frame.y), new (std::nothrow) CFxMaterial(colours, source_b),
                       new (std::nothrow) CFxConstVec3(0.0f, 0.0f, kEye), nullptr, new (std::nothrow) CFxConstFloat(2.0f));
    if (backdrop)
        backdrop->ClearBackMaterial(0);

    const FxViewUnits units = FxFrameViewUnits(*format);
    const FxPixelRect whole{0, 0, format->width, format->height};
    const TileParts parts{colours,
                          source_a,
                          new (std::nothrow) CFxTexTransformCrop(whole, units.pixels),
                          new (std::nothrow) CFxConstVec2(2.0f, 2.0f),
                          NewBackMaterial(p),
                          grid.cols_width,
                          grid.rows_height};
    // One record per tile, in the order the table was read, e.g. 144 tiles for C = R = 24.
    const std::vector<FxConfettiTile> tiles = FxConfettiTiles(grid, p, format->duration, m_table);
    // The tiles share their materials' states: drawn in batches.
    auto* group = new (std::nothrow) CFxSurfaceBatch;
    if (group) {
        // The batch sits at the active area's centre, so tile coordinates taken from the grid's
        // centre land on it.
        group->SetPosition(new (std::nothrow) CFxConstVec3(grid.cx, grid.cy, 0.0f));
        if (group->ReserveSurfaces(static_cast<int>(tiles.size()) + 1))
            for (const FxConfettiTile& tile : tiles)
                group->AddSurface(BuildTile(tile, parts));
    }
    // The batch runs on the time curve's warped time, the t' in which each tile's start, flight
    // and rotation keys are given.
    auto* flight = new (std::nothrow)
        CFxTimedElement(nullptr, nullptr, nullptr, nullptr, group, new (std::nothrow) CFxConfettiTimeCurve);

    // A outside the active area: shrinks away in the first fifth, grows back in the last.
    const FxFloatKey face[] = {{0.0f, 0.0f}, {1.0f, 0.5f}};
    auto* ring_material = new (std::nothrow) CFxTwoSidedMaterial(new (std::nothrow) CFxFloatLinearTrack(2, face),
                                                                 colours, source_a, source_b, nullptr, nullptr);
    const float c = grid.cols_width, r = grid.rows_height;
    // Four keys each for size and position: the active area's C x R at its centre at times 0 and
    // 1, and the whole frame at the origin from 0.2 to 0.8.
    CFxQuadGridSurface* ring = FxBuildRing(
        frame, {{c, r, 0.0f}, {frame.x, frame.y, 0.2f}, {frame.x, frame.y, 0.8f}, {c, r, 1.0f}},
        {{grid.cx, grid.cy, 0.0f}, {0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, 0.8f}, {grid.cx, grid.cy, 1.0f}}, ring_material);
    if (ring)
        ring->ClearBackMaterial(0);

    auto* light = new (std::nothrow) CFxLight(FX_LIGHT_DIRECTIONAL, new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f, 1.0f));
    auto* light_node = new (std::nothrow)
        CFxLightNode(nullptr, new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f), nullptr, light);
    scene->AddChildren({backdrop, flight, ring, light_node});
    return 1;
}
