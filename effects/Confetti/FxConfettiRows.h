/*
 * Seven setting rows bind each field of FxConfettiParams, by offset, to its name, its default, its
 * range and its page control, so the defaults, the range check and the dialog all read one table.
 * A float row gives its default, minimum and maximum in that order, so Granularity writes 6 and is
 * held to 1..15.
 */
#pragma once

// The rows of Confetti's settings record (effects/shared/FxSettingRow.h): its defaults, the
// ranges its guard holds values to and the plain controls of its page.

#include <array>
#include <cstddef>

#include "effects/Confetti/FxConfettiIds.h"
#include "effects/Confetti/FxConfettiParams.h"
#include "effects/shared/FxSettingRow.h"

// The rows follow the record's layout. Tiles Backside's two radios (1010-1011) cover the values 0
// and 1. The colour row writes black, which the tests read with an alpha of 1.
inline constexpr std::array kFxConfettiRows{
    FxSettingRow::Float("Granularity", offsetof(FxConfettiParams, granularity), 6.0f, 1.0f, 15.0f, 1.0f)
        .Slider(IDC_TRANS13_GRANULARITY, IDC_TRANS13_GRANULARITY_EDIT, 2, 0),
    FxSettingRow::Float("Shape of Explosion", offsetof(FxConfettiParams, shape), 50.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS13_SHAPE, IDC_TRANS13_SHAPE_EDIT, 3, 0),
    FxSettingRow::Float("Spreading Delay", offsetof(FxConfettiParams, spreading_delay), 100.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS13_DELAY, IDC_TRANS13_DELAY_EDIT, 3, 0),
    FxSettingRow::Flags("No Rotation", offsetof(FxConfettiParams, no_rotation), 0, 1).CheckBox(IDC_TRANS13_NO_ROTATION),
    FxSettingRow::Float("Rotation Speedup", offsetof(FxConfettiParams, rotation_speedup), 5.0f, 1.0f, 10.0f, 1.0f)
        .Slider(IDC_TRANS13_SPEEDUP, IDC_TRANS13_SPEEDUP_EDIT, 2, 0),
    FxSettingRow::Enum("Tiles Backside", offsetof(FxConfettiParams, tiles_backside), 0, 0, 1)
        .Radios(IDC_TRANS13_BACKSIDE),
    FxSettingRow::Colour("Choose Color...", offsetof(FxConfettiParams, color), 0.0f, 0.0f, 0.0f)
        .ColourButton(IDC_TRANS13_COLOR, IDC_TRANS13_COLOR_SWATCH),
};
