/*
 * Declares Pane Peel's own rows, each binding a field offset to a default, a range, a step and the
 * controls that edit it. FxJoinRows then appends the shared back-side and shadow rows, moved to
 * their offsets in the record. InitParams writes the defaults from these rows, the guard holds
 * values to their ranges, and DeclareParams picks controls from them by name.
 */
#pragma once

// The rows of Pane Peel's settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/PanePeel/FxPanePeelIds.h"
#include "effects/PanePeel/FxPanePeelParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_pane_peel_rows {

using P = FxPanePeelParams;

inline constexpr float kPi = 3.14159265f;
inline constexpr float kFiveDegrees = 0.0872665f;

inline constexpr std::array kOwnRows{
    FxSettingRow::Float("Panes", ZN_OFFSET(P, panes), 8.0f, 4.0f, 32.0f, 4.0f)
        .Slider(IDC_TRANS05_PANES, IDC_TRANS05_PANES_EDIT, 2, 0),
    FxSettingRow::Float("Angle", ZN_OFFSET(P, angle), -1.0471976f, -kPi / 2.0f, 0.0f, kFiveDegrees)
        .Angle(IDC_TRANS05_ANGLE, IDC_TRANS05_ANGLE_EDIT, 3, 0),
    FxSettingRow::Float("Frequency", ZN_OFFSET(P, frequency), 50.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_TRANS05_FREQUENCY, IDC_TRANS05_FREQUENCY_EDIT, 3, 0),
    FxSettingRow::Enum("PeelStart", ZN_OFFSET(P, peel_start), 0, 0, 1)
        .Radios(IDC_TRANS05_PEEL_START, IDI_TRANS05_PEEL_OUTSIDE),
    FxSettingRow::Flags("LightEnable", ZN_OFFSET(P, light), 1, 1).CheckBox(IDC_TRANS05_LIGHT),
};

}  // namespace fx_pane_peel_rows

inline constexpr auto kFxPanePeelRows =
    FxJoinRows(fx_pane_peel_rows::kOwnRows, FxRowsAt(kFxBackSideRows, ZN_OFFSET(FxPanePeelParams, back_side)),
               FxRowsAt(kFxShadowRows, ZN_OFFSET(FxPanePeelParams, shadow)));
