#pragma once

// Focus and activation on the display: the desktop's keyboard focus follows the window
// system's active window (the windows it owns raised above it), and focus the desktop
// gives on its own (a click on a frame, a task switcher) activates the window it went to.
// SDL thread only.

#include <chrono>
#include <deque>

#include "platform/user/ScreenState.h"

namespace zn::user {

class ScreenFocus {
public:
    explicit ScreenFocus(ScreenState& state) : m_state(state) {}

    // The desktop gave a window of ours the focus.
    void Gained(HWND hwnd, SDL_Window* window);
    // A window of ours lost the desktop's focus in this round of events.
    void Lost(HWND hwnd) { m_lost = hwnd; }
    // After a round of events: the capture goes when the focus left all our windows.
    void LeftUs();
    // A report of focus for `window` is coming from something we do.
    void Expect(SDL_Window* window);
    // Gives the desktop's focus to one of our windows.
    void Give(SDL_Window* window);
    // The active window goes to the top with the desktop's focus, the windows it owns above it.
    void Raise(HWND active);
    void RaiseOwned(HWND owner);

private:
    struct Request {
        SDL_Window* window;
        std::chrono::steady_clock::time_point at;
    };
    static constexpr auto kReportWithin = std::chrono::seconds(2);

    ScreenState& m_state;
    std::deque<Request> m_requests;  // asked for, not yet reported by the desktop
    HWND m_lost = nullptr;
};

}  // namespace zn::user
