/*
 * Lays out the effect's settings record byte by byte: the object choice, the object's size and
 * place, ambient and two custom lights, the background, four fade switches with their times, the
 * texture slots and the shadow, then reserved space. The static_asserts pin every offset and size,
 * because the row tables, the conditions and the light selector all address fields by offset.
 */
#pragma once

// The settings record of 3D Object Transitions, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "effects/objects/FxTextureSlotParams.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

// One custom light takes 32 bytes, and the selector's stride is that size, so light n starts at
// 292 + 32n in the record; light 1 starts at 324.
struct Fx3dObjectTransitionsLight {
    float x;      // "Light XY Position" 0..1
    float y;
    float depth;  // "Light Depth": -100 front .. 100 back
    float color[4];  // "Light Color" RGB 0..1, alpha 1
    std::uint32_t on;  // "Light On"
};
static_assert(sizeof(Fx3dObjectTransitionsLight) == 32);
static_assert(offsetof(Fx3dObjectTransitionsLight, depth) == 8);
static_assert(offsetof(Fx3dObjectTransitionsLight, color) == 12);
static_assert(offsetof(Fx3dObjectTransitionsLight, on) == 28);

// Sets both the selector's count and the array length; the row table lays out exactly two light
// records.
inline constexpr int kFxObjectLights = 2;

struct Fx3dObjectTransitionsParams {
    // Takes the first 4 bytes, as object_id at offset 4 shows.
    FxEffectParams header;
    std::uint32_t object_id;          // "3d Object": the object's group in the library
    std::uint32_t use_custom_object;  // "Use Custom Object"
    // May fill all 260 bytes with no terminator; readers bound it by the array size.
    char custom_object[260];          // "Custom Object"
    float object_size;
    float object_x;  // 0..1
    float object_y;
    float ambient;                    // "Ambient" percent
    std::uint32_t use_custom_lights;  // "Use Custom Lights"
    Fx3dObjectTransitionsLight lights[kFxObjectLights];
    // Spans 548 bytes, from 356 to 904.
    FxBackground background;
    std::uint32_t a_fade_out;    // "A Fade Out"
    std::uint32_t obj_fade_in;   // "Obj Fade In"
    std::uint32_t obj_fade_out;  // "Obj Fade Out"
    std::uint32_t b_fade_in;     // "B Fade In"
    float a_fade_out_time;       // percent of the transition
    float obj_fade_in_time;
    float obj_fade_out_time;
    float b_fade_in_time;
    std::uint32_t texture_active;  // "TextureActive" 0..4
    // The slots take 2680 bytes, from 940 up to the shadow at 3620.
    FxTextureSlotParams slots[kFxTextureSlots];
    FxShadowParams shadow;
    std::uint32_t no_ar_correction;  // "No AR Correction"
    // Pads the record to 5668 bytes.
    std::uint8_t reserved[1992];
};
static_assert(sizeof(Fx3dObjectTransitionsParams) == 5668);
static_assert(offsetof(Fx3dObjectTransitionsParams, object_id) == 4);
static_assert(offsetof(Fx3dObjectTransitionsParams, use_custom_object) == 8);
static_assert(offsetof(Fx3dObjectTransitionsParams, custom_object) == 12);
static_assert(offsetof(Fx3dObjectTransitionsParams, object_size) == 272);
static_assert(offsetof(Fx3dObjectTransitionsParams, object_x) == 276);
static_assert(offsetof(Fx3dObjectTransitionsParams, object_y) == 280);
static_assert(offsetof(Fx3dObjectTransitionsParams, ambient) == 284);
static_assert(offsetof(Fx3dObjectTransitionsParams, use_custom_lights) == 288);
static_assert(offsetof(Fx3dObjectTransitionsParams, lights) == 292);
static_assert(offsetof(Fx3dObjectTransitionsParams, background) == 356);
static_assert(offsetof(Fx3dObjectTransitionsParams, a_fade_out) == 904);
static_assert(offsetof(Fx3dObjectTransitionsParams, obj_fade_in) == 908);
static_assert(offsetof(Fx3dObjectTransitionsParams, obj_fade_out) == 912);
static_assert(offsetof(Fx3dObjectTransitionsParams, b_fade_in) == 916);
static_assert(offsetof(Fx3dObjectTransitionsParams, a_fade_out_time) == 920);
static_assert(offsetof(Fx3dObjectTransitionsParams, obj_fade_in_time) == 924);
static_assert(offsetof(Fx3dObjectTransitionsParams, obj_fade_out_time) == 928);
static_assert(offsetof(Fx3dObjectTransitionsParams, b_fade_in_time) == 932);
static_assert(offsetof(Fx3dObjectTransitionsParams, texture_active) == 936);
static_assert(offsetof(Fx3dObjectTransitionsParams, slots) == 940);
static_assert(offsetof(Fx3dObjectTransitionsParams, shadow) == 3620);
static_assert(offsetof(Fx3dObjectTransitionsParams, no_ar_correction) == 3672);
static_assert(offsetof(Fx3dObjectTransitionsParams, reserved) == 3676);

// 3676, the bytes in use before reserved; it fits in 16 bits.
inline constexpr std::uint16_t kFx3dObjectTransitionsUsed = offsetof(Fx3dObjectTransitionsParams, reserved);
// The default of the "3d Object" row.
inline constexpr std::uint32_t kFxDefaultObjectId = 0x80020020;
// The texture id the rows give the last slot by default, with video B as its source.
inline constexpr std::uint32_t kFxVideoBTextureId = 0x000480ED;
// A relative path; the material page makes it absolute once, in its constructor.
inline constexpr const char* kFxObjectLibraryPath = ".\\Artwork\\Objects\\3dObjectTransitions.KWO";

// Where the record keeps the object choice and the texture slots.
inline constexpr FxObjectRecordLayout kFx3dObjectTransitionsLayout{
    offsetof(Fx3dObjectTransitionsParams, object_id),
    offsetof(Fx3dObjectTransitionsParams, use_custom_object),
    offsetof(Fx3dObjectTransitionsParams, custom_object),
    sizeof(Fx3dObjectTransitionsParams::custom_object),
    offsetof(Fx3dObjectTransitionsParams, texture_active),
    offsetof(Fx3dObjectTransitionsParams, slots),
    kFxObjectLibraryPath,
};
