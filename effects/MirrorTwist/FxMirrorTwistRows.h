#pragma once

// The rows of Mirror Twist's settings record (effects/shared/FxSettingRow.h): its
// defaults, the ranges its guard holds values to and the plain controls of its pages.

#include <array>
#include <cfloat>

#include "effects/MirrorTwist/FxMirrorTwistIds.h"
#include "effects/MirrorTwist/FxMirrorTwistParams.h"
#include "effects/shared/CFxTurnCurve.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_mirror_twist_rows {

using P = FxMirrorTwistParams;

inline constexpr std::array kOwnRows{
    FxSettingRow::Enum("Turn Over Axis", ZN_OFFSET(P, axis), 0, 0, 3).Radios(IDC_TRANS21_AXIS, IDI_TRANS21_AXIS),
    FxSettingRow::UInt(nullptr, ZN_OFFSET(P, unused_8), 1),
    // Any value: only 0 or not 0 counts. Its radio group is made by the page.
    FxSettingRow::UInt("Swirl Way", ZN_OFFSET(P, swirl_way), 0),
    FxSettingRow::Flags("StopLevel", ZN_OFFSET(P, stop_level), 0, 1).CheckBox(IDC_TRANS21_STOP_LEVEL),
    FxSettingRow::Float(nullptr, ZN_OFFSET(P, unused_20), 50.0f, -FLT_MAX, FLT_MAX),
    FxSettingRow::Float("Start Angle", ZN_OFFSET(P, start_angle), 1.5f, 0.0f, 3.0f, 0.5f)
        .Slider(IDC_TRANS21_START_ANGLE, IDC_TRANS21_START_ANGLE_EDIT, 1, 1),
    FxSettingRow::Float("Spin", ZN_OFFSET(P, spin), 1.0f, 0.0f, 4.0f).Slider(IDC_TRANS21_SPIN, IDC_TRANS21_SPIN_EDIT, 1, 0),
    FxSettingRow::Float(nullptr, ZN_OFFSET(P, unused_32), 40.0f, -FLT_MAX, FLT_MAX),
    FxSettingRow::Enum("Turn Over Motion", ZN_OFFSET(P, motion), FX_TURN_ACCELERATED, FX_TURN_UNIFORM,
                       FX_TURN_ACCELERATED)
        .Radios(IDC_TRANS21_MOTION),
    FxSettingRow::Float("NumOfStrip", ZN_OFFSET(P, strips), 2.0f, 1.0f, 8.0f)
        .Slider(IDC_TRANS21_STRIPS, IDC_TRANS21_STRIPS_EDIT, 2, 0),
    FxSettingRow::Float("Scale on axis", ZN_OFFSET(P, scale_on_axis), 100.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS21_SCALE, IDC_TRANS21_SCALE_EDIT, 3, 0),
};

}  // namespace fx_mirror_twist_rows

inline constexpr auto kFxMirrorTwistRows = [] {
    using fx_mirror_twist_rows::P;
    auto rows = FxJoinRows(fx_mirror_twist_rows::kOwnRows, FxRowsAt(kFxLightRows, ZN_OFFSET(P, light)),
                           FxRowsAt(kFxShadowRows, ZN_OFFSET(P, shadow)),
                           FxRowsAt(kFxBackgroundRows, ZN_OFFSET(P, background)),
                           FxRowsAt(kFxTiltRows, ZN_OFFSET(P, tilt)));
    FxRowAtOffset(rows, ZN_OFFSET(P, light.specular)).floats[0] = 0.0f;
    // The strips start upright, facing the viewer, from the middle of the frame.
    FxRowAtOffset(rows, ZN_OFFSET(P, tilt.enable)).bits = 1;
    auto& angle = FxRowAtOffset(rows, ZN_OFFSET(P, tilt.angle));
    angle.floats[0] = angle.floats[1] = angle.floats[2] = 0.0f;
    FxRowAtOffset(rows, ZN_OFFSET(P, tilt.position)).floats[1] = 0.5f;
    return rows;
}();
