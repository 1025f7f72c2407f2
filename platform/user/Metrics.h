#pragma once

// Sizes of window frames and the system's metrics and colours. Internal.

#include "platform/user/UserTypes.h"

namespace zn::user {

// Widths of the non-client parts of a window with these styles, on each side.
RECT FrameInsets(DWORD style, DWORD exstyle);
// Height of the caption bar (0 without one) and thickness of the outer frame.
int CaptionHeight(DWORD style, DWORD exstyle);
int OuterFrame(DWORD style, DWORD exstyle);

// The caption's buttons from the right: the close box (with WS_SYSMENU), then the
// minimise box (with WS_MINIMIZEBOX as well).
enum class CaptionButton { Close, Minimize };
// Where the button lies in window coordinates of a window of `width`; false when the window
// has none.
bool CaptionButtonRect(DWORD style, DWORD exstyle, int width, CaptionButton button, RECT* out);

}  // namespace zn::user
