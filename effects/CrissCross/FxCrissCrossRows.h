#pragma once

// The rows of Criss Cross's settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its page.

#include <array>

#include "effects/CrissCross/FxCrissCrossIds.h"
#include "effects/CrissCross/FxCrissCrossParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_criss_cross_rows {

using P = FxCrissCrossParams;

// At least one half turn about y, so that card B comes to the front.
inline constexpr std::array kOwnRows{
    FxSettingRow::Enum("OrientationX", ZN_OFFSET(P, orientation_x), 0, 0, 1)
        .Radios(IDC_TRANS17_ORIENTATION_X, IDI_TRANS17_TURN_X),
    FxSettingRow::Enum("OrientationY", ZN_OFFSET(P, orientation_y), 0, 0, 1)
        .Radios(IDC_TRANS17_ORIENTATION_Y, IDI_TRANS17_TURN_Y),
    FxSettingRow::Enum("OrientationZ", ZN_OFFSET(P, orientation_z), 0, 0, 1)
        .Radios(IDC_TRANS17_ORIENTATION_Z, IDI_TRANS17_TURN_Z),
    FxSettingRow::Float("RotateX", ZN_OFFSET(P, rotate_x), 0.0f, 0.0f, 12.0f)
        .Slider(IDC_TRANS17_ROTATE_X, IDC_TRANS17_ROTATE_X_EDIT, 3, 0),
    FxSettingRow::Float("RotateY", ZN_OFFSET(P, rotate_y), 1.0f, 1.0f, 12.0f)
        .Slider(IDC_TRANS17_ROTATE_Y, IDC_TRANS17_ROTATE_Y_EDIT, 3, 0),
    FxSettingRow::Float("RotateZ", ZN_OFFSET(P, rotate_z), 0.0f, 0.0f, 12.0f)
        .Slider(IDC_TRANS17_ROTATE_Z, IDC_TRANS17_ROTATE_Z_EDIT, 3, 0),
};

}  // namespace fx_criss_cross_rows

inline constexpr auto kFxCrissCrossRows =
    FxJoinRows(fx_criss_cross_rows::kOwnRows, FxRowsAt(kFxBackgroundRows, ZN_OFFSET(FxCrissCrossParams, background)),
               FxRowsAt(kFxLightRows, ZN_OFFSET(FxCrissCrossParams, light)),
               FxRowsAt(kFxShadowRows, ZN_OFFSET(FxCrissCrossParams, shadow)),
               FxRowsAt(kFxTiltRows, ZN_OFFSET(FxCrissCrossParams, tilt)));
