// The toolkit's single-angle dial ("KELAngle"): integer positions around a circle, with
// a drag that may wind through several turns.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/user/ControlPaint.h"
#include "platform/user/KelWidget.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// per_turn positions make one full circle, so min and max may span several turns: with per_turn
// 360, min 0 and max 720 the dial winds twice.
struct AngleState : ControlState {
    int per_turn = 360;
    int min = 0;
    int max = 360;
    int pos = 0;
    int mark = 0;
    // Set by KELA_SETMARK; nothing here clears it, so the tick stays once shown.
    bool has_mark = false;
    bool dragging = false;
    // While dragging: the pointer's angle in positions, unwrapped across 0, and the
    // position it stands for before clamping.
    double last_pointer = 0;
    double wound = 0;
};

constexpr double kTau = 2 * std::numbers::pi;

// The radius is half the shorter side less 4, never below 2: a 100 x 60 client gives centre (50,
// 30) and radius 26.
void Centre(HWND hwnd, double& cx, double& cy, double& radius) {
    RECT r;
    GetClientRect(hwnd, &r);
    cx = r.right / 2.0;
    cy = r.bottom / 2.0;
    radius = std::max(2.0, std::min(r.right, r.bottom) / 2.0 - 4);
}

// The pointer's angle around the centre in positions, in [0, per_turn).
double PointerPositions(HWND hwnd, const AngleState& s, POINT p) {
    double cx, cy, radius;
    Centre(hwnd, cx, cy, radius);
    // Position 0 lies to the right and positions grow anticlockwise: straight above the centre
    // gives a quarter turn, 90 of 360.
    double a = std::atan2(cy - p.y, p.x - cx);  // y grows downwards on screen
    if (a < 0) a += kTau;
    return a / kTau * s.per_turn;
}

// The inverse of PointerPositions; fraction scales the radius, 0.8 to 1.0 for the mark tick and
// 0.9 for the needle.
POINT OnRim(HWND hwnd, const AngleState& s, double position, double fraction) {
    double cx, cy, radius;
    Centre(hwnd, cx, cy, radius);
    double a = position * kTau / s.per_turn;
    return {static_cast<LONG>(std::lround(cx + std::cos(a) * radius * fraction)),
            static_cast<LONG>(std::lround(cy - std::sin(a) * radius * fraction))};
}

// A max below min counts as min, pinning the position there.
void Clamp(AngleState& s) { s.pos = std::clamp(s.pos, s.min, std::max(s.min, s.max)); }

void PaintKelAngle(HWND hwnd, HDC dc) {
    auto* s = ControlOf<AngleState>(hwnd);
    KelBackground(hwnd, dc);
    bool enabled = IsWindowEnabled(hwnd);
    double cx, cy, radius;
    Centre(hwnd, cx, cy, radius);
    HBRUSH face = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    HPEN rim = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old_brush = SelectObject(dc, face);
    HGDIOBJ old_pen = SelectObject(dc, rim);
    // One more on the right and bottom because Ellipse leaves those edges out.
    Ellipse(dc, static_cast<int>(cx - radius), static_cast<int>(cy - radius), static_cast<int>(cx + radius) + 1,
            static_cast<int>(cy + radius) + 1);
    HPEN ink = CreatePen(PS_SOLID, 2, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    SelectObject(dc, ink);
    if (s->has_mark) {
        POINT a = OnRim(hwnd, *s, s->mark, 0.8), b = OnRim(hwnd, *s, s->mark, 1.0);
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
    }
    POINT tip = OnRim(hwnd, *s, s->pos, 0.9);
    MoveToEx(dc, static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), nullptr);
    LineTo(dc, tip.x, tip.y);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(ink);
    DeleteObject(rim);
    KelFocusFrame(hwnd, dc);
}

// Keys and the wheel move one position; nothing is sent when the clamp leaves it where it was.
void Step(HWND hwnd, AngleState* s, int delta) {
    int before = s->pos;
    s->pos += delta;
    Clamp(*s);
    if (s->pos == before) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    KelCommand(hwnd, KELA_STEPPED, s->pos);
}

