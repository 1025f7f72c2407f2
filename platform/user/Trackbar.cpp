// The trackbar ("msctls_trackbar32"): range, position, line and page steps, ticks, a
// draggable thumb, keyboard steps, and WM_HSCROLL/WM_VSCROLL notifications with TB_*.

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// With an integer half of 5, the thumb covers from 5 pixels before the position's coordinate to 6
// after it.
constexpr int kThumbLength = 11;  // along the channel
// The channel is inset by this amount at both ends, so a thumb at min or max stays inside the
// client area.
constexpr int kMarginTrackbar = 8;

// The range is inclusive, and SetPos keeps pos inside it. page_set records an explicit
// TBM_SETPAGESIZE so that later range changes stop recomputing the page. dragging and paging are
// set by a button press and cleared on release or when capture is lost.
struct TrackbarState : ControlState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int line = 1;
    int page = 20;
    bool page_set = false;
    int tic_freq = 1;
    std::vector<int> tics;
    bool focused = false;
    bool dragging = false;
    bool paging = false;
    int drag_offset = 0;
};

bool VerticalTrackbar(HWND h) { return (GetWindowLongPtr(h, GWL_STYLE) & TBS_VERT) != 0; }

// Builds a 4-pixel strip running between the margins. Its centre line sits at half the client's
// cross size, but never more than 12 pixels in. The max keeps the far end from falling before the
// start in a tiny client. A 200x30 horizontal client gives {8, 10, 192, 14}.
RECT Channel(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    if (VerticalTrackbar(hwnd)) {
        int cx = std::min<int>(r.right / 2, 12);
        return {cx - 2, kMarginTrackbar, cx + 2, std::max<LONG>(kMarginTrackbar, r.bottom - kMarginTrackbar)};
    }
    int cy = std::min<int>(r.bottom / 2, 12);
    return {kMarginTrackbar, cy - 2, std::max<LONG>(kMarginTrackbar, r.right - kMarginTrackbar), cy + 2};
}

// Maps pos linearly from [min, max] onto the channel. The span is floored at 1 so an empty range
// cannot divide by zero, and the product is taken in 64 bits. With channel 8..192 and range
// 0..100, pos 50 gives 8 + 184*50/100 = 100.
int Coordinate(HWND hwnd, TrackbarState* s, int pos) {
    RECT c = Channel(hwnd);
    bool vert = VerticalTrackbar(hwnd);
    int a = vert ? c.top : c.left, b = vert ? c.bottom : c.right;
    int span = std::max(1, s->max - s->min);
    return a + static_cast<int>(static_cast<long long>(b - a) * (pos - s->min) / span);
}

// Inverts Coordinate, rounding to the nearest position by adding half the channel length before
// dividing. With channel 8..192 and range 0..100, coord 101 gives (93*200 + 184) / 368 = 51. The
// result is clamped, so points beyond either end give min or max.
int PositionAt(HWND hwnd, TrackbarState* s, int coord) {
    RECT c = Channel(hwnd);
    bool vert = VerticalTrackbar(hwnd);
    int a = vert ? c.top : c.left, b = vert ? c.bottom : c.right;
    if (b <= a) return s->min;
    long long span = s->max - s->min;
    int pos = s->min + static_cast<int>(((coord - a) * span * 2 + (b - a)) / (2LL * (b - a)));
    return std::clamp(pos, s->min, s->max);
}

// The thumb is 20 pixels wide across the channel, centred on its middle line, and kThumbLength
// long along it at the current position.
RECT Thumb(HWND hwnd, TrackbarState* s) {
    RECT r;
    GetClientRect(hwnd, &r);
    RECT c = Channel(hwnd);
    int at = Coordinate(hwnd, s, s->pos);
    if (VerticalTrackbar(hwnd)) {
        int mid = (c.left + c.right) / 2;
        return {mid - 10, at - kThumbLength / 2, mid + 10, at + kThumbLength / 2 + 1};
    }
    int mid = (c.top + c.bottom) / 2;
    return {at - kThumbLength / 2, mid - 10, at + kThumbLength / 2 + 1, mid + 10};
}

