/*
 * Constant row tables for Blend's and Split's settings records. Each row gives a label, a field
 * offset, a default, a lower and an upper bound, and the slider or radio controls that edit it.
 * The Advanced rows and the two travel rows are built once and used in both tables, with offsets
 * taken from FxBlendParams. So FxSplitParams must keep movement_x, movement_y and the four
 * Advanced fields at those same offsets. Each table joins four arrays in the order given: a first
 * choice row, the two travel rows, a zoom row, then the Advanced rows.
 */
#pragma once

// The rows of Blend's and Split's settings records (effects/shared/FxSettingRow.h). The
// Advanced page's rows lie at the same offsets in both records.

#include <array>
#include <cstddef>

#include "effects/layers/FxLayersIds.h"
#include "effects/layers/FxLayersParams.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_layers_rows {

using B = FxBlendParams;
using S = FxSplitParams;

// Offsets come from FxBlendParams even where Split uses these rows. Rotation Direction is a choice
// of 0 or 1, defaulting to 0.
inline constexpr std::array kAdvanced{
    FxSettingRow::Float("Fade Delay", offsetof(B, fade_delay), 0.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_LAYERS_FADE_DELAY, IDC_LAYERS_FADE_DELAY_EDIT, 3, 0),
    FxSettingRow::Float("Rotations", offsetof(B, rotations), 0.0f, 0.0f, 5.0f, 1.0f)
        .Slider(IDC_LAYERS_ROTATIONS, IDC_LAYERS_ROTATIONS_EDIT, 1, 0),
    FxSettingRow::Float("Rotation Delay", offsetof(B, rotation_delay), 0.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_LAYERS_ROTATION_DELAY, IDC_LAYERS_ROTATION_DELAY_EDIT, 3, 0),
    FxSettingRow::Enum("Rotation Direction", offsetof(B, rotation_direction), 0, 0, 1)
        .Radios(IDC_LAYERS_DIRECTION, IDI_LAYERS_TURN),
};

// Both axes get the same default: Blend passes 50 and Split passes 100, which are the values the
// tests expect after InitParams. Both runs range from 0 to 100.
constexpr std::array<FxSettingRow, 2> Travel(float def) {
    return {FxSettingRow::Float("Movement X", offsetof(B, movement_x), def, 0.0f, 100.0f, 5.0f)
                .Slider(IDC_LAYERS_MOVEMENT_X, IDC_LAYERS_MOVEMENT_X_EDIT, 3, 0),
            FxSettingRow::Float("Movement Y", offsetof(B, movement_y), def, 0.0f, 100.0f, 5.0f)
                .Slider(IDC_LAYERS_MOVEMENT_Y, IDC_LAYERS_MOVEMENT_Y_EDIT, 3, 0)};
}

}  // namespace fx_layers_rows

// Blend's 2D Movement choice defaults to 1 within 0..1. Its Zoom runs from -100 to 100, defaulting
// to 0.
inline constexpr auto kFxBlendRows = FxJoinRows(
    std::array{FxSettingRow::Enum("2D Movement", offsetof(FxBlendParams, movement), 1, 0, 1)
                   .Radios(IDC_BLEND_MOVEMENT, IDI_BLEND_MOVEMENT)},
    fx_layers_rows::Travel(50.0f),
    std::array{FxSettingRow::Float("Zoom", offsetof(FxBlendParams, zoom), 0.0f, -100.0f, 100.0f, 5.0f)
                   .Slider(IDC_LAYERS_ZOOM, IDC_LAYERS_ZOOM_EDIT, 3, 0)},
    fx_layers_rows::kAdvanced);

// Number of Layers defaults to 3 and is bounded to 1..10. Zoom Out uses the same slider ids as
// Blend's Zoom, but it runs from 0 to 100 and is stored in zoom_out.
inline constexpr auto kFxSplitRows = FxJoinRows(
    std::array{FxSettingRow::Float("Number of Layers", offsetof(FxSplitParams, layers), 3.0f, 1.0f, 10.0f, 1.0f)
                   .Slider(IDC_SPLIT_LAYERS, IDC_SPLIT_LAYERS_EDIT, 2, 0)},
    fx_layers_rows::Travel(100.0f),
    std::array{FxSettingRow::Float("Zoom Out", offsetof(FxSplitParams, zoom_out), 0.0f, 0.0f, 100.0f, 5.0f)
                   .Slider(IDC_LAYERS_ZOOM, IDC_LAYERS_ZOOM_EDIT, 3, 0)},
    fx_layers_rows::kAdvanced);
