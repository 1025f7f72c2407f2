#pragma once

// The rows of Rotating Shapes' settings record (effects/shared/FxSettingRow.h): its
// defaults, the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/RotatingShapes/FxRotatingShapesIds.h"
#include "effects/RotatingShapes/FxRotatingShapesParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_rotating_shapes_rows {

using P = FxRotatingShapesParams;

// The orientations are kept as stored (their radio groups are made by the page code):
// values other than 0 to 3 do not turn.
inline constexpr std::array kOwnRows{
    FxSettingRow::UInt("FrameAOrientation", ZN_OFFSET(P, frame_a_orientation), 0),
    FxSettingRow::Float("RotateASlider", ZN_OFFSET(P, rotate_a), 1.0f, 1.0f, 4.0f, 1.0f)
        .Slider(IDC_TRANS16_ROTATE_A, IDC_TRANS16_ROTATE_A_EDIT, 2, 0),
    FxSettingRow::Flags("SpinA", ZN_OFFSET(P, spin_a), 0, 1).CheckBox(IDC_TRANS16_SPIN_A),
    FxSettingRow::UInt("FrameBOrientation", ZN_OFFSET(P, frame_b_orientation), 3),
    FxSettingRow::Float("RotateBSlider", ZN_OFFSET(P, rotate_b), 1.0f, 1.0f, 4.0f, 1.0f)
        .Slider(IDC_TRANS16_ROTATE_B, IDC_TRANS16_ROTATE_B_EDIT, 2, 0),
    FxSettingRow::Flags("SpinB", ZN_OFFSET(P, spin_b), 0, 1).CheckBox(IDC_TRANS16_SPIN_B),
    // Its list is a control of its own (CFxObjectCombo).
    FxSettingRow::UInt("ShapeID", ZN_OFFSET(P, shape_id), kFxDefaultShapeId),
    FxSettingRow::UInt(nullptr, ZN_OFFSET(P, fallback_own_turns), 1),
    FxSettingRow::UInt(nullptr, ZN_OFFSET(P, fallback_same_orientation), 0),
};

}  // namespace fx_rotating_shapes_rows

inline constexpr auto kFxRotatingShapesRows = [] {
    namespace r = fx_rotating_shapes_rows;
    using r::P;
    return FxJoinRows(r::kOwnRows, FxRowsAt(kFxBackgroundRows, ZN_OFFSET(P, background)),
                      FxRowsAt(kFxLightRows, ZN_OFFSET(P, light)), FxRowsAt(kFxShadowRows, ZN_OFFSET(P, shadow)),
                      FxRowsAt(kFxTiltRows, ZN_OFFSET(P, tilt)));
}();