// Moves the wound angle by the pointer's turn since the last event, taking the shorter
// way round, so that crossing 0 carries on into the next turn.
void FollowKelAngle(HWND hwnd, AngleState* s, POINT p) {
    double now = PointerPositions(hwnd, *s, p);
    double delta = now - s->last_pointer;
    double half = s->per_turn / 2.0;
    // With per_turn 360, last 350 and now 5, delta -345 becomes +15, so the wound angle goes on
    // past 360 instead of swinging back.
    if (delta > half) delta -= s->per_turn;
    if (delta < -half) delta += s->per_turn;
    s->last_pointer = now;
    // Because the wound angle is clamped, it stops at a limit, and turning back moves the dial
    // again at once.
    s->wound = std::clamp(s->wound + delta, static_cast<double>(s->min), static_cast<double>(std::max(s->min, s->max)));
    int pos = static_cast<int>(std::lround(s->wound));
    if (pos == s->pos) return;
    s->pos = pos;
    InvalidateRect(hwnd, nullptr, TRUE);
    KelCommand(hwnd, KELA_DRAGGING, s->pos);
}

LRESULT AngleProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<AngleState>(hwnd);
    if (KelIgnoresInput(hwnd, msg)) return 0;
    LRESULT common;
    if (KelCommonMessage(hwnd, msg, common)) return common;
    auto value = static_cast<int>(lparam);
    // Setters store the value, re-clamp the position into the new range without a notification,
    // and repaint only when wParam is nonzero.
    auto set = [&](auto apply) {
        apply();
        Clamp(*s);
        if (wparam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    };
    switch (msg) {
    case KELA_GETPOS: return s->pos;
    case KELA_SETPOS: return set([&] { s->pos = value; });
    case KELA_SETMIN: return set([&] { s->min = value; });
    case KELA_SETMAX: return set([&] { s->max = value; });
    case KELA_SETMARK: return set([&] { s->mark = value, s->has_mark = true; });
    // At least 1, since positions are divided by per_turn.
    case KELA_SETPERTURN: return set([&] { s->per_turn = std::max(1, value); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        SetCapture(hwnd);
        s->dragging = true;
        // The press turns the dial to the pointer, in the turn nearest to where it stands.
        double at = PointerPositions(hwnd, *s, KelPoint(lparam));
        // With per_turn 360, pos 370 and the pointer at 20, (370 - 20) / 360 rounds to 1, so the
        // wound angle becomes 380, not 20.
        double turns = std::round((s->pos - at) / s->per_turn);
        s->last_pointer = at;
        s->wound = std::clamp(at + turns * s->per_turn, static_cast<double>(s->min),
                              static_cast<double>(std::max(s->min, s->max)));
        int pos = static_cast<int>(std::lround(s->wound));
        if (pos != s->pos) {
            s->pos = pos;
            InvalidateRect(hwnd, nullptr, TRUE);
            KelCommand(hwnd, KELA_DRAGGING, s->pos);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->dragging) FollowKelAngle(hwnd, s, KelPoint(lparam));
        return 0;
    case WM_LBUTTONUP:
        if (!s->dragging) return 0;
        // Cleared before ReleaseCapture so the WM_CAPTURECHANGED it causes does not send
        // KELA_RELEASED again.
        s->dragging = false;
        ReleaseCapture();
        KelCommand(hwnd, KELA_RELEASED, s->pos);
        return 0;
    case WM_CAPTURECHANGED:
        // Capture lost to another window ends the drag as a release would.
        if (reinterpret_cast<HWND>(lparam) != hwnd && s->dragging) {
            s->dragging = false;
            KelCommand(hwnd, KELA_RELEASED, s->pos);
        }
        return 0;
    case WM_KEYDOWN:
        // Up and Right count up, Down and Left count down.
        switch (static_cast<int>(wparam)) {
        case VK_UP:
        case VK_RIGHT: Step(hwnd, s, 1); break;
        case VK_DOWN:
        case VK_LEFT: Step(hwnd, s, -1); break;
        default: break;
        }
        return 0;
    case WM_MOUSEWHEEL: {
        auto delta = static_cast<short>(HIWORD(wparam));
        // One position per wheel message, whatever the size of the delta.
        if (delta != 0) Step(hwnd, s, delta > 0 ? 1 : -1);
        return 0;
    }
    case WM_PAINT: return PaintWith(hwnd, PaintKelAngle);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

// Double clicks arrive as WM_LBUTTONDBLCLK, which the procedure treats as a press.
void RegisterKelAngleClass() {
    RegisterSystemClass("KELAngle", AngleProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
