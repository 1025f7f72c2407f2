#pragma once

// The settings record of Four Pages (trans03), stored byte for byte inside the host's
// settings block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

struct FxFourPagesParams {
    FxEffectParams header;
    std::uint32_t roll;          // "RollEnable"
    float radius;                // "Radius" 1..100
    float acceleration;          // "Acceleration" 0..100
    float direction;             // "Direction", radians, -pi/4..3pi/4
    std::uint32_t symmetric;     // "SymmetricAngles"
    std::uint32_t light;         // "LightEnable"
    FxBackSideParams back_side;
    float border;                // "Border" 0..100
    FxShadowParams shadow;       // its size field is "ShadowOffset"
    std::uint8_t reserved[1992];
};

inline constexpr std::uint16_t kFxFourPagesUsed = 360;

static_assert(sizeof(FxFourPagesParams) == 2352);
static_assert(ZN_OFFSET(FxFourPagesParams, roll) == 4 && ZN_OFFSET(FxFourPagesParams, radius) == 8);
static_assert(ZN_OFFSET(FxFourPagesParams, acceleration) == 12 && ZN_OFFSET(FxFourPagesParams, direction) == 16);
static_assert(ZN_OFFSET(FxFourPagesParams, symmetric) == 20 && ZN_OFFSET(FxFourPagesParams, light) == 24);
static_assert(ZN_OFFSET(FxFourPagesParams, back_side) == 28 && ZN_OFFSET(FxFourPagesParams, border) == 304);
static_assert(ZN_OFFSET(FxFourPagesParams, shadow) == 308);
static_assert(ZN_OFFSET(FxFourPagesParams, reserved) == kFxFourPagesUsed);
