#pragma once

// The rows of Ball Bounce's settings record (effects/shared/FxSettingRow.h): its defaults,
// the ranges its guard holds values to and the plain controls of its page.

#include <array>

#include "effects/BallBounce/FxBallBounceIds.h"
#include "effects/BallBounce/FxBallBounceParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_ball_bounce_rows {

using P = FxBallBounceParams;

// At least one bounce, and an elasticity below 100 % of the contact window, so that the
// bounce formulas never divide by zero or read before their table.
inline constexpr std::array kOwnRows{
    FxSettingRow::Float("Specular", ZN_OFFSET(P, specular), 70.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS07_SPECULAR, IDC_TRANS07_SPECULAR_EDIT, 3, 0),
    FxSettingRow::Float("Number of Bounces", ZN_OFFSET(P, bounces), 2.0f, 1.0f, 5.0f, 1.0f)
        .Slider(IDC_TRANS07_BOUNCES, IDC_TRANS07_BOUNCES_EDIT, 3, 0),
    FxSettingRow::Float("Elasticity", ZN_OFFSET(P, elasticity), 0.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS07_ELASTICITY, IDC_TRANS07_ELASTICITY_EDIT, 3, 0),
    FxSettingRow::Float("pDepth", ZN_OFFSET(P, depth), 50.0f, 0.0f, 100.0f, 10.0f)
        .Slider(IDC_TRANS07_DEPTH, IDC_TRANS07_DEPTH_EDIT, 3, 0),
    FxSettingRow::Float("Start Position", ZN_OFFSET(P, start_position), 0.0f, 0.0f, 100.0f, 5.0f)
        .Slider(IDC_TRANS07_START, IDC_TRANS07_START_EDIT, 3, 0),
};

}  // namespace fx_ball_bounce_rows

inline constexpr auto kFxBallBounceRows =
    FxJoinRows(fx_ball_bounce_rows::kOwnRows, FxRowsAt(kFxShadowRows, ZN_OFFSET(FxBallBounceParams, shadow)));
