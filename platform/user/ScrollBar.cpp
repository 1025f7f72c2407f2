// Scroll bars: the scroll bar control (SB_CTL) with mouse and keyboard input, and the
// scroll information of windows' own bars (SB_HORZ, SB_VERT).

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// These are the parts a point can hit, in order along the bar from the leading arrow to the
// trailing one.
enum class Part { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

// This is the control's own state. pressed is the part the left button went down on. drag_offset
// is the pointer's distance from the thumb's leading edge during a thumb drag.
struct ScrollBarState : ControlState {
    ScrollData data;
    Part pressed = Part::kNone;
    bool focused = false;
    int drag_offset = 0;
};

DWORD StyleScrollBar(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
bool VerticalScrollBar(HWND h) { return (StyleScrollBar(h) & SBS_VERT) != 0; }

// Gives the highest position the thumb can stand at: the last page must fit, so min 0, max 99,
// page 10 gives 90. With page 0 or 1 it is max itself, and it never drops below min.
int MaxPos(const ScrollData& d) { return std::max(d.min, d.max - std::max(0, static_cast<int>(d.page) - 1)); }

// A range with nMax below nMin collapses to the single position nMin. The page is capped at the
// range's size, so page 500 on 0..99 becomes 100. The position is clamped after every update, even
// when only the range changed.
void Apply(ScrollData& d, const SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
        d.min = si.nMin;
        d.max = std::max(si.nMin, si.nMax);
    }
    if (si.fMask & SIF_PAGE) d.page = std::min<UINT>(si.nPage, static_cast<UINT>(d.max - d.min + 1));
    if (si.fMask & SIF_POS) d.pos = si.nPos;
    d.pos = std::clamp(d.pos, d.min, MaxPos(d));
}

// Copies only the fields the caller's mask asks for, leaving the rest of the SCROLLINFO untouched.
void FillInfo(const ScrollData& d, SCROLLINFO* si) {
    if (si->fMask & SIF_RANGE) {
        si->nMin = d.min;
        si->nMax = d.max;
    }
    if (si->fMask & SIF_PAGE) si->nPage = d.page;
    if (si->fMask & SIF_POS) si->nPos = d.pos;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = d.track;
}

// Geometry along the bar's length: arrow size, and the thumb's start and size.
struct LayoutScrollBar {
    int length;
    int arrow;
    int thumb_start;
    int thumb_size;
};

// Arrows are square in the bar's breadth but at most half its length. The thumb is page over range
// of the track, at least 8 pixels, or breadth-sized with no page, and never longer than the track.
// Example: a 16x200 vertical bar with 0..99, page 10, pos 45 gives arrows 16, track 168, thumb 16
// and span 90. Its start is therefore 16 + 152*45/90 = 92.
LayoutScrollBar MeasureScrollBar(const RECT& bar, bool vert, const ScrollData& d, int pos) {
    int length = vert ? bar.bottom - bar.top : bar.right - bar.left;
    int breadth = vert ? bar.right - bar.left : bar.bottom - bar.top;
    int arrow = std::min(breadth, length / 2);
    int track = std::max(0, length - 2 * arrow);
    int range = d.max - d.min + 1;
    int thumb = d.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * d.page / std::max(range, 1)))
                       : std::min(breadth, track);
    thumb = std::min(thumb, track);
    // Keeping span at least 1 avoids dividing by zero when the whole range fits in one page.
    int span = std::max(1, MaxPos(d) - d.min);
    int start = arrow + static_cast<int>(static_cast<long long>(track - thumb) * (pos - d.min) / span);
    return {length, arrow, start, thumb};
}

