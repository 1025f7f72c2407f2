/*
 * Maps pad and handle positions to values, zone codes and snap flags, and draws and drives the pad
 * window. Mouse and arrow input goes through Apply, which places a value by the pad rules and only
 * shows it. The pad then sends WM_COMMAND with its own id, and OnCommand stores what is shown.
 * Values from the preview's handle go through SetValue, which codes them with FxXYCodeFromHandle
 * instead. m_shown_x, m_shown_y and m_code are what Paint, HandleRect, Store and the edits read.
 */
#include "ui/CFxXYPad.h"

#include <algorithm>
#include <cmath>

#include "fxcore/FxCommonClient.h"
#include "fxcore/KelToolkit.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Resources.h"

namespace {

// One arrow-key step, a single cell of the six-by-six grid.
constexpr float kSixth = 1.0f / 6.0f;
constexpr WORD kEdgeIconBase = 479;
constexpr COLORREF kRed = RGB(255, 0, 0);

// Rounds to the nearest sixth, e.g. 0.4 gives round(2.4) / 6 = 1/3.
float Sixths(float v) { return std::round(6.0f * v) / 6.0f; }

// One axis by the zone rules: the zone code (low, high, low outside, high outside given)
// or the snapped value.
struct Axis {
    float v;
    std::uint32_t code;
};

// Below 1/7 or above 6/7 the axis gets the low or high code. It gets the outside code instead only
// when a margin is set and the value lies past 0 or 1; without a margin the value is clamped into
// 0..1. E.g. v = -0.05 with margin 0.1 gives codes[2].
Axis ZoneAxis(float v, float margin, bool snap, const std::uint32_t codes[4], std::uint32_t snapped) {
    if (v < 1.0f / 7.0f)
        return {margin > 0.0f ? v : std::max(v, 0.0f), margin > 0.0f && v < 0.0f ? codes[2] : codes[0]};
    if (v > 6.0f / 7.0f)
        return {margin > 0.0f ? v : std::min(v, 1.0f), margin > 0.0f && v > 1.0f ? codes[3] : codes[1]};
    if (snap)
        return {Sixths(v), snapped};
    return {v, 0};
}

}  // namespace

// Only a coded axis moves: to the centre of a quarter-wide handle against its edge (0.125 or
// 0.875), or that far outside (-0.125 or 1.125). The snapped flags lie above both masks and pass
// through unchanged.
FxXYPlace FxXYPlaceCode(float x, float y, std::uint32_t code) {
    switch (code & FX_XY_X_MASK) {
    case FX_XY_LEFT: x = 0.125f; break;
    case FX_XY_RIGHT: x = 0.875f; break;
    case FX_XY_LEFT_OUTSIDE: x = -0.125f; break;
    case FX_XY_RIGHT_OUTSIDE: x = 1.125f; break;
    default: break;
    }
    switch (code & FX_XY_Y_MASK) {
    case FX_XY_TOP: y = 0.875f; break;
    case FX_XY_BOTTOM: y = 0.125f; break;
    case FX_XY_TOP_OUTSIDE: y = 1.125f; break;
    case FX_XY_BOTTOM_OUTSIDE: y = -0.125f; break;
    default: break;
    }
    return {x, y, code};
}

FxXYPlace FxXYPadRules(float x, float y, float margin, bool zone_mode, bool snap) {
    if (!zone_mode) {
        // Without zones, both axes snap together, and the result is always clamped into 0..1. E.g.
        // (0.4, 0.95) gives (1/3, 1) with both snapped flags.
        std::uint32_t code = 0;
        if (snap) {
            x = Sixths(x);
            y = Sixths(y);
            code = FX_XY_X_SNAPPED | FX_XY_Y_SNAPPED;
        }
        return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f), code};
    }
    static constexpr std::uint32_t kXCodes[4] = {FX_XY_LEFT, FX_XY_RIGHT, FX_XY_LEFT_OUTSIDE, FX_XY_RIGHT_OUTSIDE};
    static constexpr std::uint32_t kYCodes[4] = {FX_XY_BOTTOM, FX_XY_TOP, FX_XY_BOTTOM_OUTSIDE, FX_XY_TOP_OUTSIDE};
    const Axis ax = ZoneAxis(x, margin, snap, kXCodes, FX_XY_X_SNAPPED);
    const Axis ay = ZoneAxis(y, margin, snap, kYCodes, FX_XY_Y_SNAPPED);
    // Each array holds four nonzero codes, so a zoned axis is always moved by FxXYPlaceCode. E.g.
    // (0.05, 0.5) with snap gives (0.125, 0.5), coded left and y snapped.
    return FxXYPlaceCode(ax.v, ay.v, ax.code | ay.code);
}

