#pragma once

// The settings records of Blend and Split. Both keep the fade, the travel and the turn at
// the same offsets; they differ in the words at 8 and 20.

#include <cstddef>
#include <cstdint>

#include "fxcore/FxSettingsBlock.h"

struct FxBlendParams {
    FxEffectParams header;
    float fade_delay;              // "Fade Delay" 0..100: fade start, percent of 120
    std::uint32_t movement;        // "2D Movement": 0 toward the sides, 1 toward the corners
    float movement_x;              // "Movement X" 0..100: percent of the active width
    float movement_y;              // "Movement Y" 0..100: percent of the active height
    float zoom;                    // "Zoom" -100..100: final size, below 0 shrinks
    float rotations;               // "Rotations" 0..5: half turns about the view axis
    float rotation_delay;          // "Rotation Delay" 0..100: turn start, percent of 120
    std::uint32_t rotation_direction;  // "Rotation Direction": 0 left, 1 right
    std::uint8_t reserved[2048];
};

struct FxSplitParams {
    FxEffectParams header;
    float fade_delay;              // "Fade Delay" 0..100: fade start, percent of 120
    float layers;                  // "Number of Layers" 1..10: copies of the quarters
    float movement_x;              // "Movement X" 0..100: horizontal travel, percent
    float movement_y;              // "Movement Y" 0..100: vertical travel, percent
    float zoom_out;                // "Zoom Out" 0..100: final shrink, 100 vanishes
    float rotations;               // "Rotations" 0..5: half turns about the view axis
    float rotation_delay;          // "Rotation Delay" 0..100: turn start, percent of 120
    std::uint32_t rotation_direction;  // "Rotation Direction": 0 left, 1 right; its low 16 bits count
    std::uint8_t reserved[2048];
};

static_assert(sizeof(FxBlendParams) == 2084 && sizeof(FxSplitParams) == 2084);
static_assert(offsetof(FxBlendParams, fade_delay) == 4 && offsetof(FxSplitParams, fade_delay) == 4);
static_assert(offsetof(FxBlendParams, movement) == 8 && offsetof(FxSplitParams, layers) == 8);
static_assert(offsetof(FxBlendParams, movement_x) == 12 && offsetof(FxSplitParams, movement_x) == 12);
static_assert(offsetof(FxBlendParams, movement_y) == 16 && offsetof(FxSplitParams, movement_y) == 16);
static_assert(offsetof(FxBlendParams, zoom) == 20 && offsetof(FxSplitParams, zoom_out) == 20);
static_assert(offsetof(FxBlendParams, rotations) == 24 && offsetof(FxSplitParams, rotations) == 24);
static_assert(offsetof(FxBlendParams, rotation_delay) == 28 && offsetof(FxSplitParams, rotation_delay) == 28);
static_assert(offsetof(FxBlendParams, rotation_direction) == 32 &&
              offsetof(FxSplitParams, rotation_direction) == 32);
static_assert(offsetof(FxBlendParams, reserved) == 36 && offsetof(FxSplitParams, reserved) == 36);

inline constexpr std::uint16_t kFxLayersUsed = 36;
