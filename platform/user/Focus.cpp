// Focus, activation, mouse capture, key state, the cursor and finding windows by point.

#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

WindowSystem& Ws() { return WindowSystem::Get(); }

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest visible, enabled descendant of `parent` under the screen point that does
// not let the point through (HTTRANSPARENT), or `parent` itself.
HWND ChildAt(HWND parent, POINT screen) {
    std::vector<HWND> children;
    {
        Lock lock(Ws().mutex);
        Window* w = Ws().Find(parent);
        if (!w) return parent;
        children = w->children;
    }
    POINT client = screen;
    ScreenToClient(parent, &client);
    RECT pc;
    GetClientRect(parent, &pc);
    if (!Contains(pc, client)) return parent;
    for (HWND c : children) {
        RECT r;
        bool visible, enabled;
        {
            Lock lock(Ws().mutex);
            Window* cw = Ws().Find(c);
            if (!cw) continue;
            r = cw->rect;
            visible = (cw->style & WS_VISIBLE) != 0;
            enabled = !(cw->style & WS_DISABLED);
        }
        if (!visible || !Contains(r, client)) continue;
        if (!enabled) continue;
        LRESULT hit = SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        if (hit == HTTRANSPARENT) continue;
        return ChildAt(c, screen);
    }
    return parent;
}

}  // namespace

extern "C" {

HWND SetFocus(HWND hwnd) {
    auto& ws = Ws();
    if (hwnd) {
        if (!IsWindow(hwnd)) return nullptr;
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top && top != GetActiveWindow()) SetActiveWindow(top);
        if (!IsWindow(hwnd)) return nullptr;
    }
    HWND old;
    {
        Lock lock(ws.mutex);
        old = ws.focus;
        if (old == hwnd) return old;
        ws.focus = hwnd;
    }
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && GetFocus() == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    return ws.Find(ws.focus) ? ws.focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    auto& ws = Ws();
    if (hwnd) hwnd = GetAncestor(hwnd, GA_ROOT);
    HWND old;
    {
        Lock lock(ws.mutex);
        old = ws.Find(ws.active) ? ws.active : nullptr;
        if (old == hwnd) return old;
        ws.active = hwnd;
        if (hwnd) {
            auto& t = ws.top_levels;
            t.erase(std::remove(t.begin(), t.end(), hwnd), t.end());
            t.insert(t.begin(), hwnd);
        }
    }
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    if (!hwnd) {
        SetFocus(nullptr);
        return old;
    }
    if (GetActiveWindow() != hwnd) return old;
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    // Focus left inside another top-level window does not stay there.
    HWND focus = GetFocus();
    if (focus && GetAncestor(focus, GA_ROOT) != hwnd && GetActiveWindow() == hwnd) SetFocus(nullptr);
    return old;
}

HWND GetActiveWindow() {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    return ws.Find(ws.active) ? ws.active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
    auto& ws = Ws();
    HWND old;
    {
        Lock lock(ws.mutex);
        if (hwnd && !ws.Find(hwnd)) return nullptr;
        old = ws.Find(ws.capture) ? ws.capture : nullptr;
        ws.capture = hwnd;
    }
    if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    auto& ws = Ws();
    HWND old;
    {
        Lock lock(ws.mutex);
        old = ws.Find(ws.capture) ? ws.capture : nullptr;
        ws.capture = nullptr;
    }
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    return ws.Find(ws.capture) ? ws.capture : nullptr;
}

short GetKeyState(int vk) {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    BYTE k = ws.keys[vk & 0xFF];
    return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

short GetAsyncKeyState(int vk) {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    return static_cast<short>((ws.async_keys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    auto& ws = Ws();
    Lock lock(ws.mutex);
    *pt = ws.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    ws.cursor = {x, y};
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    HCURSOR old = ws.cursor_shape;
    ws.cursor_shape = cursor;
    return old;
}

HCURSOR GetCursor() {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    return ws.cursor_shape;
}

int ShowCursor(BOOL show) {
    auto& ws = Ws();
    Lock lock(ws.mutex);
    ws.cursor_count += show ? 1 : -1;
    return ws.cursor_count;
}

BOOL MessageBeep(UINT) { return TRUE; }

HWND WindowFromPoint(POINT pt) {
    std::vector<HWND> tops;
    {
        Lock lock(Ws().mutex);
        tops = Ws().top_levels;
    }
    for (HWND t : tops) {
        RECT r;
        if (!IsWindowVisible(t) || !GetWindowRect(t, &r) || !Contains(r, pt)) continue;
        return ChildAt(t, pt);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    auto& ws = Ws();
    Lock lock(ws.mutex);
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
