/*
 * Drives the Page Peel transition: picture A lies on a mesh page that curls away along a chosen
 * direction to reveal B. The host first calls InitParams to fill a zeroed record from the rows. It
 * calls DeclareParams once with no dialog to learn the page count, then again to build the
 * options, shadow and back-side pages. BuildScene reads a guarded copy of the record, so the
 * host's bytes are left as they were. It derives the shadow offset, border ease, front and back
 * materials and curl settings, then adds the page, its ring and a backdrop to the frame's scene.
 */
#include "effects/PagePeel/CFxPagePeel.h"

#include <cmath>
#include <cstring>

#include "effects/PagePeel/FxPagePeelIds.h"
#include "effects/PagePeel/FxPagePeelParams.h"
#include "effects/PagePeel/FxPagePeelRows.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxOffsetMatrix.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxSharedTexture.h"
#include "effects/shared/CFxSineEase2.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/FxBuildSoftShadow.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxPageFrame.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxCondition.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

constexpr UINT kShadowTitle = 322;
constexpr std::uint32_t kShadowOptions = FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_OFFSET | FX_SHADOW_PAGE_BORDER_25;
constexpr WORD kBitmapFilter = 300;  // the common library's picture files
// The back-side select value meaning colour, in the order front video, back video, bitmap, colour.
constexpr std::uint8_t kBackColour = 3;
// Columns and rows of the page mesh; the tests read back 50 of each.
constexpr int kGrid = 50;
// Roll angles in whole turns; the tests read them back multiplied by 2π, 4 turns with Roll on and
// 0.45 without.
constexpr float kRollTurns = 4.0f;
constexpr float kCurlTurns = 0.45f;

using P = FxPagePeelParams;

// Builds the back-side page from the select radios, a file browser for the bitmap and a colour
// control.
void AddBackSidePage(CFxMainDialog* dialog, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS02_BACK_SIDE, IDS_TRANS02_BACK_SIDE_TITLE, view);
    FxAddRowControls(page, dialog, CFxPagePeel::Rows(), {"BacksideSelect"});
    // The browser writes the chosen path straight into back_side.bitmap, bounded by that field's
    // size, starting in the backgrounds folder.
    auto* file = new CFxFileControl("BkgSideBitmap", dialog, IDC_TRANS02_BITMAP_BROWSE, IDS_TRANS02_BITMAP_TITLE,
                                    kBitmapFilter, "BMP", ZN_OFFSET(P, back_side.bitmap),
                                    sizeof(FxBackSideParams::bitmap), "Artwork\\Backgrounds");
    file->SetPathId(IDC_TRANS02_BITMAP_PATH);
    page->AddControl(file);
    CFxParamControl* colour = FxMakeRowControl(CFxPagePeel::Rows(), "BkgSideColor", dialog);
    // Ties the colour control to the select byte equalling 3, the colour choice.
    colour->SetCondition(new CFxByteCondition(ZN_OFFSET(P, back_side.select), kBackColour));
    page->AddControl(colour);
    dialog->AddPage(page);
}

// The page's materials: a border layer while Border is not 0.
CFxSharedTextureNode* PageMaterial(CFxMaterialColors* colours, CFxTexture* texture, CFxTexTransform* transform,
                                   CFxVec2Value* border) {
    // A null border gives no border layer, and a null texture leaves the material with no texture
    // layer. Both cases are reached when Border is 0 or a back bitmap fails.
    auto* material = new CFxSharedTextureNode(colours, nullptr, border);
    if (texture)
        material->AddTexture(texture, transform);
    return material;
}

}  // namespace

FxSettingRows CFxPagePeel::Rows() { return kFxPagePeelRows; }

// Progress of the curl over t. Linear reaches 0.5 at t = 0.5. The accelerating Bezier's third key
// at t = 2.5 bends the curve so it is only about 0.3409 at t = 0.5, still ending at 1 when t = 1.
CFxFloatValue* FxPagePeelCurlTrack(bool accelerate) {
    if (accelerate) {
        const FxFloatSplineKey keys[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {2.5f, 1.1f, -1.0f, 0.0f}};
        return new CFxBezierTrack1(3, keys);
    }
    return new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 1.0f}});
}

// Radius 0 gives 0.05, 50 gives 0.125075 and 100 gives 0.2001502.
float FxPagePeelRadius(float radius) { return radius * 0.0015015015f + 0.05f; }