std::uint32_t FxXYCodeFromHandle(float x, float y, float old_x, float old_y, std::uint32_t old_code, float margin) {
    // Snapped flags are dropped, and an unchanged axis keeps its zone code. A changed axis gets
    // only an outside code or none. E.g. margin 0.1, old (0.5, 0.5) and new (0.05, 0.5) give left
    // outside for x and no code for y.
    std::uint32_t code = old_code & (FX_XY_X_MASK | FX_XY_Y_MASK);
    if (x != old_x) {
        code &= ~FX_XY_X_MASK;
        code |= x < margin ? std::uint32_t{FX_XY_LEFT_OUTSIDE} : x > 1.0f - margin ? std::uint32_t{FX_XY_RIGHT_OUTSIDE} : 0u;
    }
    if (y != old_y) {
        code &= ~FX_XY_Y_MASK;
        code |= y < margin ? std::uint32_t{FX_XY_BOTTOM_OUTSIDE} : y > 1.0f - margin ? std::uint32_t{FX_XY_TOP_OUTSIDE} : 0u;
    }
    return code;
}

WORD FxXYEdgeIcon(float x, float y, float margin) {
    if (margin <= 0.0f)
        return 0;
    // The bits add up per edge, so a corner combines two. E.g. margin 0.05 and (0.02, 0.97) give 1
    // + 8 = 9, the base plus 9.
    const int sum = (x < margin ? 1 : 0) + (x > 1.0f - margin ? 2 : 0) + (y < margin ? 4 : 0) + (y > 1.0f - margin ? 8 : 0);
    return sum ? static_cast<WORD>(kEdgeIconBase + sum) : 0;
}

CFxXYPad::CFxXYPad(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset, WORD x_edit_id,
                   WORD handle_icon_id)
    : CFxXYControl(key, owner, id, offset, x_edit_id, handle_icon_id) {
    SetDefaults();
}

void CFxXYPad::SetDefaults() {
    m_attach_on_focus = 1;
    m_zone_mode = 1;
    m_snap = 1;
    m_two_values = 0;
    m_code = 0;
}

int CFxXYPad::OnInitDialog(FxSettingsView* view, HWND dialog) {
    m_dialog = dialog;
    m_view = view;
    if (HWND pad = m_control_window) {
        GetClientRect(pad, &m_client);
        // The inset is a tenth of the client width on every side, and the handle is a quarter of
        // the inner size. E.g. a 200x160 client gives a 160x120 inner rect and a 40x30 handle.
        const int inset = (m_client.right - m_client.left) / 10;
        m_inner = RECT{m_client.left + inset, m_client.top + inset, m_client.right - inset, m_client.bottom - inset};
        m_inner_width = m_inner.right - m_inner.left;
        m_inner_height = m_inner.bottom - m_inner.top;
        m_handle_width = m_inner_width / 4;
        m_handle_height = m_inner_height / 4;
        SetWindowLong(pad, GWL_STYLE, GetWindowLong(pad, GWL_STYLE) | WS_CLIPCHILDREN);
        Attach(pad);
    }
    const int result = CFxXYControl::OnInitDialog(view, dialog);
    // The button icon is reset after the base's set-up, so Paint draws an icon only when this load
    // succeeds.
    m_button_icon = nullptr;
    if (m_button_icon_id && CFxCommonClient::Global()) {
        m_button_icon = CFxCommonClient::Global()->LoadIcon(MAKEINTRESOURCE(m_button_icon_id), FALSE);
        m_icon_has_colour = m_button_icon ? 1 : 0;
    }
    return result;
}

RECT CFxXYPad::HandleRect() const {
    const float x = m_shown_x, y = m_shown_y;
    // The centre follows the shown value with y flipped. E.g. inner (20, 20)-(180, 140), a 40x30
    // handle and value (0.125, 0.5) give centre (40, 80) and rect (20, 65)-(60, 95).
    const int cx = m_inner.left + static_cast<int>(std::lround(static_cast<float>(m_inner_width) * x));
    const int cy = m_inner.bottom - static_cast<int>(std::lround(static_cast<float>(m_inner_height) * y));
    // The handle stays on the grid whatever the value: at an edge, or outside the picture,
    // it rests against that edge (a coded edge shows by its red line).
    const int left = std::clamp(cx - m_handle_width / 2, static_cast<int>(m_inner.left),
                                std::max(static_cast<int>(m_inner.left), static_cast<int>(m_inner.right) - m_handle_width));
    // std::max keeps each clamp's upper bound at or above its lower one when the handle is larger
    // than the inner rect.
    const int top = std::clamp(cy - m_handle_height / 2, static_cast<int>(m_inner.top),
                               std::max(static_cast<int>(m_inner.top), static_cast<int>(m_inner.bottom) - m_handle_height));
    return RECT{left, top, left + m_handle_width, top + m_handle_height};
}

