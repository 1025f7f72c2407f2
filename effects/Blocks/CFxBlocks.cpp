#include "effects/Blocks/CFxBlocks.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "effects/Blocks/CFxBlockPieces.h"
#include "effects/Blocks/CFxChoiceList.h"
#include "effects/Blocks/FxBlocksIds.h"
#include "effects/Blocks/FxBlocksPlan.h"
#include "effects/Blocks/FxBlocksRows.h"
#include "effects/shared/CFxBoxFaces.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxVideoSource.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxImageTexture.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxCondition.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using P = FxBlocksParams;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kEye = 1500.0f;
constexpr float kNear = 100.0f;
// Just behind the backdrop, which lies at 2250 from the eye: at the plane itself it is clipped.
constexpr float kFar = 2260.0f;
constexpr float kBackdropDepth = 750.0f;
constexpr float kWallGap = 0.005f;
constexpr float kShowAbove = 1.05f;  // cells above the top a shown box's centre may lie
constexpr float kLeastShown = 0.2f;  // share of a cut box below which it gets no walls
constexpr float kWallPower = 120.0f;

// The shared parts every piece is made of. Every face of every piece is one of `faces`,
// drawn together: the faces of B (material b) and the walls (material walls, -1: none).
struct BlocksParts {
    CFxBoxFaces* faces;
    int b;
    bool slabs;  // pieces with a thickness, pushed into the picture when they land
    int walls;   // of the slabs
    FxBlocksCells cells;
    float depth;  // slab thickness
    float k0;     // push-down time (FxBlocksPushDown)
};

CFxParamControl* RowIf(const char* key, CFxPageBase* owner, CFxCondition* condition) {
    CFxParamControl* control = FxMakeRowControl(CFxBlocks::Rows(), key, owner);
    control->SetCondition(condition);
    return control;
}

CFxPage* ConfigPage(CFxMainDialog* dialog, FxSettingsView* view, CFxCondition* flying) {
    auto* page = new CFxPage(IDD_TRANS22_CONFIG, IDS_TRANS22_CONFIG_TITLE, view);
    page->AddControl(FxMakeRowControl(CFxBlocks::Rows(), "GridSize", dialog));
    page->AddControl(RowIf("FallingHeight", dialog, flying));
    FxAddRowControls(page, dialog, CFxBlocks::Rows(), {"BlockOffset", "PushDownSpeed"});
    return page;
}

CFxPage* SourcePage(CFxMainDialog* dialog, FxSettingsView* view, CFxCondition* flying) {
    auto* page = new CFxPage(IDD_TRANS22_SOURCE, IDS_TRANS22_SOURCE_TITLE, view);
    page->AddControl(FxMakeRowControl(CFxBlocks::Rows(), "SoureID", dialog));
    auto* order = new CFxChoiceList("OrderID", dialog, IDC_TRANS22_ORDER, ZN_OFFSET(P, order));
    order->LoadItems(IDS_TRANS22_ORDER_ITEMS);
    order->SetCondition(flying);
    page->AddControl(order);
    return page;
}

CFxPage* EdgePage(CFxMainDialog* dialog, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS22_EDGE, IDS_TRANS22_EDGE_TITLE, view);
    FxElementRef<CFxCondition> edges(new CFxByteCondition(ZN_OFFSET(P, edge_controls), 1, FX_COND_EQ));
    auto* file = new CFxFileControl("EdgeBMP", dialog, IDC_TRANS22_EDGE_BMP_BROWSE, IDS_TRANS22_EDGE_BMP_TITLE,
                                    IDS_TRANS22_PICTURE_FILTER, "BMP", ZN_OFFSET(P, edge_bmp), sizeof(P::edge_bmp),
                                    nullptr);
    file->SetPathId(IDC_TRANS22_EDGE_BMP_PATH);
    file->SetCondition(edges.Get());
    page->AddControl(file);
    page->AddControl(RowIf("EdgeBMPEnable", dialog, edges.Get()));
    page->AddControl(RowIf("EdgeHeight", dialog, edges.Get()));
    // The colour counts while the walls show no bitmap.
    auto* colour_walls = new CFxByteCondition(ZN_OFFSET(P, edge_bmp_enable), 1, FX_COND_NE);
    colour_walls->SetNext(edges.Get());
    page->AddControl(RowIf("EdgeColor", dialog, colour_walls));
    return page;
}

