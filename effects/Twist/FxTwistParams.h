#pragma once

// The settings record of Twist, stored in presets and in the host's block.

#include <cstddef>
#include <cstdint>

#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxSettingsBlock.h"
#include "ui/FxBackground.h"

// The strip's outline while it turns.
enum FX_TWIST_SHAPE : std::uint32_t {
    FX_TWIST_SHAPE_NONE = 0,
    FX_TWIST_SHAPE_NARROW_ENDS = 1,
    FX_TWIST_SHAPE_NARROW_MIDDLE = 2,
};

struct FxTwistParams {
    FxEffectParams header;
    float depth;               // "Depth": percent of 1500 units back at mid-transition
    std::uint32_t axis;        // "Turn Over Axis" 0..3
    std::uint32_t shape;       // "Shape", FX_TWIST_SHAPE
    std::uint32_t stop_level;  // "StopLevel": the twist travels from one end
    float formation;           // "Formation" percent
    float start_angle;         // "Start Angle": twist in half turns
    float spin;                // "Spin": whole turns
    float time_lag;            // "Time Lag": ramp of the formation, percent
    std::uint32_t motion;      // "Turn Over Motion": FX_TURN_MOTION
    float scale_on_axis;       // "Scale on axis": shrinking of the height, percent
    FxLightParams light;
    FxShadowParams shadow;
    FxBackground background;
    FxTiltParams tilt;
    std::uint8_t reserved[1944];
};
static_assert(sizeof(FxTwistParams) == 2688);
static_assert(ZN_OFFSET(FxTwistParams, depth) == 4);
static_assert(ZN_OFFSET(FxTwistParams, axis) == 8);
static_assert(ZN_OFFSET(FxTwistParams, shape) == 12);
static_assert(ZN_OFFSET(FxTwistParams, stop_level) == 16);
static_assert(ZN_OFFSET(FxTwistParams, formation) == 20);
static_assert(ZN_OFFSET(FxTwistParams, start_angle) == 24);
static_assert(ZN_OFFSET(FxTwistParams, spin) == 28);
static_assert(ZN_OFFSET(FxTwistParams, time_lag) == 32);
static_assert(ZN_OFFSET(FxTwistParams, motion) == 36);
static_assert(ZN_OFFSET(FxTwistParams, scale_on_axis) == 40);
static_assert(ZN_OFFSET(FxTwistParams, light) == 44);
static_assert(ZN_OFFSET(FxTwistParams, shadow) == 92);
static_assert(ZN_OFFSET(FxTwistParams, background) == 144);
static_assert(ZN_OFFSET(FxTwistParams, tilt) == 692);
static_assert(ZN_OFFSET(FxTwistParams, reserved) == 744);

inline constexpr std::uint16_t kFxTwistUsed = ZN_OFFSET(FxTwistParams, reserved);
