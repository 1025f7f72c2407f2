// The toolkit's three-angle dial ("KELAngle3D"): a card turned about x, then y, then z,
// seen in perspective, turned by dragging or by keys.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/user/ControlPaint.h"
#include "platform/user/KelWidget.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Limits and step are in degrees while the three angles are kept in radians, all clamped to the
// same range.
struct Angle3DState : ControlState {
    int min = -180;  // degrees
    int max = 180;
    int step = 1;
    // Only stored and swapped by KELA3_SETOPTION; nothing in this file reads it.
    LPARAM option = 0;
    std::array<float, 3> angles{};
    bool dragging = false;
    // The press point and angles; each move is measured from these, not from the last move.
    POINT grab{};
    std::array<float, 3> grab_angles{};
};

// A max below min counts as min; min -180 gives a lower bound of -pi.
float ClampAngle(const Angle3DState& s, double radians) {
    double lo = s.min * kRadiansPerDegree, hi = std::max(s.min, s.max) * kRadiansPerDegree;
    return static_cast<float>(std::clamp(radians, lo, hi));
}

void ClampAll(Angle3DState& s) {
    for (float& a : s.angles) a = ClampAngle(s, a);
}

struct Vec {
    double x, y, z;
};

// Turns v about x by a[0], then about y by a[1], then about z by a[2], each counter-clockwise seen
// from the axis's positive end.
Vec Turn(const std::array<float, 3>& a, Vec v) {
    double c = std::cos(a[0]), s = std::sin(a[0]);
    v = {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
    c = std::cos(a[1]), s = std::sin(a[1]);
    v = {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
    c = std::cos(a[2]), s = std::sin(a[2]);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

void PaintKelAngle3D(HWND hwnd, HDC dc) {
    auto* s = ControlOf<Angle3DState>(hwnd);
    RECT r = KelBackground(hwnd, dc);
    bool enabled = IsWindowEnabled(hwnd);
    RECT well{4, 4, r.right - 4, r.bottom - 4};
    Fill(dc, well, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    DrawEdge(dc, &well, EDGE_SUNKEN, BF_RECT);
    double cx = r.right / 2.0, cy = r.bottom / 2.0;
    // half is half the shorter side less 10, at least 4; the card is drawn at 0.75 of it.
    double half = std::max(4.0, std::min(r.right, r.bottom) / 2.0 - 10);
    constexpr double kEye = 3.0;  // in card half-widths
    auto project = [&](Vec v) {
        Vec t = Turn(s->angles, v);
        // The eye sits at z = 3: a point at z 1 grows by 3/2, one at z -1 shrinks to 3/4. Corners
        // lie 1.25 from the centre, so the divisor stays positive.
        double k = kEye / (kEye - t.z);  // z points at the viewer
        return POINT{static_cast<LONG>(std::lround(cx + t.x * half * 0.75 * k)),
                     static_cast<LONG>(std::lround(cy - t.y * half * 0.75 * k))};
    };
    const std::array<Vec, 4> corners{{{-1, 0.75, 0}, {1, 0.75, 0}, {1, -0.75, 0}, {-1, -0.75, 0}}};
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    POINT first = project(corners[0]);
    MoveToEx(dc, first.x, first.y, nullptr);
    // Five points with the last back at corner 0 close the outline.
    for (int i = 1; i <= 4; ++i) {
        POINT p = project(corners[i % 4]);
        LineTo(dc, p.x, p.y);
    }
    // The card's upper half is hatched so that its face and turn read at a glance.
    for (int i = 1; i < 8; ++i) {
        // Seven strokes at x -0.75 to 0.75 run from the middle line up to the top edge.
        double x = -1 + i * 0.25;
        POINT a = project({x, 0, 0}), b = project({x, 0.75, 0});
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    KelFocusFrame(hwnd, dc);
}

// Turns one axis by steps times step degrees; nothing is sent when the clamp leaves it unchanged.
void Turned(HWND hwnd, Angle3DState* s, int axis, int steps, WORD code) {
    float before = s->angles[static_cast<size_t>(axis)];
    s->angles[static_cast<size_t>(axis)] = ClampAngle(*s, before + steps * s->step * kRadiansPerDegree);
    if (s->angles[static_cast<size_t>(axis)] == before) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    KelCommand(hwnd, code, reinterpret_cast<LPARAM>(hwnd));
}

void FollowKelAngle3D(HWND hwnd, Angle3DState* s, POINT p, bool shift) {
    auto old = s->angles;
    // Two pixels per step; the division truncates toward zero, so a one-pixel move either way
    // turns nothing.
    int dx = (p.x - s->grab.x) / 2, dy = (p.y - s->grab.y) / 2;
    // Starting again from the press angles means returning to the press point restores them, with
    // no rounding built up.
    s->angles = s->grab_angles;
    double step = s->step * kRadiansPerDegree;
    if (shift) {
        // Shift turns about z by dx - dy, so moving right or up both raise it.
        s->angles[2] = ClampAngle(*s, s->grab_angles[2] + (dx - dy) * step);
    } else {
        // Otherwise horizontal moves turn about y and vertical ones about x.
        s->angles[1] = ClampAngle(*s, s->grab_angles[1] + dx * step);
        s->angles[0] = ClampAngle(*s, s->grab_angles[0] + dy * step);
    }
    if (s->angles == old) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    KelCommand(hwnd, KELA3_MOVING, reinterpret_cast<LPARAM>(hwnd));
}

void EndDrag(HWND hwnd, Angle3DState* s) {
    s->dragging = false;
    KelCommand(hwnd, KELA3_DONE, reinterpret_cast<LPARAM>(hwnd));
}

LRESULT Angle3DProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<Angle3DState>(hwnd);
    if (KelIgnoresInput(hwnd, msg)) return 0;
    LRESULT common;
    if (KelCommonMessage(hwnd, msg, common)) return common;
    auto set = [&](auto apply) {
        apply();
        ClampAll(*s);
        if (wparam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    };
    switch (msg) {
    case KELA3_SETMIN: return set([&] { s->min = static_cast<int>(lparam); });
    case KELA3_SETMAX: return set([&] { s->max = static_cast<int>(lparam); });
    case KELA3_SETSTEP: return set([&] { s->step = std::max(1, static_cast<int>(lparam)); });
    case KELA3_GETANGLES:
        // lparam must point to room for three floats, which receive radians.
        if (lparam) std::copy(s->angles.begin(), s->angles.end(), reinterpret_cast<float*>(lparam));
        return 0;
    case KELA3_SETANGLES:
        if (!lparam) return 0;
        // Three radians are read from lparam and then clamped; nothing is sent.
        return set([&] {
            auto* in = reinterpret_cast<const float*>(lparam);
            std::copy(in, in + 3, s->angles.begin());
        });
    case KELA3_SETOPTION: {
        LPARAM old = s->option;
        s->option = lparam;
        return old;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        SetCapture(hwnd);
        s->dragging = true;
        s->grab = KelPoint(lparam);
        s->grab_angles = s->angles;
        return 0;
    case WM_MOUSEMOVE:
        if (s->dragging) FollowKelAngle3D(hwnd, s, KelPoint(lparam), (wparam & MK_SHIFT) != 0);
        return 0;
    case WM_LBUTTONUP:
        if (!s->dragging) return 0;
        ReleaseCapture();  // WM_CAPTURECHANGED ends the drag
        return 0;
    case WM_CAPTURECHANGED:
        // Whether released on button up or lost to another window, the drag ends here with
        // KELA3_DONE.
        if (reinterpret_cast<HWND>(lparam) != hwnd && s->dragging) EndDrag(hwnd, s);
        return 0;
    case WM_KEYDOWN:
        switch (static_cast<int>(wparam)) {
        // Up and Down turn about x, Left and Right about y, Page Up and Page Down about z, each
        // sending KELA3_DONE rather than KELA3_MOVING.
        case VK_UP: Turned(hwnd, s, 0, -1, KELA3_DONE); break;
        case VK_DOWN: Turned(hwnd, s, 0, 1, KELA3_DONE); break;
        case VK_LEFT: Turned(hwnd, s, 1, -1, KELA3_DONE); break;
        case VK_RIGHT: Turned(hwnd, s, 1, 1, KELA3_DONE); break;
        case VK_PRIOR: Turned(hwnd, s, 2, 1, KELA3_DONE); break;
        case VK_NEXT: Turned(hwnd, s, 2, -1, KELA3_DONE); break;
        default: break;
        }
        return 0;
    case WM_PAINT: return PaintWith(hwnd, PaintKelAngle3D);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterKelAngle3DClass() {
    RegisterSystemClass("KELAngle3D", Angle3DProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
