#pragma once

// The settings record of 3D Object Wipe (trans30), stored in presets and in the host's
// block.

#include <cstdint>

#include "effects/objects/FxTextureSlotParams.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"

// Where the object sweeps from: right to left, left to right, top to bottom, bottom to top.
enum FX_WIPE_DIRECTION : std::uint32_t {
    FX_WIPE_RIGHT_TO_LEFT = 0,
    FX_WIPE_LEFT_TO_RIGHT = 1,
    FX_WIPE_TOP_TO_BOTTOM = 2,
    FX_WIPE_BOTTOM_TO_TOP = 3,
};

struct Fx3dObjectWipeParams {
    FxEffectParams header;
    std::uint32_t object_id;          // "3d Object": the object's group in the library
    std::uint32_t direction;          // "Direction", FX_WIPE_DIRECTION
    std::uint32_t use_custom_object;  // "Use Custom Object"
    char custom_object[260];          // "Custom Object"
    std::uint32_t spin_direction;     // "Spin Direction": 1 turns the other way
    float spin;                       // "Spin": half turns about x, 0..10
    float orientation;                // "Orientation": starting angle in percent of a half turn
    std::uint32_t flip_object;        // "Flip Object": a half turn about y
    std::uint32_t rotate_90;          // "Rotate 90": a quarter turn about z
    std::uint32_t texture_active;     // "TextureActive" 0..4
    FxTextureSlotParams slots[kFxTextureSlots];
    FxShadowParams shadow;
    std::uint8_t reserved[1996];
};
static_assert(sizeof(Fx3dObjectWipeParams) == 5028);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, object_id) == 4);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, direction) == 8);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, use_custom_object) == 12);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, custom_object) == 16);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, spin_direction) == 276);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, spin) == 280);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, orientation) == 284);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, flip_object) == 288);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, rotate_90) == 292);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, texture_active) == 296);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, slots) == 300);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, shadow) == 2980);
static_assert(ZN_OFFSET(Fx3dObjectWipeParams, reserved) == 3032);

inline constexpr std::uint16_t kFx3dObjectWipeUsed = ZN_OFFSET(Fx3dObjectWipeParams, reserved);
inline constexpr std::uint32_t kFxDefaultWipeObjectId = 0x80020010;
inline constexpr const char* kFxWipeLibraryPath = ".\\Artwork\\Objects\\3dObjectWipe.KWO";
