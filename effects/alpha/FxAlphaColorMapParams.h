/*
 * Lays out the colour-map matte's settings record: two fixed-size path buffers, the sharpness
 * values, the shared motion block and two aspect switches, then reserved space; the static_asserts
 * pin each offset the rows and presets rely on.
 */
#pragma once

// The settings record of the colour-map matte (trans55).

#include <cstddef>
#include <cstdint>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "fxcore/FxSettingsBlock.h"

inline constexpr std::uint32_t kFxAlphaPathSize = 256;

struct FxAlphaColorMapParams {
    FxEffectParams header;
    // Both path buffers are a fixed 256 bytes, so sharp lands at 4 + 2 * 256 = 516.
    char color_bmp[kFxAlphaPathSize];  // "ColorBmp"
    char alpha_bmp[kFxAlphaPathSize];  // "AlphaBmp"
    float sharp;                       // "Sharp" -100..100
    float acceleration;                // "Acceleration" 0..100
    FxAlphaMotionParams motion;        // the colour map's motion and flips
    std::uint32_t alpha_aspect;        // "AlphaAspect"
    std::uint32_t color_aspect;        // "ColorAspect"
    std::uint8_t reserved[2048];
};
// 576 = 572 + 4, the end of color_aspect, where the reserved bytes begin.
inline constexpr std::uint16_t kFxAlphaColorMapUsed = 576;
static_assert(sizeof(FxAlphaColorMapParams) == 2624);
static_assert(offsetof(FxAlphaColorMapParams, color_bmp) == 4);
static_assert(offsetof(FxAlphaColorMapParams, alpha_bmp) == 260);
static_assert(offsetof(FxAlphaColorMapParams, sharp) == 516);
static_assert(offsetof(FxAlphaColorMapParams, acceleration) == 520);
static_assert(offsetof(FxAlphaColorMapParams, motion) == 524);
static_assert(offsetof(FxAlphaColorMapParams, motion.shake_dir) == 552);
static_assert(offsetof(FxAlphaColorMapParams, motion.static_rotation) == 564);
static_assert(offsetof(FxAlphaColorMapParams, alpha_aspect) == 568);
static_assert(offsetof(FxAlphaColorMapParams, color_aspect) == 572);
static_assert(offsetof(FxAlphaColorMapParams, reserved) == kFxAlphaColorMapUsed);
