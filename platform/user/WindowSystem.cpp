/*
 * Keeps the process-wide registry behind window, class, hook and queue handles: one
 * never-destroyed instance holds window records keyed by handle, the top-level z-order, registered
 * classes and message names, and one queue per thread. Callers hold Mutex() around the accessors.
 * Insert puts a parentless window at the top of the z-order, BringToTop later reorders it, and
 * Remove clears focus, activation, capture and owner links before handing the record back. Class
 * lookup registers the system control classes on first use. Free helpers walk parent chains and
 * notify a control's parent.
 */
#include "platform/user/WindowSystem.h"

#include <cstring>
#include <new>

#include "platform/base/Utf8.h"
#include "platform/kernel/Thread.h"
#include "platform/user/ScriptedRun.h"
#include "platform/user/User.h"

namespace zn::user {

WindowSystem& WindowSystem::Get() {
    // Never destroyed: windows of libraries unloaded at exit may still be torn down. Kept in
    // static storage (its constructor allocates nothing), so the first call cannot throw.
    alignas(WindowSystem) static unsigned char storage[sizeof(WindowSystem)];
    // A function-local static is initialised once even under concurrent first calls; placement new
    // means no destructor ever runs.
    static WindowSystem* instance = new (storage) WindowSystem();
    return *instance;
}

WindowSystem::WindowSystem() { InstallSurfaceSource(); }

Backend& WindowSystem::GetBackend() {
    // call_once builds the backend exactly once, on the first GetBackend call from any thread.
    std::call_once(m_backend_made, [this] { m_backend = CreateBackend(); });
    return *m_backend;
}

Window* WindowSystem::Find(HWND hwnd) {
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

HWND WindowSystem::NewHandle() {
    // Handles step by two from 0x10000, so the first is 0x10002 and the next 0x10004.
    m_next_handle += 2;
    return reinterpret_cast<HWND>(m_next_handle);
}

void WindowSystem::Insert(std::unique_ptr<Window> w) {
    HWND hwnd = w->hwnd;
    // Only parentless windows enter the top-level list; inserting at the front makes the new
    // window the top of the z-order.
    if (!w->parent) m_top_levels.insert(m_top_levels.begin(), hwnd);
    m_windows[hwnd] = std::move(w);
}

std::unique_ptr<Window> WindowSystem::Remove(HWND hwnd) {
    if (m_focus == hwnd) m_focus = nullptr;
    if (m_active == hwnd) m_active = nullptr;
    if (m_capture == hwnd) m_capture = nullptr;
    for (auto& [h, other] : m_windows) {
        if (other->owner == hwnd) other->owner = nullptr;
    }
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) return nullptr;
    std::unique_ptr<Window> w = std::move(it->second);
    m_windows.erase(it);
    return w;
}

void WindowSystem::BringToTop(HWND top_level) {
    // Erasing first keeps each handle in the list at most once.
    std::erase(m_top_levels, top_level);
    // Top-most windows stay above all others.
    auto at = m_top_levels.begin();
    Window* w = Find(top_level);
    // A top-most window goes to the very front; any other skips the leading run of top-most ones.
    // With [T1, T2, A] where only the T windows are top-most, bringing B up gives [T1, T2, B, A].
    if (!w || !(w->exstyle & WS_EX_TOPMOST)) {
        while (at != m_top_levels.end()) {
            Window* other = Find(*at);
            if (!other || !(other->exstyle & WS_EX_TOPMOST)) break;
            ++at;
        }
    }
    m_top_levels.insert(at, top_level);
}

std::vector<HWND>* WindowSystem::SiblingsOf(const Window& w) {
    // Non-child windows and children with no parent handle both live in the top-level list.
    if (!(w.style & WS_CHILD) || !w.parent) return &m_top_levels;
    Window* p = Find(w.parent);
    return p ? &p->children : nullptr;
}

std::shared_ptr<WindowClass> WindowSystem::FindClass(const std::string& name, HINSTANCE instance) {
    EnsureSystemClasses();
    std::shared_ptr<WindowClass> global, system, any;
    // A '#' followed by text selects by atom, e.g. "#49152" matches atom 0xC000; WC_DIALOG and
    // WC_POPUPMENU are still matched by name.
    bool by_atom = name.size() > 1 && name[0] == '#' && name != WC_DIALOG && name != WC_POPUPMENU;
    for (auto& c : m_classes) {
        bool match = by_atom ? (std::to_string(c->atom) == name.substr(1)) : zn::EqualsNoCase(c->name, name);
        if (!match) continue;
        // An exact module match returns at once; module classes sit at the front, so the newest
        // registration of a name wins.
        if (!c->system && c->instance == instance) return c;
        if (!c->system && (c->style & CS_GLOBALCLASS) && !global) global = c;
        if (c->system && !system) system = c;
        if (!any) any = c;
    }
    if (global) return global;
    if (system) return system;
    // A class of another module of this process: libraries here share one window system,
    // and a template of one library may name a class that another one registered.
    return any;
}

void WindowSystem::EnsureSystemClasses() {
    // The flag is set before registering, so a FindClass reached during registration does not
    // start it again.
    if (m_system_classes) return;
    m_system_classes = true;
    RegisterDialogClasses();
    RegisterButtonClasses();
    RegisterStaticClasses();
    RegisterEditClasses();
    RegisterListBoxClasses();
    RegisterComboBoxClasses();
    RegisterScrollBarClasses();
    RegisterTrackbarClasses();
    RegisterProgressClasses();
    RegisterTabClasses();
    RegisterUpDownClasses();
    RegisterKelClasses();
    RegisterMenuClasses();
    RegisterTreeViewClass();
    RegisterListViewClass();
}

void RegisterSystemClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor, HBRUSH background,
                         int wnd_extra) {
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    // System classes are always global.
    c->style = style | CS_GLOBALCLASS;
    c->proc = proc;
    c->wnd_extra = wnd_extra;
    c->cursor = cursor;
    c->background = background;
    c->system = true;
    WindowSystem::Get().AddClass(std::move(c));
}

