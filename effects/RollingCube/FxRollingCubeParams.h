#pragma once

// The settings record of Rolling Cube, stored in presets and in the host's block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

struct FxRollingCubeParams {
    FxEffectParams header;
    float across;                 // "HortSlider": boxes across, 1..10
    float down;                   // "VertSlider": boxes down, 1..10
    std::uint16_t roll_direction;  // "RollDirection": 0 left, 1 right, 2 both sides
    std::uint16_t border_type;    // "BorderType": outer faces 0 video, 1 colour, 2 picture
    std::uint16_t bitmap_type;    // "BitmapType": 0 the whole picture on each face, 1 spread over the grid
    char bitmap[256];             // "Bitmap"
    std::uint8_t reserved0[2];
    FxLightParams light;
    float border_color[4];  // "BorderColor" RGBA 0..1
    FxTiltParams tilt;
    std::uint8_t reserved[2048];
};
static_assert(sizeof(FxRollingCubeParams) == 2440);
static_assert(ZN_OFFSET(FxRollingCubeParams, across) == 4);
static_assert(ZN_OFFSET(FxRollingCubeParams, down) == 8);
static_assert(ZN_OFFSET(FxRollingCubeParams, roll_direction) == 12);
static_assert(ZN_OFFSET(FxRollingCubeParams, border_type) == 14);
static_assert(ZN_OFFSET(FxRollingCubeParams, bitmap_type) == 16);
static_assert(ZN_OFFSET(FxRollingCubeParams, bitmap) == 18);
static_assert(ZN_OFFSET(FxRollingCubeParams, light) == 276);
static_assert(ZN_OFFSET(FxRollingCubeParams, border_color) == 324);
static_assert(ZN_OFFSET(FxRollingCubeParams, tilt) == 340);
static_assert(ZN_OFFSET(FxRollingCubeParams, reserved) == 392);

inline constexpr std::uint16_t kFxRollingCubeUsed = ZN_OFFSET(FxRollingCubeParams, reserved);
