/*
 * Lays out Cylinder Roll's setting rows as constexpr tables: its own sliders and radio groups,
 * then the shared background, light and shadow groups placed at the offsets of those members of
 * the record. kFxCylinderRollRows joins these with the border row and then changes one default in
 * the joined table. Each row carries a key, an offset, a default, a range and the controls that
 * edit it.
 */
#pragma once

// The rows of Cylinder Roll's settings record (effects/shared/FxSettingRow.h): its
// defaults, the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/CylinderRoll/FxCylinderRollIds.h"
#include "effects/CylinderRoll/FxCylinderRollParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_cylinder_roll_rows {

using P = FxCylinderRollParams;

// Four float sliders and four 0/1 radio groups. Percent Cylinder defaults to 100, which gives pc =
// 1 in FxCylinderShapeOf, so the cylinder starts closed; rotations, spin and depth start at 0.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("Number Rotations", ZN_OFFSET(P, rotations), 0.0f, 0.0f, 5.0f)
        .Slider(IDC_TRANS06_ROTATIONS, IDC_TRANS06_ROTATIONS_EDIT, 3, 0),
    FxSettingRow::Float("Cylinder Spin", ZN_OFFSET(P, spin), 0.0f, 0.0f, 5.0f)
        .Slider(IDC_TRANS06_SPIN, IDC_TRANS06_SPIN_EDIT, 3, 0),
    FxSettingRow::Float("Percent Cylinder", ZN_OFFSET(P, percent_cylinder), 100.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS06_PERCENT, IDC_TRANS06_PERCENT_EDIT, 3, 0),
    FxSettingRow::Float("Depth", ZN_OFFSET(P, depth), 0.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS06_DEPTH, IDC_TRANS06_DEPTH_EDIT, 3, 0),
    // The radio groups give only 0 and 1; anything else counts as 0.
    FxSettingRow::Enum("Cylinder Axis", ZN_OFFSET(P, axis), 0, 0, 1).Radios(IDC_TRANS06_AXIS, IDI_TRANS06_AXIS),
    FxSettingRow::Enum("Half Rotation", ZN_OFFSET(P, half_rotation), 0, 0, 1).Radios(IDC_TRANS06_HALF_ROTATION),
    FxSettingRow::Enum("Flip Direction", ZN_OFFSET(P, flip_direction), 0, 0, 1)
        .Radios(IDC_TRANS06_FLIP_DIRECTION, IDI_TRANS06_FLIP),
    FxSettingRow::Enum("Spin Direction", ZN_OFFSET(P, spin_direction), 0, 0, 1)
        .Radios(IDC_TRANS06_SPIN_DIRECTION, IDI_TRANS06_SPIN),
};

// A separate array, so the join can place the border row between the background and light groups.
// Its default of 0 makes FxCylinderBorderTrack return null.
inline constexpr std::array kBorderRows{
    FxSettingRow::Float("Border", ZN_OFFSET(P, border), 0.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS06_BORDER, IDC_TRANS06_BORDER_EDIT, 3, 0),
};

}  // namespace fx_cylinder_roll_rows

// An immediately invoked lambda, so the joined array can be edited before it becomes the constexpr
// table.
inline constexpr auto kFxCylinderRollRows = [] {
    namespace r = fx_cylinder_roll_rows;
    using r::P;
    // FxRowsAt places each shared group at its member's offset in the record. The specular
    // override below is applied after the join because it looks the row up by its offset in the
    // joined rows.
    auto rows = FxJoinRows(r::kOwnRows, FxRowsAt(kFxBackgroundRows, ZN_OFFSET(P, background)), r::kBorderRows,
                           FxRowsAt(kFxLightRows, ZN_OFFSET(P, light)), FxRowsAt(kFxShadowRows, ZN_OFFSET(P, shadow)));
    // No highlight unless asked for.
    FxRowAtOffset(rows, ZN_OFFSET(P, light.specular)).floats[0] = 0.0f;
    return rows;
}();
