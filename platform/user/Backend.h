#pragma once

// What the window system needs from the place its windows appear: the screen's size, and
// word of top-level windows that are shown, changed or hidden. Device input comes back
// through the same injection path that tests use. Peers: the headless back end (tests, no
// display) and an on-screen one; the choice is made once, in CreateBackend.

#include <memory>

#include "platform/user/UserTypes.h"

namespace zn::user {

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* Name() const = 0;
    virtual bool HasDisplay() const = 0;
    virtual SIZE ScreenSize() const = 0;
    // A top-level window became visible or hidden, moved or was resized.
    virtual void TopLevelChanged(HWND top, bool visible, const RECT& screen_rect) = 0;
    // Pixels of a top-level window's surface changed (area in window coordinates).
    virtual void SurfaceChanged(HWND top, const RECT& area) = 0;
    // Collects device input into the queues; called by threads that wait for messages.
    virtual void PollInput() = 0;
};

std::unique_ptr<Backend> CreateHeadlessBackend();
// Headless when ZANTROP_HEADLESS=1 or when there is no display; the on-screen back end
// otherwise (see CreateBackend's FIXME).
std::unique_ptr<Backend> CreateBackend();

}  // namespace zn::user