CFxMaterialColors* NewPieceColours() {
    auto* colours = new (std::nothrow) CFxMaterialColors;
    if (colours) {
        colours->SetAmbient({1.0f, 1.0f, 1.0f, 1.0f});
        colours->SetEmissive({1.0f, 1.0f, 1.0f, 1.0f});
    }
    return colours;
}

// The walls' bitmap, or null when there is none or it cannot be loaded.
CFxImageTexture* LoadEdgeBitmap(const P& p) {
    if (!p.edge_bmp_enable || !p.edge_bmp[0])
        return nullptr;
    char path[sizeof(P::edge_bmp)];
    std::memcpy(path, p.edge_bmp, sizeof path);
    path[sizeof path - 1] = 0;
    std::replace(path, path + sizeof path, '\\', '/');
    auto* image = new (std::nothrow) CFxImageTexture;
    if (image && !image->Load(path, 0)) {
        delete image;  // not referenced yet
        return nullptr;
    }
    return image;
}

// One material for all walls: the bitmap when it loads, else the colour. Both take the
// highlight's power 120: without one a white highlight would cover every lit wall.
CFxMaterial* NewWallMaterial(const P& p) {
    auto* colours = new (std::nothrow) CFxMaterialColors;
    if (!colours)
        return nullptr;
    if (CFxImageTexture* image = LoadEdgeBitmap(p)) {
        image->SetLinear(1);
        colours->SetAmbient({1.0f, 1.0f, 1.0f, 1.0f});
        colours->SetDiffuse({1.0f, 1.0f, 1.0f, 1.0f});
        colours->SetSpecular({1.0f, 1.0f, 1.0f, 1.0f});
        colours->SetPower(kWallPower);
        return new (std::nothrow) CFxMaterial(colours, image);
    }
    const float* c = p.edge_color;
    colours->SetAmbient({c[0], c[1], c[2], c[3]});
    colours->SetDiffuse({c[0], c[1], c[2], c[3]});
    colours->SetSpecular({c[0], c[1], c[2], 1.0f});
    colours->SetPower(kWallPower);
    return new (std::nothrow) CFxMaterial(colours);
}

CFxGridSurface* Plane(float width, float height, FxVec3 at, FxVec3 turn, CFxMaterial* material) {
    auto* plane = new (std::nothrow) CFxGridSurface(
        new (std::nothrow) CFxConstVec2(width, height), material, new (std::nothrow) CFxConstVec3(at.x, at.y, at.z),
        new (std::nothrow) CFxConstVec3(turn.x, turn.y, turn.z));
    if (plane)
        plane->ClearBackMaterial(0);
    return plane;
}

// The walls of a face of size (a, h) centred at (x, y), behind it. A wall whose outer side
// faces away from the eye (on the axis through the frame's centre) at both ends of the
// piece's flight never shows: the face in front hides it. `ends` are the piece's start and
// resting place.
void AddWalls(int box, float a, float h, float x, float y, const FxVec2 (&ends)[2], const BlocksParts& parts) {
    const float d = parts.depth, z = d / 2.0f + kWallGap;
    const auto seen = [&](float at, bool x_axis, float outward) {
        for (const FxVec2& end : ends)
            if (outward * ((x_axis ? end.x : end.y) + at) < 0.0f)
                return true;
        return false;
    };
    const FxVec3 left{0.0f, kPi / 2.0f, 0.0f}, right{0.0f, -kPi / 2.0f, 0.0f};
    const FxVec3 top{kPi / 2.0f, 0.0f, 0.0f}, bottom{-kPi / 2.0f, 0.0f, 0.0f};
    if (seen(x - a / 2.0f, true, -1.0f))
        parts.faces->AddFace(box, {x - a / 2.0f, y, z}, &left, {d, h}, parts.walls);
    if (seen(x + a / 2.0f, true, 1.0f))
        parts.faces->AddFace(box, {x + a / 2.0f, y, z}, &right, {d, h}, parts.walls);
    if (seen(y + h / 2.0f, false, 1.0f))
        parts.faces->AddFace(box, {x, y + h / 2.0f, z}, &top, {a, d}, parts.walls);
    if (seen(y - h / 2.0f, false, -1.0f))
        parts.faces->AddFace(box, {x, y - h / 2.0f, z}, &bottom, {a, d}, parts.walls);
}

