#pragma once

// The settings record of the animated alpha mattes (trans50, trans51, trans52), stored in
// presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "fxcore/FxSettingsBlock.h"

// Item of a matte library: the low 16 bits its index, the high 16 bits its tag type.
inline constexpr std::uint32_t kFxAlphaFirstItem = 0x000F0000;
// The edge colour's default: a dark grey, opaque.
inline constexpr float kFxAlphaEdgeGrey = 0.0627451f;

enum FX_ALPHA_ANIMATION : std::uint32_t {
    FX_ALPHA_ROTATION = 0,
    FX_ALPHA_SHAKE = 1,
    FX_ALPHA_STATIC = 2,  // and any larger value
};

// The motion fields, shared with the colour-map effect (which moves its colour map).
struct FxAlphaMotionParams {
    std::uint32_t animation_type;  // "AnimationType", FX_ALPHA_ANIMATION
    float rotation_accel;          // "RotationAccel" 0..100
    float rotation_speed;          // "RotationSpeed" 0..100, 100 = five turns
    std::uint32_t rotation_dir;    // "RotationDir" 0 / 1
    float shake_accel;             // "ShakeAccel" 0..100
    float shake_frequency;         // "ShakeFrequency" 0..100
    float shake_amplitude;         // "ShakeAmplitude" 0..100
    std::uint32_t shake_dir;       // "ShakeDir" 0 horizontal, 1 vertical
    std::uint32_t flip_h;          // "FlipHorizontal"
    std::uint32_t flip_v;          // "FlipVertical"
    float static_rotation;         // "StaticRotation", radians
};
static_assert(sizeof(FxAlphaMotionParams) == 44);

struct FxAlphaAnimatedParams {
    FxEffectParams header;
    std::uint32_t alpha_id;           // "AlphaID"
    float sharp;                      // "Sharp" -100..100
    float acceleration;               // "Acceleration" 0..100
    std::uint32_t keep_aspect;        // "KeepAspectRatio"
    FxAlphaMotionParams motion;
    float edge_color[4];              // "Edge Color" RGBA 0..1
    std::uint32_t use_edge_color;     // "UseEdgeColor"
    std::uint8_t reserved[2048];
};
inline constexpr std::uint16_t kFxAlphaAnimatedUsed = 84;
static_assert(sizeof(FxAlphaAnimatedParams) == 2132);
static_assert(offsetof(FxAlphaAnimatedParams, alpha_id) == 4);
static_assert(offsetof(FxAlphaAnimatedParams, sharp) == 8);
static_assert(offsetof(FxAlphaAnimatedParams, acceleration) == 12);
static_assert(offsetof(FxAlphaAnimatedParams, keep_aspect) == 16);
static_assert(offsetof(FxAlphaAnimatedParams, motion) == 20);
static_assert(offsetof(FxAlphaAnimatedParams, motion.rotation_accel) == 24);
static_assert(offsetof(FxAlphaAnimatedParams, motion.rotation_speed) == 28);
static_assert(offsetof(FxAlphaAnimatedParams, motion.rotation_dir) == 32);
static_assert(offsetof(FxAlphaAnimatedParams, motion.shake_accel) == 36);
static_assert(offsetof(FxAlphaAnimatedParams, motion.shake_frequency) == 40);
static_assert(offsetof(FxAlphaAnimatedParams, motion.shake_amplitude) == 44);
static_assert(offsetof(FxAlphaAnimatedParams, motion.shake_dir) == 48);
static_assert(offsetof(FxAlphaAnimatedParams, motion.flip_h) == 52);
static_assert(offsetof(FxAlphaAnimatedParams, motion.flip_v) == 56);
static_assert(offsetof(FxAlphaAnimatedParams, motion.static_rotation) == 60);
static_assert(offsetof(FxAlphaAnimatedParams, edge_color) == 64);
static_assert(offsetof(FxAlphaAnimatedParams, use_edge_color) == 80);
static_assert(offsetof(FxAlphaAnimatedParams, reserved) == kFxAlphaAnimatedUsed);
