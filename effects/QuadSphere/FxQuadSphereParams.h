#pragma once

// The settings record of Quad Sphere, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

struct FxQuadSphereParams {
    FxEffectParams header;
    float depth;                   // "Depth": how small and how far back the balls start, 0..100
    float direction;               // "Direction": radians, -pi/4 .. 3pi/4, where the balls come from
    float offset;                  // "Offset": sideways swing of the flight, 0..100
    std::uint32_t y_direction;     // "Y Rot Direction": spin about y, 0 positive, 1 negative
    std::uint32_t z_direction;     // "Z Rot Direction": roll about z, 0 positive, 1 negative
    std::uint32_t centre_direction;  // "Center Rot Dir": turn of the formation, 0 negative, 1 positive
    float y_rotation;              // "Y Rotation": whole turns of each ball about y, 0..10
    float z_rotation;              // "Z Rotation": whole turns about z, 0..10
    float centre_rotation;         // "Center Rotation": quarter turns of the formation, 0..10
    float specular;                // "Specular": highlight of the balls, 0..100
    FxShadowParams shadow;
    std::uint8_t reserved[1996];
};
static_assert(sizeof(FxQuadSphereParams) == 2092);
static_assert(ZN_OFFSET(FxQuadSphereParams, depth) == 4);
static_assert(ZN_OFFSET(FxQuadSphereParams, direction) == 8);
static_assert(ZN_OFFSET(FxQuadSphereParams, offset) == 12);
static_assert(ZN_OFFSET(FxQuadSphereParams, y_direction) == 16);
static_assert(ZN_OFFSET(FxQuadSphereParams, z_direction) == 20);
static_assert(ZN_OFFSET(FxQuadSphereParams, centre_direction) == 24);
static_assert(ZN_OFFSET(FxQuadSphereParams, y_rotation) == 28);
static_assert(ZN_OFFSET(FxQuadSphereParams, z_rotation) == 32);
static_assert(ZN_OFFSET(FxQuadSphereParams, centre_rotation) == 36);
static_assert(ZN_OFFSET(FxQuadSphereParams, specular) == 40);
static_assert(ZN_OFFSET(FxQuadSphereParams, shadow) == 44);
static_assert(ZN_OFFSET(FxQuadSphereParams, reserved) == 96);

inline constexpr std::uint16_t kFxQuadSphereUsed = ZN_OFFSET(FxQuadSphereParams, reserved);
