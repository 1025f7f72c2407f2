// Focus, activation, mouse capture, key state, the cursor and finding windows by point.

#include "platform/kernel/ApiGuard.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Shorthand for the shared window system used by every function in this file.
WindowSystem& WsFocus() { return WindowSystem::Get(); }

// Half-open test: the right and bottom edges are outside, so (10,5) is not in {0,0,10,10}.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest visible, enabled descendant of `parent` under the screen point that does
// not let the point through (HTTRANSPARENT), or `parent` itself.
HWND ChildAt(HWND parent, POINT screen) {
    // The children are copied under the lock and the lock is let go before any message is sent,
    // because WM_NCHITTEST runs window code that may call back into the window system.
    std::vector<HWND> children;
    {
        Lock lock(WsFocus().Mutex());
        Window* w = WsFocus().Find(parent);
        if (!w) return parent;
        children = w->children;
    }
    // Child rectangles are compared against the point in the parent's client coordinates.
    POINT client = screen;
    ScreenToClient(parent, &client);
    RECT pc;
    GetClientRect(parent, &pc);
    if (!Contains(pc, client)) return parent;
    // The first child in the list order that takes the point wins, and the search continues inside
    // it.
    for (HWND c : children) {
        RECT r;
        bool visible, enabled;
        {
            Lock lock(WsFocus().Mutex());
            Window* cw = WsFocus().Find(c);
            if (!cw) continue;
            r = cw->rect;
            visible = (cw->style & WS_VISIBLE) != 0;
            enabled = !(cw->style & WS_DISABLED);
        }
        if (!visible || !Contains(r, client)) continue;
        if (!enabled) continue;
        // The screen point is packed into lParam as two 16-bit words, as WM_NCHITTEST expects.
        LRESULT hit = SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        if (hit == HTTRANSPARENT) continue;
        return ChildAt(c, screen);
    }
    return parent;
}

}  // namespace

