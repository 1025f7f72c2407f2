#pragma once

// The settings record of Page Peel (trans02), stored byte for byte inside the host's
// settings block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

struct FxPagePeelParams {
    FxEffectParams header;
    std::uint32_t accelerate;   // "AcceleratePeel"
    std::uint32_t roll;         // "RollEnable"
    float direction;            // "Direction", radians
    float radius;               // "Radius" 0..100
    std::uint32_t light;        // "LightEnable"
    FxBackSideParams back_side; // "BacksideSelect", "BkgSideBitmap", "BkgSideColor"
    float border;               // "Border" 0..100
    FxShadowParams shadow;      // its size field is "ShadowOffset"
    std::uint8_t reserved[1992];
};

inline constexpr std::uint16_t kFxPagePeelUsed = 356;

static_assert(sizeof(FxPagePeelParams) == 2348);
static_assert(ZN_OFFSET(FxPagePeelParams, accelerate) == 4 && ZN_OFFSET(FxPagePeelParams, roll) == 8);
static_assert(ZN_OFFSET(FxPagePeelParams, direction) == 12 && ZN_OFFSET(FxPagePeelParams, radius) == 16);
static_assert(ZN_OFFSET(FxPagePeelParams, light) == 20 && ZN_OFFSET(FxPagePeelParams, back_side) == 24);
static_assert(ZN_OFFSET(FxPagePeelParams, back_side.bitmap) == 28);
static_assert(ZN_OFFSET(FxPagePeelParams, back_side.color) == 284);
static_assert(ZN_OFFSET(FxPagePeelParams, border) == 300 && ZN_OFFSET(FxPagePeelParams, shadow) == 304);
static_assert(ZN_OFFSET(FxPagePeelParams, reserved) == kFxPagePeelUsed);
