/*
 * Reads the static rotation and the two flips from the settings view and draws them in an
 * owner-drawn control. OnInitDialog measures the client area and derives the centre and the size
 * e, so drawing before it uses zero sizes. WM_DRAWITEM and each settings change both redraw
 * through DrawFromView, which reads the three values at their offsets.
 */
#include "effects/alpha/CFxAlphaPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fxcore/KelToolkit.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace {

// System colour indices for the button face and the dark 3D shadow, read through KELGetSysColor.
constexpr int kButtonFace = 15;
constexpr int kDarkShadow = 21;

}  // namespace

CFxAlphaPreview::CFxAlphaPreview(WORD id, std::uint32_t angle_offset, std::uint32_t flip_h_offset,
                                 std::uint32_t flip_v_offset)
    : CFxControl(id), m_angle_offset(angle_offset), m_flip_h_offset(flip_h_offset), m_flip_v_offset(flip_v_offset) {}

LRESULT CFxAlphaPreview::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                         LPARAM lparam) {
    if (message == WM_DRAWITEM && wparam == m_id) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (item)
            DrawFromView(view, item->hDC);
        return 1;
    }
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxAlphaPreview::OnInitDialog(FxSettingsView*, HWND) {
    // Without a window or a client rect, all sizes become 0 and the drawing shrinks to the centre
    // point.
    if (!m_control_window || !GetClientRect(m_control_window, &m_client))
        m_client = RECT{};
    const int w = m_client.right - m_client.left, h = m_client.bottom - m_client.top;
    m_centre_x = w / 2;
    m_centre_y = h / 2;
    // The radius is 5/9 of the shorter side and e = radius/√2. For example, a 90×72 client gives
    // centre (45, 36), radius 40 and e ≈ 28.28.
    m_radius = static_cast<float>(std::min(w, h)) * 0.5555556f;
    m_half = std::sqrt(m_radius * m_radius * 0.5f);
    return 1;
}

int CFxAlphaPreview::OnChanged(FxSettingsView* view, HWND) {
    if (m_control_window) {
        if (HDC dc = GetDC(m_control_window)) {
            DrawFromView(view, dc);
            ReleaseDC(m_control_window, dc);
        }
    }
    return 0;
}

void CFxAlphaPreview::DrawFromView(FxSettingsView* view, HDC dc) const {
    if (!view || !view->base)
        return;
    float angle = 0.0f;
    std::uint32_t flip_h = 0, flip_v = 0;
    // memcpy reads each value from the raw byte buffer whatever its alignment.
    std::memcpy(&angle, view->base + m_angle_offset, sizeof(angle));
    std::memcpy(&flip_h, view->base + m_flip_h_offset, sizeof(flip_h));
    std::memcpy(&flip_v, view->base + m_flip_v_offset, sizeof(flip_v));
    Draw(dc, std::isfinite(angle) ? angle : 0.0f, flip_h != 0, flip_v != 0);
}

void CFxAlphaPreview::Draw(HDC dc, float angle, bool flip_h, bool flip_v) const {
    HBRUSH face = CreateSolidBrush(KELGetSysColor(kButtonFace, 0));
    HPEN pen = CreatePen(PS_SOLID, 0, KELGetSysColor(kDarkShadow, 0));
    // Drawing needs both GDI objects; each one that was made is deleted below either way.
    if (face && pen) {
        FillRect(dc, &m_client, face);
        HGDIOBJ old_pen = SelectObject(dc, pen);
        // The corners are the centre ± the turned half-sizes (e, 0.75e), giving a 2e by 1.5e box,
        // which is 4:3. At angle 0 with e ≈ 28.28 they sit 28 across and 21 up or down after
        // truncation.
        const float s = std::sin(angle), c = std::cos(angle), e = m_half, g = 0.75f * e;
        const int mx = static_cast<int>(s * g - c * e), my = static_cast<int>(c * g + e * s);
        const int ux = static_cast<int>(s * g + c * e), uy = static_cast<int>(c * g - e * s);
        const int cx = m_centre_x, cy = m_centre_y;
        // The outline of a 4:3 picture turned by the angle (y points down).
        MoveToEx(dc, cx - mx, cy - my, nullptr);
        LineTo(dc, cx - ux, cy - uy);
        LineTo(dc, cx + mx, cy + my);
        LineTo(dc, cx + ux, cy + uy);
        LineTo(dc, cx - mx, cy - my);
        // The picture's x axis, then its y axis.
        int ax = static_cast<int>(c * 0.75f * e), ay = static_cast<int>(-s * 0.75f * e);
        if (flip_h) {
            ax = -ax;
            ay = -ay;
        }
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx + ax, cy + ay);
        // The y axis is 0.75 of the x axis' length and points up at angle 0, since y grows
        // downward.
        int bx = -static_cast<int>(s * 0.5625f * e), by = -static_cast<int>(c * 0.5625f * e);
        if (flip_v) {
            bx = -bx;
            by = -by;
        }
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx + bx, cy + by);
        // The old pen goes back before ours is deleted, since a selected pen must not be deleted.
        SelectObject(dc, old_pen);
    }
    if (pen)
        DeleteObject(pen);
    if (face)
        DeleteObject(face);
}
