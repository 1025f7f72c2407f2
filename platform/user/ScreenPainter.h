#pragma once

// Painting on the display: pictures of the window system's surfaces put into the SDL
// windows that show them, and the pointer's shape. Pictures are taken on any thread;
// Present and ShowCursor run on the SDL thread.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/user/ScreenState.h"

namespace zn::user {

class ScreenPainter {
public:
    explicit ScreenPainter(ScreenState& state) : m_state(state) {}

    // A copy of a top-level window's surface; null when it has none.
    static std::shared_ptr<Picture> TakePicture(HWND top);
    // The pointer's shape: a system cursor, or a module's cursor as a picture with its
    // hot spot; hidden for null.
    static CursorPicture DescribeCursor(HCURSOR cursor);

    // Puts the window's last picture on the screen once it is mapped.
    void Present(HWND hwnd);
    void ShowCursor(const CursorPicture& c);
    // Before SDL's video goes.
    void FreeCursors();

private:
    ScreenState& m_state;
    std::map<uintptr_t, SDL_Cursor*> m_cursors;  // made on first use, SDL thread only
};

}  // namespace zn::user
