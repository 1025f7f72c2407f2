#pragma once

// The rows of Cube Spin's settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its page.

#include <array>

#include "effects/CubeSpin/FxCubeSpinIds.h"
#include "effects/CubeSpin/FxCubeSpinParams.h"
#include "effects/cubes/FxCubeParts.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_cube_spin_rows {

using P = FxCubeSpinParams;

// At least three boxes along each side, so that every box can land elsewhere than its
// neighbours.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("HortSlider", ZN_OFFSET(P, across), 7.0f, 3.0f, 10.0f)
        .Slider(IDC_TRANS20_ACROSS, IDC_TRANS20_ACROSS_EDIT, 2, 0),
    FxSettingRow::Float("VertSlider", ZN_OFFSET(P, down), 5.0f, 3.0f, 10.0f)
        .Slider(IDC_TRANS20_DOWN, IDC_TRANS20_DOWN_EDIT, 2, 0),
    FxSettingRow::Enum16("RotationAxisX", ZN_OFFSET(P, axis), 2, 0, 3).Radios(IDC_TRANS20_AXIS, IDI_TRANS20_TURN),
    FxSettingRow::Text("Bitmap", ZN_OFFSET(P, bitmap), sizeof(P::bitmap), kFxCubeDefaultBitmap),
};

}  // namespace fx_cube_spin_rows

inline constexpr auto kFxCubeSpinRows =
    FxJoinRows(fx_cube_spin_rows::kOwnRows, FxRowsAt(kFxLightRows, ZN_OFFSET(FxCubeSpinParams, light)),
               FxRowsAt(kFxBackgroundRows, ZN_OFFSET(FxCubeSpinParams, background)),
               FxRowsAt(kFxShadowRows, ZN_OFFSET(FxCubeSpinParams, shadow)));
