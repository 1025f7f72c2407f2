#pragma once

// The settings record of Ripple, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "fxcore/FxSettingsBlock.h"

struct FxRippleParams {
    FxEffectParams header;
    std::uint32_t spread;           // "Spread": the waves start at the centre and spread out
    std::uint32_t extinct;          // "Extinct": the waves die out behind the front
    float ripple_dense;             // "RippleDense" 0..100: density of the rings
    float ripple_frequency;         // "RippleFrequency" 1..4: travel of the front in picture radii
    float center[2];                // "Center": the rings' centre in the unit square, y up
    std::uint32_t shade_enable;     // "ShadeEnable": the surface is lit
    std::uint32_t specular_enable;  // "SpecularEnable": highlights
    float light_direction;          // "LightDirection": turn of the light about z, radians
    float disolve[2];               // "Disolve": start and end of A's dissolve, percent
    std::uint8_t reserved[2048];
};

static_assert(sizeof(FxRippleParams) == 2096);
static_assert(offsetof(FxRippleParams, spread) == 4);
static_assert(offsetof(FxRippleParams, extinct) == 8);
static_assert(offsetof(FxRippleParams, ripple_dense) == 12);
static_assert(offsetof(FxRippleParams, ripple_frequency) == 16);
static_assert(offsetof(FxRippleParams, center) == 20);
static_assert(offsetof(FxRippleParams, shade_enable) == 28);
static_assert(offsetof(FxRippleParams, specular_enable) == 32);
static_assert(offsetof(FxRippleParams, light_direction) == 36);
static_assert(offsetof(FxRippleParams, disolve) == 40);
static_assert(offsetof(FxRippleParams, reserved) == 48);

inline constexpr std::uint16_t kFxRippleUsed = 48;
