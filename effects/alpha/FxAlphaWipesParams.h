/*
 * Lays out the still mattes' settings record: the library item, sharpness, aspect, flips, a fixed
 * rotation and the edge colour, then reserved space, with static_asserts fixing each offset.
 */
#pragma once

// The settings record of the still alpha mattes (trans53, trans54).

#include <cstddef>
#include <cstdint>

#include "fxcore/FxSettingsBlock.h"

struct FxAlphaWipesParams {
    FxEffectParams header;
    // alpha_id through keep_aspect sit at offsets 4 to 16 here, the same as in the animated
    // record.
    std::uint32_t alpha_id;        // "AlphaID", as the animated mattes'
    float sharp;                   // "Sharp" -100..100
    float acceleration;            // "Acceleration" 0..100
    std::uint32_t keep_aspect;     // "KeepAspectRatio"
    std::uint32_t flip_h;          // "FlipHorizontal"
    std::uint32_t flip_v;          // "FlipVertical"
    float rotation;                // "Rotation", radians
    float edge_color[4];           // "Edge Color" RGBA 0..1
    std::uint32_t use_edge_color;  // "UseEdgeColor"
    std::uint8_t reserved[2048];
};
// 52 = 48 + 4, the end of use_edge_color; adding the 2048 reserved bytes gives the size 2100.
inline constexpr std::uint16_t kFxAlphaWipesUsed = 52;
static_assert(sizeof(FxAlphaWipesParams) == 2100);
static_assert(offsetof(FxAlphaWipesParams, alpha_id) == 4);
static_assert(offsetof(FxAlphaWipesParams, sharp) == 8);
static_assert(offsetof(FxAlphaWipesParams, acceleration) == 12);
static_assert(offsetof(FxAlphaWipesParams, keep_aspect) == 16);
static_assert(offsetof(FxAlphaWipesParams, flip_h) == 20);
static_assert(offsetof(FxAlphaWipesParams, flip_v) == 24);
static_assert(offsetof(FxAlphaWipesParams, rotation) == 28);
static_assert(offsetof(FxAlphaWipesParams, edge_color) == 32);
static_assert(offsetof(FxAlphaWipesParams, use_edge_color) == 48);
static_assert(offsetof(FxAlphaWipesParams, reserved) == kFxAlphaWipesUsed);
