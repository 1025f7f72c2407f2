#pragma once

// Window mapping on the display: each visible top-level window of the window system is
// one borderless SDL window, created, moved, resized, retitled, shown and hidden as the
// window system asks. What is asked is recorded on any thread; Update carries it out on
// the SDL thread.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/user/ScreenFocus.h"
#include "platform/user/ScreenPainter.h"
#include "platform/user/ScreenState.h"

namespace zn::user {

class ScreenWindows {
public:
    ScreenWindows(ScreenState& state, ScreenFocus& focus, ScreenPainter& painter)
        : m_state(state), m_focus(focus), m_painter(painter) {}

    // Any thread: records what the window system wants shown.
    void Want(HWND top, bool visible, const RECT& rect);
    // False when the window was never shown.
    bool Forget(HWND top);
    void NewPicture(HWND top, std::shared_ptr<const Picture> picture);
    // The display's own id once its first frame is on screen; 0 before.
    std::uint64_t NativeWindow(HWND top) const;

    // SDL thread.
    // The windows whose wishes changed since the last call (destroyed ones are let go).
    std::map<HWND, Wanted> TakeChanges();
    void Update(HWND hwnd, const Wanted& wanted);
    // The window system's window of an SDL window id, and its screen rectangle.
    HWND WindowOf(Uint32 id, RECT* rect = nullptr) const;
    // The desktop moved the window to (x, y): false when it was there already.
    bool MovedTo(HWND hwnd, int x, int y, RECT* rect);
    void DestroyAll();

private:
    ScreenState& m_state;
    ScreenFocus& m_focus;
    ScreenPainter& m_painter;
};

}  // namespace zn::user
