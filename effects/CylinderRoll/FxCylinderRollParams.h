#pragma once

// The settings record of Cylinder Roll, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

struct FxCylinderRollParams {
    FxEffectParams header;
    float rotations;               // "Number Rotations": whole extra flips, 0..5
    float spin;                    // "Cylinder Spin": whole extra spins about the cylinder's axis, 0..5
    float percent_cylinder;        // "Percent Cylinder": how far the picture closes, 0..100
    float depth;                   // "Depth": how far the cylinder moves back, 0..100
    std::uint32_t axis;            // "Cylinder Axis": 0 vertical, 1 horizontal
    std::uint32_t half_rotation;   // "Half Rotation": the half turn that brings B forward, 0 flip, 1 spin
    std::uint32_t flip_direction;  // "Flip Direction": 0 up, 1 down
    std::uint32_t spin_direction;  // "Spin Direction": 0 left, 1 right
    FxBackground background;
    float border;  // "Border": soft picture border, 0..100
    FxLightParams light;
    FxShadowParams shadow;
    std::uint8_t reserved[1944];
};
static_assert(sizeof(FxCylinderRollParams) == 2632);
static_assert(ZN_OFFSET(FxCylinderRollParams, rotations) == 4);
static_assert(ZN_OFFSET(FxCylinderRollParams, spin) == 8);
static_assert(ZN_OFFSET(FxCylinderRollParams, percent_cylinder) == 12);
static_assert(ZN_OFFSET(FxCylinderRollParams, depth) == 16);
static_assert(ZN_OFFSET(FxCylinderRollParams, axis) == 20);
static_assert(ZN_OFFSET(FxCylinderRollParams, half_rotation) == 24);
static_assert(ZN_OFFSET(FxCylinderRollParams, flip_direction) == 28);
static_assert(ZN_OFFSET(FxCylinderRollParams, spin_direction) == 32);
static_assert(ZN_OFFSET(FxCylinderRollParams, background) == 36);
static_assert(ZN_OFFSET(FxCylinderRollParams, border) == 584);
static_assert(ZN_OFFSET(FxCylinderRollParams, light) == 588);
static_assert(ZN_OFFSET(FxCylinderRollParams, shadow) == 636);
static_assert(ZN_OFFSET(FxCylinderRollParams, reserved) == 688);

inline constexpr std::uint16_t kFxCylinderRollUsed = ZN_OFFSET(FxCylinderRollParams, reserved);
