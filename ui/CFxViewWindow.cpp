/*
 * Routes a view window's input to an attached action. AttachAction and DetachAction swap the
 * single action, and the destructor detaches any that is left. While the action takes input,
 * WindowProc forwards keys and mouse messages to it, tracks held buttons in m_capture and holds
 * the mouse capture while any button is down. EndDrag ends an unfinished drag by releasing the
 * capture and sending the action the button-ups it missed.
 */
#include "ui/CFxViewWindow.h"

CFxViewWindow::CFxViewWindow(WORD id) : CFxControl(id) {}

CFxViewWindow::~CFxViewWindow() {
    // m_action is cleared before Detach, so anything reached during Detach finds no action.
    if (m_action) {
        CFxAction* action = m_action;
        m_action = nullptr;
        action->Detach();
    }
}

int CFxViewWindow::AttachAction(CFxAction* action) {
    if (m_action)
        DetachAction(m_action);
    if (!action)
        return 1;
    if (!action->Attach(this))
        return 0;
    m_action = action;
    // The options are read once here; WindowProc and DetachAction use this copy.
    m_action_options = action->GetOptions();
    if (action->GetCursor())
        SetCursor(action->GetCursor());
    if (m_action_options & FX_ACTION_DRAWS)
        Redraw(nullptr);
    return 1;
}

int CFxViewWindow::DetachAction(CFxAction* action) {
    // A null argument detaches whatever action is attached.
    if (!m_action || (action && action != m_action))
        return 0;
    // The drag ends while m_action is still set, so the action gets its button-ups before it goes.
    EndDrag();
    CFxAction* gone = m_action;
    m_action = nullptr;
    // Saved before clearing, so the redraw decision outlives the reset.
    const std::uint32_t options = m_action_options;
    m_action_options = 0;
    gone->Detach();
    if (options & FX_ACTION_DRAWS)
        Redraw(nullptr);
    SetCursor(nullptr);
    return 1;
}

void CFxViewWindow::SetCursor(HCURSOR cursor) { ::SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW)); }

HDC CFxViewWindow::GetDC() { return ::GetDC(m_hwnd); }

void CFxViewWindow::ReleaseDC(HDC dc) { ::ReleaseDC(m_hwnd, dc); }

void CFxViewWindow::Redraw(const RECT* rect) {
    if (m_hwnd)
        RedrawWindow(m_hwnd, rect, nullptr, RDW_INTERNALPAINT);
}

void CFxViewWindow::EndDrag() {
    const DWORD held = m_capture;
    if (!held)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; that message calls EndDrag
    // again, and the second call returns at once.
    m_capture = 0;
    if (m_hwnd && GetCapture() == m_hwnd)
        ReleaseCapture();
    if (!m_action)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    if (m_hwnd)
        ScreenToClient(m_hwnd, &cursor);
    // The made-up button-ups carry the current cursor position in client coordinates and no key
    // flags.
    const LPARAM position = MAKELPARAM(cursor.x, cursor.y);
    if (held & 1)
        m_action->OnLeftUp(position, 0);
    // m_action is checked again because OnLeftUp may have detached the action.
    if ((held & 2) && m_action)
        m_action->OnRightUp(position, 0);
}

LRESULT CFxViewWindow::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (m_action)
        m_action->OnDialogMessage(message, wparam, lparam);
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

LRESULT CFxViewWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Input goes to the action when it asks for all input or the view accepts input; otherwise the
    // base procedure handles everything.
    const bool routed = m_action && ((m_action_options & FX_ACTION_ALWAYS_INPUT) || AcceptsInput());
    if (!routed)
        return CFxControl::WindowProc(hwnd, message, wparam, lparam);
    // The action may detach itself from inside a handler: keep it alive until it returns.
    FxElementRef<CFxAction> keep(m_action);
    CFxAction* action = m_action;
    // Capture is taken on the first button down and released only when no button is still held.
    // For example, after left down, right down and left up, the capture stays until right up.
    auto press = [&](DWORD flag) {
        if (!m_capture)
            SetCapture(hwnd);
        m_capture |= flag;
    };
    auto release = [&](DWORD flag) {
        m_capture &= ~flag;
        if (!m_capture && GetCapture() == hwnd)
            ReleaseCapture();
    };
    switch (message) {
    case WM_KEYDOWN:
        action->OnKeyDown(wparam, lparam);
        return 0;
    case WM_KEYUP:
        action->OnKeyUp(wparam, lparam);
        return 0;
    case WM_MOUSEMOVE:
        action->OnMouseMove(lparam, wparam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        press(1);
        if (message == WM_LBUTTONDOWN)
            action->OnLeftDown(lparam, wparam);
        else
            action->OnLeftDoubleClick(lparam, wparam);
        return 0;
    case WM_LBUTTONUP:
        release(1);
        action->OnLeftUp(lparam, wparam);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        press(2);
        if (message == WM_RBUTTONDOWN)
            action->OnRightDown(lparam, wparam);
        else
            action->OnRightDoubleClick(lparam, wparam);
        return 0;
    case WM_RBUTTONUP:
        release(2);
        action->OnRightUp(lparam, wparam);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the drag; a notice naming this window itself
        // is ignored.
        if (reinterpret_cast<HWND>(lparam) != hwnd)
            EndDrag();
        return 0;
    default:
        return CFxControl::WindowProc(hwnd, message, wparam, lparam);
    }
}
