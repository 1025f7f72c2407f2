/*
 * Settings side of the Rotating Shapes driver: the info record, the parameter block's size and
 * defaults, and the dialog pages. The options page holds the two orientations, the shape list from
 * the shape library and the turn controls. Frame B's orientation, and every turn control except
 * RotateASlider, is enabled only for shapes whose id sets the matching bit. DeclareParams without
 * a dialog only reports the page count.
 */
#include "effects/RotatingShapes/CFxRotatingShapes.h"

#include <cstring>

#include "effects/RotatingShapes/CFxMaskCondition.h"
#include "effects/RotatingShapes/CFxObjectCombo.h"
#include "effects/RotatingShapes/FxRotatingShapesParams.h"
#include "effects/RotatingShapes/FxRotatingShapesRows.h"
#include "effects/RotatingShapes/FxShapeLibrary.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxTiltPage.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"
#include "ui/CFxRadioGroup.h"

namespace {

using ParamsCFxRotatingShapes = FxRotatingShapesParams;

constexpr UINT kLightTitle = 321, kShadowTitle = 322, kTiltTitle = 323;
// The byte of the shape id that holds bits 8 to 15 of its number.
constexpr std::uint32_t kShapeBitsByte = ZN_OFFSET(ParamsCFxRotatingShapes, shape_id) + 1;
// The flags are shifted down by 8 to line up with that byte, so a flag at bit 8 tests bit 0 of it.
constexpr std::uint8_t kOwnTurnsBit = kFxShapeOwnTurns >> 8;
constexpr std::uint8_t kOwnOrientationBit = kFxShapeOwnOrientation >> 8;

CFxRadioGroup* Orientation(const char* key, CFxPageBase* owner, WORD first, std::uint32_t offset) {
    auto* radios = new CFxRadioGroup(key, owner, first, offset);
    // The group covers four radio buttons, from first to first + 3.
    radios->Init(first, static_cast<WORD>(first + 3), IDI_TRANS16_ORIENTATION);
    return radios;
}

// Enabled only for shapes whose id has the bit.
CFxParamControl* Conditioned(CFxParamControl* control, std::uint8_t bit) {
    // Value and mask are the same bit, so the condition holds whenever that bit is set, whatever
    // the byte's other bits are.
    control->SetCondition(new CFxMaskCondition(kShapeBitsByte, bit, bit));
    return control;
}

CFxPage* OptionsPage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS16_OPTIONS, IDS_TRANS16_OPTIONS_TITLE, view);
    const FxSettingRows rows = CFxRotatingShapes::Rows();
    // Frame A's orientation is always enabled; frame B's depends on the shape.
    page->AddControl(Orientation("FrameAOrientation", owner, IDC_TRANS16_FRAME_A, ZN_OFFSET(ParamsCFxRotatingShapes, frame_a_orientation)));
    page->AddControl(Conditioned(
        Orientation("FrameBOrientation", owner, IDC_TRANS16_FRAME_B, ZN_OFFSET(ParamsCFxRotatingShapes, frame_b_orientation)),
        kOwnOrientationBit));
    auto* shapes = new CFxObjectCombo("ShapeID", owner, IDC_TRANS16_SHAPE, ZN_OFFSET(ParamsCFxRotatingShapes, shape_id));
    // Only library items whose ids match the shape type under its mask are listed.
    shapes->SetLibrary(kFxShapeLibraryPath, kFxShapeTypeValue, kFxShapeTypeMask);
    page->AddControl(shapes);
    page->AddControl(FxMakeRowControl(rows, "RotateASlider", owner));
    page->AddControl(Conditioned(FxMakeRowControl(rows, "RotateBSlider", owner), kOwnTurnsBit));
    page->AddControl(Conditioned(FxMakeRowControl(rows, "SpinA", owner), kOwnTurnsBit));
    page->AddControl(Conditioned(FxMakeRowControl(rows, "SpinB", owner), kOwnTurnsBit));
    return page;
}

}  // namespace

// The same row table serves both the defaults below and the row controls built by key.
FxSettingRows CFxRotatingShapes::Rows() { return kFxRotatingShapesRows; }

int CFxRotatingShapes::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it; no Reverse.
    FxFillEffectInfo(info, "RotatingShapes", 1, 1,
                     FX_INFO_TRAILS | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxRotatingShapes::GetParamSize() { return sizeof(ParamsCFxRotatingShapes); }

void CFxRotatingShapes::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<ParamsCFxRotatingShapes*>(params);
    // The block is zeroed before the header and row defaults are written, so fields without a row
    // stay 0.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxRotatingShapesUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxRotatingShapes::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // A null dialog is a count query: the page count comes back and no pages are added.
    if (!dialog)
        return kPageCount;
    dialog->AddPage(OptionsPage(dialog, view));
    dialog->AddPage(new CFxTiltPage(dialog, kTiltTitle, view, ZN_OFFSET(ParamsCFxRotatingShapes, tilt),
                                    FX_TILT_PAGE_DEPTH | FX_TILT_PAGE_PAUSE));
    dialog->AddPage(new CFxLightPage(dialog, kLightTitle, view, ZN_OFFSET(ParamsCFxRotatingShapes, light),
                                     FX_LIGHT_PAGE_SPECULAR | FX_LIGHT_PAGE_POS_ALWAYS));
    dialog->AddPage(new CFxShadowPage(dialog, kShadowTitle, view, ZN_OFFSET(ParamsCFxRotatingShapes, shadow), FX_SHADOW_PAGE_SIZE));
    dialog->AddPage(new CFxBackgroundPage(dialog, IDS_TRANS16_BACKGROUND_TITLE, view, ZN_OFFSET(ParamsCFxRotatingShapes, background), 0));
    return kPageCount;
}
