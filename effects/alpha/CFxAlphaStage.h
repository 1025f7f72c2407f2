#pragma once

// The render driver of the alpha matte effects: no render stage, the frame is mixed from
// A and B by a mixer. It works in the host's format when that is RGB32, YUV 4:2:2 or
// RGB24, else through RGB32 working frames. Its own events to the children:
// FX_EVENT_PREPARE (the FxVideoFormat) after BuildScene, FX_EVENT_RELEASE when
// released, FX_EVENT_RENDER (the FxFrameRecord) before each mix.

#include <cstdint>

#include "scene/CFxSceneBase.h"
#include "runtime/CFxMixer.h"

class CFxAlphaStage : public CFxSceneBase {
public:
    CFxAlphaStage();

    int Prepare(const FxVideoFormat* format, const FxEffectParams* params) override;
    int RenderFrame(const FxFrameRecord* record, FxFrameSet* frames) override;
    int Release() override;
    void ReleaseChildren() override;
    // Mixes one frame into frames->out; 1 on success, 0 with the error recorded.
    virtual int MixFrame(const FxFrameRecord* record, FxFrameSet* frames) = 0;

protected:
    // Chosen by the first frame after a preparation; a static object, never freed.
    CFxMixer* m_mixer = nullptr;
};
