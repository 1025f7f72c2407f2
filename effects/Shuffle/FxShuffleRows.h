#pragma once

// The rows of Shuffle's settings record (effects/shared/FxSettingRow.h): its defaults, the
// ranges its guard holds values to and the plain controls of its options page. A kind or
// direction outside the table's takes 0.

#include <array>
#include <cstddef>

#include "effects/Shuffle/FxShuffleIds.h"
#include "effects/Shuffle/FxShuffleParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

inline constexpr std::uint32_t kFxShuffleKinds = 5;
inline constexpr std::uint32_t kFxShuffleDirections = 4;

inline constexpr auto kFxShuffleRows = FxJoinRows(
    std::array{
        FxSettingRow::Enum("Type of Shuffle", offsetof(FxShuffleParams, kind), 0, 0, kFxShuffleKinds - 1)
            .Radios(IDC_TRANS14_KIND),
        FxSettingRow::Enum("Shuffling Direction", offsetof(FxShuffleParams, direction), 0, 0,
                           kFxShuffleDirections - 1)
            .Radios(IDC_TRANS14_DIRECTION, IDI_TRANS14_DIRECTION),
        FxSettingRow::Float("DistBtwnCards", offsetof(FxShuffleParams, dist_btwn_cards), 30.0f, 1.0f, 100.0f, 1.0f)
            .Slider(IDC_TRANS14_DISTANCE, IDC_TRANS14_DISTANCE_EDIT, 3, 0),
        FxSettingRow::Float("LightSpecular", offsetof(FxShuffleParams, light_specular), 50.0f, 0.0f, 100.0f, 5.0f)
            .Slider(IDC_TRANS14_SPECULAR, IDC_TRANS14_SPECULAR_EDIT, 3, 0),
    },
    FxRowsAt(kFxBackgroundRows, offsetof(FxShuffleParams, background)));
