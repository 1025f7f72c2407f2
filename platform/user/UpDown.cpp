// The up-down control ("msctls_updown32"): a pair of arrow buttons stepping a position
// through a range; the parent hears of each step as a scroll message.

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Which arrow box a press landed on; kNone also means that no press is being tracked.
enum class Arrow { kNone, kBack, kForward };

// Read through ControlOf in every handler; a control that never gets UDM_SETRANGE32 works on 0 to
// 100, starting at 0.
struct UpDownState : ControlState {
    int low = 0;
    int high = 100;
    int pos = 0;
    Arrow pressed = Arrow::kNone;
};

// Half-open on the right and bottom, so a point on the shared middle edge falls into only one box.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool Horizontal(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_HORZ) != 0; }

// The two arrow boxes: left or top (back), right or bottom (forward).
void ArrowBoxes(HWND hwnd, RECT* back, RECT* forward) {
    RECT r;
    GetClientRect(hwnd, &r);
    *back = *forward = r;
    if (Horizontal(hwnd)) {
        // Integer halving gives the odd pixel to the forward box: a width of 15 makes back 0 to 7
        // and forward 7 to 15, and x = 7 hits only forward.
        back->right = forward->left = r.left + (r.right - r.left) / 2;
    } else {
        back->bottom = forward->top = r.top + (r.bottom - r.top) / 2;
    }
}

// Back (left, or up) moves toward the low end; forward toward the high end.
bool CanStep(const UpDownState& s, Arrow a) {
    // Each arrow greys out at its end of the range, so with low 0 and pos 0 back cannot step but
    // forward can; kNone yields false.
    return a == Arrow::kBack ? s.pos > s.low : a == Arrow::kForward && s.pos < s.high;
}

void PaintUpDown(HWND hwnd, HDC dc) {
    auto* s = ControlOf<UpDownState>(hwnd);
    RECT back, forward;
    ArrowBoxes(hwnd, &back, &forward);
    const bool enabled = IsWindowEnabled(hwnd);
    const bool vertical = !Horizontal(hwnd);
    DrawScrollArrow(dc, back, vertical, ArrowDirection::Back, enabled && CanStep(*s, Arrow::kBack),
                    s->pressed == Arrow::kBack);
    DrawScrollArrow(dc, forward, vertical, ArrowDirection::Forward, enabled && CanStep(*s, Arrow::kForward),
                    s->pressed == Arrow::kForward);
}

void Notify(HWND hwnd, int code, int pos) {
    HWND parent = GetParent(hwnd);
    // A control without a parent drops its notifications.
    if (!parent) return;
    // The position is cut to 16 bits: -3 arrives as 0xFFFD, which a parent reading it as short
    // gets back as -3, while 70000 arrives as 4464.
    SendMessage(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<UpDownState>(hwnd);
    switch (msg) {
    case UDM_SETRANGE32:
        s->low = static_cast<int>(wparam);
        s->high = static_cast<int>(lparam);
        // Reversed bounds are swapped rather than refused, so wparam 10 and lparam 2 give 2 to 10.
        if (s->high < s->low) std::swap(s->low, s->high);
        // A narrowed range pulls the position inside without telling the parent: pos 50 with a new
        // range of 0 to 20 becomes 20.
        s->pos = std::clamp(s->pos, s->low, s->high);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case UDM_GETRANGE32:
        if (wparam) *reinterpret_cast<int*>(wparam) = s->low;
        if (lparam) *reinterpret_cast<int*>(lparam) = s->high;
        return 0;
    case UDM_SETPOS32: {
        const int old = s->pos;
        // Values out of range are clamped, not refused; the answer is always the previous
        // position.
        s->pos = std::clamp(static_cast<int>(lparam), s->low, s->high);
        if (s->pos != old) InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case UDM_GETPOS32:
        if (lparam) *reinterpret_cast<BOOL*>(lparam) = FALSE;
        return s->pos;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Going through short keeps negative client coordinates negative, so a point left of the
        // window misses both boxes.
        const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        RECT back, forward;
        ArrowBoxes(hwnd, &back, &forward);
        const Arrow a = Inside(back, p) ? Arrow::kBack : Inside(forward, p) ? Arrow::kForward : Arrow::kNone;
        // A click outside both boxes or on a greyed arrow takes no capture.
        if (a == Arrow::kNone || !CanStep(*s, a)) return 0;
        s->pressed = a;
        // Capture makes the button-up reach this window even when the mouse is released outside
        // it.
        SetCapture(hwnd);
        s->pos += a == Arrow::kBack ? -1 : 1;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, SB_THUMBPOSITION, s->pos);
        return 0;
    }
    case WM_LBUTTONUP:
        // An up without a tracked press is ignored, so ReleaseCapture and SB_ENDSCROLL run once
        // per press.
        if (s->pressed == Arrow::kNone) return 0;
        s->pressed = Arrow::kNone;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, SB_ENDSCROLL, s->pos);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture to another window only drops the pushed look: no SB_ENDSCROLL is sent and
        // the step already taken stays.
        if (reinterpret_cast<HWND>(lparam) != hwnd && s->pressed != Arrow::kNone) {
            s->pressed = Arrow::kNone;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Claims the background as erased; together the two boxes span the whole client rectangle.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintUpDown);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterUpDownClasses() {
    RegisterSystemClass(UPDOWN_CLASS, UpDownProc, 0, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
