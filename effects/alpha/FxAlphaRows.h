#pragma once

// The rows the alpha matte records share (effects/shared/FxSettingRow.h), made at the
// offsets each record gives: the sharpness sliders, the library item, the edge colour, the
// fixed angle with its flips, and the motion record the animation tabs edit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/FxAlphaPages.h"
#include "effects/shared/FxSettingRow.h"

// A fixed angle turns through two full turns either way by five degrees.
inline constexpr float kFxAlphaTurn = 2.0f * std::numbers::pi_v<float>;
inline constexpr float kFxAlphaAngleStep = 0.0872665f;

// Sharp -100..100 and Acceleration 0..100 on their sliders, by tens.
constexpr std::array<FxSettingRow, 2> FxAlphaSharpnessRows(std::uint32_t sharp, std::uint32_t acceleration,
                                                           float sharp_default = 0.0f) {
    return {FxSettingRow::Float("Sharp", sharp, sharp_default, -100.0f, 100.0f, 10.0f)
                .Slider(IDC_ALPHA_SHARP, IDC_ALPHA_SHARP_EDIT, 4),
            FxSettingRow::Float("Acceleration", acceleration, 0.0f, 0.0f, 100.0f, 10.0f)
                .Slider(IDC_ALPHA_ACCEL, IDC_ALPHA_ACCEL_EDIT, 4)};
}

// The library item (the first one) and whether its aspect is kept (on); no control shows them.
constexpr std::array<FxSettingRow, 2> FxAlphaLibraryRows(std::uint32_t alpha_id, std::uint32_t keep_aspect) {
    return {FxSettingRow::UInt("AlphaID", alpha_id, kFxAlphaFirstItem).Hidden(),
            FxSettingRow::Flags("KeepAspectRatio", keep_aspect, 1, 1).Hidden()};
}

// UseEdgeColor and the Edge Color it enables (a dark grey, opaque).
constexpr std::array<FxSettingRow, 2> FxAlphaEdgeRows(std::uint32_t colour, std::uint32_t use) {
    return {FxSettingRow::Flags("UseEdgeColor", use, 0, 1).CheckBox(IDC_ALPHA_USE_EDGE_COLOR),
            FxSettingRow::Colour("Edge Color", colour, kFxAlphaEdgeGrey, kFxAlphaEdgeGrey, kFxAlphaEdgeGrey)
                .ColourButton(IDC_ALPHA_EDGE_COLOR, IDC_ALPHA_EDGE_SWATCH)};
}

// The fixed angle on its dial, and the two flips with their icons (the vertical flip's
// follows the horizontal one's).
constexpr std::array<FxSettingRow, 3> FxAlphaStillRows(const char* angle_key, std::uint32_t angle,
                                                       std::uint32_t flip_h, std::uint32_t flip_v, WORD angle_id,
                                                       WORD angle_edit, WORD flip_h_id, WORD flip_v_id,
                                                       WORD flip_icon) {
    return {FxSettingRow::Float(angle_key, angle, 0.0f, -kFxAlphaTurn, kFxAlphaTurn, kFxAlphaAngleStep)
                .Angle(angle_id, angle_edit, 3, 0, kFxAlphaTurn / 4.0f),
            FxSettingRow::Flags("FlipHorizontal", flip_h, 0, 1).CheckBox(flip_h_id, flip_icon),
            FxSettingRow::Flags("FlipVertical", flip_v, 0, 1).CheckBox(flip_v_id, static_cast<WORD>(flip_icon + 1))};
}

// The motion record, relative to its start: the rotation, shake and static tabs. An
// AnimationType past the static tab is static, so it is held to 2 rather than reset.
constexpr std::array<FxSettingRow, 11> FxAlphaMotionRows(WORD flip_icon) {
    using M = FxAlphaMotionParams;
    const auto still = FxAlphaStillRows("StaticRotation", offsetof(M, static_rotation), offsetof(M, flip_h),
                                        offsetof(M, flip_v), IDC_ALPHA_STATIC_ROTATION,
                                        IDC_ALPHA_STATIC_ROTATION_EDIT, IDC_ALPHA_FLIP_H, IDC_ALPHA_FLIP_V,
                                        flip_icon);
    return {
        FxSettingRow::UInt("AnimationType", offsetof(M, animation_type), FX_ALPHA_ROTATION, FX_ALPHA_ROTATION,
                           FX_ALPHA_STATIC),
        FxSettingRow::Float("RotationAccel", offsetof(M, rotation_accel), 0.0f, 0.0f, 100.0f, 10.0f)
            .Slider(IDC_ALPHA_ROTATION_ACCEL, IDC_ALPHA_ROTATION_ACCEL_EDIT, 4),
        FxSettingRow::Float("RotationSpeed", offsetof(M, rotation_speed), 0.0f, 0.0f, 100.0f)
            .Slider(IDC_ALPHA_ROTATION_SPEED, IDC_ALPHA_ROTATION_SPEED_EDIT, 4),
        FxSettingRow::Enum("RotationDir", offsetof(M, rotation_dir), 0, 0, 1)
            .Radios(IDC_ALPHA_ROTATION_DIR, kFxAlphaTurnIcons),
        FxSettingRow::Float("ShakeAccel", offsetof(M, shake_accel), 0.0f, 0.0f, 100.0f, 10.0f)
            .Slider(IDC_ALPHA_SHAKE_ACCEL, IDC_ALPHA_SHAKE_ACCEL_EDIT, 4),
        FxSettingRow::Float("ShakeFrequency", offsetof(M, shake_frequency), 0.0f, 0.0f, 100.0f)
            .Slider(IDC_ALPHA_SHAKE_FREQUENCY, IDC_ALPHA_SHAKE_FREQUENCY_EDIT, 4),
        FxSettingRow::Float("ShakeAmplitude", offsetof(M, shake_amplitude), 0.0f, 0.0f, 100.0f)
            .Slider(IDC_ALPHA_SHAKE_AMPLITUDE, IDC_ALPHA_SHAKE_AMPLITUDE_EDIT, 4),
        FxSettingRow::Enum("ShakeDir", offsetof(M, shake_dir), 0, 0, 1).Radios(IDC_ALPHA_SHAKE_DIR, flip_icon),
        still[1],
        still[2],
        still[0],
    };
}
