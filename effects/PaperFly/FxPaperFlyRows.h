/*
 * Lists Paper Fly's own rows, each naming a record field by offset with its default, its guarded
 * range and its page controls, then appends the shared back-side, light and shadow rows moved to
 * those groups' offsets in FxPaperFlyParams.
 */
#pragma once

// The rows of Paper Fly's settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/PaperFly/FxPaperFlyIds.h"
#include "effects/PaperFly/FxPaperFlyParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_paper_fly_rows {

using P = FxPaperFlyParams;

inline constexpr float kPi = 3.14159265f;
// 5 x pi / 180 in radians.
inline constexpr float kFiveDegrees = 0.0872665f;

// Direction defaults to -pi/4 and is held within plus or minus 2 pi; Depth, HoldingTime and
// Intensity run 0..100; Frequency is 0..2, shown as three radio buttons starting at
// IDC_TRANS04_FREQUENCY.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("Direction", ZN_OFFSET(P, direction), -0.785398f, -2.0f * kPi, 2.0f * kPi, kFiveDegrees)
        .Angle(IDC_TRANS04_DIRECTION, IDC_TRANS04_DIRECTION_EDIT, 3, 0, kPi),
    FxSettingRow::Float("Depth", ZN_OFFSET(P, depth), 50.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS04_DEPTH, IDC_TRANS04_DEPTH_EDIT, 3, 0),
    FxSettingRow::Float("HoldingTime", ZN_OFFSET(P, holding), 20.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_TRANS04_HOLDING, IDC_TRANS04_HOLDING_EDIT, 3, 0),
    FxSettingRow::Float("Intensity", ZN_OFFSET(P, intensity), 10.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS04_INTENSITY, IDC_TRANS04_INTENSITY_EDIT, 3, 0),
    FxSettingRow::Enum("Frequency", ZN_OFFSET(P, frequency), 0, 0, 2).Radios(IDC_TRANS04_FREQUENCY),
};

}  // namespace fx_paper_fly_rows

inline constexpr auto kFxPaperFlyRows =
    FxJoinRows(fx_paper_fly_rows::kOwnRows, FxRowsAt(kFxBackSideRows, ZN_OFFSET(FxPaperFlyParams, back_side)),
               FxRowsAt(kFxLightRows, ZN_OFFSET(FxPaperFlyParams, light)),
               FxRowsAt(kFxShadowRows, ZN_OFFSET(FxPaperFlyParams, shadow)));
