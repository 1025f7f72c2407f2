// Windows: creation and destruction with the messages that come with them, the family
// tree, the window slots, text, enable and show state, and geometry.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstring>

#include "platform/kernel/ApiGuard.h"
#include "platform/user/Menus.h"
#include "platform/user/Metrics.h"
#include "platform/user/ScriptedRun.h"
#include "platform/user/User.h"
#include "platform/user/UserCode.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// A rectangle with zero or negative width or height counts as empty, so {5,5,5,9} is empty.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

WindowSystem& WsWindows() { return WindowSystem::Get(); }

// Removes the handle from whichever sibling list holds it, either its parent's children or the
// top-level list, as chosen by SiblingsOf; the Window object itself stays in the system.
void Unlink(Window* w) {
    if (std::vector<HWND>* list = WsWindows().SiblingsOf(*w)) std::erase(*list, w->hwnd);
}

// Recomputes the client rectangle through WM_NCCALCSIZE.
void CalcClient(HWND hwnd) {
    // The window rectangle is copied under the lock, and the lock is released before sending, so
    // the window procedure runs without it. Afterwards the window is looked up again because the
    // handler may have destroyed it.
    RECT r;
    {
        Lock lock(WsWindows().Mutex());
        Window* w = WsWindows().Find(hwnd);
        if (!w) return;
        r = w->rect;
    }
    // All three rectangles start as the window rectangle; only the first one, as the handler
    // leaves it, is read back.
    RECT rects[3] = {r, r, r};
    NCCALCSIZE_PARAMS params{};
    std::memcpy(params.rgrc, rects, sizeof(rects));
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
    Lock lock(WsWindows().Mutex());
    Window* w = WsWindows().Find(hwnd);
    if (!w) return;
    RECT c = params.rgrc[0];
    // Clamping keeps the client area inside the window and never inverted. Example: the window is
    // {10,20,110,220} and the handler returns {12,40,108,218}, so the client becomes
    // {2,20,98,198}, relative to the window's top-left corner. A returned left of 5 would become
    // 10.
    c.left = std::clamp(c.left, r.left, r.right);
    c.right = std::clamp(c.right, c.left, r.right);
    c.top = std::clamp(c.top, r.top, r.bottom);
    c.bottom = std::clamp(c.bottom, c.top, r.bottom);
    w->client = {c.left - r.left, c.top - r.top, c.right - r.left, c.bottom - r.top};
}

// Sends WM_PARENTNOTIFY to each parent in turn. The low word of wParam holds the event and the
// high word holds the child's id cut to 16 bits. The child itself must be a child window without
// WS_EX_NOPARENTNOTIFY.
void SendParentNotify(HWND hwnd, UINT event) {
    HWND parent;
    LONG_PTR id;
    {
        Lock lock(WsWindows().Mutex());
        Window* w = WsWindows().Find(hwnd);
        if (!w || !(w->style & WS_CHILD) || (w->exstyle & WS_EX_NOPARENTNOTIFY)) return;
        parent = w->parent;
        id = w->id;
    }
    // Up the chain of parents while each one is itself a child that wants to know.
    while (parent) {
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(id)),
                    reinterpret_cast<LPARAM>(hwnd));
        // Each parent is looked up again after the send, since the handler may have destroyed it;
        // a missing parent ends the walk.
        Lock lock(WsWindows().Mutex());
        Window* p = WsWindows().Find(parent);
        if (!p || !(p->style & WS_CHILD) || (p->exstyle & WS_EX_NOPARENTNOTIFY)) break;
        parent = p->parent;
    }
}

// Walks up through parents only while each window is a child. A top-level window ends the walk, so
// a window it owns is never counted as its descendant.
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
    auto& ws = WsWindows();
    while (hwnd) {
        if (hwnd == ancestor) return true;
        Window* w = ws.Find(hwnd);
        if (!w || !(w->style & WS_CHILD)) return false;
        hwnd = w->parent;
    }
    return false;
}

// Sends WM_DESTROY to the parent before its children, top-down. The child list is copied under the
// lock so that handlers can change the tree while it is walked.
void SendDestroy(HWND hwnd) {
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        Lock lock(WsWindows().Mutex());
        if (Window* w = WsWindows().Find(hwnd)) children = w->children;
    }
    for (HWND c : children) {
        {
            Lock lock(WsWindows().Mutex());
            Window* cw = WsWindows().Find(c);
            // Marking a child as destroying before sending makes a nested DestroyWindow on that
            // child return FALSE, so no child gets WM_DESTROY twice.
            if (!cw || cw->destroying) continue;
            cw->destroying = true;
        }
        SendDestroy(c);
    }
}

void FreeWindow(HWND hwnd);