RECT ClientBar(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

LayoutScrollBar MeasureScrollBar(HWND hwnd, const ScrollData& d, int pos) { return MeasureScrollBar(ClientBar(hwnd), VerticalScrollBar(hwnd), d, pos); }

// The arrows are tested first, then the track before and after the thumb. In the 16x200 example, a
// click at y 100 lies in 92..107 and hits the thumb.
Part HitPart(const RECT& bar, bool vert, const ScrollData& d, POINT p) {
    LayoutScrollBar l = MeasureScrollBar(bar, vert, d, d.pos);
    int at = vert ? p.y - bar.top : p.x - bar.left;
    if (at < l.arrow) return Part::kLineUp;
    if (at >= l.length - l.arrow) return Part::kLineDown;
    if (at < l.thumb_start) return Part::kPageUp;
    if (at >= l.thumb_start + l.thumb_size) return Part::kPageDown;
    return Part::kThumb;
}

Part HitPart(HWND hwnd, const ScrollData& d, POINT p) { return HitPart(ClientBar(hwnd), VerticalScrollBar(hwnd), d, p); }

// The position the thumb stands for when its leading edge is `at` pixels into the bar.
int TrackPosition(const RECT& bar, bool vert, const ScrollData& d, int at) {
    // Measuring at min puts the thumb right after the arrow, so the free track and the offset of
    // at from the arrow scale linearly to positions.
    LayoutScrollBar l = MeasureScrollBar(bar, vert, d, d.min);
    int track = l.length - 2 * l.arrow - l.thumb_size;
    int span = MaxPos(d) - d.min;
    // Rounds to the nearest position: with free track 152 and span 90, at 92 gives (76*90+76)/152
    // = 45. When the thumb fills the track, every point means min.
    int pos = track > 0 ? d.min + static_cast<int>((static_cast<long long>(at - l.arrow) * span + track / 2) / track)
                        : d.min;
    return std::clamp(pos, d.min, MaxPos(d));
}

// Reports to the parent the way a window's own bar does, choosing WM_VSCROLL or WM_HSCROLL by
// style. The code goes in the low word, the position in the high word (cut to 16 bits), and the
// control's handle in lParam. A bar without a parent sends nothing.
void NotifyScrollBar(HWND hwnd, int code, int pos = 0) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, VerticalScrollBar(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

void PaintScrollBar(HWND hwnd, HDC dc) {
    auto* s = ControlOf<ScrollBarState>(hwnd);
    RECT r = ClientBar(hwnd);
    // During a thumb drag the thumb is drawn at the tracked position, not the committed one.
    int pos = s->pressed == Part::kThumb ? s->data.track : s->data.pos;
    DrawScrollBar(dc, r, VerticalScrollBar(hwnd), s->data, pos, IsWindowEnabled(hwnd));
    if (s->focused) {
        RECT f{2, 2, r.right - 2, r.bottom - 2};
        DrawFocusRect(dc, &f);
    }
}

// The control never moves its own position on input: it only notifies the parent, which answers
// with SBM_SETPOS or SetScrollInfo. A thumb drag keeps a tracked position of its own until the
// button goes up.
LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<ScrollBarState>(hwnd);
    switch (msg) {
    case SBM_SETPOS: {
        int old = s->data.pos;
        // Returns the old position; a nonzero lparam redraws.
        s->data.pos = std::clamp(static_cast<int>(wparam), s->data.min, MaxPos(s->data));
        if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS: return s->data.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = s->data.pos;
        // The min comes in wparam and the max in lparam, and Apply clamps the position. The return
        // value is the position before the change, even if the clamp moved it.
        SCROLLINFO si{sizeof(si), SIF_RANGE, static_cast<int>(wparam), static_cast<int>(lparam), 0, 0, 0};
        Apply(s->data, si);
        if (msg == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETRANGE:
        if (wparam) *reinterpret_cast<int*>(wparam) = s->data.min;
        if (lparam) *reinterpret_cast<int*>(lparam) = s->data.max;
        return 0;
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<const SCROLLINFO*>(lparam);
        if (si) Apply(s->data, *si);
        if (wparam) InvalidateRect(hwnd, nullptr, TRUE);
        return s->data.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lparam);
        if (!si) return FALSE;
        FillInfo(s->data, si);
        return TRUE;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        s->pressed = HitPart(hwnd, s->data, p);
        // Capture is taken for every part, so the matching button-up comes back here.
        SetCapture(hwnd);
        switch (s->pressed) {
        case Part::kLineUp: NotifyScrollBar(hwnd, SB_LINEUP); break;
        case Part::kLineDown: NotifyScrollBar(hwnd, SB_LINEDOWN); break;
        case Part::kPageUp: NotifyScrollBar(hwnd, SB_PAGEUP); break;
        case Part::kPageDown: NotifyScrollBar(hwnd, SB_PAGEDOWN); break;
        case Part::kThumb: {
            LayoutScrollBar l = MeasureScrollBar(hwnd, s->data, s->data.pos);
            s->drag_offset = (VerticalScrollBar(hwnd) ? p.y : p.x) - l.thumb_start;
            // A drag starts tracking from the committed position.
            s->data.track = s->data.pos;
            break;
        }
        default: break;
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (s->pressed != Part::kThumb) return 0;
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        // The pointer minus the offset taken at button-down gives the thumb's leading edge, so the
        // thumb does not jump under the pointer.
        int pos = TrackPosition(ClientBar(hwnd), VerticalScrollBar(hwnd), s->data, (VerticalScrollBar(hwnd) ? p.y : p.x) - s->drag_offset);
        if (pos != s->data.track) {
            s->data.track = pos;
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyScrollBar(hwnd, SB_THUMBTRACK, pos);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (s->pressed == Part::kNone) return 0;
        Part was = s->pressed;
        s->pressed = Part::kNone;
        ReleaseCapture();
        // The final tracked position goes out first; IsWindow is checked after it because the
        // parent's handler may destroy the bar.
        if (was == Part::kThumb) NotifyScrollBar(hwnd, SB_THUMBPOSITION, s->data.track);
        if (IsWindow(hwnd)) NotifyScrollBar(hwnd, SB_ENDSCROLL);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing capture to another window ends the press without any notification.
        if (reinterpret_cast<HWND>(lparam) != hwnd) s->pressed = Part::kNone;
        return 0;
    case WM_KEYDOWN: {
        bool vert = VerticalScrollBar(hwnd);
        switch (static_cast<int>(wparam)) {
        case VK_UP:
        case VK_LEFT: NotifyScrollBar(hwnd, SB_LINEUP); return 0;
        case VK_DOWN:
        case VK_RIGHT: NotifyScrollBar(hwnd, SB_LINEDOWN); return 0;
        case VK_PRIOR: NotifyScrollBar(hwnd, SB_PAGEUP); return 0;
        case VK_NEXT: NotifyScrollBar(hwnd, SB_PAGEDOWN); return 0;
        case VK_HOME: NotifyScrollBar(hwnd, SB_TOP); return 0;
        case VK_END: NotifyScrollBar(hwnd, SB_BOTTOM); return 0;
        default: (void)vert; return 0;
        }
    }
    case WM_KEYUP:
        // Releasing a navigation key ends the scroll, as a button-up does for the mouse.
        if (IsNavigationKey(wparam)) NotifyScrollBar(hwnd, SB_ENDSCROLL);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Erasing is skipped, since DrawScrollBar fills the whole bar.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintScrollBar);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

// The Lock parameter requires the caller to hold the window system's lock, because the returned
// pointer points into the Window. It returns null for an unknown window or any bar other than
// SB_HORZ and SB_VERT.
ScrollData* WindowBar(HWND hwnd, int bar, Lock& lock) {
    (void)lock;
    Window* w = WindowSystem::Get().Find(hwnd);
    if (!w) return nullptr;
    return bar == SB_HORZ ? &w->hscroll : bar == SB_VERT ? &w->vscroll : nullptr;
}

}  // namespace

namespace zn::user {

// Fills the whole bar and draws both arrows. The thumb is drawn only when the bar is enabled and
// the range has more than one position.
void DrawScrollBar(HDC dc, const RECT& bar, bool vertical, const ScrollData& data, int pos, bool enabled) {
    Fill(dc, bar, COLOR_SCROLLBAR);
    LayoutScrollBar l = MeasureScrollBar(bar, vertical, data, pos);
    auto span = [&](int a, int b) {
        return vertical ? RECT{bar.left, bar.top + a, bar.right, bar.top + b}
                        : RECT{bar.left + a, bar.top, bar.left + b, bar.bottom};
    };
    // The bar's own arrows are drawn released.
    const bool pushed = false;
    DrawScrollArrow(dc, span(0, l.arrow), vertical, ArrowDirection::Back, enabled, pushed);
    DrawScrollArrow(dc, span(l.length - l.arrow, l.length), vertical, ArrowDirection::Forward, enabled, pushed);
    if (enabled && l.thumb_size > 0 && data.max > data.min) {
        RECT thumb = span(l.thumb_start, l.thumb_start + l.thumb_size);
        Fill(dc, thumb, COLOR_BTNFACE);
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
}

// Copies the bar's data under the lock and then works on that copy, so the loop below runs without
// the window system's lock.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
    bool vert = bar == SB_VERT;
    RECT r;
    ScrollData data;
    {
        auto& ws = WindowSystem::Get();
        Lock lock(ws.Mutex());
        Window* w = ws.Find(hwnd);
        if (!w) return;
        data = vert ? w->vscroll : w->hscroll;
    }
    if (!WindowScrollBarRect(hwnd, bar, &r)) return;
    POINT p = screen;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // The point is made relative to the window's top-left, the same frame in which r is tested.
    p.x -= wr.left;
    p.y -= wr.top;
    UINT scroll_msg = vert ? WM_VSCROLL : WM_HSCROLL;
    auto send = [&](int code, int pos = 0) {
        SendMessage(hwnd, scroll_msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
    };
    // An arrow or track click sends its one notification at once; the loop then only waits for the
    // button to go up.
    Part part = HitPart(r, vert, data, p);
    switch (part) {
    case Part::kLineUp: send(SB_LINEUP); break;
    case Part::kLineDown: send(SB_LINEDOWN); break;
    case Part::kPageUp: send(SB_PAGEUP); break;
    case Part::kPageDown: send(SB_PAGEDOWN); break;
    default: break;
    }
    // The thumb follows the pointer in a loop of its own until the button goes up.
    LayoutScrollBar l = MeasureScrollBar(r, vert, data, data.pos);
    int offset = (vert ? p.y - r.top : p.x - r.left) - l.thumb_start;
    int track = data.pos;
    SetCapture(hwnd);
    MSG m;
    // The loop ends on losing capture, on a button-up, or when GetMessage returns 0. Messages
    // other than mouse messages are dispatched so that other windows keep working.
    while (GetCapture() == hwnd && GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
        if (m.message == WM_MOUSEMOVE && part == Part::kThumb) {
            POINT q{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
            ClientToScreen(m.hwnd, &q);
            int at = (vert ? q.y - wr.top - r.top : q.x - wr.left - r.left) - offset;
            int pos = TrackPosition(r, vert, data, at);
            if (pos != track) {
                track = pos;
                {
                    auto& ws = WindowSystem::Get();
                    Lock lock(ws.Mutex());
                    // The tracked position is also written back into the window's own scroll data
                    // under the lock.
                    if (Window* w = ws.Find(hwnd)) (vert ? w->vscroll : w->hscroll).track = pos;
                }
                send(SB_THUMBTRACK, pos);
            }
            continue;
        }
        // Other mouse messages are swallowed while the bar holds the button.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    // If the window went away during the loop, no final notifications are sent.
    if (!IsWindow(hwnd)) return;
    if (part == Part::kThumb) send(SB_THUMBPOSITION, track);
    send(SB_ENDSCROLL);
}

void RegisterScrollBarClasses() {
    // CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive, and the procedure handles it like a press.
    RegisterSystemClass(WC_SCROLLBAR, ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user

extern "C" {

// SB_CTL goes through the control's own messages. A window's bar is updated under the lock, and
// the frame is redrawn only after the lock is released. The new position is returned.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!info) return 0;
    if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    int pos;
    {
        Lock lock(WindowSystem::Get().Mutex());
        ScrollData* d = WindowBar(hwnd, bar, lock);
        if (!d) return 0;
        Apply(*d, *info);
        pos = d->pos;
    }
    if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!info) return FALSE;
    if (bar == SB_CTL) return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
    Lock lock(WindowSystem::Get().Mutex());
    ScrollData* d = WindowBar(hwnd, bar, lock);
    if (!d) return FALSE;
    FillInfo(*d, info);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    // The old position is read first; when GetScrollInfo fails, old.nPos stays 0 and 0 is
    // returned.
    SCROLLINFO old{sizeof(old), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &old);
    SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// Returns TRUE even when the window or bar is unknown.
BOOL SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw) {
    SCROLLINFO si{sizeof(si), SIF_RANGE, min_pos, max_pos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min_pos, int* max_pos) {
    SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
    if (min_pos) *min_pos = si.nMin;
    if (max_pos) *max_pos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
    // Any bar other than SB_HORZ or SB_VERT toggles both style bits. SWP_FRAMECHANGED then has the
    // frame worked out again for the new bars.
    LONG_PTR bits = (bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : (WS_HSCROLL | WS_VSCROLL));
    SetWindowLongPtr(hwnd, GWL_STYLE, show ? (style | bits) : (style & ~bits));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

}  // extern "C"
