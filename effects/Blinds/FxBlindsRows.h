/*
 * Lists the settings rows of Blinds' record. Its own eight fields each carry a default, a range
 * and their control, and they are followed by the shared light and background rows shifted to
 * those members' offsets in FxBlindsParams.
 */
#pragma once

// The rows of Blinds' settings record (effects/shared/FxSettingRow.h): its defaults, the
// ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/Blinds/FxBlindsIds.h"
#include "effects/Blinds/FxBlindsParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_blinds_rows {

using P = FxBlindsParams;

// Blinds defaults to 12 within 1..30, Rotations to 0 within 0..5 and Direction to 0, a horizontal
// slat. Perspective defaults to 60. Sequence defaults to 100, so by default all slats turn
// together.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("Blinds", ZN_OFFSET(P, blinds), 12.0f, 1.0f, 30.0f, 1.0f)
        .Slider(IDC_TRANS12_BLINDS, IDC_TRANS12_BLINDS_EDIT, 2, 0),
    FxSettingRow::Float("Rotations", ZN_OFFSET(P, rotations), 0.0f, 0.0f, 5.0f, 1.0f)
        .Slider(IDC_TRANS12_ROTATIONS, IDC_TRANS12_ROTATIONS_EDIT, 1, 0),
    FxSettingRow::Enum("Direction", ZN_OFFSET(P, direction), 0, 0, 3).Radios(IDC_TRANS12_DIRECTION, IDI_TRANS12_DIRECTION),
    FxSettingRow::Flags("Rotate Z", ZN_OFFSET(P, rotate_z), 0, 1).CheckBox(IDC_TRANS12_ROTATE_Z),
    FxSettingRow::Float("Perspective", ZN_OFFSET(P, perspective), 60.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS12_PERSPECTIVE, IDC_TRANS12_PERSPECTIVE_EDIT, 3, 0),
    FxSettingRow::Float("Movement", ZN_OFFSET(P, movement), 0.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS12_MOVEMENT, IDC_TRANS12_MOVEMENT_EDIT, 3, 0),
    FxSettingRow::Float("Sequence", ZN_OFFSET(P, sequence), 100.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS12_SEQUENCE, IDC_TRANS12_SEQUENCE_EDIT, 3, 0),
    FxSettingRow::Flags("InvSeqDir", ZN_OFFSET(P, inv_seq_dir), 0, 1).CheckBox(IDC_TRANS12_INV_SEQ_DIR),
};

}  // namespace fx_blinds_rows

// The shared rows are shifted by the light and background offsets so that they address fields
// inside this record.
inline constexpr auto kFxBlindsRows =
    FxJoinRows(fx_blinds_rows::kOwnRows, FxRowsAt(kFxLightRows, ZN_OFFSET(FxBlindsParams, light)),
               FxRowsAt(kFxBackgroundRows, ZN_OFFSET(FxBlindsParams, background)));