// Works bottom-up, the reverse of SendDestroy: each child gets WM_NCDESTROY and is freed before
// its parent, so a parent is never freed while its children are still in the system.
void SendNcDestroy(HWND hwnd) {
    std::vector<HWND> children;
    {
        Lock lock(WsWindows().Mutex());
        if (Window* w = WsWindows().Find(hwnd)) children = w->children;
    }
    for (HWND c : children) SendNcDestroy(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    FreeWindow(hwnd);
}

// Takes the window out of its sibling list and out of the system. It also drops its timers and any
// posted or input messages aimed at it from the owning thread's queue, so none of them is
// delivered to a dead handle later.
void FreeWindow(HWND hwnd) {
    auto& ws = WsWindows();
    std::unique_ptr<Window> dead;
    {
        Lock lock(ws.Mutex());
        Window* w = ws.Find(hwnd);
        if (!w) return;
        Unlink(w);
        if (ThreadQueue* q = ws.FindQueue(w->thread)) {
            auto& t = q->timers;
            t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
            auto drop = [&](std::deque<MSG>& d) {
                d.erase(std::remove_if(d.begin(), d.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), d.end());
            };
            drop(q->posted);
            drop(q->input);
        }
        dead = ws.Remove(hwnd);
    }
    // Whether the window was top-level is read before the object is released, because the backend
    // is told only about top-level windows.
    bool top_level = dead && !(dead->style & WS_CHILD);
    // The control state may hold drawing objects; free it without the lock.
    dead.reset();
    DropSystemMenu(hwnd);
    if (top_level) ws.GetBackend().TopLevelDestroyed(hwnd);
}

// Prefers the owner of the leaving window when the owner is visible and enabled. Otherwise it
// takes the first entry in top-level order that is visible, enabled, not being destroyed and not
// the leaving window. It returns null when none fits.
HWND NextTopLevelToActivate(HWND leaving) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(leaving);
    if (w && w->owner) {
        Window* o = ws.Find(w->owner);
        if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return w->owner;
    }
    for (HWND h : ws.TopLevels()) {
        Window* t = ws.Find(h);
        if (h != leaving && t && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return h;
    }
    return nullptr;
}

// Returns 1 and fills *out for a known index or for an in-range offset into the extra bytes, and 0
// otherwise. SetWindowLongPtr uses this both as its check and to fetch the old value.
int Get(Window* w, int index, LONG_PTR* out) {
    switch (index) {
    case GWL_WNDPROC: *out = reinterpret_cast<LONG_PTR>(w->proc); return 1;
    case GWL_HINSTANCE: *out = reinterpret_cast<LONG_PTR>(w->instance); return 1;
    case GWL_HWNDPARENT:
        *out = reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
        return 1;
    case GWL_STYLE: *out = static_cast<LONG_PTR>(w->style); return 1;
    case GWL_EXSTYLE: *out = static_cast<LONG_PTR>(w->exstyle); return 1;
    case GWL_USERDATA: *out = w->user_data; return 1;
    case GWL_ID: *out = w->id; return 1;
    default: break;
    }
    // The whole LONG_PTR must fit in the extra bytes. With 16 extra bytes and an 8-byte LONG_PTR,
    // index 8 reads bytes 8 to 15, while index 12 would need 20 bytes and returns 0.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    std::memcpy(out, w->extra.data() + index, sizeof(LONG_PTR));
    return 1;
}

}  // namespace

