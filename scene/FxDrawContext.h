#pragma once

// What the render driver hands to every Draw of a frame (and to Notify with
// FX_EVENT_FRAME).

#include <cstdint>

class CFxStage;
struct FxFrameSet;
struct FxEffectParams;

// The render driver calls CFxStage::SetPass with the same number before each pass.
enum FX_PASS : std::uint32_t {
    FX_PASS_SETUP = 0,        // lights are placed; meshes start the new frame
    FX_PASS_OPAQUE = 1,       // the camera sets the view; opaque meshes draw
    FX_PASS_TRANSLUCENT = 2,  // only when a node set kFxRequestTranslucent
    FX_PASS_PROJECTED = 3,    // only when a node set kFxRequestProjected
    FX_PASS_OUTLINE = 4,      // outlines for the extra antialiasing pass
};

// Bits of the pass-request word.
inline constexpr std::uint32_t kFxRequestTranslucent = 0x1;
inline constexpr std::uint32_t kFxRequestProjected = 0x4;

struct FxDrawContext {
    float t;                     // progress 0..1, after reversal
    std::uint32_t frame_flags;   // FX_RENDER bits of the frame
    const FxEffectParams* params;  // passed through from the host's render request
    std::uint32_t pass;          // FX_PASS
    CFxStage* stage;
    FxFrameSet* frames;          // host frames A, B and output
    float eye_distance;          // CFxCameraNode::GetEyeDistance of the view at t
    std::uint32_t* pass_requests;  // cleared by the driver before pass 0
};
