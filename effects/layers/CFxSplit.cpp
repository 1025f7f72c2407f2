/*
 * Builds Split's scene. Picture B is a flat backdrop. Picture A is cut into four quarter quads
 * that each slide toward a corner and shrink, all inside one group that turns and fades. When
 * anything moves, several timed copies reuse that group, each deeper and starting later; otherwise
 * it is drawn once. The free functions give the copy count, the start times and whether anything
 * moves, and the rows feed both the dialog and the guarded copy of the settings.
 */
#include "effects/layers/CFxSplit.h"

#include <cmath>
#include <cstring>
#include <new>

#include "effects/layers/FxLayersBuild.h"
#include "effects/layers/FxLayersIds.h"
#include "effects/layers/FxLayersRows.h"
#include "effects/shared/CFxTimedElement.h"
#include "effects/shared/CFxVectorSum.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxVideoSource.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

constexpr float kBackgroundDepthCFxSplit = 500.0f;
constexpr float kLayerStep = 10.0f;  // each later copy lies this much deeper

using P = FxSplitParams;

// The layer count is enabled while anything moves: X, Y or Zoom Out at least 1.
CFxCondition* NewMovesCondition() {
    // The three ranges are chained as alternatives, so meeting any one of them enables the
    // control.
    auto* x = new CFxRangeCondition(ZN_OFFSET(P, movement_x), 1.0f, 100.0f);
    x->SetAlternative(new CFxRangeCondition(ZN_OFFSET(P, movement_y), 1.0f, 100.0f))
        ->SetAlternative(new CFxRangeCondition(ZN_OFFSET(P, zoom_out), 1.0f, 100.0f));
    return x;
}

}  // namespace

// Truncates, so 2.9 layers give 2 copies.
int FxSplitLayerCount(const FxSplitParams& p) { return static_cast<int>(std::trunc(p.layers)); }

// Starts are spread over the first half of the effect: with 4 layers copy 3 starts at 0.375. A
// fractional count uses its raw value, so 2.5 gives steps of 0.2.
float FxSplitLayerStart(const FxSplitParams& p, int i) { return static_cast<float>(i) * (0.5f / p.layers); }

// Any nonzero travel or shrink counts, including values below 1 that the layer-count condition
// does not accept.
bool FxSplitMoves(const FxSplitParams& p) {
    return p.movement_x != 0.0f || p.movement_y != 0.0f || p.zoom_out != 0.0f;
}

FxSettingRows CFxSplit::Rows() { return kFxSplitRows; }

int CFxSplit::GetInfo(FxEffectInfo* info) {
    FxFillCardEffectInfo(info, "Split");
    return 1;
}

std::uint32_t CFxSplit::GetParamSize() { return sizeof(FxSplitParams); }

// Zeroes the record, stamps its size and the 36 used bytes, then writes each row's default.
void CFxSplit::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<FxSplitParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxLayersUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxSplit::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    auto* page = new CFxPage(IDD_LAYERS_OPTIONS, IDS_LAYERS_OPTIONS_TITLE, view);
    dialog->AddPage(page);
    // The layer count is only enabled under the moves condition, since without movement BuildScene
    // draws a single copy whatever the count.
    CFxParamControl* layers = FxMakeRowControl(Rows(), "Number of Layers", dialog);
    layers->SetCondition(NewMovesCondition());
    page->AddControl(layers);
    FxAddRowControls(page, dialog, Rows(), {"Movement X", "Movement Y", "Zoom Out"});
    FxAddLayersAdvancedPage(dialog, view, Rows());
    return kPageCount;
}

