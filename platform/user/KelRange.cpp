// The toolkit's range slider ("KELRange"): a band [start, start + length] on a horizontal
// scale, moved by either end or as a whole.

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/KelWidget.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// An odd width centres the thumb on its position: ThumbAt spans from x - 4 up to x + 5
// (exclusive), which is 9 pixels.
constexpr int kThumbWidth = 9;
// The margin of 4 + 3 = 7 pixels leaves room for half a thumb beyond each end of the track.
constexpr int kMarginKelRange = kThumbWidth / 2 + 3;

enum class Grip { kNone, kStart, kEnd, kBand };

// Holds the band [start, start + length] inside [min, max], and the drag in progress. `grip` is
// the part grabbed at the press. `grab_end` is the band end fixed while the start thumb moves.
// `moved` records whether any drag step changed the values, so the release sends KELR_CHANGED only
// then.
struct RangeState : ControlState {
    int min = 0;
    int max = 100;
    int start = 0;
    int length = 0;
    int min_length = 0;
    Grip grip = Grip::kNone;
    int grab_offset = 0;  // pointer minus the grabbed value, in positions
    int grab_start = 0;
    int grab_end = 0;
    bool moved = false;
};

// Restores start in [min, max - min_length] and length in [min_length, max - start].
void Normalize(RangeState& s) {
    // The order matters: max first, then min_length limited to the span, then start so that
    // min_length still fits after it, then length. Example: min 0, max 100, min_length 30, start
    // 90, length 5 gives start 70 and length clamp(5, 30, 30) = 30.
    s.max = std::max(s.min, s.max);
    s.min_length = std::clamp(s.min_length, 0, s.max - s.min);
    s.start = std::clamp(s.start, s.min, s.max - s.min_length);
    s.length = std::clamp(s.length, s.min_length, s.max - s.start);
}

// The track is a 6-pixel strip centred vertically. Its right edge stays at least one pixel past
// the left edge, so the track width is always positive.
RECT Track(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    int cy = r.bottom / 2;
    return {kMarginKelRange, cy - 3, std::max<LONG>(kMarginKelRange + 1, r.right - kMarginKelRange), cy + 3};
}

// Maps a value linearly onto the track. The product is formed in long long so it cannot overflow,
// and span is at least 1 so max == min does not divide by zero. Example: track 7..193 (width 186),
// range 0..100, value 50 gives 7 + 186 * 50 / 100 = 100.
int XOf(HWND hwnd, const RangeState& s, int value) {
    RECT t = Track(hwnd);
    int span = std::max(1, s.max - s.min);
    return t.left + static_cast<int>(static_cast<long long>(t.right - t.left) * (value - s.min) / span);
}

// Inverse of XOf, rounded to the nearest value. Half the width is added with the offset's sign
// before dividing by 2 * width, and since division truncates toward zero, negative offsets round
// the same way. Example: width 186, span 100, x = 100 gives offset 93, so (93 * 100 * 2 + 186) /
// 372 = 50.
int ValueAt(HWND hwnd, const RangeState& s, int x) {
    RECT t = Track(hwnd);
    long long width = std::max<LONG>(1, t.right - t.left);
    long long span = s.max - s.min;
    long long offset = x - t.left;
    long long twice = offset * span * 2 + (offset >= 0 ? width : -width);
    return s.min + static_cast<int>(twice / (2 * width));
}

RECT ThumbAt(HWND hwnd, int x) {
    RECT r;
    GetClientRect(hwnd, &r);
    return {x - kThumbWidth / 2, 2, x + kThumbWidth / 2 + 1, r.bottom - 2};
}

// Draws in this order: background, sunken track, band, then both thumbs over the band ends, and
// the focus frame last.
void PaintKelRange(HWND hwnd, HDC dc) {
    auto* s = ControlOf<RangeState>(hwnd);
    KelBackground(hwnd, dc);
    bool enabled = IsWindowEnabled(hwnd);
    RECT t = Track(hwnd);
    DrawEdge(dc, &t, EDGE_SUNKEN, BF_RECT);
    int a = XOf(hwnd, *s, s->start), b = XOf(hwnd, *s, s->start + s->length);
    // The + 1 makes the band include the pixel at the end position.
    RECT band{a, t.top + 1, b + 1, t.bottom - 1};
    Fill(dc, band, enabled ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT);
    for (int x : {a, b}) {
        RECT thumb = ThumbAt(hwnd, x);
        Fill(dc, thumb, COLOR_BTNFACE);
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
    KelFocusFrame(hwnd, dc);
}

// Thumbs are tested before the band. The band counts only strictly between the two thumb centres.
// A press anywhere else grabs nothing.
Grip GripAt(HWND hwnd, const RangeState& s, POINT p) {
    int a = XOf(hwnd, s, s.start), b = XOf(hwnd, s, s.start + s.length);
    auto near = [&](int x) { return p.x >= x - kThumbWidth / 2 && p.x <= x + kThumbWidth / 2; };
    // Thumbs that overlap: the one the pointer is closer to wins, the end on a tie when
    // the start cannot move further left.
    bool on_start = near(a), on_end = near(b);
    // Example: length 0 with start at min puts both thumbs at one x. A press exactly on that x
    // takes the end grip, so dragging right widens the band instead of sticking.
    if (on_start && on_end) return (p.x < (a + b) / 2 || (p.x == (a + b) / 2 && s.start > s.min)) ? Grip::kStart
                                                                                                     : Grip::kEnd;
    if (on_start) return Grip::kStart;
    if (on_end) return Grip::kEnd;
    if (p.x > a && p.x < b) return Grip::kBand;
    return Grip::kNone;
}

// Sends WM_HSCROLL with the code in the low word of wparam and this window in lparam, in the form
// of a scroll-bar notification.
void NotifyKelRange(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(hwnd));
}

