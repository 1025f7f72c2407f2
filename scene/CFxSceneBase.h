#pragma once

// The base of every render driver (and of the alpha matte stage): a scene element
// that is the effect's driver, with the video format it was opened for, the pixel
// formats it draws, working frames for a host format it does not draw, and a list of
// further child elements that get the driver's events.

#include <cstdint>

#include "fxcore/CFxEffectDriver.h"
#include "fxcore/FxBuffer.h"
#include "runtime/FxFrameDesc.h"
#include "scene/CFxResourceRegistry.h"
#include "scene/CFxSceneElement.h"

// Ends a list of accepted FX_PIXFMT values.
inline constexpr std::int32_t kFxPixfmtListEnd = -2;

// GetInfo, GetParamSize, InitParams, DeclareParams, BuildScene, Prepare, RenderFrame
// and Release are the effect's (CFxEffectDriver); BuildScene fills the element slots.
class CFxSceneBase : public CFxSceneElement, public CFxEffectDriver {
public:
    CFxSceneBase();
    ~CFxSceneBase() override;

    int Reserved3() override { return 0; }
    // Copies the format; a host format outside the accepted list is drawn in the list's
    // first format through working frames. 0 (FX_ERR_NO_MEMORY recorded) when they
    // cannot be allocated.
    int Open(const FxVideoFormat* format) override;
    int Close() override;
    // Notify of every child (an empty entry counts as success); the AND.
    virtual int BroadcastToChildren(std::uint32_t event, void* argument);
    // Releases and forgets every child.
    virtual void ReleaseChildren();

    // Takes active area, duration, stage mode and flags from format; size, aspects and
    // pixel format stay as Open set them.
    void SetPrepareRecord(const FxVideoFormat* format);
    const FxVideoFormat& GetFormat() const { return m_format; }
    bool IsConverting() const { return m_converting != 0; }
    // Adds a child that gets the driver's events (a reference is taken); 1 on success.
    int AddChild(CFxSceneElement* child);
    UINT GetChildCount() const { return m_children.GetCount(); }
    // Objects the scene's nodes share (the alpha ramp textures), by key.
    CFxResourceRegistry& GetResources() { return m_resources; }

protected:
    // First, so that it outlives the children and the driver's element slots: the
    // objects in it leave it as they die.
    CFxResourceRegistry m_resources;
    const std::int32_t* m_accepted = nullptr;  // ended by kFxPixfmtListEnd
    FxVideoFormat m_format{};
    FxFrameSet m_working{};
    std::uint32_t m_converting = 0;
    CFxPtrArray m_children{10};  // CFxSceneElement*; nothing in the framework fills it

private:
    void FreeWorking();
};
