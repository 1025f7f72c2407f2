#pragma once

// The settings record of Shuffle, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

struct FxShuffleParams {
    FxEffectParams header;
    std::uint32_t kind;       // "Type of Shuffle" 0..4
    std::uint32_t direction;  // "Shuffling Direction" 0..3
    float dist_btwn_cards;    // "DistBtwnCards" 1..100: depth between the cards of kind 0, x 10 units
    float light_specular;     // "LightSpecular" 0..100: gloss of the cards, percent
    FxBackground background;
    std::uint8_t reserved[2048];
};

static_assert(sizeof(FxShuffleParams) == 2616);
static_assert(offsetof(FxShuffleParams, kind) == 4);
static_assert(offsetof(FxShuffleParams, direction) == 8);
static_assert(offsetof(FxShuffleParams, dist_btwn_cards) == 12);
static_assert(offsetof(FxShuffleParams, light_specular) == 16);
static_assert(offsetof(FxShuffleParams, background) == 20);
static_assert(offsetof(FxShuffleParams, reserved) == 568);

inline constexpr std::uint16_t kFxShuffleUsed = 568;
