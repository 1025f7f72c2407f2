#include "effects/shared/CFxLightPage.h"

#include <cstddef>

#include "effects/shared/FxGroupParams.h"
#include "effects/shared/FxPageSlider.h"
#include "fxcore/FxElementRef.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxCondition.h"

namespace {

constexpr UINT kTabImage = 1;

}  // namespace

CFxLightPage::CFxLightPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset,
                           std::uint32_t options)
    : CFxPage(FX_IDD_LIGHT, title_id, view) {
    SetTabImage(kTabImage);
    const auto field = [offset](std::size_t at) { return offset + static_cast<std::uint32_t>(at); };
    const std::uint32_t enable_offset = field(offsetof(FxLightParams, enable));

    auto* enable = new CFxCheckBox("LightEnable", owner, FX_ID_LIGHT_ENABLE, enable_offset);
    enable->Init(1, 0);
    AddControl(enable);

    // One condition for all: the light is on.
    FxElementRef<CFxCondition> on(new CFxByteCondition(enable_offset, 0, FX_COND_NE));
    const auto add = [&](CFxParamControl* control) {
        control->SetCondition(on.Get());
        AddControl(control);
    };

    add(FxMakePageSlider("LightAmbient", owner, FX_ID_LIGHT_AMBIENT, field(offsetof(FxLightParams, ambient)), 0.0f,
                         100.0f, 5.0f, FX_ID_LIGHT_AMBIENT_EDIT, 3, 0));
    auto* colour = new CFxColorControl("LightColor", owner, FX_ID_LIGHT_COLOR_BUTTON,
                                       field(offsetof(FxLightParams, color)));
    colour->SetSwatchId(FX_ID_LIGHT_SWATCH);
    add(colour);
    if (options & FX_LIGHT_PAGE_SPECULAR)
        add(FxMakePageSlider("LightSpecular", owner, FX_ID_LIGHT_SPECULAR, field(offsetof(FxLightParams, specular)),
                             0.0f, 100.0f, 10.0f, FX_ID_LIGHT_SPECULAR_EDIT, 3, FX_ID_LIGHT_SPECULAR_LABEL));
}
