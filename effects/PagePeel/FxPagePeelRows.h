#pragma once

// The rows of Page Peel's settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/PagePeel/FxPagePeelIds.h"
#include "effects/PagePeel/FxPagePeelParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_page_peel_rows {

using P = FxPagePeelParams;

inline constexpr float kPi = 3.14159265f;
inline constexpr float kFiveDegrees = 0.0872665f;

inline constexpr std::array kOwnRows{
    FxSettingRow::Flags("AcceleratePeel", ZN_OFFSET(P, accelerate), 0, 1).CheckBox(IDC_TRANS02_ACCELERATE),
    FxSettingRow::Flags("RollEnable", ZN_OFFSET(P, roll), 0, 1).CheckBox(IDC_TRANS02_ROLL),
    FxSettingRow::Float("Direction", ZN_OFFSET(P, direction), -0.785398f, -2.0f * kPi, 2.0f * kPi, kFiveDegrees)
        .Angle(IDC_TRANS02_DIRECTION, IDC_TRANS02_DIRECTION_EDIT, 3, 0, kPi),
    FxSettingRow::Float("Radius", ZN_OFFSET(P, radius), 50.0f, 0.0f, 100.0f, 1.0f)
        .Slider(IDC_TRANS02_RADIUS, IDC_TRANS02_RADIUS_EDIT, 3, 0),
    FxSettingRow::Flags("LightEnable", ZN_OFFSET(P, light), 1, 1).CheckBox(IDC_TRANS02_LIGHT),
    FxSettingRow::Float("Border", ZN_OFFSET(P, border), 20.0f, 0.0f, 100.0f, 1.0f)
        .Slider(IDC_TRANS02_BORDER, IDC_TRANS02_BORDER_EDIT, 3, 0),
};

// The back-side record under this plug-in's own keys and controls (its page is its own).
constexpr auto BackSideRows() {
    auto rows = FxRowsAt(kFxBackSideRows, ZN_OFFSET(P, back_side));
    rows[0] = rows[0].Radios(IDC_TRANS02_BACK_SELECT);
    rows[0].key = "BacksideSelect";
    rows[1].key = "BkgSideBitmap";
    rows[2] = rows[2].ColourButton(IDC_TRANS02_COLOR, IDC_TRANS02_COLOR_SWATCH);
    rows[2].key = "BkgSideColor";
    return rows;
}

// The shadow group with its size field as the offset of the shadow, 10..100, default 20.
constexpr auto ShadowRows() {
    auto rows = FxRowsAt(kFxShadowRows, ZN_OFFSET(P, shadow));
    FxSettingRow& offset = FxRowAtOffset(rows, ZN_OFFSET(P, shadow) + ZN_OFFSET(FxShadowParams, size));
    offset.key = "ShadowOffset";
    offset.floats[0] = 20.0f;
    offset.min = 10.0;
    offset.max = 100.0;
    return rows;
}

}  // namespace fx_page_peel_rows

inline constexpr auto kFxPagePeelRows =
    FxJoinRows(fx_page_peel_rows::kOwnRows, fx_page_peel_rows::BackSideRows(), fx_page_peel_rows::ShadowRows());
