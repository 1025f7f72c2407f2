#pragma once

// The rows of Mosaic's settings record (effects/shared/FxSettingRow.h): its defaults, the
// ranges its guard holds values to and the plain controls of its pages. The sense about the
// horizontal axis has its own control (CFxSenseRadios), so its row carries none.

#include <array>
#include <cstddef>

#include "effects/Mosaic/CFxSenseRadios.h"
#include "effects/Mosaic/FxMosaicIds.h"
#include "effects/Mosaic/FxMosaicParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_mosaic_rows {

using P = FxMosaicParams;

inline constexpr std::array kOwnRows{
    FxSettingRow::Float("TilesX", offsetof(P, tiles_x), 9.0f, 1.0f, 36.0f)
        .Slider(IDC_TRANS01_TILES_X, IDC_TRANS01_TILES_X_EDIT, 2, 0),
    FxSettingRow::Float("TilesY", offsetof(P, tiles_y), 6.0f, 1.0f, 24.0f)
        .Slider(IDC_TRANS01_TILES_Y, IDC_TRANS01_TILES_Y_EDIT, 2, 0),
    FxSettingRow::Float("Rotations", offsetof(P, rotations), 0.0f, 0.0f, 10.0f)
        .Slider(IDC_TRANS01_ROTATIONS, IDC_TRANS01_ROTATIONS_EDIT, 2, 0),
    FxSettingRow::Enum16(CFxSenseRadios::kOldKey, offsetof(P, sense_vertical), 0, 0, 1)
        .Radios(IDC_TRANS01_SENSE_VERTICAL, IDI_TRANS01_SENSE_VERTICAL),
    FxSettingRow::Enum16(CFxSenseRadios::kKey, offsetof(P, sense_horizontal), 0, 0, 1),
    FxSettingRow::Enum16("FirstAxis", offsetof(P, first_axis), 0, 0, 1).Radios(IDC_TRANS01_FIRST_AXIS),
    FxSettingRow::Float("Perspective", offsetof(P, perspective), 90.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS01_PERSPECTIVE, IDC_TRANS01_PERSPECTIVE_EDIT, 3, 0),
    FxSettingRow::Float("Depth", offsetof(P, depth), 0.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS01_DEPTH, IDC_TRANS01_DEPTH_EDIT, 3, 0),
};

}  // namespace fx_mosaic_rows

inline constexpr auto kFxMosaicRows =
    FxJoinRows(fx_mosaic_rows::kOwnRows, FxRowsAt(kFxBackgroundRows, offsetof(FxMosaicParams, background)),
               FxRowsAt(kFxLightRows, offsetof(FxMosaicParams, light)),
               FxRowsAt(kFxShadowRows, offsetof(FxMosaicParams, shadow)),
               FxRowsAt(kFxTiltRows, offsetof(FxMosaicParams, tilt)));
