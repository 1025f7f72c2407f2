#pragma once

// The settings record of Rotating Shapes (trans16), stored in presets byte for byte.

#include <cstddef>
#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

// The shape the library names by default: neither bit 8 nor bit 12.
inline constexpr std::uint32_t kFxDefaultShapeId = 0x000F044F;
// A shape id is type 15 in its high word; the two bits of its number that describe it.
inline constexpr std::uint32_t kFxShapeTypeValue = 0x000F0000;
inline constexpr std::uint32_t kFxShapeTypeMask = 0xFFFF0000;
inline constexpr std::uint32_t kFxShapeOwnTurns = 0x100;    // bit 8: B's own turn count, the spins
inline constexpr std::uint32_t kFxShapeOwnOrientation = 0x1000;  // bit 12: B's own orientation

struct FxRotatingShapesParams {
    FxEffectParams header;
    std::uint32_t frame_a_orientation;  // "FrameAOrientation": 0, 1 about x, 2, 3 about y (16 bits read)
    float rotate_a;                     // "RotateASlider": turns of shape A, 1..4
    std::uint32_t spin_a;               // "SpinA"
    std::uint32_t frame_b_orientation;  // "FrameBOrientation"
    float rotate_b;                     // "RotateBSlider"
    std::uint32_t spin_b;               // "SpinB"
    std::uint32_t shape_id;             // "ShapeID": tag id of the matte in the library
    std::uint32_t fallback_own_turns;   // bit 8 when no library shape is read: non-zero = set
    std::uint32_t fallback_same_orientation;  // bit 12 when no library shape is read: 0 = set
    FxBackground background;
    FxLightParams light;
    FxShadowParams shadow;
    FxTiltParams tilt;
    std::uint8_t reserved[2048];
};
static_assert(sizeof(FxRotatingShapesParams) == 2788);
static_assert(ZN_OFFSET(FxRotatingShapesParams, frame_a_orientation) == 4);
static_assert(ZN_OFFSET(FxRotatingShapesParams, rotate_a) == 8);
static_assert(ZN_OFFSET(FxRotatingShapesParams, spin_a) == 12);
static_assert(ZN_OFFSET(FxRotatingShapesParams, frame_b_orientation) == 16);
static_assert(ZN_OFFSET(FxRotatingShapesParams, rotate_b) == 20);
static_assert(ZN_OFFSET(FxRotatingShapesParams, spin_b) == 24);
static_assert(ZN_OFFSET(FxRotatingShapesParams, shape_id) == 28);
static_assert(ZN_OFFSET(FxRotatingShapesParams, fallback_own_turns) == 32);
static_assert(ZN_OFFSET(FxRotatingShapesParams, fallback_same_orientation) == 36);
static_assert(ZN_OFFSET(FxRotatingShapesParams, background) == 40);
static_assert(ZN_OFFSET(FxRotatingShapesParams, light) == 588);
static_assert(ZN_OFFSET(FxRotatingShapesParams, shadow) == 636);
static_assert(ZN_OFFSET(FxRotatingShapesParams, tilt) == 688);
static_assert(ZN_OFFSET(FxRotatingShapesParams, reserved) == 740);

inline constexpr std::uint16_t kFxRotatingShapesUsed = ZN_OFFSET(FxRotatingShapesParams, reserved);
