// Window classes: registration, lookup and the class slots.

#include <cstring>

#include "platform/kernel/ApiGuard.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// A pointer whose bits above the low 16 are all zero is taken as an atom, not a string; e.g.
// 0xC001 is atom 0xC001.
bool IsAtom(LPCSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

// Gives one key form for lookups: an atom becomes "#" plus its decimal number, a name stays as it
// is, null becomes empty.
std::string ClassKey(LPCSTR name) {
    if (!name) return {};
    if (IsAtom(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

ATOM Register(const WNDCLASSEX& wc) {
    // Missing name or procedure, negative extra sizes, atoms and empty names all fail with 0.
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0) return 0;
    if (IsAtom(wc.lpszClassName) || !*wc.lpszClassName) return 0;
    auto& ws = WindowSystem::Get();
    Lock lock(ws.Mutex());
    ws.EnsureSystemClasses();
    // A duplicate is the same name, ignoring case, under the same instance; system classes never
    // block a same-named class.
    for (auto& c : ws.Classes()) {
        if (!c->system && c->instance == wc.hInstance && zn::EqualsNoCase(c->name, wc.lpszClassName)) return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->cls_extra = wc.cbClsExtra;
    c->wnd_extra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->icon_small = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    c->menu_name = wc.lpszMenuName;
    // The class's extra bytes start zeroed, cbClsExtra of them.
    c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    return ws.AddClass(std::move(c));
}

void FillClasses(const WindowClass& c, WNDCLASSEX* out) {
    out->style = c.style;
    out->lpfnWndProc = c.proc;
    out->cbClsExtra = c.cls_extra;
    out->cbWndExtra = c.wnd_extra;
    out->hInstance = c.instance;
    out->hIcon = c.icon;
    out->hCursor = c.cursor;
    out->hbrBackground = c.background;
    out->lpszMenuName = c.menu_name;
    out->lpszClassName = c.name.c_str();
    out->hIconSm = c.icon_small;
}

}  // namespace

extern "C" {

ATOM RegisterClass(const WNDCLASS* wc) {
    return zn::kernel::GuardApi<ATOM>(0, [&]() -> ATOM {
        if (!wc) return 0;
        // The plain form is widened with no small icon.
        WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                      wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
        return Register(ex);
    });
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
    return zn::kernel::GuardApi<ATOM>(0, [&]() -> ATOM {
        return wc ? Register(*wc) : 0;
    });
}

BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WindowSystem::Get();
        Lock lock(ws.Mutex());
        std::string key = ClassKey(class_name);
        for (auto& c : ws.Classes()) {
            if (c->system) continue;
            // An atom key matches the class's atom, a name matches ignoring case; the instance
            // must match too, and system classes are never removed.
            bool match = key[0] == '#' ? ("#" + std::to_string(c->atom)) == key : zn::EqualsNoCase(c->name, key);
            if (!match || c->instance != instance) continue;
            // A class still in use stays, as on Windows.
            return ws.RemoveClass(c.get()) ? TRUE : FALSE;
        }
        return FALSE;
    });
}

BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR class_name, WNDCLASSEX* out) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!out) return FALSE;
        auto& ws = WindowSystem::Get();
        Lock lock(ws.Mutex());
        auto c = ws.FindClass(ClassKey(class_name), instance);
        if (!c) return FALSE;
        FillClasses(*c, out);
        out->cbSize = sizeof(WNDCLASSEX);
        // The name must outlive the class record a caller may unregister: keep ours.
        out->lpszClassName = IsAtom(class_name) ? c->name.c_str() : class_name;
        return c->atom;
    });
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS* out) {
    if (!out) return FALSE;
    WNDCLASSEX ex{};
    BOOL ok = GetClassInfoEx(instance, class_name, &ex);
    if (!ok) return FALSE;
    *out = WNDCLASS{ex.style,     ex.lpfnWndProc, ex.cbClsExtra,     ex.cbWndExtra,   ex.hInstance,
                    ex.hIcon,     ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return ok;
}

int GetClassName(HWND hwnd, LPSTR buf, int size) {
    auto& ws = WindowSystem::Get();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w || !buf || size <= 0) return 0;
    // Copies at most size-1 characters and always terminates; e.g. size 4 and class "Button" give
    // "But" and return 3.
    size_t n = std::min(w->cls->name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, w->cls->name.data(), n);
    buf[n] = 0;
    return static_cast<int>(n);
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    auto& ws = WindowSystem::Get();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return 0;
    WindowClass& c = *w->cls;
    switch (index) {
    case GCL_HCURSOR: return reinterpret_cast<LONG_PTR>(c.cursor);
    case GCL_HICON: return reinterpret_cast<LONG_PTR>(c.icon);
    case GCL_HICONSM: return reinterpret_cast<LONG_PTR>(c.icon_small);
    case GCL_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(c.background);
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCL_HMODULE: return reinterpret_cast<LONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return c.wnd_extra;
    case GCL_CBCLSEXTRA: return c.cls_extra;
    default: break;
    }
    // A nonnegative index reads a LONG_PTR from the class's extra bytes; it must fit wholly, e.g.
    // with 8 bytes and an 8-byte LONG_PTR only index 0 works and index 1 returns 0.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > c.extra.size()) return 0;
    LONG_PTR v;
    std::memcpy(&v, c.extra.data() + index, sizeof(v));
    return v;
}

LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    auto& ws = WindowSystem::Get();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return 0;
    WindowClass& c = *w->cls;
    // The old value is read before any change so it can be returned.
    LONG_PTR old = GetClassLongPtr(hwnd, index);
    switch (index) {
    case GCL_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); return old;
    case GCL_HICON: c.icon = reinterpret_cast<HICON>(value); return old;
    case GCL_HICONSM: c.icon_small = reinterpret_cast<HICON>(value); return old;
    case GCL_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); return old;
    case GCL_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); return old;
    case GCL_STYLE: c.style = static_cast<UINT>(value); return old;
    default: break;
    }
    // GCL_HMODULE and the extra-size indices are negative and not handled above, so setting them,
    // or any other negative index, changes nothing and returns 0.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > c.extra.size()) return 0;
    std::memcpy(c.extra.data() + index, &value, sizeof(value));
    return old;
}

// These narrower names forward to the pointer-sized forms at full width.
LONG_PTR GetClassLong(HWND hwnd, int index) { return GetClassLongPtr(hwnd, index); }
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) { return SetClassLongPtr(hwnd, index, value); }

UINT RegisterWindowMessage(LPCSTR name) {
    return zn::kernel::GuardApi<UINT>(0, [&]() -> UINT {
        if (!name || !*name) return 0;
        auto& ws = WindowSystem::Get();
        Lock lock(ws.Mutex());
        // Names are lowered in ASCII first, so names differing only in case share one key; null or
        // empty names return 0.
        const std::string key = zn::ToLowerAscii(name);
        return ws.MessageNumber(key);
    });
}

}  // extern "C"
