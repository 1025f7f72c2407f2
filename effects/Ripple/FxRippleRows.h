#pragma once

// The rows of Ripple's settings record (effects/shared/FxSettingRow.h): its defaults, the
// ranges its guard holds values to and the plain controls of its pages. The centre's pad
// and the dissolve's range slider are made by the pages' code over their rows' offsets.

#include <array>
#include <cstddef>

#include "effects/Ripple/FxRippleIds.h"
#include "effects/Ripple/FxRippleParams.h"
#include "effects/shared/FxSettingRow.h"

inline constexpr float kFxRippleFullTurn = 6.2831855f;
inline constexpr float kFxRippleLightStep = 0.0872665f;  // 5 degrees

inline constexpr std::array kFxRippleRows{
    FxSettingRow::Flags("Spread", offsetof(FxRippleParams, spread), 1, 1).CheckBox(IDC_TRANS09_SPREAD),
    FxSettingRow::Flags("Extinct", offsetof(FxRippleParams, extinct), 1, 1).CheckBox(IDC_TRANS09_EXTINCT),
    FxSettingRow::Float("RippleDense", offsetof(FxRippleParams, ripple_dense), 50.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS09_DENSE, IDC_TRANS09_DENSE_EDIT, 3, 0),
    FxSettingRow::Float("RippleFrequency", offsetof(FxRippleParams, ripple_frequency), 2.0f, 1.0f, 4.0f, 1.0f)
        .Slider(IDC_TRANS09_FREQUENCY, IDC_TRANS09_FREQUENCY_EDIT, 3, 0),
    FxSettingRow::Floats("Center", offsetof(FxRippleParams, center), {0.5f, 0.5f}, 0.0f, 1.0f),
    FxSettingRow::Flags("ShadeEnable", offsetof(FxRippleParams, shade_enable), 0, 1).CheckBox(IDC_TRANS09_SHADE),
    FxSettingRow::Flags("SpecularEnable", offsetof(FxRippleParams, specular_enable), 1, 1)
        .CheckBox(IDC_TRANS09_SPECULAR),
    FxSettingRow::Float("LightDirection", offsetof(FxRippleParams, light_direction), -0.7853982f, -kFxRippleFullTurn,
                        kFxRippleFullTurn, kFxRippleLightStep)
        .Angle(IDC_TRANS09_LIGHT_DIRECTION, IDC_TRANS09_LIGHT_DIRECTION_EDIT, 3, 0),
    FxSettingRow::Floats("Disolve", offsetof(FxRippleParams, disolve), {0.0f, 100.0f}, 0.0f, 100.0f),
};