extern "C" {

HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param) {
    // GuardApi returns null if the body does not finish normally. Every early return before the
    // window is inserted leaves nothing behind.
    return zn::kernel::GuardApi<HWND>(nullptr, [&]() -> HWND {
        auto& ws = WsWindows();
        HWND hwnd;
        {
            Lock lock(ws.Mutex());
            std::string key;
            if (!class_name) return nullptr;
            // A class name whose pointer value fits in 16 bits is an integer class id, not a
            // string. It is keyed as "#" plus the number, so the value 42 looks up the class
            // "#42".
            if ((reinterpret_cast<ULONG_PTR>(class_name) >> 16) == 0) {
                key = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(class_name));
            } else {
                key = class_name;
            }
            auto cls = ws.FindClass(key, instance);
            if (!cls) return nullptr;
            // A message-only parent is treated as having no parent, so the window is created as
            // top-level.
            if (parent == HWND_MESSAGE) parent = nullptr;
            Window* pw = parent ? ws.Find(parent) : nullptr;
            if (parent && !pw) return nullptr;
            if ((style & WS_CHILD) && !pw) return nullptr;

            auto w = std::make_unique<Window>();
            w->hwnd = ws.NewHandle();
            w->cls = cls;
            w->proc = cls->proc;
            // WS_VISIBLE is left out until the creation messages have run; the ShowWindow at the
            // end sets it when the caller asked for it.
            w->style = style & ~WS_VISIBLE;
            // A window that is neither child nor popup always gets a caption and WS_CLIPSIBLINGS.
            if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
            w->exstyle = ex_style;
            if ((w->style & WS_CAPTION) == WS_CAPTION || (ex_style & WS_EX_DLGMODALFRAME)) w->exstyle |= WS_EX_WINDOWEDGE;
            w->instance = instance;
            // The extra bytes are zero-filled, and their count comes from the class; Get and
            // SetWindowLongPtr bound their offsets by this size.
            w->extra.assign(static_cast<size_t>(cls->wnd_extra), 0);
            w->thread = CurrentThread();
            // A child keeps menu_or_id as its id. CW_USEDEFAULT in x or width gives zero position
            // or size, and y or height follows the same way.
            if (style & WS_CHILD) {
                w->parent = parent;
                w->id = reinterpret_cast<LONG_PTR>(menu_or_id);
                if (x == CW_USEDEFAULT) x = y = 0;
                if (width == CW_USEDEFAULT) width = height = 0;
            } else {
                // A top-level window's owner is the top-level ancestor of the given parent, not
                // the parent itself.
                Window* o = pw ? TopLevelOf(pw) : nullptr;
                w->owner = o ? o->hwnd : nullptr;
                if (x == CW_USEDEFAULT) {
                    x = 100;
                    y = 100;
                }
                if (width == CW_USEDEFAULT) {
                    width = 640;
                    height = 480;
                }
            }
            w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
            // Until WM_NCCALCSIZE runs, the client area comes from the frame insets of the style.
            // Example: a 640x480 window with insets of 4 on each side gets the client
            // {4,4,636,476}, which never shrinks below the insets.
            RECT in = FrameInsets(w->style, w->exstyle);
            w->client = {in.left, in.top, std::max(in.left, w->rect.right - w->rect.left - in.right),
                         std::max(in.top, w->rect.bottom - w->rect.top - in.bottom)};
            hwnd = w->hwnd;
            // Adding the handle at the back of the parent's children puts it last in that sibling
            // order.
            if (w->parent) pw->children.push_back(hwnd);
            ws.Insert(std::move(w));
            ws.Queue(CurrentThread());
        }

        // The creation data passes the caller's original style, including WS_VISIBLE, and the
        // original parent; an HWND_MESSAGE parent has already been replaced by null at this point.
        CREATESTRUCT cs{param,  instance,   menu_or_id, parent,     height,  width,
                        y,      x,          static_cast<LONG>(style), window_name, class_name, ex_style};
        // If WM_NCCREATE fails, the window gets only WM_NCDESTROY and is freed, with no
        // WM_DESTROY. The handler may already have destroyed it, hence the IsWindow check.
        if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
            if (IsWindow(hwnd)) {
                SendMessage(hwnd, WM_NCDESTROY, 0, 0);
                FreeWindow(hwnd);
            }
            return nullptr;
        }
        {
            Lock lock(ws.Mutex());
            // Marks the window as created only once WM_NCCREATE has succeeded.
            if (Window* w = ws.Find(hwnd)) w->created = true;
        }
        CalcClient(hwnd);
        // A -1 from WM_CREATE runs the full DestroyWindow sequence; from here on, each step checks
        // again that the window still exists, since any handler may destroy it.
        if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        if (!IsWindow(hwnd)) return nullptr;
        RECT client;
        GetClientRect(hwnd, &client);
        // The client width and height go out as 16-bit words.
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        {
            POINT origin{0, 0};
            Lock lock(ws.Mutex());
            // WM_MOVE reports the window rectangle's corner plus the client offset; the lock is
            // released before sending.
            if (Window* w = ws.Find(hwnd)) origin = {w->rect.left + w->client.left, w->rect.top + w->client.top};
            lock.unlock();
            SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
        }
        SendParentNotify(hwnd, WM_CREATE);
        if (!IsWindow(hwnd)) return nullptr;
        if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
        return IsWindow(hwnd) ? hwnd : nullptr;
    });
}

