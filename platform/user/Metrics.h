#pragma once

// Sizes of window frames and the system's metrics and colours. Internal.

#include "platform/user/UserTypes.h"

namespace zn::user {

// Widths of the non-client parts of a window with these styles, on each side.
RECT FrameInsets(DWORD style, DWORD exstyle);
// Height of the caption bar (0 without one) and thickness of the outer frame.
int CaptionHeight(DWORD style, DWORD exstyle);
int OuterFrame(DWORD style, DWORD exstyle);

}  // namespace zn::user
