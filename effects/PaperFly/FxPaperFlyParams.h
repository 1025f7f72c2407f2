#pragma once

// The settings record of Paper Fly (trans04), stored byte for byte inside the host's
// settings block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

struct FxPaperFlyParams {
    FxEffectParams header;
    float direction;            // "Direction", radians
    float depth;                // "Depth" 0..100
    float holding;              // "HoldingTime" 0..100
    float intensity;            // "Intensity" 0..100
    std::uint32_t frequency;    // "Frequency": 0 low, 1 middle, 2 high
    std::uint32_t unused;
    FxBackSideParams back_side;
    FxLightParams light;
    FxShadowParams shadow;
    std::uint8_t reserved[1948];
};

inline constexpr std::uint16_t kFxPaperFlyUsed = 404;

static_assert(sizeof(FxPaperFlyParams) == 2352);
static_assert(ZN_OFFSET(FxPaperFlyParams, direction) == 4 && ZN_OFFSET(FxPaperFlyParams, depth) == 8);
static_assert(ZN_OFFSET(FxPaperFlyParams, holding) == 12 && ZN_OFFSET(FxPaperFlyParams, intensity) == 16);
static_assert(ZN_OFFSET(FxPaperFlyParams, frequency) == 20 && ZN_OFFSET(FxPaperFlyParams, unused) == 24);
static_assert(ZN_OFFSET(FxPaperFlyParams, back_side) == 28 && ZN_OFFSET(FxPaperFlyParams, light) == 304);
static_assert(ZN_OFFSET(FxPaperFlyParams, shadow) == 352);
static_assert(ZN_OFFSET(FxPaperFlyParams, reserved) == kFxPaperFlyUsed);
