// DrawFrameControl: the controls' own painting, for callers that draw look-alike parts.

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"

using namespace zn::user;

namespace {

// Check boxes and radio buttons keep a square mark, centred in the rectangle.
RECT SquareIn(const RECT& r) {
    // A 20x12 rectangle at (0,0) gives side 12, x 4 and y 0, so the mark is {4,0,16,12}.
    int side = std::min(r.right - r.left, r.bottom - r.top);
    int x = r.left + (r.right - r.left - side) / 2, y = r.top + (r.bottom - r.top - side) / 2;
    return {x, y, x + side, y + side};
}

// Push buttons draw their face pressed when pushed or checked. Otherwise the low byte must be
// exactly the radio or the check-box part, else FALSE; DFCS_BUTTONRADIO with DFCS_CHECKED draws a
// checked radio mark.
BOOL DrawButtonPart(HDC dc, const RECT& r, UINT state, bool enabled, bool pushed) {
    if (state & DFCS_BUTTONPUSH) {
        DrawButtonFace(dc, r, pushed || (state & DFCS_CHECKED));
        return TRUE;
    }
    bool radio = (state & DFCS_BUTTONRADIO) != 0;
    if ((state & 0xFF) != (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK)) return FALSE;
    UINT check = (state & DFCS_CHECKED) ? static_cast<UINT>(BST_CHECKED) : 0;
    DrawCheckMark(dc, SquareIn(r), radio, check, enabled, pushed);
    return TRUE;
}

}  // namespace

extern "C" {

// Rejects a null dc or rect and empty rectangles. The low byte of state picks the part and the
// higher bits carry flags. Scroll arrows up and down are vertical, down and right point forward,
// and parts past DFCS_SCROLLRIGHT are refused; captions draw only the close box.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return FALSE;
    const RECT r = *rect;
    bool enabled = !(state & DFCS_INACTIVE);
    bool pushed = (state & DFCS_PUSHED) != 0;
    UINT part = state & 0xFF;
    switch (type) {
    case DFC_BUTTON: return DrawButtonPart(dc, r, state, enabled, pushed);
    case DFC_SCROLL:
        if (part > DFCS_SCROLLRIGHT) return FALSE;
        DrawScrollArrow(dc, r, part == DFCS_SCROLLUP || part == DFCS_SCROLLDOWN,
                        part == DFCS_SCROLLDOWN || part == DFCS_SCROLLRIGHT ? ArrowDirection::Forward
                                                                            : ArrowDirection::Back,
                        enabled, pushed);
        return TRUE;
    case DFC_CAPTION:
        if (part != DFCS_CAPTIONCLOSE) return FALSE;
        DrawCloseBox(dc, r, enabled, pushed);
        return TRUE;
    default: return FALSE;
    }
}

}  // extern "C"
