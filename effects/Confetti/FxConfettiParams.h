#pragma once

// The settings record of Confetti, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "fxcore/FxSettingsBlock.h"

struct FxConfettiParams {
    FxEffectParams header;
    float granularity;             // "Granularity" 1..15: fineness of the tile grid
    float shape;                   // "Shape of Explosion" 0..100: low values, more and narrower columns
    float spreading_delay;         // "Spreading Delay" 0..100: how much later the outer tiles start
    std::uint32_t no_rotation;     // "No Rotation": the tiles do not spin
    float rotation_speedup;        // "Rotation Speedup" 1..10: spin factor
    std::uint32_t tiles_backside;  // "Tiles Backside": 0 the tile's piece of A, 1 a colour
    float color[4];                // "Choose Color...": the back colour, RGBA 0..1
    std::uint8_t reserved[2048];
};

static_assert(sizeof(FxConfettiParams) == 2092);
static_assert(offsetof(FxConfettiParams, granularity) == 4);
static_assert(offsetof(FxConfettiParams, shape) == 8);
static_assert(offsetof(FxConfettiParams, spreading_delay) == 12);
static_assert(offsetof(FxConfettiParams, no_rotation) == 16);
static_assert(offsetof(FxConfettiParams, rotation_speedup) == 20);
static_assert(offsetof(FxConfettiParams, tiles_backside) == 24);
static_assert(offsetof(FxConfettiParams, color) == 28);
static_assert(offsetof(FxConfettiParams, reserved) == 44);

inline constexpr std::uint16_t kFxConfettiUsed = 44;