// Only the thread that created the window can destroy it, and a window already being destroyed
// returns FALSE. This makes a second call from a handler, or a call that reaches an owner loop,
// harmless.
BOOL DestroyWindow(HWND hwnd) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WsWindows();
        std::vector<HWND> owned;
        bool child;
        bool visible;
        {
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            if (!w || w->destroying || w->thread != CurrentThread()) return FALSE;
            w->destroying = true;
            child = (w->style & WS_CHILD) != 0;
            visible = (w->style & WS_VISIBLE) != 0;
            // Owned windows are collected under the lock and destroyed first, each by its own
            // DestroyWindow call.
            ws.ForEachWindow([&](const Window& other) {
                if (other.owner == hwnd && !other.destroying) owned.push_back(other.hwnd);
            });
        }
        for (HWND h : owned) DestroyWindow(h);
        if (child) SendParentNotify(hwnd, WM_DESTROY);

        // Clears WS_VISIBLE directly rather than through ShowWindow. It invalidates the area of
        // the parent that the child covered and tells the backend that a top-level window is gone.
        if (visible) {
            // Uncover what the window hid.
            Lock lock(ws.Mutex());
            if (Window* w = ws.Find(hwnd)) {
                w->style &= ~WS_VISIBLE;
                RECT r = w->rect;
                HWND parent = w->parent;
                lock.unlock();
                if (child && parent) InvalidateRect(parent, &r, TRUE);
                ws.GetBackend().TopLevelChanged(hwnd, false, r);
            }
        }

        HWND focus, capture, active;
        {
            Lock lock(ws.Mutex());
            focus = ws.FocusHwnd();
            capture = ws.CaptureHwnd();
            active = ws.ActiveHwnd();
        }
        // Capture is dropped if it is held by this window or any of its descendants.
        if (capture && IsSelfOrDescendant(hwnd, capture)) ReleaseCapture();
        // Activation moves to the owner or to another top-level window, and is cleared if there is
        // none.
        if (!child && active == hwnd) {
            HWND next = NextTopLevelToActivate(hwnd);
            if (next) {
                SetActiveWindow(next);
            } else {
                SetActiveWindow(nullptr);
            }
        }
        {
            // Focus is read again because the activation change above may already have moved it.
            Lock lock(ws.Mutex());
            focus = ws.FocusHwnd();
        }
        if (focus && IsSelfOrDescendant(hwnd, focus)) SetFocus(nullptr);

        // WM_DESTROY goes top-down to the whole tree first, and only then does WM_NCDESTROY go
        // bottom-up and free each window.
        SendDestroy(hwnd);
        SendNcDestroy(hwnd);
        return TRUE;
    });
}

BOOL IsWindow(HWND hwnd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    return ws.Find(hwnd) != nullptr;
}

// Returns TRUE only when parent is found by walking up through child windows. A window is not its
// own child, and an owner is never counted.
BOOL IsChild(HWND parent, HWND hwnd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == parent) return TRUE;
        w = ws.Find(w->parent);
    }
    return FALSE;
}

// A child returns its parent, a popup returns its owner, and any other top-level window returns
// null even when it has an owner.
HWND GetParent(HWND hwnd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

// Refuses to make a window its own parent or to put it under one of its descendants, since that
// would create a cycle.
HWND SetParent(HWND hwnd, HWND new_parent) {
    return zn::kernel::GuardApi<HWND>(nullptr, [&]() -> HWND {
        auto& ws = WsWindows();
        Lock lock(ws.Mutex());
        Window* w = ws.Find(hwnd);
        if (!w) return nullptr;
        Window* np = new_parent ? ws.Find(new_parent) : nullptr;
        if (new_parent && !np) return nullptr;
        if (new_parent && (new_parent == hwnd || IsSelfOrDescendant(hwnd, new_parent))) return nullptr;
        // The return value is the old parent only if the window was a child; a top-level window
        // returns null.
        HWND old = (w->style & WS_CHILD) ? w->parent : nullptr;
        Unlink(w);
        // A new parent turns the window into a child without the popup bit, placed first in the
        // parent's z-order. A null parent makes it top-level and brings it to the front of the
        // top-level list.
        if (np) {
            w->style |= WS_CHILD;
            w->style &= ~WS_POPUP;
            w->parent = new_parent;
            np->children.insert(np->children.begin(), hwnd);
        } else {
            w->style &= ~WS_CHILD;
            w->parent = nullptr;
            ws.BringToTop(hwnd);
        }
        return old;
    });
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return nullptr;
    // GW_CHILD returns the first child in the list, and GW_OWNER returns null for children.
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
    // The other commands move within the window's own sibling list. If the window is not found in
    // that list, the result is null.
    const std::vector<HWND>* list = ws.SiblingsOf(*w);
    if (!list) return nullptr;
    auto it = std::find(list->begin(), list->end(), hwnd);
    if (it == list->end()) return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it + 1) == list->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == list->begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return nullptr;
    // GA_PARENT returns the desktop handle for a top-level window. Any other flag starts from the
    // top-level ancestor, and GA_ROOTOWNER goes on to follow the owner chain until the owner is
    // missing.
    if (flags == GA_PARENT) return (w->style & WS_CHILD) ? w->parent : GetDesktopWindow();
    Window* top = TopLevelOf(w);
    if (flags == GA_ROOTOWNER) {
        while (top->owner) {
            Window* o = ws.Find(top->owner);
            if (!o) break;
            top = o;
        }
    }
    return top->hwnd;
}

