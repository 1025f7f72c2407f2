#pragma once

// A help topic shown as a bubble: a top-most bordered popup of the "FxHelp Window" class
// beside an anchor point, shown without taking the focus, that closes itself on the next
// key press or mouse button of its owner's thread, or when its owner's window is no longer
// the active one or is disabled (a modal window opened over it). A bubble above its anchor
// also closes when the pointer leaves the anchor or its time runs out. The object goes with
// its window.

#include "platform/base/WinTypes.h"

inline constexpr const char* kFxHelpWindowClass = "FxHelp Window";
inline constexpr UINT kFxHelpClassStyle = 0x243;
inline constexpr UINT kFxHelpCloseMessage = 0x0400 + 10;  // WM_USER + 10

// Where a bubble of size goes beside anchor on the screen rectangle: to the left of the
// anchor when it would reach the right edge; below (or above, when it would reach the
// bottom), or above (or below, when it would leave the top).
POINT FxPlaceHelpBubble(POINT anchor, SIZE size, const RECT& screen, bool above);

class CFxHelpBubble {
public:
    // Shows the topic's picture (taken over) beside the anchor; false (picture freed)
    // when no window could be made.
    static bool Show(HWND owner, POINT anchor, bool above, HBITMAP picture, SIZE picture_size);

    static bool RegisterClass(HINSTANCE module);
    static void UnregisterClass(HINSTANCE module);
    // Bubbles open in this process.
    static int OpenCount();

    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

private:
    CFxHelpBubble(POINT anchor, bool above, HBITMAP picture, SIZE size);
    ~CFxHelpBubble();
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    void Close();

    POINT m_anchor;
    bool m_above;
    int m_ticks = 0;  // 100 ms ticks left; 0 = no limit
    HWND m_window = nullptr;
    HBRUSH m_background = nullptr;
    HBITMAP m_picture;
    SIZE m_size;
    bool m_closing = false;
};
