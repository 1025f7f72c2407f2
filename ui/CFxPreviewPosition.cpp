/*
 * Draws the preview's position bar over a subclassed static and turns mouse drags into positions
 * for the dialog. Init attaches the window and loads the tinted strip bitmap, which this object
 * owns until it is reloaded or destroyed. Paint builds the groove and the knob from slices of that
 * bitmap. KnobLeft and PositionAt map between 0..1 and client pixels over the bar's width minus
 * 16, so they are inverses. A drag reports each position to the dialog, while SetPosition only
 * moves the knob that is shown.
 */
#include "ui/CFxPreviewPosition.h"

#include <algorithm>
#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "fxcore/KelToolkit.h"
#include "platform/gdi/Gdi.h"

namespace {

// Same code as FX_PREVIEW_SET_POSITION; lParam points at the float position.
constexpr WORD kCmdSetPosition = 3123;
constexpr int kKnobWidth = 12;
constexpr int kStripHeight = 5;
constexpr int kSourceLeftCap = 12;
constexpr int kSourceMiddle = 14;
constexpr int kSourceRightCap = 16;
constexpr int kSourceKnob = 18;
constexpr int kSourceKnobDisabled = 0;
constexpr COLORREF kTintAmount = 10;

}  // namespace

CFxPreviewPosition::~CFxPreviewPosition() {
    if (m_strip)
        DeleteObject(m_strip);
}

void CFxPreviewPosition::LoadStrip() {
    // The old strip is freed first, so a reload on WM_SYSCOLORCHANGE does not leak it.
    if (m_strip)
        DeleteObject(m_strip);
    m_strip = nullptr;
    CFxCommonClient* client = CFxCommonClient::Global();
    HBITMAP strip = client ? client->LoadBitmap(FX_BMP_POSITION_STRIP) : nullptr;
    // Without the toolkit the strip keeps its colours.
    HBITMAP tinted = strip ? _KELTintBitmap(strip, kTintAmount) : nullptr;
    // When tinting works, the tinted copy replaces the loaded bitmap, which is then freed.
    if (tinted) {
        DeleteObject(strip);
        strip = tinted;
    }
    m_strip = strip;
}

int CFxPreviewPosition::Init(HWND dialog, HWND bar) {
    if (!bar || !Attach(bar))
        return 0;
    m_dialog = dialog;
    GetClientRect(bar, &m_client);
    m_enabled = IsWindowEnabled(bar) ? 1 : 0;
    LoadStrip();
    return 1;
}

int CFxPreviewPosition::KnobLeft(float t) const {
    const int width = m_client.right - m_client.left;
    // The 12-pixel knob travels over width - 16 pixels, starting 2 past the left edge: for width
    // 116 and t 0.5 it starts at 52, so its centre is at 58.
    return m_client.left + 2 + static_cast<int>(static_cast<float>(width - 16) * t);
}

float CFxPreviewPosition::PositionAt(int x) const {
    const int width = m_client.right - m_client.left;
    // Guards the division: a bar 16 pixels wide or less has no travel and reports 0.
    if (width <= 16)
        return 0.0f;
    // Inverse of KnobLeft, measured at the knob's centre: x 58 on a 116-pixel bar gives (58 - 8) /
    // 100 = 0.5.
    return std::clamp(static_cast<float>(x - m_client.left - 8) / static_cast<float>(width - 16), 0.0f, 1.0f);
}

void CFxPreviewPosition::SetPosition(float t) {
    if (t == m_position)
        return;
    m_position = t;
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CFxPreviewPosition::Paint(HDC dc) {
    const int width = m_client.right - m_client.left;
    const int height = m_client.bottom - m_client.top;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &m_client, face);
    // With no bitmap, or too narrow for the caps and knob, only the face is painted.
    if (!m_strip || width < 16)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, m_strip);
    const int y = m_client.top + (height - kStripHeight) / 2;
    const int x = m_client.left;
    // 2-pixel caps from source x 12 and 16 bracket a 2-pixel column from x 14, stretched over the
    // rest; the knob comes from x 18, or from x 0 when disabled.
    BitBlt(dc, x, y, 2, kStripHeight, source, kSourceLeftCap, 0, SRCCOPY);
    StretchBlt(dc, x + 2, y, width - 4, kStripHeight, source, kSourceMiddle, 0, 2, kStripHeight, SRCCOPY);
    BitBlt(dc, x + width - 2, y, 2, kStripHeight, source, kSourceRightCap, 0, SRCCOPY);
    BitBlt(dc, KnobLeft(m_position), y, kKnobWidth, kStripHeight, source, m_enabled ? kSourceKnob : kSourceKnobDisabled,
           0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void CFxPreviewPosition::SendPosition(LPARAM lparam) {
    // The cast through short keeps x negative when a captured drag goes left of the bar, so it
    // clamps to 0.
    float t = PositionAt(static_cast<short>(LOWORD(lparam)));
    if (m_dialog)
        SendMessage(m_dialog, WM_COMMAND, kCmdSetPosition, reinterpret_cast<LPARAM>(&t));
}

LRESULT CFxPreviewPosition::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        return FxPaintWindow(hwnd, [this](HDC dc) { Paint(dc); });
    case WM_ERASEBKGND:
        // Paint fills the whole client itself, so no separate erase is needed.
        return 1;
    case WM_NCHITTEST:
        // Claims the client area so the mouse messages below reach this window.
        return HTCLIENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ENABLE:
        m_enabled = wparam ? 1 : 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SIZE:
        GetClientRect(hwnd, &m_client);
        break;
    case WM_SYSCOLORCHANGE:
        LoadStrip();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        if (!m_enabled)
            return 0;
        // Capture keeps moves and the release coming after the pointer leaves the bar.
        SetCapture(hwnd);
        m_dragging = 1;
        SendPosition(lparam);
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging)
            SendPosition(lparam);
        return 0;
    case WM_LBUTTONUP:
        if (!m_dragging)
            return 0;
        m_dragging = 0;
        ReleaseCapture();
        SendPosition(lparam);
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken elsewhere ends the drag without sending a final position.
        m_dragging = 0;
        return 0;
    default:
        break;
    }
    return CFxWindow::WindowProc(hwnd, message, wparam, lparam);
}