HWND GetTopWindow(HWND hwnd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    // With no handle, this returns the first top-level window; otherwise it returns the first
    // child.
    if (!hwnd) return ws.TopLevels().empty() ? nullptr : ws.TopLevels().front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() {
    // The desktop is not a window of ours; a fixed handle that every query understands.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10000));
}

// Searches only top-level windows that are not being destroyed. The class name is compared
// ignoring case and the text is compared exactly; a null argument matches anything.
HWND FindWindow(LPCSTR class_name, LPCSTR window_name) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    for (HWND h : ws.TopLevels()) {
        Window* w = ws.Find(h);
        if (!w || w->destroying) continue;
        if (class_name && !zn::EqualsNoCase(w->cls->name, class_name)) continue;
        if (window_name && w->text != window_name) continue;
        return h;
    }
    return nullptr;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!proc) return FALSE;
        std::vector<HWND> all;
        {
            auto& ws = WsWindows();
            Lock lock(ws.Mutex());
            // Collects descendants depth-first, each child followed by its own subtree.
            std::function<void(HWND)> walk = [&](HWND h) {
                Window* w = ws.Find(h);
                if (!w) return;
                for (HWND c : w->children) {
                    all.push_back(c);
                    walk(c);
                }
            };
            // A null parent lists only the top-level windows, not their descendants.
            if (!parent) {
                for (HWND h : ws.TopLevels()) all.push_back(h);
            } else {
                walk(parent);
            }
        }
        // The callback runs on the snapshot without the lock; windows destroyed in the meantime
        // are skipped, and a FALSE result stops the walk. The call returns TRUE whether or not the
        // walk is stopped.
        for (HWND h : all) {
            if (!IsWindow(h)) continue;
            if (!CallUserCode([&] { return proc(h, lparam); })) break;
        }
        return TRUE;
    });
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lparam) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!proc) return FALSE;
        std::vector<HWND> all;
        {
            Lock lock(WsWindows().Mutex());
            all = WsWindows().TopLevels();
        }
        for (HWND h : all) {
            if (IsWindow(h) && !CallUserCode([&] { return proc(h, lparam); })) break;
        }
        return TRUE;
    });
}

BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lparam) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!proc) return FALSE;
        std::vector<HWND> all;
        {
            Lock lock(WsWindows().Mutex());
            // Lists only the top-level windows whose creating thread matches.
            for (HWND h : WsWindows().TopLevels()) {
                if (WsWindows().Find(h)->thread == thread_id) all.push_back(h);
            }
        }
        for (HWND h : all) {
            if (IsWindow(h) && !CallUserCode([&] { return proc(h, lparam); })) break;
        }
        return TRUE;
    });
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return 0;
    // The process id is the current process's id.
    if (process_id) *process_id = static_cast<DWORD>(getpid());
    return w->thread;
}

// A missing window or an unknown index reads as 0.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    LONG_PTR v = 0;
    if (w) Get(w, index, &v);
    return v;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    LONG_PTR old = 0;
    // Get both checks the index and fetches the previous value, so an unknown index or an
    // out-of-range extra offset changes nothing and returns 0.
    if (!w || !Get(w, index, &old)) return 0;
    switch (index) {
    case GWL_WNDPROC:
        // A null window procedure is refused and returns 0.
        if (!value) return 0;
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWL_HWNDPARENT:
        // Only a top-level window's owner can be changed here; for a child, the value is ignored,
        // but the parent is still returned as the old value.
        if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(value);
        return old;
    case GWL_STYLE: {
        // Visibility and the child bit change only through their own calls.
        DWORD keep = w->style & (WS_VISIBLE | WS_CHILD);
        w->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_CHILD)) | keep;
        return old;
    }
    case GWL_EXSTYLE: w->exstyle = static_cast<DWORD>(value); return old;
    case GWL_USERDATA: w->user_data = value; return old;
    case GWL_ID: w->id = value; return old;
    // This offset has already passed the bounds check in Get, so all of the LONG_PTR's bytes lie
    // inside the extra bytes.
    default: std::memcpy(w->extra.data() + index, &value, sizeof(value)); return old;
    }
}

LONG_PTR GetWindowLong(HWND hwnd, int index) { return GetWindowLongPtr(hwnd, index); }
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtr(hwnd, index, value); }

