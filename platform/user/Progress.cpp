// The progress bar ("msctls_progress32").

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Range, position and step of one progress bar, with its bar and background colours; CLR_DEFAULT
// means that paint uses the system colours.
struct ProgressState : ControlState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT;
    COLORREF back = CLR_DEFAULT;
};

void PaintProgress(HWND hwnd, HDC dc) {
    auto* s = ControlOf<ProgressState>(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    RECT inner = r;
    DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // Only a brush made here is deleted afterwards; system colour brushes are not.
    HBRUSH back = s->back == CLR_DEFAULT ? nullptr : CreateSolidBrush(s->back);
    FillRect(dc, &inner, back ? back : GetSysColorBrush(COLOR_BTNFACE));
    if (back) DeleteObject(back);
    // At least 1, so an empty range (min equal to max) cannot divide by zero.
    int span = std::max(1, s->max - s->min);
    RECT done = inner;
    // The filled width is proportional to the position and computed in 64 bits. For example, inner
    // width 200, range 0 to 100 and pos 25 give 200*25/100 = 50 pixels.
    done.right = inner.left + static_cast<LONG>(static_cast<long long>(inner.right - inner.left) * (s->pos - s->min) / span);
    HBRUSH bar = s->bar == CLR_DEFAULT ? nullptr : CreateSolidBrush(s->bar);
    FillRect(dc, &done, bar ? bar : GetSysColorBrush(COLOR_HIGHLIGHT));
    if (bar) DeleteObject(bar);
}

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<ProgressState>(hwnd);
    // Clamps into the range, repaints only when the position actually changed, and returns the old
    // position as the answer for SETPOS, DELTAPOS and STEPIT.
    auto set = [&](int pos) {
        int old = s->pos;
        s->pos = std::clamp(pos, s->min, s->max);
        if (s->pos != old) InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    };
    switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The previous range is returned packed as two 16-bit words.
        LRESULT old = MAKELONG(static_cast<WORD>(s->min), static_cast<WORD>(s->max));
        if (msg == PBM_SETRANGE) {
            // LOWORD and HIWORD are unsigned, so this message cannot set a negative bound.
            s->min = LOWORD(lparam);
            s->max = HIWORD(lparam);
        } else {
            s->min = static_cast<int>(wparam);
            s->max = static_cast<int>(lparam);
        }
        // A reversed range is put in order, and the position is then clamped into it.
        if (s->max < s->min) std::swap(s->min, s->max);
        set(s->pos);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case PBM_GETRANGE: {
        if (lparam) *reinterpret_cast<PBRANGE*>(lparam) = {s->min, s->max};
        // A nonzero wparam asks for the low bound, zero for the high one.
        return wparam ? s->min : s->max;
    }
    case PBM_SETPOS: return set(static_cast<int>(wparam));
    case PBM_DELTAPOS: return set(s->pos + static_cast<int>(wparam));
    case PBM_GETPOS: return s->pos;
    case PBM_SETSTEP: {
        int old = s->step;
        s->step = static_cast<int>(wparam);
        return old;
    }
    case PBM_STEPIT: {
        int next = s->pos + s->step;
        // Past the end the bar starts over, as Windows' does.
        if (next > s->max) next = s->min + (next - s->max);
        // A negative step wraps the same way from min to max. For example, with range 0 to 100,
        // pos 95 and step 10, next is 105 and becomes 5.
        if (next < s->min) next = s->max - (s->min - next);
        return set(next);
    }
    case PBM_SETBARCOLOR: {
        COLORREF old = s->bar;
        s->bar = static_cast<COLORREF>(lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case PBM_SETBKCOLOR: {
        COLORREF old = s->back;
        s->back = static_cast<COLORREF>(lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    // Paint fills the whole client area itself, so background erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintProgress);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterProgressClasses() {
    RegisterSystemClass(PROGRESS_CLASS, ProgressProc, 0, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