// Box A or B of a piece: its face showing its cells of B, and its walls. A box reaching
// over the top of the grid shows only its part inside; one that lies above shows nothing.
void AddBox(int node, const FxBlockPiece& piece, const FxBlockBox& box, const FxVec2 (&ends)[2],
            const BlocksParts& parts) {
    const FxBlocksCells& c = parts.cells;
    const float bw = box.width * c.cell_w, bh = box.height * c.cell_h;
    const float x = box.cx * c.cell_w, y = box.cy * c.cell_h;
    const float top = piece.final.y + y + bh / 2.0f, grid_top = c.active.y / 2.0f;
    float shown = 1.0f;
    if (top > grid_top) {
        float f = (top - grid_top) / bh;
        if (f > 1.0f)
            f -= 1.0f;
        shown = 1.0f - f;
        if (piece.final.y + y >= grid_top + kShowAbove * c.cell_h || shown <= 0.0f)
            return;
    }
    const float u = (static_cast<float>(piece.x) + box.cx - box.width / 2.0f + 0.5f) * c.tex_cell.x + c.tex_origin.x;
    const float v = (static_cast<float>(piece.y) + box.cy - box.height / 2.0f + 0.5f) * c.tex_cell.y + c.tex_origin.y;
    auto* window = new (std::nothrow)
        FxQuadUvWindow(new (std::nothrow) CFxConstVec2(u, v),
                       new (std::nothrow) CFxConstVec2(box.width * c.tex_cell.x, box.height * c.tex_cell.y * shown));
    const float h = shown * bh, cy = y - bh / 2.0f + h / 2.0f;
    parts.faces->AddFace(node, {x, cy, 0.0f}, nullptr, {bw, h}, parts.b, window);
    if (parts.slabs && parts.walls >= 0 && shown > kLeastShown)
        AddWalls(node, bw, h, x, cy, ends, parts);
}

// The piece: its boxes, its flight and, for pieces that appear, its visibility.
void AddPiece(const FxBlockPiece& piece, const P& p, const BlocksParts& parts) {
    const FxBlockShape& shape = CFxBlockPieces::Shape(piece.type, piece.rotation);
    const FxVec2 c = parts.cells.centre;
    const FxVec3 s{piece.start.x + c.x, piece.start.y + c.y, piece.start.z};
    const FxVec3 f{piece.final.x + c.x, piece.final.y + c.y, 0.0f};
    const FxVec2 ends[2] = {{s.x, s.y}, {f.x, f.y}};
    float arrival = piece.arrival;
    CFxVec3Value* flight = nullptr;
    if (parts.slabs) {
        const float k0 = parts.k0, k = k0 / (1.0f + k0);
        arrival = (arrival + k0) / (1.0f + k0);
        flight = new (std::nothrow) CFxVec3LinearTrack({{s.x, s.y, s.z, 0.0f},
                                                        {f.x, f.y, -parts.depth, arrival - k},
                                                        {f.x, f.y, f.z, arrival},
                                                        {f.x, f.y, f.z, 1.0f}});
    } else {
        flight = new (std::nothrow)
            CFxVec3LinearTrack({{s.x, s.y, s.z, 0.0f}, {f.x, f.y, f.z, arrival}, {f.x, f.y, f.z, 1.0f}});
    }
    CFxFloatValue* scale = nullptr;
    if (p.source == FX_BLOCKS_APPEAR) {
        // The first piece of flat pieces would arrive at 0: it still waits for the first frame.
        const float shown = std::max(arrival, 1e-3f);
        scale = new (std::nothrow) CFxFloatStepTrack({{0.0f, 0.0f}, {1.0f, shown}});
    }
    const int node = parts.faces->AddBox(flight, nullptr, scale);
    if (node < 0)
        return;
    AddBox(node, piece, shape.a, ends, parts);
    if (shape.b.width != 0.0f)
        AddBox(node, piece, shape.b, ends, parts);
}

}  // namespace