void CFxXYPad::UpdateHandleIcon(float x, float y) {
    const WORD edge = FxXYEdgeIcon(x, y, m_margin);
    // An edge icon replaces the handle's own icon only when a margin is set.
    m_handle.SetIcon(edge ? edge : m_handle_icon_id, 1);
}

void CFxXYPad::Show(float x, float y, std::uint32_t code) {
    m_shown_x = x;
    m_shown_y = y;
    m_code = code;
    // A coded axis passes false for its edit. Nothing is stored here; the value is only shown and
    // repainted.
    ShowEdits(m_dialog, x, y, !(code & FX_XY_X_MASK), !(code & FX_XY_Y_MASK));
    if (m_handle.IsAttached())
        m_handle.SetPosition(x, y, 1);
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, TRUE);
}

void CFxXYPad::Apply(float x, float y) {
    const FxXYPlace place = FxXYPadRules(x, y, m_margin, m_zone_mode != 0, m_snap != 0);
    Show(place.x, place.y, place.code);
}

void CFxXYPad::ApplyMouse(LPARAM position) {
    if (m_inner_width <= 0 || m_inner_height <= 0)
        return;
    // The short casts keep positions past the left or top negative while the mouse is captured.
    // E.g. inner left 20, bottom 140, size 160x120 and mouse (100, 80) give (0.5, 0.5).
    const float x = static_cast<float>(static_cast<short>(LOWORD(position)) - m_inner.left) / static_cast<float>(m_inner_width);
    const float y = static_cast<float>(m_inner.bottom - static_cast<short>(HIWORD(position))) / static_cast<float>(m_inner_height);
    Apply(x, y);
}

void CFxXYPad::Store(FxSettingsView* view, HWND dialog) {
    if (float* stored = Stored(view)) {
        stored[0] = m_shown_x;
        stored[1] = m_shown_y;
        // In three-value mode the code goes into the field's third 32-bit slot. The owner is
        // notified even when there is no field.
        if (!m_two_values)
            reinterpret_cast<std::uint32_t*>(stored)[2] = m_code;
    }
    NotifyOwner(view, dialog, 0);
}

void CFxXYPad::SetValue(HWND dialog, float x, float y, FxSettingsView* view) {
    // The code is taken from m_shown_x, m_shown_y and m_code before they are overwritten below,
    // since an unchanged axis keeps its old code.
    const std::uint32_t code = FxXYCodeFromHandle(x, y, m_shown_x, m_shown_y, m_code, m_margin);
    const FxXYPlace place = FxXYPlaceCode(x, y, code);
    m_dialog = dialog ? dialog : m_dialog;
    m_shown_x = place.x;
    m_shown_y = place.y;
    m_code = code;
    if (float* stored = view ? Stored(view) : nullptr) {
        stored[0] = place.x;
        stored[1] = place.y;
        if (!m_two_values)
            reinterpret_cast<std::uint32_t*>(stored)[2] = code;
    }
    // The preview's handle stays where it was let go.
    if (m_handle.IsAttached())
        m_handle.SetPosition(x, y, 1);
    // The edge icon follows the raw point, while the edits and the stored field use the placed
    // one.
    UpdateHandleIcon(x, y);
    ShowEdits(m_dialog, place.x, place.y, !(code & FX_XY_X_MASK), !(code & FX_XY_Y_MASK));
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, TRUE);
}

void CFxXYPad::OnHandleMoved(FxSettingsView* view, HWND dialog, const float* point, bool store) {
    if (store) {
        // A stored value takes the full SetValue path and then notifies. A live move only updates
        // the edits and the icon, leaving the shown and stored values as they were.
        SetValue(dialog, point[0], point[1], view);
        NotifyOwner(view, dialog, 0);
    } else {
        ShowEdits(dialog, point[0], point[1], true, true);
        UpdateHandleIcon(point[0], point[1]);
    }
}

LRESULT CFxXYPad::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) {
    const WORD code = HIWORD(wparam);
    // The pad sends WM_COMMAND with wParam m_id alone, so its own command has a zero high word.
    if (code == 0) {
        // The pad's own command: store what it shows.
        Store(view, dialog);
        return 1;
    }
    return CFxXYControl::OnCommand(view, dialog, wparam, lparam);
}