// The buffer is emptied first so that a caller sees an empty string when the window is missing.
// The result is whatever the WM_GETTEXT handler returns.
int GetWindowText(HWND hwnd, LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    if (!IsWindow(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// A null text is sent as an empty string.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

// Returns the previous disabled state, not the new one.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    auto& ws = WsWindows();
    bool was_disabled;
    {
        Lock lock(ws.Mutex());
        Window* w = ws.Find(hwnd);
        if (!w) return FALSE;
        was_disabled = (w->style & WS_DISABLED) != 0;
        // Asking for the state the window already has returns at once, without WM_ENABLE or a
        // redraw. Example: enabling an enabled window gives was_disabled false and !enable false,
        // so it returns FALSE.
        if (was_disabled == !enable) return was_disabled;
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
        }
    }
    // Disabling drops focus and capture if this window or one of its descendants holds them.
    if (!enable) {
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        HWND capture = GetCapture();
        if (capture && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // The frame too: its scroll bars show the state.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was visible before the call.
BOOL ShowWindow(HWND hwnd, int cmd) {
    auto& ws = WsWindows();
    bool was_visible;
    bool child;
    {
        Lock lock(ws.Mutex());
        Window* w = ws.Find(hwnd);
        if (!w) return FALSE;
        was_visible = (w->style & WS_VISIBLE) != 0;
        child = (w->style & WS_CHILD) != 0;
    }
    // A minimised top-level window is off the screen until a show command restores it.
    const bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
    // Only top-level windows track WS_MINIMIZE, and SW_HIDE leaves that bit as it is.
    if (!child && cmd != SW_HIDE) {
        Lock lock(ws.Mutex());
        if (Window* w = ws.Find(hwnd)) w->style = minimize ? (w->style | WS_MINIMIZE) : (w->style & ~WS_MINIMIZE);
    }
    bool show = cmd != SW_HIDE && !minimize;
    // With no change in visibility, a showing command that allows activation still activates a
    // top-level window.
    if (show == was_visible) {
        if (show && !child && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) SetActiveWindow(hwnd);
        return was_visible;
    }
    // WM_SHOWWINDOW comes first; the style then changes through SetWindowPos with the show or hide
    // flag. Without activation, the z-order is left untouched.
    SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    bool activate = show && !child && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE;
    if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
    // When the window is hidden, focus inside it moves to the parent of a child or is cleared for
    // a top-level window. Activation passes on as it does in DestroyWindow.
    if (!show) {
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
            SetFocus(child ? GetParent(hwnd) : nullptr);
        }
        if (!child && GetActiveWindow() == hwnd) SetActiveWindow(NextTopLevelToActivate(hwnd));
    }
    return was_visible;
}

namespace {

// The part of a top-level window that a slide has uncovered after the given share of its
// time, growing from the edge the flags name.
RECT SlidPart(const RECT& full, DWORD flags, double share) {
    // At least a pixel: an empty part would mean the whole window.
    const LONG w = std::max(1L, std::lround((full.right - full.left) * share));
    // Example: for full {0,0,200,100}, share 0.25 and AW_HOR_POSITIVE, w is 50 and the part is
    // {0,0,50,100}. With AW_CENTER, w is 50 and h is 25, giving {75,38,125,63}. At share 0, both
    // are 1.
    const LONG h = std::max(1L, std::lround((full.bottom - full.top) * share));
    RECT r = full;
    if (flags & AW_CENTER) {
        const LONG cx = (full.left + full.right) / 2, cy = (full.top + full.bottom) / 2;
        return {cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
    }
    if (flags & AW_HOR_POSITIVE) r.right = full.left + w;
    if (flags & AW_HOR_NEGATIVE) r.left = full.right - w;
    if (flags & AW_VER_POSITIVE) r.bottom = full.top + h;
    if (flags & AW_VER_NEGATIVE) r.top = full.bottom - h;
    return r;
}

// What the display shows of a top-level window: part of it (sliding), or all when part
// is empty.
void ShowPart(HWND hwnd, const RECT& part) {
    auto& ws = WindowSystem::Get();
    {
        Lock lock(ws.Mutex());
        Window* w = ws.Find(hwnd);
        if (!w) return;
        // The stored part is also read by SetWindowPos, so later position changes keep showing
        // only the part.
        w->shown_part = part;
    }
    RECT r = part;
    if (IsEmptyRect(r)) GetWindowRect(hwnd, &r);
    ws.GetBackend().TopLevelChanged(hwnd, IsWindowVisible(hwnd) != FALSE, r);
}

// Grows what the display shows of a top-level window over time_ms; the window itself keeps
// its place and size throughout.
void SlideOpen(HWND hwnd, const RECT& full, DWORD time_ms, DWORD flags) {
    // Steps about every 15 ms until the time is up or the window is hidden. The share is the
    // elapsed time divided by the full time, so it stays below 1.
    const auto start = std::chrono::steady_clock::now();
    const auto length = std::chrono::milliseconds(time_ms);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed >= length || !IsWindowVisible(hwnd)) break;
        ShowPart(hwnd, SlidPart(full, flags, std::chrono::duration<double>(elapsed) / length));
    }
    // An empty part shows the whole window again.
    ShowPart(hwnd, RECT{});
    // As on the desktop, the call ends with the whole window on the screen.
    WindowSystem::Get().GetBackend().Flush();
}

}  // namespace

BOOL AnimateWindow(HWND hwnd, DWORD time_ms, DWORD flags) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!IsWindow(hwnd)) return FALSE;
        // AW_HIDE only hides the window, with no sliding, and always reports TRUE.
        if (flags & AW_HIDE) return ShowWindow(hwnd, SW_HIDE), TRUE;
        // Headless runs and the test clock see the final state without waiting.
        RECT full{};
        // The slide runs only for a top-level window that is not yet visible and was asked to
        // slide for a nonzero time, with a display present, a clock that is not manual, and a
        // readable rectangle.
        const bool slide = (flags & AW_SLIDE) && time_ms && !(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) &&
                           !IsWindowVisible(hwnd) && HasDisplay() && !ScriptedRun::Get().ClockIsManual() &&
                           GetWindowRect(hwnd, &full);
        if (slide) {
            // The display never shows the whole window before the slide starts.
            auto& ws = WindowSystem::Get();
            Lock lock(ws.Mutex());
            // The first sliver is stored before ShowWindow, so the show already hands the backend
            // that sliver and not the whole window.
            if (Window* w = ws.Find(hwnd)) w->shown_part = SlidPart(full, flags, 0.0);
        }
        ShowWindow(hwnd, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
        UpdateWindow(hwnd);
        // The slide is capped at 2000 ms.
        if (slide) SlideOpen(hwnd, full, std::min<DWORD>(time_ms, 2000), flags);
        return TRUE;
    });
}