int CFxSplit::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // The direction counts by its low 16 bits.
    FxSplitParams p;
    // Masking before FxGuardSettings means the guard sees only the low half: 0x00010000 becomes 0,
    // a left turn.
    std::memcpy(&p, params, sizeof p);
    p.rotation_direction &= 0xFFFF;
    FxGuardSettings(Rows(), &p, sizeof p);

    const FxViewUnits units = FxFrameViewUnits(*format);
    const FxVec2 v = units.view;
    FxSetLayersView(this, v);
    auto* scene = new (std::nothrow) CFxGroupNode;
    SetScene(scene);
    // The scene is set before the null check; a failure returns 1 with nothing built.
    if (!scene || !scene->Reserve(2))
        return 1;

    CFxVideoTexture* source_a = FxNewVideoSource(this, *format, 0, FxSourceFilter::kLinear);
    CFxVideoTexture* source_b = FxNewVideoSource(this, *format, 1, FxSourceFilter::kPoint);
    // A starts as the whole frame and closes onto its active area during the first tenth.
    const FxFloatKey crop_keys[] = {{0.0f, 0.0f}, {1.0f, 0.1f}};
    const FxPixelRect frame{0, 0, format->width, format->height};
    auto* crop = new (std::nothrow)
        CFxTexTransformCrop(frame, units.pixels, new (std::nothrow) CFxFloatLinearTrack(2, crop_keys));
    // 0.008333334 is 1/120, so fade_delay 60 starts the fade at t 0.5.
    CFxFloatValue* fade = new (std::nothrow) FxFadeCurve(p.fade_delay * 0.008333334f);
    FxColorInputs inputs;
    inputs.ambient = new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f);
    auto* colours = new (std::nothrow) CFxVectorSum(FxColorCombine::kSeparate, inputs);

    // B far behind, one cell: lit by the ambient colour alone and with no edge ramp, a finer
    // grid would draw the same picture with thousands of triangles more.
    auto* background = new (std::nothrow) CFxGridSurface(
        new (std::nothrow) CFxConstVec2(v.x, v.y), new (std::nothrow) CFxMaterial(colours, source_b),
        new (std::nothrow) CFxConstVec3(0.0f, 0.0f, kBackgroundDepthCFxSplit), nullptr, new (std::nothrow) CFxConstFloat(1.5f));
    if (background) {
        background->ClearBackMaterial(0);
    }
    scene->AddChild(background);

    // The quarters, lower left, lower right, upper left, upper right; with travel 100 their
    // inner edges reach the frame's edges at t = 1 whatever the shrink.
    const float shrink = (100.0f - p.zoom_out) * 0.01f;
    const FxFloatKey scale_keys[] = {{1.0f, 0.0f}, {shrink, 1.0f}};
    auto* scale = new (std::nothrow) CFxFloatLinearTrack(2, scale_keys);
    // Shrink 0.6, view width 800 and movement_x 100 give tx = 1.6 x 800 x 0.25 = 320; the centre
    // ends at 200 + 320 = 520 and the inner edge at 520 - 120 = 400, half the frame.
    const float tx = (shrink + 1.0f) * v.x * p.movement_x * 0.0025f;
    const float ty = (shrink + 1.0f) * v.y * p.movement_y * 0.0025f;
    // Each quarter's centre starts a quarter of the view from the origin, so at t 0 the four tile
    // the frame.
    const float qx = v.x * 0.25f, qy = v.y * 0.25f;
    auto* quarters = new (std::nothrow) CFxGroupNode;
    if (quarters && quarters->Reserve(4)) {
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 2; ++col) {
                // col 0 takes the left side and row 0 the lower one.
                const float sx = col ? 1.0f : -1.0f, sy = row ? 1.0f : -1.0f;
                // The window picks the matching half-by-half cell of A at (0.5 x col, 0.5 x row),
                // applied over the shared crop.
                auto* window = new (std::nothrow) CFxTexTransformTracks(
                    new (std::nothrow) CFxConstVec2(0.5f * col, 0.5f * row), new (std::nothrow) CFxConstVec2(0.5f, 0.5f));
                // Each quarter has its own material and window but shares the colours, the source
                // and the crop.
                auto* material = new (std::nothrow) CFxMaterial(colours, source_a);
                if (window)
                    window->SetInner(crop);
                if (material)
                    material->SetTexTransform(window);
                // Keys hold x, y, depth and time: the quarter moves from its tile place at t 0 to
                // that place plus the travel at t 1.
                const FxVec3Key path[] = {{sx * qx, sy * qy, 0.0f, 0.0f}, {sx * (qx + tx), sy * (qy + ty), 0.0f, 1.0f}};
                auto* quarter = new (std::nothrow)
                    CFxGridSurface(new (std::nothrow) CFxConstVec2(v.x * 0.5f, v.y * 0.5f), material,
                                   new (std::nothrow) CFxVec3LinearTrack(2, path), nullptr, scale);
                if (quarter)
                    quarter->ClearBackMaterial(0);
                quarters->AddChild(quarter);
            }
        }
    }

    const int n = FxSplitLayerCount(p);
    CFxVec3Value* turn = FxNewLayersTurn(p.rotations, p.rotation_delay, p.rotation_direction != 0);
    auto* layers = new (std::nothrow) CFxGroupNode;
    if (layers && layers->Reserve(n)) {
        // Without movement the copies would cover one another exactly, so the quarters are drawn
        // once, with the turn and the fade on the group itself.
        if (!FxSplitMoves(p)) {
            layers->SetRotation(turn);
            layers->SetOpacity(fade);
            layers->AddChild(quarters);
        } else {
            // Drawn from the deepest, latest copy to copy 0 on the effect's own clock.
            for (int i = n - 1; i >= 0; --i) {
                // Copy i's clock stays at 0 until its start and then runs to 1 at t 1; with 4
                // layers copy 2 starts at 0.25.
                const FxFloatKey clock[] = {{0.0f, 0.0f}, {0.0f, FxSplitLayerStart(p, i)}, {1.0f, 1.0f}};
                // Every copy shares the turn, the fade and the same quarters group; only its depth
                // (10 x i) and its clock differ.
                layers->AddChild(new (std::nothrow) CFxTimedElement(
                    new (std::nothrow) CFxConstVec3(0.0f, 0.0f, kLayerStep * i), turn, nullptr, fade, quarters,
                    new (std::nothrow) CFxFloatLinearTrack(3, clock)));
            }
        }
    }
    // If the reserve failed, the empty group is still added and only B shows.
    scene->AddChild(layers);
    return 1;
}