// Scroll notification to the parent: WM_VSCROLL for TBS_VERT, otherwise WM_HSCROLL. The code goes
// in the low word, the position is cut to 16 bits in the high word, and lParam carries the
// trackbar's handle. A trackbar without a parent sends nothing.
void NotifyTrackbar(HWND hwnd, int code, int pos = 0) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, VerticalTrackbar(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

// Clamps and repaints only on a real change. It sends no notification; each caller decides which
// one to send.
void SetPos(HWND hwnd, TrackbarState* s, int pos) {
    pos = std::clamp(pos, s->min, s->max);
    if (pos == s->pos) return;
    s->pos = pos;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Until a page size is set explicitly, the page is a fifth of the range and at least 1: range
// 0..100 gives 20, range 0..3 gives 1.
void DefaultPage(TrackbarState* s) {
    if (!s->page_set) s->page = std::max(1, (s->max - s->min) / 5);
}

void PaintTrackbar(HWND hwnd, HDC dc) {
    auto* s = ControlOf<TrackbarState>(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH bg = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    if (bg) FillRect(dc, &r, bg);
    RECT c = Channel(hwnd);
    // Disabled: a flat grey channel and thumb and grey ticks, like the other disabled controls.
    const bool enabled = IsWindowEnabled(hwnd);
    HBRUSH grey = enabled ? nullptr : GetSysColorBrush(COLOR_GRAYTEXT);
    if (enabled)
        DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
    else
        FrameRect(dc, &c, grey);
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    if (!(style & TBS_NOTICKS)) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        auto tick = [&](int pos) {
            int at = Coordinate(hwnd, s, pos);
            if (VerticalTrackbar(hwnd)) {
                MoveToEx(dc, c.right + 10, at, nullptr);
                LineTo(dc, c.right + 13, at);
            } else {
                MoveToEx(dc, at, c.bottom + 10, nullptr);
                LineTo(dc, at, c.bottom + 13);
            }
        };
        tick(s->min);
        tick(s->max);
        // Automatic ticks are drawn only when there are at most 200 intervals, which bounds the
        // paint loop. Range 0..1000 with frequency 1 gives 1000 intervals, so only the end ticks
        // are drawn.
        if ((style & TBS_AUTOTICKS) && s->tic_freq > 0 && (s->max - s->min) / s->tic_freq <= 200) {
            for (int p = s->min + s->tic_freq; p < s->max; p += s->tic_freq) tick(p);
        }
        // Ticks added by TBM_SETTIC are drawn whether or not TBS_AUTOTICKS is set.
        for (int p : s->tics) tick(p);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    RECT t = Thumb(hwnd, s);
    Fill(dc, t, COLOR_BTNFACE);
    if (enabled)
        DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
    else
        FrameRect(dc, &t, grey);
    if (s->focused) {
        RECT f{1, 1, r.right - 1, r.bottom - 1};
        DrawFocusRect(dc, &f);
    }
}

LRESULT TrackbarProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<TrackbarState>(hwnd);
    switch (msg) {
    case TBM_GETPOS: return s->pos;
    case TBM_GETRANGEMIN: return s->min;
    case TBM_GETRANGEMAX: return s->max;
    case TBM_SETPOS:
        SetPos(hwnd, s, static_cast<int>(lparam));
        return 0;
    case TBM_SETRANGE:
        // TBM_SETRANGE packs min and max as signed 16-bit words of lParam. A max below min is
        // raised to it, so words (10, 5) give the range 10..10.
        s->min = static_cast<short>(LOWORD(lparam));
        s->max = std::max<int>(s->min, static_cast<short>(HIWORD(lparam)));
        DefaultPage(s);
        // Re-clamps the old position into the new range without notifying. The InvalidateRect
        // after it is still needed because SetPos repaints only when the position moves, yet the
        // ticks and thumb spacing have changed.
        SetPos(hwnd, s, s->pos);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMIN:
        s->min = static_cast<int>(lparam);
        s->max = std::max(s->min, s->max);
        DefaultPage(s);
        SetPos(hwnd, s, s->pos);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMAX:
        s->max = static_cast<int>(lparam);
        s->min = std::min(s->min, s->max);
        DefaultPage(s);
        SetPos(hwnd, s, s->pos);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETPAGESIZE: {
        int old = s->page;
        // Once set, the page size sticks, and DefaultPage leaves it alone on later range changes.
        // The previous size is returned.
        s->page = static_cast<int>(lparam);
        s->page_set = true;
        return old;
    }
    case TBM_GETPAGESIZE: return s->page;
    case TBM_SETLINESIZE: {
        int old = s->line;
        s->line = static_cast<int>(lparam);
        return old;
    }
    case TBM_GETLINESIZE: return s->line;
    case TBM_SETTICFREQ: s->tic_freq = static_cast<int>(wparam); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TBM_SETTIC:
        // Only values strictly inside the range are kept, since the ends already get ticks. A
        // value added twice is stored twice.
        if (static_cast<int>(lparam) <= s->min || static_cast<int>(lparam) >= s->max) return FALSE;
        s->tics.push_back(static_cast<int>(lparam));
        return TRUE;
    case TBM_CLEARTICS: s->tics.clear(); return 0;
    case TBM_GETTHUMBRECT:
        if (lparam) *reinterpret_cast<RECT*>(lparam) = Thumb(hwnd, s);
        return 0;
    case TBM_GETCHANNELRECT:
        if (lparam) *reinterpret_cast<RECT*>(lparam) = Channel(hwnd);
        return 0;
    // Asks the dialog manager to pass arrow keys to the trackbar instead of using them to move
    // focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // Casting to short keeps coordinates left of or above the window negative while the mouse
        // is captured.
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        RECT t = Thumb(hwnd, s);
        bool vert = VerticalTrackbar(hwnd);
        int at = vert ? p.y : p.x;
        // Capture is taken for both a drag and a page click, so the release reaches this window
        // even when it happens outside it.
        SetCapture(hwnd);
        if (p.x >= t.left && p.x < t.right && p.y >= t.top && p.y < t.bottom) {
            s->dragging = true;
            // The offset is where inside the thumb the press landed, so the thumb does not jump to
            // the cursor: with the thumb centred at 100, a press at 103 gives an offset of 3.
            s->drag_offset = at - Coordinate(hwnd, s, s->pos);
        } else {
            s->paging = true;
            // A press off the thumb moves one page towards the press, once per press, and notifies
            // without a position.
            bool before = at < Coordinate(hwnd, s, s->pos);
            SetPos(hwnd, s, s->pos + (before ? -s->page : s->page));
            NotifyTrackbar(hwnd, before ? TB_PAGEUP : TB_PAGEDOWN);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!s->dragging) return 0;
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        // Subtracting the grab offset keeps the grabbed point of the thumb under the cursor.
        int pos = PositionAt(hwnd, s, (VerticalTrackbar(hwnd) ? p.y : p.x) - s->drag_offset);
        if (pos != s->pos) {
            SetPos(hwnd, s, pos);
            NotifyTrackbar(hwnd, TB_THUMBTRACK, s->pos);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        // A release that follows no press here, or a press whose capture was lost, sends nothing.
        if (!s->dragging && !s->paging) return 0;
        bool dragged = s->dragging;
        if (dragged) {
            // The release point counts: a move just before it may not have come as a message.
            POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
            int pos = PositionAt(hwnd, s, (VerticalTrackbar(hwnd) ? p.y : p.x) - s->drag_offset);
            if (pos != s->pos) {
                SetPos(hwnd, s, pos);
                NotifyTrackbar(hwnd, TB_THUMBTRACK, s->pos);
            }
        }
        // Ends the drag first. The parent may destroy the trackbar while handling
        // TB_THUMBPOSITION, so TB_ENDTRACK is sent only if the window still exists.
        s->dragging = s->paging = false;
        ReleaseCapture();
        if (dragged) NotifyTrackbar(hwnd, TB_THUMBPOSITION, s->pos);
        if (IsWindow(hwnd)) NotifyTrackbar(hwnd, TB_ENDTRACK);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture moving to another window ends the drag or paging silently, with no end
        // notifications.
        if (reinterpret_cast<HWND>(lparam) != hwnd) s->dragging = s->paging = false;
        return 0;
    case WM_KEYDOWN: {
        int code;
        int pos = s->pos;
        switch (static_cast<int>(wparam)) {
        case VK_LEFT:
        // Left and up both lower the position, and right and down raise it, whatever the
        // orientation.
        case VK_UP: code = TB_LINEUP; pos -= s->line; break;
        case VK_RIGHT:
        case VK_DOWN: code = TB_LINEDOWN; pos += s->line; break;
        case VK_PRIOR: code = TB_PAGEUP; pos -= s->page; break;
        case VK_NEXT: code = TB_PAGEDOWN; pos += s->page; break;
        case VK_HOME: code = TB_TOP; pos = s->min; break;
        case VK_END: code = TB_BOTTOM; pos = s->max; break;
        default: return 0;
        }
        SetPos(hwnd, s, pos);
        // The notification is sent even when clamping left the position unchanged, for example
        // when pressing Left at min.
        NotifyTrackbar(hwnd, code);
        return 0;
    }
    case WM_KEYUP:
        // TB_ENDTRACK goes out when a key accepted by IsNavigationKey is released; WM_KEYDOWN
        // sends only the step codes.
        if (IsNavigationKey(wparam)) NotifyTrackbar(hwnd, TB_ENDTRACK);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Erasing is skipped because PaintTrackbar fills the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintTrackbar);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterTrackbarClasses() {
    // CS_DBLCLKS makes a second quick press arrive as WM_LBUTTONDBLCLK, which the procedure treats
    // like a press.
    RegisterSystemClass(TRACKBAR_CLASS, TrackbarProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
