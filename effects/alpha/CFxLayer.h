#pragma once

// A layer turns a picture into one frame of the output size for a given time. The
// drawing is a 32-bit frame (FX_PIXFMT_RGB32) of the prepared size; a static layer draws
// it once and hands out field views of it, an animated one draws it every frame. When
// the prepared pixel format is not RGB32 the drawing is also handed out converted.

#include <cstdint>

#include "scene/CFxSceneBase.h"
#include "fxcore/FxEffectRecords.h"
#include "runtime/FxFrameDesc.h"
#include "scene/CFxSceneElement.h"

class CFxLayer : public CFxSceneElement {
public:
    ~CFxLayer() override;

    // FX_EVENT_PREPARE (argument: the FxVideoFormat) and FX_EVENT_STAGE_READY prepare,
    // FX_EVENT_RELEASE and FX_EVENT_STAGE_LOST release.
    int Notify(std::uint32_t event, void* argument) override;
    // Render of a request made of t and flags.
    virtual const FxFrameDesc* GetFrame(float t, std::uint32_t flags);
    // The drawing for this request (its field view, or converted), null when the layer
    // has no drawing (never prepared, or preparing failed). A failing draw is recorded
    // as FX_ERR_FAILED and the unchanged drawing is returned.
    virtual const FxFrameDesc* Render(const FxFrameRecord& request);
    // Sets the drawing up for the format; 0 with the error recorded.
    virtual int Prepare(const FxVideoFormat* format);
    virtual void Release();
    virtual int Draw(const FxFrameRecord& request) = 0;
    virtual int SetFormat(const FxVideoFormat* format) = 0;

    void SetStatic(bool is_static) { m_static = is_static ? 1 : 0; }
    bool IsStatic() const { return m_static != 0; }
    // The layer's own drawing (RGB32, the prepared size).
    const FxFrameDesc& Drawing() const { return m_frame; }

protected:
    CFxLayer() = default;
    void FreeConverted();

    FxFrameDesc m_frame{};
    std::int32_t m_static = 0;
    std::int32_t m_drawn = 0;
    FxFrameDesc m_fields[2]{};
    FxFrameDesc m_converted{};
    std::int32_t m_converting = 0;
};

// Frees a frame allocated through the common library (a no-op for an empty one).
void FxFreeFrame(FxFrameDesc& frame);
