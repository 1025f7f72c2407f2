#pragma once

// The rows of Blocks' settings record (effects/shared/FxSettingRow.h): its defaults, the
// ranges its guard holds values to and the plain controls of its pages. The order list and
// the edge bitmap's file control are made by the driver over their rows.

#include <array>

#include "effects/Blocks/FxBlocksIds.h"
#include "effects/Blocks/FxBlocksParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_blocks_rows {

using P = FxBlocksParams;

inline constexpr std::array kOwnRows{
    FxSettingRow::Float("GridSize", ZN_OFFSET(P, grid_size), 8.0f, 4.0f, 20.0f, 1.0f)
        .Slider(IDC_TRANS22_GRID_SIZE, IDC_TRANS22_GRID_SIZE_EDIT, 1, 0),
    FxSettingRow::Float("PushDownSpeed", ZN_OFFSET(P, push_down_speed), 70.0f, 5.0f, 100.0f, 5.0f)
        .Slider(IDC_TRANS22_PUSH_DOWN, IDC_TRANS22_PUSH_DOWN_EDIT, 1, 0),
    FxSettingRow::Float("FallingHeight", ZN_OFFSET(P, falling_height), 30.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_TRANS22_FALLING_HEIGHT, IDC_TRANS22_FALLING_HEIGHT_EDIT, 1, 0),
    FxSettingRow::Enum("SoureID", ZN_OFFSET(P, source), FX_BLOCKS_FROM_ABOVE, FX_BLOCKS_FALL, FX_BLOCKS_FROM_ANY)
        .Radios(IDC_TRANS22_SOURCE, IDI_TRANS22_SOURCE),
    // Outside 0..4 (0xFFFFFFFF from a bad preset) the pieces come in table order.
    FxSettingRow::Enum("OrderID", ZN_OFFSET(P, order), FX_BLOCKS_BOTTOM_UP, FX_BLOCKS_BOTTOM_UP, FX_BLOCKS_TOP_DOWN),
    FxSettingRow::Float("BlockOffset", ZN_OFFSET(P, block_offset), 20.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_TRANS22_BLOCK_OFFSET, IDC_TRANS22_BLOCK_OFFSET_EDIT, 1, 0),
    FxSettingRow::UInt(nullptr, ZN_OFFSET(P, edge_controls), 1),
    FxSettingRow::Flags("EdgeBMPEnable", ZN_OFFSET(P, edge_bmp_enable), 0, 1).CheckBox(IDC_TRANS22_EDGE_BMP_ENABLE),
    FxSettingRow::Text("EdgeBMP", ZN_OFFSET(P, edge_bmp), sizeof(P::edge_bmp)),
    FxSettingRow::Colour("EdgeColor", ZN_OFFSET(P, edge_color), 0.7f, 0.7f, 0.7f)
        .ColourButton(IDC_TRANS22_EDGE_COLOR, IDC_TRANS22_EDGE_COLOR_SWATCH),
    FxSettingRow::Float("EdgeHeight", ZN_OFFSET(P, edge_height), 40.0f, 0.0f, 100.0f, 1.0f)
        .Slider(IDC_TRANS22_EDGE_HEIGHT, IDC_TRANS22_EDGE_HEIGHT_EDIT, 1, 0),
};

}  // namespace fx_blocks_rows

inline constexpr auto kFxBlocksRows = [] {
    namespace r = fx_blocks_rows;
    auto rows = FxJoinRows(r::kOwnRows, FxRowsAt(kFxLightRows, ZN_OFFSET(r::P, light)));
    FxRowAtOffset(rows, ZN_OFFSET(r::P, light.specular)).floats[0] = 10.0f;
    return rows;
}();
