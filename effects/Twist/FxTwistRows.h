/*
 * Lists Twist's own settings as rows, each naming a field of FxTwistParams by its offset, with its
 * default and range and, where it has one, the control that edits it. kFxTwistRows then joins
 * these rows with the shared light, shadow, background and tilt rows, each group moved to where it
 * sits in the record. The tests write the defaults from this one table, guard hostile values with
 * it and take the sweep's fields from it.
 */
#pragma once

// The rows of Twist's settings record (effects/shared/FxSettingRow.h): its defaults, the
// ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/Twist/FxTwistIds.h"
#include "effects/Twist/FxTwistParams.h"
#include "effects/shared/CFxTurnCurve.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_twist_rows {

using P = FxTwistParams;

// The guard sets an enum outside its range to its default and clamps a float to its bounds, so
// axis 4 becomes 0, shape 3 becomes narrow ends and a Formation of 1e30 becomes 100; a Start Angle
// that is not a number takes its default of 1.5.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("Depth", ZN_OFFSET(P, depth), 0.0f, 0.0f, 100.0f).Slider(IDC_TRANS19_DEPTH, IDC_TRANS19_DEPTH_EDIT, 3, 0),
    FxSettingRow::Enum("Turn Over Axis", ZN_OFFSET(P, axis), 0, 0, 3).Radios(IDC_TRANS19_AXIS, IDI_TWIST_AXIS),
    FxSettingRow::Enum("Shape", ZN_OFFSET(P, shape), FX_TWIST_SHAPE_NARROW_ENDS, FX_TWIST_SHAPE_NONE,
                       FX_TWIST_SHAPE_NARROW_MIDDLE)
        .Radios(IDC_TRANS19_SHAPE, IDI_TRANS19_SHAPE),
    FxSettingRow::Flags("StopLevel", ZN_OFFSET(P, stop_level), 0, 1).CheckBox(IDC_TRANS19_STOP_LEVEL),
    FxSettingRow::Float("Formation", ZN_OFFSET(P, formation), 50.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS19_FORMATION, IDC_TRANS19_FORMATION_EDIT, 3, 0),
    FxSettingRow::Float("Start Angle", ZN_OFFSET(P, start_angle), 1.5f, 0.0f, 3.0f, 0.5f)
        .Slider(IDC_TRANS19_START_ANGLE, IDC_TRANS19_START_ANGLE_EDIT, 1, 1),
    FxSettingRow::Float("Spin", ZN_OFFSET(P, spin), 1.0f, 0.0f, 4.0f).Slider(IDC_TRANS19_SPIN, IDC_TRANS19_SPIN_EDIT, 1, 0),
    FxSettingRow::Float("Time Lag", ZN_OFFSET(P, time_lag), 40.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS19_TIME_LAG, IDC_TRANS19_TIME_LAG_EDIT, 3, 0),
    FxSettingRow::Enum("Turn Over Motion", ZN_OFFSET(P, motion), FX_TURN_ACCELERATED, FX_TURN_UNIFORM,
                       FX_TURN_ACCELERATED)
        .Radios(IDC_TRANS19_MOTION),
    FxSettingRow::Float("Scale on axis", ZN_OFFSET(P, scale_on_axis), 0.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS19_SCALE, IDC_TRANS19_SCALE_EDIT, 3, 0),
};

}  // namespace fx_twist_rows

// The lambda runs during constant evaluation, so the table below, with its two overrides, is a
// compile-time constant.
inline constexpr auto kFxTwistRows = [] {
    using fx_twist_rows::P;
    // FxRowsAt places each shared group's rows at that group's offset in this record, so they line
    // up with light at 44, shadow at 92, background at 144 and tilt at 692.
    auto rows = FxJoinRows(fx_twist_rows::kOwnRows, FxRowsAt(kFxLightRows, ZN_OFFSET(P, light)),
                           FxRowsAt(kFxShadowRows, ZN_OFFSET(P, shadow)),
                           FxRowsAt(kFxBackgroundRows, ZN_OFFSET(P, background)),
                           FxRowsAt(kFxTiltRows, ZN_OFFSET(P, tilt)));
    // The light rows are found by their offsets in the whole record, so these overrides must come
    // after the join; the golden defaults expect ambient 90 and specular 25.
    FxRowAtOffset(rows, ZN_OFFSET(P, light.ambient)).floats[0] = 90.0f;
    FxRowAtOffset(rows, ZN_OFFSET(P, light.specular)).floats[0] = 25.0f;
    return rows;
}();