int CFxXYPad::OnChanged(FxSettingsView* view, HWND dialog) {
    const float* stored = Stored(view);
    if (!stored)
        return 0;
    // In two-value mode the code is compared with itself, so only x and y decide whether to show
    // again.
    const std::uint32_t code = m_two_values ? m_code : reinterpret_cast<const std::uint32_t*>(stored)[2];
    if (stored[0] != m_shown_x || stored[1] != m_shown_y || code != m_code) {
        m_dialog = dialog;
        Show(stored[0], stored[1], code);
    }
    return 0;
}

void CFxXYPad::Refresh(FxSettingsView* view, HWND dialog) {
    const float* stored = Stored(view);
    if (!stored)
        return;
    m_dialog = dialog;
    // Shows unconditionally, with code 0 in two-value mode.
    Show(stored[0], stored[1], m_two_values ? 0 : reinterpret_cast<const std::uint32_t*>(stored)[2]);
}

void CFxXYPad::LoadValue(CFxIniFile* stream, void* field) {
    if (m_two_values) {
        CFxXYControl::LoadValue(stream, field);
        return;
    }
    // The third float-sized slot carries the code, read and written as raw bytes together with x
    // and y.
    LoadField(stream, FX_INI_VALUE, field, 3 * sizeof(float));
}

void CFxXYPad::SaveValue(CFxIniFile* stream, void* field) {
    if (m_two_values)
        CFxXYControl::SaveValue(stream, field);
    else
        SaveField(stream, FX_INI_VALUE, field, 3 * sizeof(float));
}

void CFxXYPad::Paint(HDC dc) {
    HBRUSH back = CreateSolidBrush(KELGetColor(COLOR_BTNFACE, 0));
    FillRect(dc, &m_client, back);
    DeleteObject(back);
    HBRUSH inner = CreateSolidBrush(KELGetColor(COLOR_WINDOW, 0));
    FillRect(dc, &m_inner, inner);
    DeleteObject(inner);
    HPEN grid = CreatePen(PS_SOLID, 1, KELGetColor(COLOR_BTNSHADOW, 0));
    HGDIOBJ old_pen = SelectObject(dc, grid);
    // Seven lines each way mark the sixths. E.g. a width of 160 puts them at 0, 26, 53, 80, 106,
    // 133 and 160.
    for (int i = 0; i <= 6; ++i) {
        const int x = m_inner.left + m_inner_width * i / 6;
        const int y = m_inner.top + m_inner_height * i / 6;
        MoveToEx(dc, x, m_inner.top, nullptr);
        LineTo(dc, x, m_inner.bottom);
        MoveToEx(dc, m_inner.left, y, nullptr);
        LineTo(dc, m_inner.right, y);
    }
    SelectObject(dc, old_pen);
    DeleteObject(grid);

    // Nothing of the marker leaves the grid (its last lines included): an icon larger than
    // the handle is cut where the handle rests against an edge.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, m_inner.left, m_inner.top, m_inner.right + 1, m_inner.bottom + 1);
    RECT handle = HandleRect();
    HBRUSH face = CreateSolidBrush(KELGetColor(COLOR_BTNFACE, 0));
    FillRect(dc, &handle, face);
    DeleteObject(face);
    RECT edge = handle;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    const int cx = (handle.left + handle.right) / 2, cy = (handle.top + handle.bottom) / 2;
    const bool enabled = !m_hwnd || IsWindowEnabled(m_hwnd);
    if (m_button_icon) {
        // The 32x32 icon is centred on the handle and greyed when the pad is disabled.
        DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(m_button_icon), 0, cx - 16, cy - 16, 32, 32,
                  DST_ICON | (enabled ? DSS_NORMAL : DSS_DISABLED));
    } else {
        // Without an icon, a line through the handle's centre marks each axis that sits on a
        // sixth: vertical for x, horizontal for y, red when that axis was snapped.
        auto mark = [&](bool on_sixth, bool snapped, bool vertical) {
            if (!on_sixth)
                return;
            HPEN pen = CreatePen(PS_SOLID, 1, snapped ? kRed : KELGetColor(COLOR_BTNTEXT, 0));
            HGDIOBJ old = SelectObject(dc, pen);
            if (vertical) {
                MoveToEx(dc, cx, handle.top + 3, nullptr);
                LineTo(dc, cx, handle.bottom - 3);
            } else {
                MoveToEx(dc, handle.left + 3, cy, nullptr);
                LineTo(dc, handle.right - 3, cy);
            }
            SelectObject(dc, old);
            DeleteObject(pen);
        };
        // The test allows 1e-4 of a sixth, since a float sixth is not exact. E.g. 0.5 gives 3.0
        // and counts.
        auto on_sixth = [](float v) { return std::fabs(v * 6.0f - std::round(v * 6.0f)) < 1e-4f; };
        mark(on_sixth(m_shown_x), (m_code & FX_XY_X_SNAPPED) != 0, true);
        mark(on_sixth(m_shown_y), (m_code & FX_XY_Y_SNAPPED) != 0, false);
    }
    // A coded axis: a red line along the handle's edge on that side.
    HPEN red = CreatePen(PS_SOLID, 2, kRed);
    HGDIOBJ old = SelectObject(dc, red);
    const std::uint32_t x_code = m_code & FX_XY_X_MASK, y_code = m_code & FX_XY_Y_MASK;
    // Left codes draw on the left edge and any other nonzero x code on the right; y works the same
    // way with top and bottom.
    if (x_code == FX_XY_LEFT || x_code == FX_XY_LEFT_OUTSIDE) {
        MoveToEx(dc, handle.left + 1, handle.top, nullptr);
        LineTo(dc, handle.left + 1, handle.bottom);
    } else if (x_code) {
        MoveToEx(dc, handle.right - 1, handle.top, nullptr);
        LineTo(dc, handle.right - 1, handle.bottom);
    }
    if (y_code == FX_XY_TOP || y_code == FX_XY_TOP_OUTSIDE) {
        MoveToEx(dc, handle.left, handle.top + 1, nullptr);
        LineTo(dc, handle.right, handle.top + 1);
    } else if (y_code) {
        MoveToEx(dc, handle.left, handle.bottom - 1, nullptr);
        LineTo(dc, handle.right, handle.bottom - 1);
    }
    SelectObject(dc, old);
    DeleteObject(red);
    if (m_focused) {
        RECT focus{handle.left + 2, handle.top + 2, handle.right - 2, handle.bottom - 2};
        DrawFocusRect(dc, &focus);
    }
    RestoreDC(dc, saved);
}

