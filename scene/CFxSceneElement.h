#pragma once

// The root of every scene element: nodes, value sources, tracks, materials, textures,
// lights and projections. Elements are created with new, counted with FxAssignRef and
// FxReleaseRef (fxcore/FxRef.h) and deleted when the last reference goes. Each family
// base adds its own operation after Notify (Evaluate, Draw, Apply, Select, ...).

#include <cstdint>

#include "fxcore/FxRef.h"

class CFxStage;
class CFxRenderDriver;
struct FxVideoFormat;

// First argument of Notify. 0 to 2 belong to the alpha matte stage; scene elements pass
// them (and any other value) on to the elements they hold and otherwise ignore them.
enum FX_EVENT : std::uint32_t {
    FX_EVENT_PREPARE = 0,
    FX_EVENT_RELEASE = 1,
    FX_EVENT_RENDER = 2,
    // Argument: FxStageReadyArgs*. Create device objects; skip those that already exist.
    FX_EVENT_STAGE_READY = 3,
    // Argument: the CFxStage*. Free device objects and forget them; skip absent ones.
    FX_EVENT_STAGE_LOST = 4,
    // Argument: the frame's FxDrawContext*. Clear per-time caches.
    FX_EVENT_FRAME = 5,
};

struct FxStageReadyArgs {
    CFxStage* stage;
    const FxVideoFormat* format;
    CFxRenderDriver* driver;
};

class CFxSceneElement : public CFxRefObject {
public:
    CFxSceneElement() = default;
    CFxSceneElement(const CFxSceneElement&) = delete;
    CFxSceneElement& operator=(const CFxSceneElement&) = delete;

    // Non-zero on success. Elements that hold others forward the event to every one of
    // them (a missing one counts as success) and return the AND of all results.
    virtual int Notify(std::uint32_t event, void* argument) {
        (void)event;
        (void)argument;
        return 1;
    }
};

// Notify of a member that may be missing.
inline int FxNotifyElement(CFxSceneElement* element, std::uint32_t event, void* argument) {
    return element ? (element->Notify(event, argument) ? 1 : 0) : 1;
}
