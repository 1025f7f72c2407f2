#pragma once

// The settings record of Ball Bounce, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

struct FxBallBounceParams {
    FxEffectParams header;
    float specular;        // "Specular": highlight of the ball, 0..100
    float bounces;         // "Number of Bounces": 1..5
    float elasticity;      // "Elasticity": squash at the contacts, 0..100
    float depth;           // "pDepth": start size and depth of the ball, 0..100
    float start_position;  // "Start Position": 0 left .. 100 right
    FxShadowParams shadow;
    std::uint8_t reserved[1996];
};
static_assert(sizeof(FxBallBounceParams) == 2072);
static_assert(ZN_OFFSET(FxBallBounceParams, specular) == 4);
static_assert(ZN_OFFSET(FxBallBounceParams, bounces) == 8);
static_assert(ZN_OFFSET(FxBallBounceParams, elasticity) == 12);
static_assert(ZN_OFFSET(FxBallBounceParams, depth) == 16);
static_assert(ZN_OFFSET(FxBallBounceParams, start_position) == 20);
static_assert(ZN_OFFSET(FxBallBounceParams, shadow) == 24);
static_assert(ZN_OFFSET(FxBallBounceParams, reserved) == 76);

inline constexpr std::uint16_t kFxBallBounceUsed = ZN_OFFSET(FxBallBounceParams, reserved);
