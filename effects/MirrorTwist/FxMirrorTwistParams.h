#pragma once

// The settings record of Mirror Twist, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

struct FxMirrorTwistParams {
    FxEffectParams header;
    std::uint32_t axis;        // "Turn Over Axis" 0..3
    std::uint32_t unused_8;    // written, never read
    std::uint32_t swirl_way;   // "Swirl Way": 0 neighbours turn in opposite senses, other values alike
    std::uint32_t stop_level;  // "StopLevel": the twist travels from one end of each strip
    float unused_20;           // written, never read
    float start_angle;         // "Start Angle": twist in half turns
    float spin;                // "Spin": whole turns
    float unused_32;           // written, never read
    std::uint32_t motion;      // "Turn Over Motion": FX_TURN_MOTION
    float strips;              // "NumOfStrip": its integer part
    float scale_on_axis;       // "Scale on axis": shrinking of the strips' length, percent
    FxLightParams light;
    FxShadowParams shadow;
    FxBackground background;
    FxTiltParams tilt;
    std::uint8_t reserved[1944];
};
static_assert(sizeof(FxMirrorTwistParams) == 2692);
static_assert(ZN_OFFSET(FxMirrorTwistParams, axis) == 4);
static_assert(ZN_OFFSET(FxMirrorTwistParams, unused_8) == 8);
static_assert(ZN_OFFSET(FxMirrorTwistParams, swirl_way) == 12);
static_assert(ZN_OFFSET(FxMirrorTwistParams, stop_level) == 16);
static_assert(ZN_OFFSET(FxMirrorTwistParams, unused_20) == 20);
static_assert(ZN_OFFSET(FxMirrorTwistParams, start_angle) == 24);
static_assert(ZN_OFFSET(FxMirrorTwistParams, spin) == 28);
static_assert(ZN_OFFSET(FxMirrorTwistParams, unused_32) == 32);
static_assert(ZN_OFFSET(FxMirrorTwistParams, motion) == 36);
static_assert(ZN_OFFSET(FxMirrorTwistParams, strips) == 40);
static_assert(ZN_OFFSET(FxMirrorTwistParams, scale_on_axis) == 44);
static_assert(ZN_OFFSET(FxMirrorTwistParams, light) == 48);
static_assert(ZN_OFFSET(FxMirrorTwistParams, shadow) == 96);
static_assert(ZN_OFFSET(FxMirrorTwistParams, background) == 148);
static_assert(ZN_OFFSET(FxMirrorTwistParams, tilt) == 696);
static_assert(ZN_OFFSET(FxMirrorTwistParams, reserved) == 748);

inline constexpr std::uint16_t kFxMirrorTwistUsed = ZN_OFFSET(FxMirrorTwistParams, reserved);