FxSettingRows CFxBlocks::Rows() { return kFxBlocksRows; }

int CFxBlocks::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "Blocks", 1, 0, kFxCardInfoFlags);
    return 1;
}

std::uint32_t CFxBlocks::GetParamSize() { return sizeof(P); }

void CFxBlocks::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxBlocksUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxBlocks::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    // FallingHeight and the order count while the pieces fly.
    FxElementRef<CFxCondition> flying(new CFxByteCondition(ZN_OFFSET(P, source), FX_BLOCKS_FALL, FX_COND_NE));
    dialog->AddPage(ConfigPage(dialog, view, flying.Get()));
    dialog->AddPage(SourcePage(dialog, view, flying.Get()));
    dialog->AddPage(EdgePage(dialog, view));
    dialog->AddPage(new CFxLightPage(dialog, IDS_TRANS22_LIGHT_TITLE, view, ZN_OFFSET(P, light), 0));
    return kPageCount;
}

int CFxBlocks::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params)
        return 0;
    const P p = FxGuardedCopy<P>(params, Rows());
    const FxViewUnits units = FxFrameViewUnits(*format);
    const FxVec2 view = units.view;
    const FxBlocksGrid grid = FxBlocksGridOf(p.grid_size, FxDisplayAspect(*format));
    const FxBlocksCells cells = FxBlocksCellsOf(units, grid);
    const std::vector<FxBlockPiece> pieces = FxBlocksPieces(p, grid, cells, m_table);

    SetView(new (std::nothrow) CFxCameraNode(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, -kEye),
                                             new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetProjection(new (std::nothrow) CFxProjection(view.x, view.y, kEye, kNear, kFar));
    auto* scene = new (std::nothrow) CFxGroupNode;
    SetScene(scene);
    if (!scene || !scene->Reserve(4))
        return 1;
    scene->SetPosition(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->SetRotation(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f));

    CFxMaterialColors* colours = NewPieceColours();
    CFxTexture* source_a = FxNewVideoSource(this, *format, 0, FxSourceFilter::kLinear);
    CFxTexture* source_b = FxNewVideoSource(this, *format, 1, FxSourceFilter::kLinear);
    // B closes in over the margins in the second half.
    CFxQuadGridSurface* ring = FxBuildRing(units, {{0.5f, FxRingWindow::kClosed}, {1.0f, FxRingWindow::kOpen}},
                                           new (std::nothrow) CFxMaterial(colours, source_b));
    // A, half as far again behind the picture plane and as much larger: it fills the frame.
    CFxGridSurface* backdrop = Plane(1.5f * view.x, 1.5f * view.y, {0.0f, 0.0f, kBackdropDepth}, {0.0f, 0.0f, 0.0f},
                                     new (std::nothrow) CFxMaterial(colours, source_a));
    scene->AddChildren({ring, backdrop});

    const bool slabs = p.edge_height > 0.0f;
    // Every face of every piece in one node: a draw for the faces and one for the walls.
    auto* faces = new (std::nothrow) CFxBoxFaces;
    if (!faces)
        return 1;
    scene->AddChild(faces);
    CFxMaterial* walls = slabs ? NewWallMaterial(p) : nullptr;
    const BlocksParts parts{faces,
                            faces->AddMaterial(new (std::nothrow) CFxMaterial(colours, source_b)),
                            slabs,
                            walls ? faces->AddMaterial(walls) : -1,
                            cells,
                            p.edge_height * kFxBlocksDepthPerEdge,
                            FxBlocksPushDown(p.push_down_speed)};
    for (const FxBlockPiece& piece : pieces)
        AddPiece(piece, p, parts);
    FxBuildLights(this, &p.light, scene, kPi / 2.0f, kPi / 2.0f);
    return 1;
}
