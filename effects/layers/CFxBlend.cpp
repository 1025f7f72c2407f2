/*
 * Builds Blend's scene. Picture B is a large backdrop far behind. A border quad draws A around its
 * active area and closes in. Two or four copies of one cropped A layer each fly along a curve to a
 * target from FxBlendCopies, all scale by FxBlendScale, turn together and fade. The settings rows
 * drive both the dialog pages and the copy of the settings that BuildScene reads.
 */
#include "effects/layers/CFxBlend.h"

#include <cstring>
#include <new>

#include "effects/layers/FxLayersBuild.h"
#include "effects/layers/FxLayersIds.h"
#include "effects/layers/FxLayersRows.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxSineEase2.h"
#include "effects/shared/CFxTimedElement.h"
#include "effects/shared/CFxVectorSum.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxVideoSource.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxQuadGridSurface.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

// Depth of the backdrop, far behind the copies, which lie between depths 0 and 30.
constexpr float kBackgroundDepthCFxBlend = 500.0f;

// Allocation may fail; a null material is returned as is, and the transform is attached only when
// the material exists.
CFxMaterial* NewMaterial(CFxMaterialColors* colours, CFxTexture* texture, CFxTexTransform* transform = nullptr) {
    auto* material = new (std::nothrow) CFxMaterial(colours, texture);
    if (material && transform)
        material->SetTexTransform(transform);
    return material;
}

// From the centre of the active area halfway to its target at 0.5, to the target at 1.
CFxVec3Value* NewCopyPath(const FxVec2& centre, const FxBlendCopy& copy) {
    // The keys sit at times 0, 0.5 and 1; the middle key is half the target itself, not the
    // midpoint from the centre, so target (200, 100) passes (100, 50).
    const FxVec3SplineKey keys[] = {{centre.x, centre.y, copy.depth, 0.0f, 0.0f, 1.0f},
                                    {copy.x / 2.0f, copy.y / 2.0f, copy.depth, 0.5f, 0.0f, -1.0f},
                                    {copy.x, copy.y, copy.depth, 1.0f, 0.0f, 1.0f}};
    return new (std::nothrow) CFxBezierTrack3(3, keys);
}

}  // namespace

float FxBlendScale(float zoom) { return zoom > 0.0f ? (zoom + 20.0f) * 0.05f : (zoom + 100.0f) * 0.01f; }

std::vector<FxBlendCopy> FxBlendCopies(const FxBlendParams& p, const FxViewUnits& units) {
    const FxVec2 s = units.active, c = units.centre;
    float x, y;
    // Zooming in puts the targets at the centre plus the travel percent of the active size: width
    // 640, movement_x 50 and centre 0 give x = 320.
    if (p.zoom > 0.0f) {
        x = c.x + s.x * p.movement_x * 0.01f;
        y = c.y + s.y * p.movement_y * 0.01f;
    } else {
        // Zooming out weights the travel by the mean of the start and end sizes: scale 0.5, width
        // 640 and movement_x 50 give x = 1.5 x 640 x 50 x 0.005 = 240 plus the centre.
        const float scale = FxBlendScale(p.zoom);
        x = (scale + 1.0f) * s.x * p.movement_x * 0.005f + c.x;
        y = (scale + 1.0f) * s.y * p.movement_y * 0.005f + c.y;
    }
    // g zeroes the cross component when movement is 0, so the copies head to the sides along one
    // axis; with 1 both components are kept and they head to the corners.
    const float g = p.movement != 0 ? 1.0f : 0.0f;
    // With both travels set there are four copies at depths 30, 20, 10 and 0, for example (0, -y),
    // (x, 0), (-x, 0) and (0, y) toward the sides.
    if (p.movement_x != 0.0f && p.movement_y != 0.0f)
        return {{-g * x, -y, 30.0f}, {x, -g * y, 20.0f}, {-x, g * y, 10.0f}, {g * x, y, 0.0f}};
    // Only X travel gives two copies; y then holds only the centre's offset.
    if (p.movement_x != 0.0f)
        return {{x, -g * y, 10.0f}, {-x, g * y, 0.0f}};
    // Otherwise there are two copies parting along y; with no travel at all the targets come from
    // the centre alone.
    return {{-g * x, -y, 10.0f}, {g * x, y, 0.0f}};
}

FxSettingRows CFxBlend::Rows() { return kFxBlendRows; }

int CFxBlend::GetInfo(FxEffectInfo* info) {
    FxFillCardEffectInfo(info, "Blend");
    return 1;
}

std::uint32_t CFxBlend::GetParamSize() { return sizeof(FxBlendParams); }

