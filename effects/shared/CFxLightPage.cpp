/*
 * Builds the Light page's controls over one FxLightParams block at `offset` in the view's
 * settings. An enable check heads a group, and the ambient slider, colour button, optional
 * specular slider and position pad join it as gated controls. The options decide whether the
 * specular slider exists and whether the pad stays outside the gate.
 */
#include "effects/shared/CFxLightPage.h"

#include <cstddef>

#include "effects/shared/FxGroupPageBuilder.h"
#include "effects/shared/FxGroupParams.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxXYPad.h"

namespace {

constexpr UINT kTabImageCFxLightPage = 1;

}  // namespace

CFxLightPage::CFxLightPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset,
                           std::uint32_t options)
    : CFxPage(FX_IDD_LIGHT, title_id, view) {
    SetTabImage(kTabImageCFxLightPage);
    // Each control's field is the block's offset plus the member's offset within FxLightParams.
    const auto field = [offset](std::size_t at) { return offset + static_cast<std::uint32_t>(at); };
    FxGroupPageBuilder group(this, owner, "LightEnable", FX_ID_LIGHT_ENABLE, field(offsetof(FxLightParams, enable)));

    // The ambient level runs from 0 to 100 in steps of 5, with its own edit box.
    group.AddGated(group.Slider("LightAmbient", FX_ID_LIGHT_AMBIENT, field(offsetof(FxLightParams, ambient)), 0.0f,
                                100.0f, 5.0f, FX_ID_LIGHT_AMBIENT_EDIT, 3));
    auto* colour = new CFxColorControl("LightColor", owner, FX_ID_LIGHT_COLOR_BUTTON,
                                       field(offsetof(FxLightParams, color)));
    colour->SetSwatchId(FX_ID_LIGHT_SWATCH);
    group.AddGated(colour);
    // The specular slider and its label get a control only with FX_LIGHT_PAGE_SPECULAR.
    if (options & FX_LIGHT_PAGE_SPECULAR)
        group.AddGated(group.Slider("LightSpecular", FX_ID_LIGHT_SPECULAR, field(offsetof(FxLightParams, specular)),
                                    0.0f, 100.0f, 10.0f, FX_ID_LIGHT_SPECULAR_EDIT, 3, FX_ID_LIGHT_SPECULAR_LABEL));

    auto* pad = new CFxXYPad("LightPos", owner, FX_ID_LIGHT_POS, field(offsetof(FxLightParams, position)), 0,
                             kFxPadHandleIcon);
    pad->SetButtonIcon(kFxPadButtonIcon);
    pad->SetZoneMode(0);
    pad->SetAttachOnFocus(0);
    // With FX_LIGHT_PAGE_POS_ALWAYS the pad goes straight to the page, outside the enable group,
    // so the light position stays usable with the light off.
    if (options & FX_LIGHT_PAGE_POS_ALWAYS)
        AddControl(pad);
    else
        group.AddGated(pad);
}
