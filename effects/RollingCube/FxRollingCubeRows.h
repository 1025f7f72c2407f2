/*
 * Builds the complete row table of the settings record. Rolling Cube's own rows come first,
 * followed by the shared light rows and tilt rows moved to their offsets in the record. Some of
 * the shared defaults are then overridden for this effect. The overrides find rows by offset, so
 * they only work after the join.
 */
#pragma once

// The rows of Rolling Cube's settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/RollingCube/FxRollingCubeIds.h"
#include "effects/RollingCube/FxRollingCubeParams.h"
#include "effects/cubes/FxCubeParts.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_rolling_cube_rows {

using P = FxRollingCubeParams;

// The sliders default to 7 across and 5 down, are held to 1..10, and are each tied to a slider
// control and an edit control.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("HortSlider", ZN_OFFSET(P, across), 7.0f, 1.0f, 10.0f)
        .Slider(IDC_TRANS18_ACROSS, IDC_TRANS18_ACROSS_EDIT, 2, 0),
    FxSettingRow::Float("VertSlider", ZN_OFFSET(P, down), 5.0f, 1.0f, 10.0f)
        .Slider(IDC_TRANS18_DOWN, IDC_TRANS18_DOWN_EDIT, 2, 0),
    FxSettingRow::Enum16("RollDirection", ZN_OFFSET(P, roll_direction), 2, 0, 2)
        .Radios(IDC_TRANS18_ROLL_DIRECTION, IDI_TRANS18_ROLL),
    FxSettingRow::Enum16("BorderType", ZN_OFFSET(P, border_type), 2, 0, 2).Radios(IDC_TRANS18_BORDER_TYPE),
    FxSettingRow::Enum16("BitmapType", ZN_OFFSET(P, bitmap_type), 1, 0, 1).Radios(IDC_TRANS18_BITMAP_TYPE),
    FxSettingRow::Text("Bitmap", ZN_OFFSET(P, bitmap), sizeof(P::bitmap), kFxCubeDefaultBitmap),
    // Not written with the defaults: zero until a colour is chosen.
    FxSettingRow::Colour("BorderColor", ZN_OFFSET(P, border_color), 0.0f, 0.0f, 0.0f, 0.0f)
        .ColourButton(IDC_TRANS18_BORDER_COLOUR, IDC_TRANS18_BORDER_SWATCH),
};

}  // namespace fx_rolling_cube_rows

// The immediately invoked lambda lets the overrides be made at compile time on a copy of the
// joined rows.
inline constexpr auto kFxRollingCubeRows = [] {
    namespace r = fx_rolling_cube_rows;
    using r::P;
    auto rows = FxJoinRows(r::kOwnRows, FxRowsAt(kFxLightRows, ZN_OFFSET(P, light)),
                           FxRowsAt(kFxTiltRows, ZN_OFFSET(P, tilt)));
    // The light sits at (0.5, 1) by default, which the defaults image expects at offsets 304 and
    // 308.
    FxSettingRow& light_pos = FxRowAtOffset(rows, ZN_OFFSET(P, light.position));
    light_pos.floats[0] = 0.5f;
    light_pos.floats[1] = 1.0f;
    // The tilt is on by default.
    FxRowAtOffset(rows, ZN_OFFSET(P, tilt.enable)).bits = 1;
    FxSettingRow& angle = FxRowAtOffset(rows, ZN_OFFSET(P, tilt.angle));
    angle.floats[0] = 1.0297443f;  // 59 degrees about x
    angle.floats[1] = 0.0f;
    angle.floats[2] = 0.0f;
    FxSettingRow& position = FxRowAtOffset(rows, ZN_OFFSET(P, tilt.position));
    position.floats[0] = 0.5f;
    position.floats[1] = 0.5f;
    // A depth of 0 makes dz zero in the reach calculation, so the tilt position is used unscaled.
    FxRowAtOffset(rows, ZN_OFFSET(P, tilt.depth)).floats[0] = 0.0f;
    return rows;
}();
