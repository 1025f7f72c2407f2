#pragma once

// The settings record of Criss Cross, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

struct FxCrissCrossParams {
    FxEffectParams header;
    std::uint32_t orientation_x;  // "OrientationX": sense of the x turns, 0 positive, 1 negative
    std::uint32_t orientation_y;  // "OrientationY"
    std::uint32_t orientation_z;  // "OrientationZ"
    float rotate_x;               // "RotateX": quarter turns about x, 0..12
    float rotate_y;               // "RotateY": half turns about y, 1..12
    float rotate_z;               // "RotateZ": quarter turns about z, 0..12
    FxBackground background;
    FxLightParams light;
    FxShadowParams shadow;
    FxTiltParams tilt;
    std::uint8_t reserved[2048];
};
static_assert(sizeof(FxCrissCrossParams) == 2776);
static_assert(ZN_OFFSET(FxCrissCrossParams, orientation_x) == 4);
static_assert(ZN_OFFSET(FxCrissCrossParams, orientation_y) == 8);
static_assert(ZN_OFFSET(FxCrissCrossParams, orientation_z) == 12);
static_assert(ZN_OFFSET(FxCrissCrossParams, rotate_x) == 16);
static_assert(ZN_OFFSET(FxCrissCrossParams, rotate_y) == 20);
static_assert(ZN_OFFSET(FxCrissCrossParams, rotate_z) == 24);
static_assert(ZN_OFFSET(FxCrissCrossParams, background) == 28);
static_assert(ZN_OFFSET(FxCrissCrossParams, light) == 576);
static_assert(ZN_OFFSET(FxCrissCrossParams, shadow) == 624);
static_assert(ZN_OFFSET(FxCrissCrossParams, tilt) == 676);
static_assert(ZN_OFFSET(FxCrissCrossParams, reserved) == 728);

inline constexpr std::uint16_t kFxCrissCrossUsed = ZN_OFFSET(FxCrissCrossParams, reserved);
