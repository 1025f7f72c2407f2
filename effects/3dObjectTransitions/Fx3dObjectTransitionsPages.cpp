/*
 * Builds the four configuration pages of 3D Object Transitions over one settings view. Most
 * controls come from the effect's row table by key, while the light selector, the file control,
 * the hidden shadow value and the linked fade sliders are built by hand. Conditions on controls
 * read bytes of the same record, so a switch or the background's contents enables or disables the
 * controls that depend on it.
 */
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsPages.h"

#include <cstring>

#include "effects/3dObjectTransitions/CFxLightSelector.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsIds.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsRows.h"
#include "effects/objects/FxObjectMaterialPages.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupPageBuilder.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxSlider.h"
#include "ui/CFxXYPad.h"

namespace {

using Params = Fx3dObjectTransitionsParams;
using Light = Fx3dObjectTransitionsLight;

// The plain control of the row with this key.
CFxParamControl* Row(const char* key, CFxPageBase* owner) {
    // Looks the key up in kFx3dObjectTransitionsRows, whose offsets are absolute within the
    // record.
    return FxMakeRowControl(kFx3dObjectTransitionsRows, key, owner);
}

CFxPage* LightsPage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS31_LIGHTS, IDS_TRANS31_LIGHTS_TITLE, view);
    page->AddControl(Row("Ambient", owner));
    page->AddControl(Row("Use Custom Lights", owner));

    // There are two light records of 32 bytes each, and the count is fixed (-1); the selector
    // points its children at the light that is chosen.
    auto* selector = new CFxLightSelector("Light", owner, IDC_TRANS31_LIGHT_SELECTOR, ZN_OFFSET(Params, lights));
    selector->Init(sizeof(Fx3dObjectTransitionsLight), kFxObjectLights, -1, "Light%i");
    // The selector is disabled while Use Custom Lights is 0.
    selector->SetCondition(new CFxByteCondition(ZN_OFFSET(Params, use_custom_lights), 0, FX_COND_NE));
    // Children, meaning this pad and the three rows below, take offsets within one light record
    // (here x) and their rows come from kFx3dObjectLightRows, not from the absolute table.
    auto* pad = new CFxXYPad("Light XY Position", owner, IDC_TRANS31_LIGHT_POSITION, ZN_OFFSET(Light, x), IDC_TRANS31_LIGHT_POSITION_X,
                             kFxPadHandleIcon);
    pad->SetButtonIcon(kFxPadButtonIcon);
    pad->SetTwoValueMode(1);
    pad->SetZoneMode(0);
    pad->SetAttachOnFocus(0);
    selector->AddControl(pad);
    for (const char* key : {"Light Depth", "Light Color", "Light On"})
        selector->AddControl(FxMakeRowControl(kFx3dObjectLightRows, key, owner));
    page->AddControl(selector);

    page->AddControl(Row("3d Object", owner));
    page->AddControl(Row("No AR Correction", owner));
    // Set only by presets and stored settings: the custom object, the object's size and
    // place and the shadow.
    CFxParamControl* use_custom = Row("Use Custom Object", owner);
    // Its condition reads the Custom Object text.
    use_custom->SetCondition(new CFxFileCondition(ZN_OFFSET(Params, custom_object)));
    page->AddControl(use_custom);
    page->AddControl(new CFxFileControl("Custom Object", owner, IDC_TRANS31_HIDDEN_CONTROL, IDS_TRANS31_CUSTOM_OBJECT_TITLE,
                                        IDS_TRANS31_CUSTOM_OBJECT_FILTER, "KWO", ZN_OFFSET(Params, custom_object),
                                        sizeof(Fx3dObjectTransitionsParams::custom_object), nullptr));
    page->AddControl(Row("Object Size", owner));
    page->AddControl(Row("Object Position", owner));
    page->AddControl(new CFxHiddenValue("Shadow", owner, ZN_OFFSET(Params, shadow), sizeof(FxShadowParams)));
    return page;
}

CFxPage* FadesPage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS31_FADES, IDS_TRANS31_FADES_TITLE, view);
    // The offset of the background's contents byte within the whole record, used by the conditions
    // below.
    const std::uint32_t contents = ZN_OFFSET(Params, background) + offsetof(FxBackground, contents);
    CFxParamControl* a_out = Row("A Fade Out", owner);
    // A cannot fade out while the background shows A, and B cannot fade in while it shows B;
    // FxComputeSceneValues ignores these fades in the same cases.
    a_out->SetCondition(new CFxByteCondition(contents, FX_BKG_SOURCE_A, FX_COND_NE));
    page->AddControl(a_out);
    page->AddControl(Row("Obj Fade In", owner));
    page->AddControl(Row("Obj Fade Out", owner));
    CFxParamControl* b_in = Row("B Fade In", owner);
    b_in->SetCondition(new CFxByteCondition(contents, FX_BKG_SOURCE_B, FX_COND_NE));
    page->AddControl(b_in);

    // Each time stays between its neighbours in the order A out, object in, object out, B in.
    struct Time {
        const char* key;
        std::uint32_t offset, switch_offset;
    };
    const Time times[] = {
        {"A Fade Out Time", ZN_OFFSET(Params, a_fade_out_time), ZN_OFFSET(Params, a_fade_out)},
        {"Obj Fade In Time", ZN_OFFSET(Params, obj_fade_in_time), ZN_OFFSET(Params, obj_fade_in)},
        {"Obj Fade Out Time", ZN_OFFSET(Params, obj_fade_out_time), ZN_OFFSET(Params, obj_fade_out)},
        {"B Fade In Time", ZN_OFFSET(Params, b_fade_in_time), ZN_OFFSET(Params, b_fade_in)},
    };
    constexpr int kTimes = sizeof times / sizeof times[0];
    // Each slider is enabled by its switch and linked to the offsets of its neighbours; the first
    // has no lower partner and the last no upper one, e.g. A Fade Out Time has only Obj Fade In
    // Time above it.
    for (int i = 0; i < kTimes; ++i) {
        CFxSlider* slider = FxMakeRowSlider(kFx3dObjectTransitionsRows, times[i].key, owner);
        slider->SetCondition(new CFxByteCondition(times[i].switch_offset, 0, FX_COND_NE));
        if (i > 0) {
            slider->Decl().links |= FX_SLIDER_LOWER_PARTNER;
            slider->Decl().lower_offset = times[i - 1].offset;
        }
        if (i + 1 < kTimes) {
            slider->Decl().links |= FX_SLIDER_UPPER_PARTNER;
            slider->Decl().upper_offset = times[i + 1].offset;
        }
        page->AddControl(slider);
    }
    return page;
}

}  // namespace

void Fx3dObjectTransitionsPages(CFxMainDialog* dialog, FxSettingsView* view) {
    // The order of pages here is the tab order: lights, background, fades, material.
    dialog->AddPage(LightsPage(dialog, view));
    dialog->AddPage(new CFxBackgroundPage(dialog, IDS_TRANS31_BACKGROUND_TITLE, view, ZN_OFFSET(Params, background), 0));
    dialog->AddPage(FadesPage(dialog, view));
    dialog->AddPage(FxObjectMaterialPage(dialog, view, kFx3dObjectTransitionsRows, kFx3dObjectTransitionsLayout));
}
