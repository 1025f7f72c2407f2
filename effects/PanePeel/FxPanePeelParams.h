#pragma once

// The settings record of Pane Peel (trans05), stored byte for byte inside the host's
// settings block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

struct FxPanePeelParams {
    FxEffectParams header;
    float panes;                 // "Panes" 4..32 by 4
    float angle;                 // "Angle", radians, -pi/2..0
    float frequency;             // "Frequency" 0..100
    std::uint32_t peel_start;    // "PeelStart": 0 outermost pane first, 1 innermost first
    std::uint32_t light;         // "LightEnable"
    FxBackSideParams back_side;
    FxShadowParams shadow;
    std::uint8_t reserved[1996];
};

inline constexpr std::uint16_t kFxPanePeelUsed = 352;

static_assert(sizeof(FxPanePeelParams) == 2348);
static_assert(ZN_OFFSET(FxPanePeelParams, panes) == 4 && ZN_OFFSET(FxPanePeelParams, angle) == 8);
static_assert(ZN_OFFSET(FxPanePeelParams, frequency) == 12 && ZN_OFFSET(FxPanePeelParams, peel_start) == 16);
static_assert(ZN_OFFSET(FxPanePeelParams, light) == 20 && ZN_OFFSET(FxPanePeelParams, back_side) == 24);
static_assert(ZN_OFFSET(FxPanePeelParams, shadow) == 300);
static_assert(ZN_OFFSET(FxPanePeelParams, reserved) == kFxPanePeelUsed);
