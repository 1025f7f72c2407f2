#pragma once

// The settings record of Blocks, stored in presets and in the host's block.

#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

// Where the pieces come from ("SoureID").
enum FX_BLOCKS_SOURCE : std::uint32_t {
    FX_BLOCKS_FALL,        // all fall from above the frame in table order at one speed
    FX_BLOCKS_APPEAR,      // appear at their places one by one
    FX_BLOCKS_FROM_ABOVE,
    FX_BLOCKS_FROM_BELOW,
    FX_BLOCKS_FROM_LEFT,
    FX_BLOCKS_FROM_RIGHT,
    FX_BLOCKS_FROM_NEAREST,  // the nearest side of the grid, by its diagonals
    FX_BLOCKS_FROM_ANY,      // each piece from a random side
};

// The order of arrival ("OrderID").
enum FX_BLOCKS_ORDER : std::uint32_t {
    FX_BLOCKS_BOTTOM_UP,  // table order
    FX_BLOCKS_RANDOM,
    FX_BLOCKS_LEFT_TO_RIGHT,
    FX_BLOCKS_RIGHT_TO_LEFT,
    FX_BLOCKS_TOP_DOWN,
};

struct FxBlocksParams {
    FxEffectParams header;
    std::uint32_t reserved0;
    float grid_size;          // "GridSize" 4..20: columns; the integer part counts
    float push_down_speed;    // "PushDownSpeed" 5..100: how fast a landed slab sinks
    float falling_height;     // "FallingHeight" 0..100: how far in front the pieces start
    std::uint32_t source;     // "SoureID" FX_BLOCKS_SOURCE (the key's spelling is the stored one)
    std::uint32_t order;      // "OrderID" FX_BLOCKS_ORDER; a bad preset value is 0xFFFFFFFF
    float block_offset;       // "BlockOffset" 0..100: spread of the arrivals in time
    std::uint32_t edge_controls;    // 1: the edge page's controls are enabled (no control)
    std::uint32_t edge_bmp_enable;  // "EdgeBMPEnable": the walls show the edge bitmap
    char edge_bmp[260];       // "EdgeBMP": the walls' bitmap file
    std::uint32_t reserved1;
    float edge_color[4];      // "EdgeColor" RGBA 0..1: the walls' colour
    float edge_height;        // "EdgeHeight" 0..100: slab thickness; 0 flat pieces
    FxLightParams light;      // the light group
    std::uint8_t reserved[2048];
};

static_assert(sizeof(FxBlocksParams) == 2420);
static_assert(ZN_OFFSET(FxBlocksParams, grid_size) == 8);
static_assert(ZN_OFFSET(FxBlocksParams, push_down_speed) == 12);
static_assert(ZN_OFFSET(FxBlocksParams, falling_height) == 16);
static_assert(ZN_OFFSET(FxBlocksParams, source) == 20);
static_assert(ZN_OFFSET(FxBlocksParams, order) == 24);
static_assert(ZN_OFFSET(FxBlocksParams, block_offset) == 28);
static_assert(ZN_OFFSET(FxBlocksParams, edge_controls) == 32);
static_assert(ZN_OFFSET(FxBlocksParams, edge_bmp_enable) == 36);
static_assert(ZN_OFFSET(FxBlocksParams, edge_bmp) == 40);
static_assert(ZN_OFFSET(FxBlocksParams, reserved1) == 300);
static_assert(ZN_OFFSET(FxBlocksParams, edge_color) == 304);
static_assert(ZN_OFFSET(FxBlocksParams, edge_height) == 320);
static_assert(ZN_OFFSET(FxBlocksParams, light) == 324);
static_assert(ZN_OFFSET(FxBlocksParams, reserved) == 372);

inline constexpr std::uint16_t kFxBlocksUsed = 372;
