#pragma once

// The rows of Four Pages' settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/FourPages/FxFourPagesIds.h"
#include "effects/FourPages/FxFourPagesParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_four_pages_rows {

using P = FxFourPagesParams;

inline constexpr float kPi = 3.14159265f;
inline constexpr float kFiveDegrees = 0.0872665f;

inline constexpr std::array kOwnRows{
    FxSettingRow::Flags("RollEnable", ZN_OFFSET(P, roll), 0, 1).CheckBox(IDC_TRANS03_ROLL),
    FxSettingRow::Float("Radius", ZN_OFFSET(P, radius), 50.0f, 1.0f, 100.0f, 1.0f)
        .Slider(IDC_TRANS03_RADIUS, IDC_TRANS03_RADIUS_EDIT, 3, 0),
    FxSettingRow::Float("Acceleration", ZN_OFFSET(P, acceleration), 0.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_TRANS03_ACCELERATION, IDC_TRANS03_ACCELERATION_EDIT, 3, 0),
    FxSettingRow::Float("Direction", ZN_OFFSET(P, direction), 0.785398f, -kPi / 4.0f, 2.3561945f, kFiveDegrees)
        .Angle(IDC_TRANS03_DIRECTION, IDC_TRANS03_DIRECTION_EDIT, 3, 0, 0.0f),
    FxSettingRow::Flags("SymmetricAngles", ZN_OFFSET(P, symmetric), 1, 1).CheckBox(IDC_TRANS03_SYMMETRIC),
    FxSettingRow::Flags("LightEnable", ZN_OFFSET(P, light), 1, 1).CheckBox(IDC_TRANS03_LIGHT),
    FxSettingRow::Float("Border", ZN_OFFSET(P, border), 5.0f, 0.0f, 100.0f, 1.0f)
        .Slider(IDC_TRANS03_BORDER, IDC_TRANS03_BORDER_EDIT, 3, 0),
};

// The shadow group with its size field as the offset of the shadow, 10..100.
constexpr auto ShadowRows() {
    auto rows = FxRowsAt(kFxShadowRows, ZN_OFFSET(P, shadow));
    FxSettingRow& offset = FxRowAtOffset(rows, ZN_OFFSET(P, shadow) + ZN_OFFSET(FxShadowParams, size));
    offset.key = "ShadowOffset";
    offset.max = 100.0;
    return rows;
}

}  // namespace fx_four_pages_rows

inline constexpr auto kFxFourPagesRows =
    FxJoinRows(fx_four_pages_rows::kOwnRows, FxRowsAt(kFxBackSideRows, ZN_OFFSET(FxFourPagesParams, back_side)),
               fx_four_pages_rows::ShadowRows());