LRESULT CFxXYPad::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        return FxPaintWindow(hwnd, [this](HDC dc) { Paint(dc); });
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_GETDLGCODE:
        // Arrow keys reach WM_KEYDOWN here instead of moving the dialog's focus.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Focus comes first, which may attach the preview handle. Capture keeps moves and the
        // release arriving when the mouse leaves the pad. With live update, each move is stored
        // through the pad's own WM_COMMAND.
        SetFocus(hwnd);
        SetCapture(hwnd);
        m_dragging = 1;
        ApplyMouse(lparam);
        if (m_live && m_dialog)
            SendMessage(m_dialog, WM_COMMAND, m_id, reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            ApplyMouse(lparam);
            if (m_live && m_dialog)
                SendMessage(m_dialog, WM_COMMAND, m_id, reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    case WM_LBUTTONUP:
        // The release sends the command whether live update is on or not, so the final value is
        // stored.
        if (!m_dragging)
            return 0;
        m_dragging = 0;
        ReleaseCapture();
        ApplyMouse(lparam);
        if (m_dialog)
            SendMessage(m_dialog, WM_COMMAND, m_id, reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case WM_CAPTURECHANGED:
        // Lost capture ends a drag without storing.
        m_dragging = 0;
        return 0;
    case WM_KEYDOWN: {
        if (!IsWindowEnabled(hwnd))
            return 0;
        // Arrows step one sixth from the shown value, and the result then passes through the pad
        // rules. E.g. in zone mode, x = 5/6 plus 1/6 is 1, above 6/7, so it becomes the right zone
        // at 0.875.
        float x = m_shown_x, y = m_shown_y;
        switch (wparam) {
        case VK_LEFT: x -= kSixth; break;
        case VK_RIGHT: x += kSixth; break;
        case VK_UP: y += kSixth; break;
        case VK_DOWN: y -= kSixth; break;
        default: return CFxXYControl::WindowProc(hwnd, message, wparam, lparam);
        }
        Apply(x, y);
        if (m_dialog)
            SendMessage(m_dialog, WM_COMMAND, m_id, reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    case WM_SETFOCUS:
        m_focused = 1;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (m_attach_on_focus) {
            // The handle takes the shown point without a redraw before it asks to be attached.
            m_handle.SetPosition(m_shown_x, m_shown_y, 0);
            m_handle.RequestAttach();
        }
        return 0;
    case WM_KILLFOCUS:
        m_focused = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        // Losing focus asks the handle off even when attach-on-focus is off.
        m_handle.RequestDetach();
        return 0;
    default:
        break;
    }
    return CFxXYControl::WindowProc(hwnd, message, wparam, lparam);
}
