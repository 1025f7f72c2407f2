#include "effects/alpha/FxAlphaPages.h"

#include <cstddef>
#include <numbers>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/CFxAlphaPreview.h"
#include "effects/shared/CFxAngleControl.h"
#include "effects/shared/FxFieldOffset.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"
#include "ui/CFxRadioGroup.h"
#include "ui/CFxSlider.h"
#include "ui/CFxTabControl.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Five degrees.
constexpr float kAngleStep = 0.0872665f;
// The titles of the animation tabs: rotation, shake, static.

#define ZN_MOTION(field) (motion + ZN_OFFSET(FxAlphaMotionParams, field))

CFxSlider* Slider(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset, float min, float step) {
    auto* slider = new CFxSlider(key, owner, id, min, 100.0f, step, offset);
    slider->SetEdit(static_cast<WORD>(id + 1), 4, 0);
    return slider;
}

CFxCheckBox* CheckBox(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset, WORD icon) {
    auto* box = new CFxCheckBox(key, owner, id, offset);
    box->Init(1, icon);
    return box;
}

CFxRadioGroup* Radios(const char* key, CFxPageBase* owner, WORD first_id, std::uint32_t offset, WORD first_icon) {
    auto* radios = new CFxRadioGroup(key, owner, first_id, offset);
    radios->Init(first_id, static_cast<WORD>(first_id + 1), first_icon);
    return radios;
}

}  // namespace

void FxAlphaAddSharpness(CFxPage* page, CFxPageBase* owner, std::uint32_t sharp_offset,
                         std::uint32_t accel_offset) {
    page->AddControl(Slider("Sharp", owner, IDC_ALPHA_SHARP, sharp_offset, -100.0f, 10.0f));
    page->AddControl(Slider("Acceleration", owner, IDC_ALPHA_ACCEL, accel_offset, 0.0f, 10.0f));
}

void FxAlphaAddEdgeColour(CFxPage* page, CFxPageBase* owner, std::uint32_t colour_offset, std::uint32_t use_offset) {
    page->AddControl(CheckBox("UseEdgeColor", owner, IDC_ALPHA_USE_EDGE_COLOR, use_offset, 0));
    auto* colour = new CFxColorControl("Edge Color", owner, IDC_ALPHA_EDGE_COLOR, colour_offset);
    colour->SetSwatchId(IDC_ALPHA_EDGE_SWATCH);
    colour->SetCondition(new CFxByteCondition(use_offset, 1, FX_COND_EQ));
    page->AddControl(colour);
}

void FxAlphaAddStill(CFxPage* page, CFxPageBase* owner, const FxAlphaStillIds& ids, std::uint32_t angle_offset,
                     std::uint32_t flip_h_offset, std::uint32_t flip_v_offset) {
    auto* angle = new CFxAngleControl(ids.angle_key, owner, ids.angle, angle_offset);
    angle->SetRange(-2.0f * kPi, 2.0f * kPi, kAngleStep);
    angle->SetEdit(ids.angle_edit, 3, 0);
    angle->SetMark(kPi / 2.0f);
    page->AddControl(angle);
    page->AddControl(CheckBox("FlipHorizontal", owner, ids.flip_h, flip_h_offset, ids.flip_icon));
    page->AddControl(CheckBox("FlipVertical", owner, ids.flip_v, flip_v_offset, static_cast<WORD>(ids.flip_icon + 1)));
    page->AddControl(new CFxAlphaPreview(ids.preview, angle_offset, flip_h_offset, flip_v_offset));
}

CFxPage* FxAlphaAnimationPage(CFxMainDialog* dialog, FxSettingsView* view, std::uint32_t motion,
                              const FxAlphaAnimationIds& ids) {
    auto* page = new CFxPage(ids.page_template, ids.page_title, view);
    dialog->AddPage(page);
    auto* tabs = new CFxTabControl("AnimationType", dialog, IDC_ALPHA_ANIMATION_TABS, ZN_MOTION(animation_type));

    auto* rotation = new CFxPage(ids.first_tab_template, IDS_ALPHA_ROTATION_TAB_TITLE, view);
    rotation->AddControl(Slider("RotationAccel", dialog, IDC_ALPHA_ROTATION_ACCEL, ZN_MOTION(rotation_accel), 0.0f, 10.0f));
    rotation->AddControl(Slider("RotationSpeed", dialog, IDC_ALPHA_ROTATION_SPEED, ZN_MOTION(rotation_speed), 0.0f, 1.0f));
    rotation->AddControl(Radios("RotationDir", dialog, IDC_ALPHA_ROTATION_DIR, ZN_MOTION(rotation_dir), kFxAlphaTurnIcons));
    tabs->AddPage(rotation);

    auto* shake = new CFxPage(ids.first_tab_template + 1, IDS_ALPHA_ROTATION_TAB_TITLE + 1, view);
    shake->AddControl(Slider("ShakeAccel", dialog, IDC_ALPHA_SHAKE_ACCEL, ZN_MOTION(shake_accel), 0.0f, 10.0f));
    shake->AddControl(Slider("ShakeFrequency", dialog, IDC_ALPHA_SHAKE_FREQUENCY, ZN_MOTION(shake_frequency), 0.0f, 1.0f));
    shake->AddControl(Slider("ShakeAmplitude", dialog, IDC_ALPHA_SHAKE_AMPLITUDE, ZN_MOTION(shake_amplitude), 0.0f, 1.0f));
    shake->AddControl(Radios("ShakeDir", dialog, IDC_ALPHA_SHAKE_DIR, ZN_MOTION(shake_dir), ids.flip_icon));
    tabs->AddPage(shake);

    auto* still = new CFxPage(ids.first_tab_template + 2, IDS_ALPHA_ROTATION_TAB_TITLE + 2, view);
    FxAlphaAddStill(still, dialog,
                    {"StaticRotation", IDC_ALPHA_STATIC_ROTATION, IDC_ALPHA_STATIC_ROTATION_EDIT, IDC_ALPHA_FLIP_H,
                     IDC_ALPHA_FLIP_V, IDC_ALPHA_STATIC_PREVIEW, ids.flip_icon},
                    ZN_MOTION(static_rotation), ZN_MOTION(flip_h), ZN_MOTION(flip_v));
    tabs->AddPage(still);
    page->AddControl(tabs);
    return page;
}
