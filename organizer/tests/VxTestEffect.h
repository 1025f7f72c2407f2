#pragma once

// The adapter's test plug-in (VxTestEffect.so): the A/B quad scene (t = 0 shows A, t = 1
// shows B), with what its driver was given last readable through the export
// VxTestEffectLastState.

#include <cstdint>

#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxSettingsBlock.h"

struct VxTestEffectParams {
    FxEffectParams head;
    std::uint32_t fail_build;  // non-zero: BuildScene fails
    std::uint32_t tint;        // changes nothing drawn; lets a test make records differ
};

struct VxTestEffectState {
    int builds;             // BuildScene calls so far
    int frames;             // frames rendered so far
    FxVideoFormat format;   // of the last prepare
    std::uint32_t flags;    // FX_RENDER of the last frame
    float t;                // of the last frame
};

using VxTestEffectStateFunc = VxTestEffectState* (*)();
inline constexpr const char* kVxTestEffectStateName = "VxTestEffectLastState";
