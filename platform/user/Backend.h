#pragma once

// What the window system needs from the place its windows appear: the desktop's size, word
// of top-level windows that are shown, changed, drawn, activated or gone, the pointer's
// shape and capture. Device input comes back through DeviceInput.h, and posting it wakes
// the thread that waits. Peers: the headless back end (tests, no
// display) and the on-screen one; the choice is made once, in CreateBackend.

#include <cstdint>
#include <memory>

#include "platform/user/UserTypes.h"

namespace zn::user {

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* Name() const = 0;
    virtual bool HasDisplay() const = 0;
    // The primary display; all displays together; the part of the primary display that
    // windows may use (without panels and docks).
    virtual SIZE ScreenSize() const = 0;
    virtual RECT VirtualScreen() const = 0;
    virtual RECT WorkArea() const = 0;
    // A top-level window became visible or hidden, moved, was resized or retitled.
    virtual void TopLevelChanged(HWND top, bool visible, const RECT& screen_rect) = 0;
    virtual void TopLevelDestroyed(HWND top) = 0;
    // Pixels of a top-level window's surface changed (area in window coordinates).
    virtual void SurfaceChanged(HWND top, const RECT& area) = 0;
    // The window system's active top-level window changed (null: none).
    virtual void Activated(HWND top) = 0;
    // The pointer was captured by a window (null: released).
    virtual void CaptureChanged(HWND capture) = 0;
    // The pointer's shape (null hides it).
    virtual void CursorChanged(HCURSOR cursor) = 0;
    // True when typed characters come from the device as text: TranslateMessage then makes
    // only control characters, so that nothing arrives twice.
    virtual bool DeliversText() const = 0;
    // The display's own id of a top-level window once its first frame is on screen; 0 before
    // and without a display.
    virtual std::uint64_t NativeWindow(HWND top) const = 0;
    // Collects device input into the queues; called by threads that wait for messages.
    virtual void PollInput() = 0;
    // Returns once the display has been handed every change told so far (bounded wait).
    virtual void Flush() {}
};

std::unique_ptr<Backend> CreateHeadlessBackend();
// The on-screen back end; null (after one message on stderr) when the display cannot be
// opened.
std::unique_ptr<Backend> CreateScreenBackend();
// Headless when ZANTROP_HEADLESS=1, when there is no display or when it cannot be opened;
// on screen otherwise.
std::unique_ptr<Backend> CreateBackend();

}  // namespace zn::user
