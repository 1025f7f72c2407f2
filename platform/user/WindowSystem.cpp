#include "platform/user/WindowSystem.h"

#include <chrono>
#include <cstring>
#include <strings.h>

#include "platform/base/Utf8.h"
#include "platform/kernel/Thread.h"
#include "platform/user/User.h"

namespace zn::user {

WindowSystem& WindowSystem::Get() {
    // Never destroyed: windows of libraries unloaded at exit may still be torn down.
    static WindowSystem* instance = new WindowSystem();
    return *instance;
}

WindowSystem::WindowSystem() : backend(CreateBackend()) { InstallSurfaceSource(); }

Window* WindowSystem::Find(HWND hwnd) {
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

HWND WindowSystem::NewHandle() {
    m_next_handle += 2;
    return reinterpret_cast<HWND>(m_next_handle);
}

std::shared_ptr<WindowClass> WindowSystem::FindClass(const std::string& name, HINSTANCE instance) {
    EnsureSystemClasses();
    std::shared_ptr<WindowClass> global, system, any;
    bool by_atom = name.size() > 1 && name[0] == '#' && name != WC_DIALOG;
    for (auto& c : classes) {
        bool match = by_atom ? (std::to_string(c->atom) == name.substr(1)) : EqualNoCase(c->name, name);
        if (!match) continue;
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
    RegisterKelClasses();
}

void RegisterSystemClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor, HBRUSH background,
                         int wnd_extra) {
    auto& ws = WindowSystem::Get();
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->atom = ws.next_atom++;
    c->style = style | CS_GLOBALCLASS;
    c->proc = proc;
    c->wnd_extra = wnd_extra;
    c->cursor = cursor;
    c->background = background;
    c->system = true;
    ws.classes.push_back(std::move(c));
}

ThreadQueue& WindowSystem::Queue(DWORD thread) {
    auto& slot = queues[thread];
    if (!slot) {
        slot = std::make_unique<ThreadQueue>();
        slot->thread = thread;
    }
    return *slot;
}

ThreadQueue* WindowSystem::FindQueue(DWORD thread) {
    auto it = queues.find(thread);
    return it == queues.end() ? nullptr : it->second.get();
}

DWORD WindowSystem::Now() {
    if (manual_clock) return manual_now;
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD CurrentThread() { return ::GetCurrentThreadId(); }

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

Window* TopLevelOf(Window* w) {
    auto& ws = WindowSystem::Get();
    while (w && (w->style & WS_CHILD) && w->parent) {
        Window* p = ws.Find(w->parent);
        if (!p) break;
        w = p;
    }
    return w;
}

POINT ClientOriginOnScreen(Window* w) {
    auto& ws = WindowSystem::Get();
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
    Lock lock(ws.mutex);
    if (ThreadQueue* q = ws.FindQueue(thread)) q->wake.notify_all();
}

void WakeAll() {
    auto& ws = WindowSystem::Get();
    Lock lock(ws.mutex);
    for (auto& [id, q] : ws.queues) q->wake.notify_all();
}

void SetTestClock(DWORD ms) {
    auto& ws = WindowSystem::Get();
    {
        Lock lock(ws.mutex);
        ws.manual_clock = true;
        ws.manual_now = ms;
    }
    WakeAll();
}

void AdvanceTestClock(DWORD ms) {
    auto& ws = WindowSystem::Get();
    {
        Lock lock(ws.mutex);
        if (!ws.manual_clock) {
            ws.manual_now = ws.Now();
            ws.manual_clock = true;
        }
        ws.manual_now += ms;
    }
    WakeAll();
}

void UseRealClock() {
    auto& ws = WindowSystem::Get();
    {
        Lock lock(ws.mutex);
        ws.manual_clock = false;
    }
    WakeAll();
}

DWORD ClockNow() {
    auto& ws = WindowSystem::Get();
    Lock lock(ws.mutex);
    return ws.Now();
}

bool HasDisplay() {
    auto& ws = WindowSystem::Get();
    return ws.backend->HasDisplay();
}

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParentNm(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (!parent) return 0;
    NMHDR nm{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
    return SendMessage(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

}  // namespace zn::user

namespace zn::user {

Window::Window() = default;

Window::~Window() {
    if (dialog && dialog->own_font && dialog->font) DeleteObject(dialog->font);
    if (surface) DeleteObject(surface);
}

size_t Utf8Fit(const std::string& text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text.size();
    size_t n = max_bytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

void AppendUtf8(std::string& out, UINT cp) { zn::AppendUtf8(out, static_cast<char32_t>(cp)); }

}  // namespace zn::user
