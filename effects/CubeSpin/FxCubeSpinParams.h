#pragma once

// The settings record of Cube Spin, stored in presets and in the host's block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

struct FxCubeSpinParams {
    FxEffectParams header;
    float across;         // "HortSlider": boxes across, 3..10
    float down;           // "VertSlider": boxes down, 3..10
    std::uint16_t axis;   // "RotationAxisX": 0, 1 about x within the column; 2, 3 about y within the row
    char bitmap[256];     // "Bitmap": the faces that never face the camera at either end
    std::uint8_t reserved0[2];
    FxLightParams light;
    FxBackground background;
    FxShadowParams shadow;
    std::uint8_t reserved[2048];
};
static_assert(sizeof(FxCubeSpinParams) == 2968);
static_assert(ZN_OFFSET(FxCubeSpinParams, across) == 4);
static_assert(ZN_OFFSET(FxCubeSpinParams, down) == 8);
static_assert(ZN_OFFSET(FxCubeSpinParams, axis) == 12);
static_assert(ZN_OFFSET(FxCubeSpinParams, bitmap) == 14);
static_assert(ZN_OFFSET(FxCubeSpinParams, light) == 272);
static_assert(ZN_OFFSET(FxCubeSpinParams, background) == 320);
static_assert(ZN_OFFSET(FxCubeSpinParams, shadow) == 868);
static_assert(ZN_OFFSET(FxCubeSpinParams, reserved) == 920);

inline constexpr std::uint16_t kFxCubeSpinUsed = ZN_OFFSET(FxCubeSpinParams, reserved);