// A window counts as visible only if it has WS_VISIBLE and so does every parent up to the first
// top-level window. A missing window or a missing parent gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    while (w) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!(w->style & WS_CHILD) || !w->parent) return TRUE;
        w = ws.Find(w->parent);
    }
    return FALSE;
}

BOOL IsIconic(HWND hwnd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}
// Maximised state is not tracked, so this is always FALSE.
BOOL IsZoomed(HWND) { return FALSE; }

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    // The desktop handle reports the backend's screen size at origin 0,0.
    if (hwnd == GetDesktopWindow() && rect) {
        SIZE s = ws.GetBackend().ScreenSize();
        *rect = {0, 0, s.cx, s.cy};
        return TRUE;
    }
    Window* w = ws.Find(hwnd);
    if (!w || !rect) return FALSE;
    // The screen corner is the client origin on screen, moved back by the client offset within the
    // window; the size is that of the stored window rectangle.
    POINT org = ClientOriginOnScreen(w);
    org.x -= w->client.left;
    org.y -= w->client.top;
    *rect = {org.x, org.y, org.x + (w->rect.right - w->rect.left), org.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    if (hwnd == GetDesktopWindow() && rect) {
        SIZE s = ws.GetBackend().ScreenSize();
        *rect = {0, 0, s.cx, s.cy};
        return TRUE;
    }
    Window* w = ws.Find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w || !pt) return FALSE;
    POINT org = ClientOriginOnScreen(w);
    pt->x += org.x;
    pt->y += org.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w || !pt) return FALSE;
    POINT org = ClientOriginOnScreen(w);
    pt->x -= org.x;
    pt->y -= org.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    POINT a{0, 0}, b{0, 0};
    // A null handle or the desktop handle means screen coordinates, with origin 0,0.
    if (from && from != GetDesktopWindow()) {
        Window* w = ws.Find(from);
        if (!w) return 0;
        a = ClientOriginOnScreen(w);
    }
    if (to && to != GetDesktopWindow()) {
        Window* w = ws.Find(to);
        if (!w) return 0;
        b = ClientOriginOnScreen(w);
    }
    // The offset moves points from the client coordinates of from into those of to. The result
    // packs dx into the low word and dy into the high word, cut to 16 bits each.
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WsWindows();
        // The pos record can be changed by the WM_WINDOWPOSCHANGING handler, and the stored
        // rectangle, show and hide, and z-order follow pos. The redraw and activation checks
        // further down read the caller's flags instead.
        WINDOWPOS pos{hwnd, insert_after, x, y, cx, cy, flags};
        {
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            if (!w) return FALSE;
            // SWP_NOMOVE and SWP_NOSIZE are filled in from the current rectangle, so the handler
            // sees the values that will actually be used.
            if (flags & SWP_NOMOVE) {
                pos.x = w->rect.left;
                pos.y = w->rect.top;
            }
            if (flags & SWP_NOSIZE) {
                pos.cx = w->rect.right - w->rect.left;
                pos.cy = w->rect.bottom - w->rect.top;
            }
        }
        if (!(flags & SWP_NOSENDCHANGING)) SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        RECT old_rect;
        HWND parent;
        bool child, visible_before, visible_after;
        {
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            if (!w) return FALSE;
            old_rect = w->rect;
            child = (w->style & WS_CHILD) != 0;
            parent = child ? w->parent : nullptr;
            visible_before = (w->style & WS_VISIBLE) != 0;
            // A negative size is stored as zero.
            w->rect = {pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
            if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
            if (pos.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
            visible_after = (w->style & WS_VISIBLE) != 0;
            if (!(pos.flags & SWP_NOZORDER)) {
                if (std::vector<HWND>* list = ws.SiblingsOf(*w)) {
                    list->erase(std::remove(list->begin(), list->end(), hwnd), list->end());
                    HWND after = pos.hwndInsertAfter;
                    // HWND_BOTTOM puts the window last in its list. HWND_TOP, HWND_TOPMOST and
                    // HWND_NOTOPMOST put a child first and bring a top-level window to the top;
                    // the last two also set or clear WS_EX_TOPMOST on top-level windows.
                    if (after == HWND_BOTTOM) {
                        list->push_back(hwnd);
                    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
                        if (!child && after == HWND_TOPMOST) w->exstyle |= WS_EX_TOPMOST;
                        if (!child && after == HWND_NOTOPMOST) w->exstyle &= ~WS_EX_TOPMOST;
                        if (child) {
                            list->insert(list->begin(), hwnd);
                        } else {
                            ws.BringToTop(hwnd);
                        }
                    } else {
                        // Any other handle inserts the window right after that sibling. An unknown
                        // handle puts it first.
                        auto it = std::find(list->begin(), list->end(), after);
                        list->insert(it == list->end() ? list->begin() : it + 1, hwnd);
                    }
                }
            }
        }
        bool moved_or_sized = old_rect.left != pos.x || old_rect.top != pos.y ||
                              (old_rect.right - old_rect.left) != pos.cx || (old_rect.bottom - old_rect.top) != pos.cy;
        // The client area is recomputed only when the rectangle changed or the frame changed. An
        // unchanged rectangle gets NOMOVE and NOSIZE added, so WM_WINDOWPOSCHANGED reports no
        // move.
        if (moved_or_sized || (pos.flags & SWP_FRAMECHANGED)) CalcClient(hwnd);
        if (!moved_or_sized) pos.flags |= SWP_NOMOVE | SWP_NOSIZE;
        SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));

        if (!(flags & SWP_NOREDRAW) && (moved_or_sized || visible_before != visible_after || (flags & SWP_FRAMECHANGED))) {
            // The parent's area under the old rectangle is invalidated only if the child was
            // visible before the change; the window itself is redrawn, frame and children
            // included, when it is visible afterwards.
            if (child && parent && visible_before) InvalidateRect(parent, &old_rect, TRUE);
            if (visible_after) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        if (!child) {
            RECT r;
            GetWindowRect(hwnd, &r);
            {
                Lock lock(ws.Mutex());
                Window* w = ws.Find(hwnd);
                // During a slide, the backend gets the shown part rather than the whole window
                // rectangle.
                if (w && !IsEmptyRect(w->shown_part)) r = w->shown_part;
            }
            ws.GetBackend().TopLevelChanged(hwnd, visible_after, r);
            if (visible_after && !(flags & SWP_NOACTIVATE)) SetActiveWindow(hwnd);
        }
        return TRUE;
    });
}

// Moves and sizes the window without changing z-order or activation; a FALSE repaint suppresses
// the redraw.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Changes only the z-order. Because SWP_NOACTIVATE is not set, a visible top-level window is also
// activated.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Searches only the direct children, comparing each id cut to int; the first match wins.
HWND GetDlgItem(HWND dialog, int id) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(dialog);
    if (!w) return nullptr;
    for (HWND c : w->children) {
        Window* cw = ws.Find(c);
        if (cw && static_cast<int>(cw->id) == id) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    auto& ws = WsWindows();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    // Only child windows have a control id; any other window, or a missing one, gives 0.
    return (w && (w->style & WS_CHILD)) ? static_cast<int>(w->id) : 0;
}

}  // extern "C"
