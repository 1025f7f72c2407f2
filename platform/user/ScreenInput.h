#pragma once

// Input translation on the display: SDL's keyboard, pointer, wheel, text and drop events
// become the window system's device input (DeviceInput.h), at screen positions. SDL
// thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/ScreenState.h"
#include "platform/user/ScreenWindows.h"

namespace zn::user {

// The virtual key of an SDL key; 0 for keys the window system has none for.
int VirtualKey(const SDL_Keysym& key);

class ScreenInput {
public:
    explicit ScreenInput(const ScreenWindows& windows) : m_windows(windows) {}

    // False when the event is no input.
    bool Handle(const SDL_Event& e);

private:
    POINT ScreenPoint(Uint32 window_id, int x, int y) const;

    const ScreenWindows& m_windows;
    // The display's last event when it was a pointer event, and where it happened on the
    // screen. Every motion of the display is passed on from there: SDL leaves out a motion
    // that keeps the pointer's place in its window (a window following a caption drag does)
    // and holds a pointer outside the window at its edge. A button takes its place from
    // there too: SDL gives it the window position of the last motion it passed on, which a
    // window moved since puts elsewhere.
    PointerEventKind m_event = PointerEventKind::kNone;
    POINT m_event_point{};
    std::vector<std::string> m_drop;  // paths of the drop under way
};

}  // namespace zn::user
