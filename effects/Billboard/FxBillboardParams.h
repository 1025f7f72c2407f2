#pragma once

// The settings record of Billboard, stored in presets and in the host's block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

struct FxBillboardParams {
    FxEffectParams header;
    float panes;              // "Panes" 1..10: strips
    float angle;              // "Angle" 0..90: degrees between the two faces of a prism
    std::uint32_t direction;  // "Direction": 0, 1 horizontal strips, 2, 3 vertical; 1 and 3 the other way;
                              // its low 16 bits count
    float movement;           // "Movement" 0..100: how far the board moves back at mid-transition
    float sequence;           // "Sequence" 0 (one after another) .. 100 (all together)
    std::uint32_t inv_seq_dir;  // "InvSeqDir": the sequence runs from the last strip to the first
    FxLightParams light;
    FxBackground background;
    std::uint8_t reserved[2048];
};
static_assert(sizeof(FxBillboardParams) == 2672);
static_assert(ZN_OFFSET(FxBillboardParams, panes) == 4);
static_assert(ZN_OFFSET(FxBillboardParams, angle) == 8);
static_assert(ZN_OFFSET(FxBillboardParams, direction) == 12);
static_assert(ZN_OFFSET(FxBillboardParams, movement) == 16);
static_assert(ZN_OFFSET(FxBillboardParams, sequence) == 20);
static_assert(ZN_OFFSET(FxBillboardParams, inv_seq_dir) == 24);
static_assert(ZN_OFFSET(FxBillboardParams, light) == 28);
static_assert(ZN_OFFSET(FxBillboardParams, background) == 76);
static_assert(ZN_OFFSET(FxBillboardParams, reserved) == 624);

inline constexpr std::uint16_t kFxBillboardUsed = ZN_OFFSET(FxBillboardParams, reserved);
