#pragma once

// The test effect plug-in (TestEffect.so): a trivial 3D effect built from the framework.
// Its scene is one node that creates a texture when the stage is ready and deletes it
// when the stage is lost, uploads both sources in pass 1 and asks for the passes its
// settings name. What its driver saw last is readable through the export
// TestEffectLastFrame.

#include <cstdint>

#include "fxcore/FxSettingsBlock.h"

struct FxTestEffectParams {
    FxEffectParams head;
    std::uint32_t pass_requests;  // the pass-request bits the node sets in pass 1
    std::uint32_t fail_build;     // non-zero: BuildScene fails
    std::uint32_t refuse_stage;   // non-zero: the node refuses FX_EVENT_STAGE_READY
    std::uint32_t value;          // 5 by default
    std::uint32_t throw_in;       // FxTestEffectThrow: where the driver throws
    std::uint32_t reserved[3];    // zero
};
static_assert(sizeof(FxTestEffectParams) == 36);

// Where the test effect's driver throws a C++ exception.
enum FxTestEffectThrow : std::uint32_t {
    FX_TEST_THROW_NONE = 0,
    FX_TEST_THROW_BUILD = 1,      // BuildScene, so Prepare: std::runtime_error
    FX_TEST_THROW_DRAW = 2,       // drawing a frame, after the stage began it: std::runtime_error
    FX_TEST_THROW_DRAW_OOM = 3,   // the same with std::bad_alloc
};

struct FxTestEffectFrame {
    float t;                  // the t of the last frame event
    std::uint32_t flags;      // the frame flags (FX_RENDER) of the last draw
    const void* source_a;     // pixels of the frames the driver got as A and B
    const void* source_b;
    float eye_distance;
    std::int32_t frames;      // frame events so far
    std::int32_t builds;      // BuildScene calls so far
    std::int32_t ready;       // stage-ready events that created the node's texture
    std::int32_t lost;        // stage-lost events that deleted it
};

using TestEffectLastFrameFunc = FxTestEffectFrame* (*)();
inline constexpr const char* kTestEffectLastFrameName = "TestEffectLastFrame";
// The error the plug-in's client has recorded (and not yet shown or cleared).
using TestEffectRecordedErrorFunc = std::uint32_t (*)();
inline constexpr const char* kTestEffectRecordedErrorName = "TestEffectRecordedError";
// How long an effect object's driver waits for another program's hold on the stage.
class CFxEffect;
using TestEffectSetStageWaitFunc = void (*)(CFxEffect* effect, std::uint32_t wait_ms);
inline constexpr const char* kTestEffectSetStageWaitName = "TestEffectSetStageWait";
inline constexpr const char* kTestEffectName = "TestEffect";