int CFxPagePeel::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "PagePeel", 3, 1,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxPagePeel::GetParamSize() { return sizeof(P); }

// The whole record is zeroed first, so the reserved bytes and the unused tail of the bitmap string
// stay 0. Then the header is stamped and the row defaults are written over it. The settings-flags
// argument is not used.
void CFxPagePeel::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(P);
    p->header.used = kFxPagePeelUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxPagePeel::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // Without a dialog only the count is reported. It must match the three pages added below.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS02_OPTIONS, IDS_TRANS02_OPTIONS_TITLE, view);
    FxAddRowControls(options, dialog, Rows(),
                     {"AcceleratePeel", "RollEnable", "Direction", "Radius", "LightEnable", "Border"});
    dialog->AddPage(options);
    dialog->AddPage(new CFxShadowPage(dialog, kShadowTitle, view, ZN_OFFSET(P, shadow), kShadowOptions));
    AddBackSidePage(dialog, view);
    return kPageCount;
}

int CFxPagePeel::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // Null inputs and records shorter than this plug-in's are refused with 0 before anything is
    // built.
    if (!format || !params || params->size < sizeof(P))
        return 0;
    const auto p = FxGuardedCopy<P>(params, Rows());
    SetAntialiasCaps(2);

    FxPageFrame frame;
    // With Light off the frame adds no light node, so the scene has one child fewer and the
    // ambient becomes full.
    FxBuildPageFrame(&frame, this, *format,
                     {.lighting = p.light ? FxPageLighting::kSwitchOn : FxPageLighting::kSwitchOff});
    const FxViewUnits& u = frame.units;

    // The shadow falls along the direction of travel, and the page travels that much further.
    const float r = (p.shadow.size + 10.0f) * 0.5f;
    const FxVec2 offset{r * std::cos(p.direction), r * std::sin(p.direction)};
    CFxSoftShadowProjector* shadow =
        FxBuildSoftShadow(p.shadow, new CFxOffsetMatrix({offset.x, offset.y, 1.0f}, 1.0f),
                          static_cast<int>(p.shadow.border * 0.04f), 1.0f);
    // When no projector is built (shadow disabled or not visible), the page does not travel the
    // extra distance.
    const FxVec2 travel = shadow ? offset : FxVec2{0.0f, 0.0f};

    // The border eases in over the first tenth and then holds.
    CFxSineEase2* border = nullptr;
    // Border 20 gives 480 × 20 × 0.001 = 9.6, reached by t = 0.1 from 0 at t = 0. Border 0 leaves
    // both materials without a border.
    if (const float b = 480.0f * p.border * 0.001f; b != 0.0f)
        border = new CFxSineEase2(b, b, 0.1f, 1.0f);

    CFxMaterialColors* front_colours = FxPageColours(kFxWhite);
    CFxMaterialColors* back_colours = FxPageBackColours(FxPageBackColour(p.back_side));
    CFxMaterial* front = PageMaterial(front_colours, frame.a.Get(), frame.Crop(), border);
    const FxPageBackTexture back_texture = FxPageBackSideRule(p.back_side, frame);
    // The same border ease is shared by the front and back materials. The back texture comes from
    // the select rule and may be null, for example when a bitmap fails to load.
    CFxMaterial* back = PageMaterial(back_colours, back_texture.texture, back_texture.transform, border);

    auto* page = new CFxBodyPageCurl(new CFxConstVec2(u.active.x, u.active.y), front,
                                     FxPagePeelCurlTrack(p.accelerate != 0), new CFxConstFloat(p.direction), nullptr);
    page->SetPosition(new CFxConstVec3(u.centre.x, u.centre.y, 0.0f));
    page->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    page->SetComplexity(kGrid, kGrid);
    page->SetProjector(shadow);
    page->SetBackMaterial(1, back);
    page->SetOffset(travel.x, travel.y);
    page->SetAdaptiveComplexity(true);
    page->SetRoll(FxPagePeelRadius(p.radius), p.roll ? kRollTurns : kCurlTurns);

    // The order matters: tests find the page third from the end, ahead of the ring and the
    // backdrop.
    frame.scene->AddChildren({page, FxBuildPageRing(frame, front_colours), FxBuildPageBackdrop(frame)});
    return 1;
}