// Applies a dragged value to the grabbed part; true when start or length changed.
bool Drag(RangeState& s, int value) {
    // The start grip keeps the end fixed at grab_end, so start stays between min and grab_end -
    // min_length. The end grip limits the end to [start + min_length, max]. The band grip keeps
    // the length and moves start within [min, max - length].
    int start = s.start, length = s.length;
    switch (s.grip) {
    case Grip::kStart: {
        int v = std::clamp(value, s.min, s.grab_end - s.min_length);
        s.start = v;
        s.length = s.grab_end - v;
        break;
    }
    case Grip::kEnd: s.length = std::clamp(value, s.start + s.min_length, s.max) - s.start; break;
    case Grip::kBand: s.start = std::clamp(value, s.min, s.max - s.length); break;
    case Grip::kNone: break;
    }
    return start != s.start || length != s.length;
}

// Keyboard move of the whole band by `delta` with its length kept. KELR_CHANGED is sent only when
// start actually moved.
void MoveBand(HWND hwnd, RangeState* s, int delta) {
    int before = s->start;
    s->start = std::clamp(s->start + delta, s->min, s->max - s->length);
    if (s->start == before) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyKelRange(hwnd, KELR_CHANGED);
}

LRESULT RangeProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<RangeState>(hwnd);
    // Keyboard and mouse input of a disabled control is dropped before anything else.
    if (KelIgnoresInput(hwnd, msg)) return 0;
    LRESULT common;
    if (KelCommonMessage(hwnd, msg, common)) return common;
    // lparam carries the new value for every KELR_SET* message.
    auto value = static_cast<int>(lparam);
    // Applies one setter, restores the range rules with Normalize, and repaints only when wparam
    // is nonzero. Programmatic changes send no notification.
    auto set = [&](auto apply) {
        apply();
        Normalize(*s);
        if (wparam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    };
    switch (msg) {
    case KELR_GETSTART: return s->start;
    case KELR_GETLENGTH: return s->length;
    case KELR_SETSTART: return set([&] { s->start = value; });
    case KELR_SETLENGTH: return set([&] { s->length = value; });
    case KELR_SETMIN: return set([&] { s->min = value; });
    case KELR_SETMAX: return set([&] { s->max = value; });
    case KELR_SETMINLENGTH: return set([&] { s->min_length = value; });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        POINT p = KelPoint(lparam);
        s->grip = GripAt(hwnd, *s, p);
        if (s->grip == Grip::kNone) return 0;
        SetCapture(hwnd);
        // grab_offset is the value under the pointer minus the grabbed value, so the band does not
        // jump to the pointer. Example: start 20 with the pointer at value 25 gives offset 5;
        // moving the pointer to value 35 drags start to 30.
        int grabbed = s->grip == Grip::kEnd ? s->start + s->length : s->start;
        s->grab_offset = ValueAt(hwnd, *s, p.x) - grabbed;
        // The end as it was at the press; the start grip uses it as the fixed end.
        s->grab_end = s->start + s->length;
        s->moved = false;
        return 0;
    }
    case WM_MOUSEMOVE:
        // KELR_TRACKING is sent on each move that changes start or length, and not for moves that
        // change nothing.
        if (s->grip != Grip::kNone && Drag(*s, ValueAt(hwnd, *s, KelPoint(lparam).x) - s->grab_offset)) {
            s->moved = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyKelRange(hwnd, KELR_TRACKING);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->grip == Grip::kNone) return 0;
        s->grip = Grip::kNone;
        ReleaseCapture();
        if (s->moved) NotifyKelRange(hwnd, KELR_CHANGED);
        return 0;
    // Ends a drag when another window takes the capture. The ReleaseCapture in WM_LBUTTONUP also
    // sends this message, but grip is already kNone by then, so KELR_CHANGED is not sent twice.
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lparam) != hwnd && s->grip != Grip::kNone) {
            s->grip = Grip::kNone;
            if (s->moved) NotifyKelRange(hwnd, KELR_CHANGED);
        }
        return 0;
    case WM_KEYDOWN:
        // Left and Down shift the band one value toward min, Right and Up one value toward max.
        if (wparam == VK_LEFT || wparam == VK_DOWN) MoveBand(hwnd, s, -1);
        if (wparam == VK_RIGHT || wparam == VK_UP) MoveBand(hwnd, s, 1);
        return 0;
    case WM_PAINT: return PaintWith(hwnd, PaintKelRange);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterKelRangeClass() {
    RegisterSystemClass("KELRange", RangeProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