ATOM WindowSystem::AddClass(std::shared_ptr<WindowClass> cls) {
    cls->atom = m_next_atom++;
    ATOM atom = cls->atom;
    if (cls->system) {
        m_classes.push_back(std::move(cls));
    } else {
        // Module classes go first so that FindClass meets a later registration of the same name
        // before older ones; system classes stay at the back.
        m_classes.insert(m_classes.begin(), std::move(cls));
    }
    return atom;
}

bool WindowSystem::RemoveClass(const WindowClass* cls) {
    for (auto& [h, w] : m_windows) {
        // Registration is refused while any window still uses the class.
        if (w->cls.get() == cls) return false;
    }
    std::erase_if(m_classes, [&](const auto& c) { return c.get() == cls; });
    return true;
}

UINT WindowSystem::MessageNumber(const std::string& name) {
    auto it = m_registered_messages.find(name);
    if (it != m_registered_messages.end()) return it->second;
    // Numbers are 0xC000 plus the count of names so far: the first name gets 0xC000, the second
    // 0xC001; repeated names return their first number.
    UINT id = 0xC000 + static_cast<UINT>(m_registered_messages.size());
    m_registered_messages[name] = id;
    return id;
}

ThreadQueue& WindowSystem::Queue(DWORD thread) {
    // operator[] creates an empty slot on first use, and the queue is made then.
    auto& slot = m_queues[thread];
    if (!slot) {
        slot = std::make_unique<ThreadQueue>();
        slot->thread = thread;
    }
    return *slot;
}

ThreadQueue* WindowSystem::FindQueue(DWORD thread) {
    auto it = m_queues.find(thread);
    return it == m_queues.end() ? nullptr : it->second.get();
}

void WindowSystem::DropQueue(DWORD thread) { m_queues.erase(thread); }

void WindowSystem::WakeQueues() {
    for (auto& [id, q] : m_queues) q->wake.notify_all();
}

// Hook handles are spaced apart so that a stale one is never mistaken for a live one.
HHOOK WindowSystem::AddHook(std::shared_ptr<Hook> hook) {
    m_next_hook += 4;
    hook->handle = reinterpret_cast<HHOOK>(m_next_hook);
    HHOOK handle = hook->handle;
    // Hooks are kept newest first.
    m_hooks.insert(m_hooks.begin(), std::move(hook));
    return handle;
}

bool WindowSystem::RemoveHook(HHOOK hook) {
    for (auto it = m_hooks.begin(); it != m_hooks.end(); ++it) {
        if ((*it)->handle == hook) {
            (*it)->removed = true;
            m_hooks.erase(it);
            return true;
        }
    }
    return false;
}

DWORD WindowSystem::Now() const { return ScriptedRun::Get().Now(); }

DWORD CurrentThread() { return ::GetCurrentThreadId(); }

Window* TopLevelOf(Window* w) {
    auto& ws = WindowSystem::Get();
    // The climb stops at a window whose parent handle no longer resolves and returns that window.
    while (w && (w->style & WS_CHILD) && w->parent) {
        Window* p = ws.Find(w->parent);
        if (!p) break;
        w = p;
    }
    return w;
}

POINT ClientOriginOnScreen(Window* w) {
    auto& ws = WindowSystem::Get();
    // E.g. a child at (10,20) in its parent's client area with client offset (2,3), under a
    // top-level at screen (100,50) with client offset (4,30), yields (2+10+4+100, 3+20+30+50) =
    // (116,103).
    POINT pt{w->client.left, w->client.top};
    while (w) {
        pt.x += w->rect.left;
        pt.y += w->rect.top;
        if (!(w->style & WS_CHILD) || !w->parent) break;
        Window* p = ws.Find(w->parent);
        if (!p) break;
        pt.x += p->client.left;
        pt.y += p->client.top;
        w = p;
    }
    return pt;
}

void WakeThread(DWORD thread) {
    auto& ws = WindowSystem::Get();
    // The queue map is guarded by the mutex, so the lookup needs the lock.
    Lock lock(ws.Mutex());
    if (ThreadQueue* q = ws.FindQueue(thread)) q->wake.notify_all();
}

void WakeAll() {
    auto& ws = WindowSystem::Get();
    Lock lock(ws.Mutex());
    ws.WakeQueues();
}

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    // The control id is truncated to 16 bits to fit in the low word of wParam.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParentNm(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (!parent) return 0;
    NMHDR nm{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
    // The NMHDR lives on this stack frame and is valid only while SendMessage runs.
    return SendMessage(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

}  // namespace zn::user

namespace zn::user {

Window::Window() = default;

Window::~Window() {
    // The dialog font is deleted only when the dialog created it.
    if (dialog && dialog->own_font && dialog->font) DeleteObject(dialog->font);
    if (surface) DeleteObject(surface);
}

void AppendUtf8(std::string& out, UINT cp) { zn::AppendUtf8(out, static_cast<char32_t>(cp)); }

}  // namespace zn::user
