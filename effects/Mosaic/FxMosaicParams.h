#pragma once

// The settings record of Mosaic, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

struct FxMosaicParams {
    FxEffectParams header;
    float tiles_x;                    // "TilesX" 1..36; its integer part counts
    float tiles_y;                    // "TilesY" 1..24
    float rotations;                  // "Rotations": extra whole turns of each tile
    std::uint16_t sense_vertical;     // turn about the vertical axis reversed when not 0
    std::uint16_t sense_horizontal;   // turn about the horizontal axis reversed when not 0
    std::uint16_t first_axis;         // "FirstAxis": the parity that turns about the horizontal axis
    std::uint16_t reserved_22;
    float perspective;                // "Perspective": 0 almost none .. 100 strong
    std::uint8_t reserved_28[12];
    float depth;                      // "Depth": how far the grid moves back, percent
    FxBackground background;
    FxLightParams light;
    FxShadowParams shadow;
    FxTiltParams tilt;
    std::uint8_t reserved[1896];
};
static_assert(sizeof(FxMosaicParams) == 2640);
static_assert(ZN_OFFSET(FxMosaicParams, tiles_x) == 4);
static_assert(ZN_OFFSET(FxMosaicParams, tiles_y) == 8);
static_assert(ZN_OFFSET(FxMosaicParams, rotations) == 12);
static_assert(ZN_OFFSET(FxMosaicParams, sense_vertical) == 16);
static_assert(ZN_OFFSET(FxMosaicParams, sense_horizontal) == 18);
static_assert(ZN_OFFSET(FxMosaicParams, first_axis) == 20);
static_assert(ZN_OFFSET(FxMosaicParams, reserved_22) == 22);
static_assert(ZN_OFFSET(FxMosaicParams, perspective) == 24);
static_assert(ZN_OFFSET(FxMosaicParams, reserved_28) == 28);
static_assert(ZN_OFFSET(FxMosaicParams, depth) == 40);
static_assert(ZN_OFFSET(FxMosaicParams, background) == 44);
static_assert(ZN_OFFSET(FxMosaicParams, light) == 592);
static_assert(ZN_OFFSET(FxMosaicParams, shadow) == 640);
static_assert(ZN_OFFSET(FxMosaicParams, tilt) == 692);
static_assert(ZN_OFFSET(FxMosaicParams, reserved) == 744);

inline constexpr std::uint16_t kFxMosaicUsed = ZN_OFFSET(FxMosaicParams, reserved);