extern "C" {

// Activates the target's top-level window first; that sends messages that may destroy the target,
// hence the second check. The focus is swapped under the lock, then the old window gets
// WM_KILLFOCUS and the new one WM_SETFOCUS, the latter only if the kill-focus handler left the
// focus where it was set. Asking for the window that already has focus sends nothing, and null
// clears the focus.
HWND SetFocus(HWND hwnd) {
    auto& ws = WsFocus();
    if (hwnd) {
        if (!IsWindow(hwnd)) return nullptr;
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top && top != GetActiveWindow()) SetActiveWindow(top);
        if (!IsWindow(hwnd)) return nullptr;
    }
    HWND old;
    {
        Lock lock(ws.Mutex());
        old = ws.FocusHwnd();
        if (old == hwnd) return old;
        ws.SetFocusHwnd(hwnd);
    }
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && GetFocus() == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// A handle left behind by a destroyed window reads as null.
HWND GetFocus() {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    return ws.Find(ws.FocusHwnd()) ? ws.FocusHwnd() : nullptr;
}

// Works on the top-level ancestor: it records the window under the lock, brings it to the top,
// tells the backend, then deactivates the old window (WM_NCACTIVATE FALSE, WA_INACTIVE) before
// activating the new one. Passing null clears the focus as well and returns the old active window.
HWND SetActiveWindow(HWND hwnd) {
    return zn::kernel::GuardApi<HWND>(nullptr, [&]() -> HWND {
        auto& ws = WsFocus();
        if (hwnd) hwnd = GetAncestor(hwnd, GA_ROOT);
        HWND old;
        {
            Lock lock(ws.Mutex());
            old = ws.Find(ws.ActiveHwnd()) ? ws.ActiveHwnd() : nullptr;
            if (old == hwnd) return old;
            ws.SetActiveHwnd(hwnd);
            if (hwnd) {
                ws.BringToTop(hwnd);
            }
        }
        ws.GetBackend().Activated(hwnd);
        if (old) {
            SendMessage(old, WM_NCACTIVATE, FALSE, 0);
            SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
        }
        if (!hwnd) {
            SetFocus(nullptr);
            return old;
        }
        // A deactivation handler may already have activated another window; the new one then gets
        // no activation messages.
        if (GetActiveWindow() != hwnd) return old;
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
        // Focus left inside another top-level window does not stay there.
        HWND focus = GetFocus();
        // Checked again because WM_ACTIVATE handlers may change the activation themselves.
        if (focus && GetAncestor(focus, GA_ROOT) != hwnd && GetActiveWindow() == hwnd) SetFocus(nullptr);
        return old;
    });
}

HWND GetActiveWindow() {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    return ws.Find(ws.ActiveHwnd()) ? ws.ActiveHwnd() : nullptr;
}

// The foreground window is the active window here, so this only checks the handle and activates
// its top-level window.
BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// An unknown non-null handle is refused with null and leaves the capture unchanged. The previous
// holder receives WM_CAPTURECHANGED naming the new one.
HWND SetCapture(HWND hwnd) {
    auto& ws = WsFocus();
    HWND old;
    {
        Lock lock(ws.Mutex());
        if (hwnd && !ws.Find(hwnd)) return nullptr;
        old = ws.Find(ws.CaptureHwnd()) ? ws.CaptureHwnd() : nullptr;
        ws.SetCaptureHwnd(hwnd);
    }
    ws.GetBackend().CaptureChanged(hwnd);
    if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

// Always reports success; the backend and the old holder are told only when something held the
// capture.
BOOL ReleaseCapture() {
    auto& ws = WsFocus();
    HWND old;
    {
        Lock lock(ws.Mutex());
        old = ws.Find(ws.CaptureHwnd()) ? ws.CaptureHwnd() : nullptr;
        ws.SetCaptureHwnd(nullptr);
    }
    if (old) ws.GetBackend().CaptureChanged(nullptr);
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    return ws.Find(ws.CaptureHwnd()) ? ws.CaptureHwnd() : nullptr;
}

// The high bit of the queue state becomes 0x8000, making the result negative while the key is
// down, and bit 0 carries the toggle: 0x81 gives 0x8001.
short GetKeyState(int vk) {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    BYTE k = ws.QueueKey(vk);
    return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

// Reports only whether the key is down now, with no toggle bit.
short GetAsyncKeyState(int vk) {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    return static_cast<short>((ws.AsyncKey(vk) & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    *pt = ws.Cursor();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    ws.MoveCursor({x, y});
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& ws = WsFocus();
    HCURSOR old;
    {
        Lock lock(ws.Mutex());
        old = ws.CursorShape();
        ws.SetCursorShape(cursor);
    }
    ws.GetBackend().CursorChanged(cursor);
    return old;
}

HCURSOR GetCursor() {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    return ws.CursorShape();
}

int ShowCursor(BOOL show) {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    return ws.ChangeCursorCount(show ? 1 : -1);
}

// No sound is made; the call only reports success.
BOOL MessageBeep(UINT) { return TRUE; }

// Takes the first visible top-level window in TopLevels order whose rectangle contains the point,
// then descends through ChildAt; a point outside every such window gives null.
HWND WindowFromPoint(POINT pt) {
    return zn::kernel::GuardApi<HWND>(nullptr, [&]() -> HWND {
        std::vector<HWND> tops;
        {
            Lock lock(WsFocus().Mutex());
            tops = WsFocus().TopLevels();
        }
        for (HWND t : tops) {
            RECT r;
            if (!IsWindowVisible(t) || !GetWindowRect(t, &r) || !Contains(r, pt)) continue;
            return ChildAt(t, pt);
        }
        return nullptr;
    });
}

// The point is in the parent's client coordinates. Only direct children are checked, disabled ones
// count too and no hit test is sent; a point outside the client area gives null, and one over no
// child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    auto& ws = WsFocus();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(parent);
    if (!w) return nullptr;
    RECT pc{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    if (!Contains(pc, pt)) return nullptr;
    for (HWND c : w->children) {
        Window* cw = ws.Find(c);
        if (cw && (cw->style & WS_VISIBLE) && Contains(cw->rect, pt)) return c;
    }
    return parent;
}

}  // extern "C"
