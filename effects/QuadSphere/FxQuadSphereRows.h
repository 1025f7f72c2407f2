/*
 * Lists Quad Sphere's own setting rows, then appends the shared shadow rows placed at the record's
 * shadow field. Each row ties a field, by its byte offset, to its name, default, held range and
 * page control. The defaults written into a new record, the ranges a host's values are held to and
 * the plain controls all come from the joined list kFxQuadSphereRows, so each offset must match
 * FxQuadSphereParams.
 */
#pragma once

// The rows of Quad Sphere's settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/QuadSphere/FxQuadSphereIds.h"
#include "effects/QuadSphere/FxQuadSphereParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

// Direction both defaults to this value and is held to the range -pi/4 .. 3pi/4.
inline constexpr float kFxQuadSphereQuarterTurn = 0.7853982f;  // pi / 4
// Five degrees in radians. The Direction row passes it where Depth, Offset and Specular pass 10.
inline constexpr float kFxQuadSphereFiveDegrees = 0.0872665f;

namespace fx_quad_sphere_rows {

using P = FxQuadSphereParams;

// Each Float row gives its name, offset and default, then the minimum and maximum its guard holds.
// In the tests a direction of 7 is held to 3pi/4, -1e30 to -pi/4, and infinity to the default
// pi/4. The Enum rows take 0 or 1 and show a pair of radio buttons. Y uses icons 410-411, while
// the Z and centre rows use 412-413.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("Depth", ZN_OFFSET(P, depth), 100.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS08_DEPTH, IDC_TRANS08_DEPTH_EDIT, 3, 0),
    // A direction that is not a number arrives from the corners, as the default.
    FxSettingRow::Float("Direction", ZN_OFFSET(P, direction), kFxQuadSphereQuarterTurn, -kFxQuadSphereQuarterTurn,
                        3.0f * kFxQuadSphereQuarterTurn, kFxQuadSphereFiveDegrees)
        .Angle(IDC_TRANS08_DIRECTION, IDC_TRANS08_DIRECTION_EDIT, 3, 0, 0.0f),
    FxSettingRow::Float("Offset", ZN_OFFSET(P, offset), 0.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS08_OFFSET, IDC_TRANS08_OFFSET_EDIT, 3, 0),
    FxSettingRow::Enum("Y Rot Direction", ZN_OFFSET(P, y_direction), 0, 0, 1)
        .Radios(IDC_TRANS08_Y_DIRECTION, IDI_TRANS08_TURN_Y),
    FxSettingRow::Enum("Z Rot Direction", ZN_OFFSET(P, z_direction), 0, 0, 1)
        .Radios(IDC_TRANS08_Z_DIRECTION, IDI_TRANS08_TURN),
    FxSettingRow::Enum("Center Rot Dir", ZN_OFFSET(P, centre_direction), 0, 0, 1)
        .Radios(IDC_TRANS08_CENTRE_DIRECTION, IDI_TRANS08_TURN),
    FxSettingRow::Float("Y Rotation", ZN_OFFSET(P, y_rotation), 0.0f, 0.0f, 10.0f)
        .Slider(IDC_TRANS08_Y_ROTATION, IDC_TRANS08_Y_ROTATION_EDIT, 3, 0),
    FxSettingRow::Float("Z Rotation", ZN_OFFSET(P, z_rotation), 0.0f, 0.0f, 10.0f)
        .Slider(IDC_TRANS08_Z_ROTATION, IDC_TRANS08_Z_ROTATION_EDIT, 3, 0),
    FxSettingRow::Float("Center Rotation", ZN_OFFSET(P, centre_rotation), 0.0f, 0.0f, 10.0f)
        .Slider(IDC_TRANS08_CENTRE_ROTATION, IDC_TRANS08_CENTRE_ROTATION_EDIT, 3, 0),
    FxSettingRow::Float("Specular", ZN_OFFSET(P, specular), 70.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS08_SPECULAR, IDC_TRANS08_SPECULAR_EDIT, 3, 0),
};

}  // namespace fx_quad_sphere_rows

// FxRowsAt places the shared kFxShadowRows at the shadow field's offset, 44, so they address this
// record's shadow part.
inline constexpr auto kFxQuadSphereRows =
    FxJoinRows(fx_quad_sphere_rows::kOwnRows, FxRowsAt(kFxShadowRows, ZN_OFFSET(FxQuadSphereParams, shadow)));