// Zeroes the whole record, stamps its size and the 36 used bytes (everything before reserved),
// then lets the rows write each default.
void CFxBlend::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<FxBlendParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxLayersUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxBlend::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // A null dialog only asks for the page count.
    if (!dialog)
        return kPageCount;
    auto* page = new CFxPage(IDD_LAYERS_OPTIONS, IDS_LAYERS_OPTIONS_TITLE, view);
    dialog->AddPage(page);
    FxAddRowControls(page, dialog, Rows(), {"2D Movement", "Movement X", "Movement Y", "Zoom"});
    FxAddLayersAdvancedPage(dialog, view, Rows());
    return kPageCount;
}

int CFxBlend::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // Everything below reads this copy made through the rows, never params itself.
    const auto p = FxGuardedCopy<FxBlendParams>(params, Rows());
    const FxViewUnits units = FxFrameViewUnits(*format);
    const FxVec2 v = units.view, s = units.active, c = units.centre;
    FxSetLayersView(this, v);
    auto* scene = new (std::nothrow) CFxGroupNode;
    // The scene is handed to the driver before the null check, so a failed allocation leaves the
    // driver with a null scene, and 1 is still returned.
    SetScene(scene);
    if (!scene || !scene->Reserve(4))
        return 1;

    // Input 0 (A) is sampled linearly for the scaled layer and the border; input 1 (B) uses point
    // sampling for the backdrop.
    CFxVideoTexture* source_a = FxNewVideoSource(this, *format, 0, FxSourceFilter::kLinear);
    CFxVideoTexture* source_b = FxNewVideoSource(this, *format, 1, FxSourceFilter::kPoint);
    const FxPixelRect frame{0, 0, format->width, format->height};
    // The crop maps the layer's texture onto A's active pixels within the full frame.
    auto* crop = new (std::nothrow) CFxTexTransformCrop(frame, units.pixels);
    FxColorInputs inputs;
    inputs.ambient = new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f);
    auto* colours = new (std::nothrow) CFxVectorSum(FxColorCombine::kSeparate, inputs);

    // With the camera at z -1000, a plane at depth 500 is 1500 away, so 1.5 x V covers the same
    // angle that V covers at depth 0.
    auto* background = new (std::nothrow)
        CFxGridSurface(new (std::nothrow) CFxConstVec2(1.5f * v.x, 1.5f * v.y), NewMaterial(colours, source_b),
                       new (std::nothrow) CFxConstVec3(0.0f, 0.0f, kBackgroundDepthCFxBlend));
    if (background)
        background->ClearBackMaterial(0);

    // A outside its active area closes during the first fifth.
    auto* window_size = new (std::nothrow) CFxSineEase2(v.x - s.x, v.y - s.y, 0.2f, 1.0f);
    if (window_size)
        window_size->SetStart(s);
    auto* window_centre = new (std::nothrow) CFxSineEase2(-c.x, -c.y, 0.2f, 1.0f);
    if (window_centre)
        window_centre->SetStart(c);
    // The border spans V and draws A around a window whose size and centre follow the two eases,
    // starting from S and C.
    auto* border = new (std::nothrow) CFxQuadGridSurface(new (std::nothrow) CFxConstVec2(v.x, v.y), window_size,
                                                         window_centre, NewMaterial(colours, source_a));
    if (border)
        border->ClearBackMaterial(0);

    // One layer, drawn by every copy.
    auto* layer = new (std::nothrow) CFxGridSurface(new (std::nothrow) CFxConstVec2(s.x, s.y),
                                                    NewMaterial(colours, source_a, crop), nullptr, nullptr, nullptr,
                                                    new (std::nothrow) FxFadeCurve(p.fade_delay / 120.0f));
    if (layer)
        layer->ClearBackMaterial(0);
    // Every copy shares one scale track from 1 at t 0 to FxBlendScale(zoom) at t 1; zoom 100 ends
    // at 6.
    const FxFloatKey scale_keys[] = {{1.0f, 0.0f}, {FxBlendScale(p.zoom), 1.0f}};
    auto* scale = new (std::nothrow) CFxFloatLinearTrack(2, scale_keys);
    auto* copies = new (std::nothrow) CFxGroupNode;
    // If the reserve fails, no copy and no turn is added, but the empty group still joins the
    // scene.
    if (copies && copies->Reserve(4)) {
        for (const FxBlendCopy& target : FxBlendCopies(p, units)) {
            // Each copy is a group holding the same layer, so the layer is drawn once per target
            // with that copy's scale and path.
            auto* copy = new (std::nothrow) CFxGroupNode({layer});
            if (copy) {
                copy->SetScale(scale);
                copy->SetPosition(NewCopyPath(c, target));
            }
            copies->AddChild(copy);
        }
        // The turn sits on the outer group, so all copies rotate together about the view axis.
        copies->SetRotation(FxNewLayersTurn(p.rotations, p.rotation_delay, p.rotation_direction != 0));
    }
    scene->AddChildren({background, border, copies});
    return 1;
}
