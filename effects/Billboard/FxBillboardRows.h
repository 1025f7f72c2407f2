/*
 * Lists the settings rows of Billboard's record. Its own six fields each carry a default, a range
 * and their page control, and they are followed by the shared light and background rows, moved to
 * those groups' offsets inside FxBillboardParams.
 */
#pragma once

// The rows of Billboard's settings record (effects/shared/FxSettingRow.h): its defaults, the
// ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/Billboard/FxBillboardIds.h"
#include "effects/Billboard/FxBillboardParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_billboard_rows {

using P = FxBillboardParams;

// Each Float row gives the default and then the low and high ends of its range. For example, Angle
// defaults to 85 and is held to 0..90. Direction is an enum from 0 to 3 that defaults to 2 and is
// shown as radio buttons.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("Panes", ZN_OFFSET(P, panes), 1.0f, 1.0f, 10.0f, 1.0f)
        .Slider(IDC_TRANS10_PANES, IDC_TRANS10_PANES_EDIT, 2, 0),
    FxSettingRow::Float("Angle", ZN_OFFSET(P, angle), 85.0f, 0.0f, 90.0f, 5.0f)
        .Slider(IDC_TRANS10_ANGLE, IDC_TRANS10_ANGLE_EDIT, 2, 0),
    FxSettingRow::Enum("Direction", ZN_OFFSET(P, direction), 2, 0, 3).Radios(IDC_TRANS10_DIRECTION, IDI_TRANS10_DIRECTION),
    FxSettingRow::Float("Movement", ZN_OFFSET(P, movement), 0.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_TRANS10_MOVEMENT, IDC_TRANS10_MOVEMENT_EDIT, 3, 0),
    FxSettingRow::Float("Sequence", ZN_OFFSET(P, sequence), 100.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS10_SEQUENCE, IDC_TRANS10_SEQUENCE_EDIT, 3, 0),
    FxSettingRow::Flags("InvSeqDir", ZN_OFFSET(P, inv_seq_dir), 0, 1).CheckBox(IDC_TRANS10_INV_SEQ_DIR),
};

}  // namespace fx_billboard_rows

// The shared rows are shifted by the offsets of the light and background members, so their offsets
// land inside this record. The joined order is the own rows, then light, then background.
inline constexpr auto kFxBillboardRows =
    FxJoinRows(fx_billboard_rows::kOwnRows, FxRowsAt(kFxLightRows, ZN_OFFSET(FxBillboardParams, light)),
               FxRowsAt(kFxBackgroundRows, ZN_OFFSET(FxBillboardParams, background)));
