#pragma once

// What the configuration dialog's preview window drives: the effect's own controller,
// or a host-side controller that drives an effect from outside (the organizer).

#include <cstdint>

#include "runtime/FxFrameDesc.h"

class CFxEffectDriver;
struct FxSettingsBlock;

class CFxEffectControllerBase {
public:
    virtual ~CFxEffectControllerBase() = default;

    virtual void SetRenderDriver(CFxEffectDriver* driver) = 0;
    // Non-zero when previews can ask the host for source frames.
    virtual int HasHostCallback() { return 1; }
    // Opens the effect for previews into output (RGB32); 0 or an FX_ERR code.
    virtual std::uint32_t BeginPreview(FxFrameDesc* output, FxSettingsBlock* block, float duration,
                                       int use_host_frames) = 0;
    // Prepares again with changed settings; 0 or an FX_ERR code.
    virtual std::uint32_t PreparePreview(FxSettingsBlock* block, float duration) = 0;
    virtual int RenderPreview(float t) = 0;
    virtual int EndPreview() = 0;
    // Fills the preview sources: host frames at t (t < 0: A at 0, B at 1), or the
    // placeholder pictures.
    virtual int LoadPreviewSources(int use_host_frames, float t) = 0;
    // The configuration dialog reports changes and its closing through this when it has
    // no preview.
    virtual int OnDialogEvent(int code) {
        (void)code;
        return 1;
    }
};
