/*
 * Binds window objects to Win32 windows through GWLP_USERDATA and sends their messages through
 * FxWindowProc. A window is bound at WM_NCCREATE or WM_INITDIALOG from its creation parameter, or
 * by Attach, which also subclasses it and keeps the old procedure for WindowProc to call.
 * WM_NCDESTROY unbinds the window. For an object set to delete with its window, it passes the
 * message on and then deletes the object.
 */
#include "ui/CFxWindow.h"

#include <vector>

namespace {

CFxWindow* BoundObject(HWND hwnd) { return reinterpret_cast<CFxWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)); }

void Bind(HWND hwnd, CFxWindow* object) { SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object)); }

// Callback for EnumChildWindows: lparam carries the message packed in a MSG, and TRUE keeps the
// walk going over all descendants.
BOOL SendToChild(HWND child, LPARAM lparam) {
    const MSG* m = reinterpret_cast<const MSG*>(lparam);
    SendMessage(child, m->message, m->wParam, m->lParam);
    return TRUE;
}

}  // namespace

CFxWindow::~CFxWindow() {
    Detach();
    m_previous_proc = nullptr;
}

LRESULT CFxWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (m_previous_proc)
        return CallWindowProc(m_previous_proc, hwnd, message, wparam, lparam);
    return DefWindowProc(hwnd, message, wparam, lparam);
}

int CFxWindow::Attach(HWND hwnd) {
    // An object subclasses at most one window, so a second Attach fails.
    if (m_previous_proc || !hwnd)
        return 0;
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
    // A window that already runs FxWindowProc belongs to an object: taking it over would
    // make the previous procedure this one and every message would loop.
    if (!proc || proc == FxWindowProc)
        return 0;
    m_hwnd = hwnd;
    m_previous_proc = proc;
    // The object is bound before the procedure is swapped, so the first message through
    // FxWindowProc finds it.
    Bind(hwnd, this);
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FxWindowProc));
    return 1;
}

void CFxWindow::Detach() {
    // A window destroyed since, or bound to another object, is left alone.
    if (!m_hwnd || !IsWindow(m_hwnd) || BoundObject(m_hwnd) != this) {
        m_previous_proc = nullptr;
        return;
    }
    // The old procedure is restored only when this object subclassed the window; a window it
    // created keeps FxWindowProc and is only unbound.
    if (m_previous_proc) {
        SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous_proc));
        m_previous_proc = nullptr;
    }
    Bind(m_hwnd, nullptr);
}

void CFxWindow::SendToChildren(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!m_hwnd)
        return;
    MSG m{m_hwnd, message, wparam, lparam, 0, {}};
    EnumChildWindows(m_hwnd, SendToChild, reinterpret_cast<LPARAM>(&m));
}

void CFxWindow::MoveChildren(int dx, int dy, int x0, int y0) {
    if (m_hwnd)
        FxMoveChildren(m_hwnd, dx, dy, x0, y0);
}

void FxMoveChildren(HWND parent, int dx, int dy, int x0, int y0) {
    std::vector<HWND> children;
    // Walks only direct children, unlike SendToChildren, which reaches every descendant.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        RECT r;
        if (!GetWindowRect(child, &r))
            continue;
        POINT top_left{r.left, r.top};
        ScreenToClient(parent, &top_left);
        // For example, with x0 = 400, y0 = 0 and dx = 40, a child at (420, 10) moves to (460, 10),
        // and one at (390, 10) stays.
        if (top_left.x >= x0 && top_left.y >= y0)
            SetWindowPos(child, nullptr, top_left.x + dx, top_left.y + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT FxWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    CFxWindow* object;
    switch (message) {
    case WM_NCCREATE:
        object = static_cast<CFxWindow*>(reinterpret_cast<CREATESTRUCT*>(lparam)->lpCreateParams);
        Bind(hwnd, object);
        if (object)
            object->m_hwnd = hwnd;
        break;
    case WM_NCDESTROY:
        object = BoundObject(hwnd);
        // The binding is cleared first. Either way the object still receives WM_NCDESTROY, and one
        // set to delete with its window is deleted right after handling it.
        Bind(hwnd, nullptr);
        if (object && object->m_delete_with_window) {
            LRESULT result = object->WindowProc(hwnd, message, wparam, lparam);
            object->DeleteThis();
            return result;
        }
        break;
    case WM_INITDIALOG:
        object = reinterpret_cast<CFxWindow*>(lparam);
        Bind(hwnd, object);
        if (object)
            object->m_hwnd = hwnd;
        break;
    default:
        object = BoundObject(hwnd);
        break;
    }
    if (!object)
        return DefWindowProc(hwnd, message, wparam, lparam);
    return object->WindowProc(hwnd, message, wparam, lparam);
}
