#pragma once

// The settings record of Blinds, stored in presets and in the host's block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

struct FxBlindsParams {
    FxEffectParams header;
    float blinds;               // "Blinds" 1..30: slats
    float rotations;            // "Rotations" 0..5: extra full turns of each slat
    std::uint32_t direction;    // "Direction": 0, 1 horizontal slats, 2, 3 vertical; 1 and 3 the other way;
                                // its low 16 bits count
    std::uint32_t rotate_z;     // "Rotate Z": each slat also makes a half turn about the viewing axis
    float perspective;          // "Perspective" 0 (strong) .. 100 (almost none)
    float movement;             // "Movement" 0..100: how far the blind moves back at mid-transition
    float sequence;             // "Sequence" 0 (one after another) .. 100 (all together)
    std::uint32_t inv_seq_dir;  // "InvSeqDir": the sequence runs from the last slat to the first
    FxLightParams light;
    FxBackground background;
    std::uint8_t reserved[2048];
};
static_assert(sizeof(FxBlindsParams) == 2680);
static_assert(ZN_OFFSET(FxBlindsParams, blinds) == 4);
static_assert(ZN_OFFSET(FxBlindsParams, rotations) == 8);
static_assert(ZN_OFFSET(FxBlindsParams, direction) == 12);
static_assert(ZN_OFFSET(FxBlindsParams, rotate_z) == 16);
static_assert(ZN_OFFSET(FxBlindsParams, perspective) == 20);
static_assert(ZN_OFFSET(FxBlindsParams, movement) == 24);
static_assert(ZN_OFFSET(FxBlindsParams, sequence) == 28);
static_assert(ZN_OFFSET(FxBlindsParams, inv_seq_dir) == 32);
static_assert(ZN_OFFSET(FxBlindsParams, light) == 36);
static_assert(ZN_OFFSET(FxBlindsParams, background) == 84);
static_assert(ZN_OFFSET(FxBlindsParams, reserved) == 632);

inline constexpr std::uint16_t kFxBlindsUsed = ZN_OFFSET(FxBlindsParams, reserved);
