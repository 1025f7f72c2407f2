#pragma once

// Input translation on the display: SDL's keyboard, pointer, wheel, text and drop events
// become the window system's device input (DeviceInput.h), at screen positions. SDL
// thread only.

#include <cstdint>
#include <string>
#include <vector>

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
    // Where the display's window of the last pointer event was when it happened: a window
    // the program moves meanwhile (a caption drag) still gets its positions right.
    std::uint64_t m_event_window = 0;
    POINT m_event_origin{};
    std::vector<std::string> m_drop;  // paths of the drop under way
};

}  // namespace zn::user
