#pragma once

// The per-process state of the window system and the records behind window and class
// handles. Internal to platform/user.
//
// Locking: one recursive mutex guards every record here. It is never held while a window
// procedure, hook or timer procedure runs, so procedures may call back into any function.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"
#include "platform/user/Backend.h"
#include "platform/user/UserTypes.h"

namespace zn::user {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cls_extra = 0;
    int wnd_extra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON icon_small = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menu_name = nullptr;
    std::vector<BYTE> extra;
    bool system = false;  // the window system's own controls: found for every module
};

// State of a control kept by its class's procedure; freed with the window.
struct ControlState {
    virtual ~ControlState() = default;
};

struct ScrollData {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int track = 0;
};

// What the dialog manager keeps for a dialog window.
struct DialogData {
    int def_id = 1;  // IDOK
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND saved_focus = nullptr;
    HFONT font = nullptr;
    bool own_font = false;
    SIZE base_units{6, 13};  // dialog base units of the template font (x, y)
    HWND disabled_owner = nullptr;  // the owner a modal run disabled
};

struct Window {
    HWND hwnd = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exstyle = 0;
    HWND parent = nullptr;  // child windows only
    HWND owner = nullptr;   // top-level windows only
    std::vector<HWND> children;  // z-order, top first (creation order)
    LONG_PTR id = 0;
    std::string text;
    LONG_PTR user_data = 0;
    HINSTANCE instance = nullptr;
    std::vector<BYTE> extra;
    RECT rect{};    // window rectangle: parent client coordinates (children) or screen
    RECT client{};  // client rectangle in window coordinates
    DWORD thread = 0;
    bool destroying = false;
    bool created = false;  // WM_NCCREATE accepted
    // Painting.
    RECT update{};
    bool needs_paint = false;
    bool needs_erase = false;
    bool needs_frame = false;
    bool internal_paint = false;
    ScrollData hscroll;
    ScrollData vscroll;
    HICON icon_big = nullptr;
    HICON icon_small = nullptr;
    std::unique_ptr<ControlState> control;
    std::unique_ptr<DialogData> dialog;
    // Top-level windows: the 32-bit surface every window of the tree draws into.
    HBITMAP surface = nullptr;
    SIZE surface_size{};
    // Top-level windows sliding open: the part of the screen rectangle the display shows
    // (empty: all of it).
    RECT shown_part{};

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    DWORD due = 0;
    TIMERPROC proc = nullptr;
};

struct Hook {
    HHOOK handle = nullptr;
    int kind = 0;
    HOOKPROC proc = nullptr;
    DWORD thread = 0;
    bool removed = false;
};

// A message sent from another thread, waiting for the owner thread to run it.
struct CrossSend {
    MSG msg{};
    DWORD from = 0;
    WNDPROC proc = nullptr;
    LRESULT result = 0;
    bool done = false;
    bool abandoned = false;
};

struct ThreadQueue {
    DWORD thread = 0;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    std::deque<std::shared_ptr<CrossSend>> sent;
    std::vector<Timer> timers;
    UINT_PTR next_thread_timer = 1;
    bool quit = false;
    int quit_code = 0;
    int send_depth = 0;    // > 0 while a message sent from another thread runs
    MSG last{};            // the last message retrieved (GetMessageTime, GetMessagePos)
    std::condition_variable_any wake;
};

// The last button press, for telling a double click from two single ones.
struct ClickRecord {
    HWND hwnd = nullptr;
    UINT msg = 0;
    DWORD time = 0;
    POINT pt{};
};

class WindowSystem {
public:
    static WindowSystem& Get();

    std::recursive_mutex& Mutex() { return m_mutex; }

    // Windows. Every accessor below is called under Mutex().
    Window* Find(HWND hwnd);
    HWND NewHandle();
    // Takes a new window into the system; a top-level one goes to the top of the z-order
    // (a child is linked by its parent).
    void Insert(std::unique_ptr<Window> w);
    // Takes a window out: focus, activation and capture forget it, the windows it owned
    // lose their owner. The record is returned so that it can be freed without the lock.
    std::unique_ptr<Window> Remove(HWND hwnd);
    template <typename F>
    void ForEachWindow(F&& f) {
        for (auto& [hwnd, w] : m_windows) f(*w);
    }
    // Top-level windows in z-order, top first.
    const std::vector<HWND>& TopLevels() const { return m_top_levels; }
    void BringToTop(HWND top_level);
    // The z-order list a window is in: its parent's children or the top-level windows
    // (null for a child whose parent is gone).
    std::vector<HWND>* SiblingsOf(const Window& w);

    // Classes.
    std::shared_ptr<WindowClass> FindClass(const std::string& name, HINSTANCE instance);
    void EnsureSystemClasses();
    const std::vector<std::shared_ptr<WindowClass>>& Classes() const { return m_classes; }
    // Gives the class its atom and registers it: a module's class before older ones of
    // the same name, the system's own classes last.
    ATOM AddClass(std::shared_ptr<WindowClass> cls);
    // False while a window of the class exists.
    bool RemoveClass(const WindowClass* cls);
    // The message number of a registered message name (case folded by the caller).
    UINT MessageNumber(const std::string& name);

    // Threads.
    ThreadQueue& Queue(DWORD thread);
    ThreadQueue* FindQueue(DWORD thread);
    void DropQueue(DWORD thread);
    void WakeQueues();

    // Input state.
    HWND FocusHwnd() const { return m_focus; }
    void SetFocusHwnd(HWND hwnd) { m_focus = hwnd; }
    HWND ActiveHwnd() const { return m_active; }
    void SetActiveHwnd(HWND hwnd) { m_active = hwnd; }
    HWND CaptureHwnd() const { return m_capture; }
    void SetCaptureHwnd(HWND hwnd) { m_capture = hwnd; }
    POINT Cursor() const { return m_cursor; }
    void MoveCursor(POINT pt) { m_cursor = pt; }
    HCURSOR CursorShape() const { return m_cursor_shape; }
    void SetCursorShape(HCURSOR shape) { m_cursor_shape = shape; }
    int ChangeCursorCount(int delta) { return m_cursor_count += delta; }
    // Key state: bit 0x80 down, bit 1 toggled. The queue state is as messages were
    // retrieved, the asynchronous one as input was posted.
    BYTE& QueueKey(int vk) { return m_keys[vk & 0xFF]; }
    BYTE& AsyncKey(int vk) { return m_async_keys[vk & 0xFF]; }
    const ClickRecord& LastClick() const { return m_last_click; }
    void SetLastClick(const ClickRecord& click) { m_last_click = click; }
    // After SC_CONTEXTHELP the next click asks the clicked control for help.
    void ArmContextHelp() { m_context_help = true; }
    bool TakeContextHelp() { return std::exchange(m_context_help, false); }

    // Hooks of every thread, newest first.
    const std::vector<std::shared_ptr<Hook>>& Hooks() const { return m_hooks; }
    HHOOK AddHook(std::shared_ptr<Hook> hook);
    bool RemoveHook(HHOOK hook);

    // The window system's clock (the test clock when a test set one).
    DWORD Now() const;

    // Made on first use, not with the window system: a library that registers its window
    // classes while it is being loaded must not wait for the display's thread, which
    // loads libraries of its own.
    Backend& GetBackend();
    DWORD CommonDialogError() const { return m_common_dialog_error; }
    void SetCommonDialogError(DWORD code) { m_common_dialog_error = code; }

private:
    WindowSystem();

    std::recursive_mutex m_mutex;
    std::unordered_map<HWND, std::unique_ptr<Window>> m_windows;
    std::vector<HWND> m_top_levels;
    uintptr_t m_next_handle = 0x10000;
    std::vector<std::shared_ptr<WindowClass>> m_classes;
    ATOM m_next_atom = 0xC000;
    bool m_system_classes = false;
    std::map<std::string, UINT> m_registered_messages;
    std::map<DWORD, std::unique_ptr<ThreadQueue>> m_queues;
    HWND m_focus = nullptr;
    HWND m_active = nullptr;
    HWND m_capture = nullptr;
    POINT m_cursor{0, 0};
    HCURSOR m_cursor_shape = nullptr;
    int m_cursor_count = 0;
    BYTE m_keys[256]{};
    BYTE m_async_keys[256]{};
    ClickRecord m_last_click;
    bool m_context_help = false;
    std::vector<std::shared_ptr<Hook>> m_hooks;
    uintptr_t m_next_hook = 0x100;
    std::once_flag m_backend_made;
    std::unique_ptr<Backend> m_backend;
    DWORD m_common_dialog_error = 0;
};

using Lock = std::unique_lock<std::recursive_mutex>;

// The calling thread's id as platform/kernel reports it.
DWORD CurrentThread();

// Helpers used across the sources of platform/user.
void InstallSurfaceSource();
// Paints, at once, the window and its descendants that wait for painting.
void PaintNow(HWND hwnd);
// Copies the pixels of a top-level window's surface (BGRA words, top-down) with its size;
// false when it has none.
bool CopySurfacePixels(HWND top, SIZE* size, std::vector<uint32_t>* pixels);
// Draws the default frame (border, caption, edges, scroll bars) of a window.
void DrawDefaultFrame(HWND hwnd);
// The window's own scroll bar SB_VERT or SB_HORZ in window coordinates; false when the
// window has none.
bool WindowScrollBarRect(HWND hwnd, int bar, RECT* out);
// A whole scroll bar (arrows, track, thumb at `pos`) in `bar`.
void DrawScrollBar(HDC dc, const RECT& bar, bool vertical, const ScrollData& data, int pos, bool enabled);
// A press on the window's own scroll bar at a screen point: WM_VSCROLL or WM_HSCROLL to
// the window as the scroll bar control sends them, the thumb tracked until the button
// goes up.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);
// The caption drag from `screen`: the top-level window follows the pointer until the left
// button goes up; Escape puts it back.
void MoveWithPointer(HWND hwnd, POINT screen);
// Appends a Unicode code point as UTF-8.
void AppendUtf8(std::string& out, UINT code_point);
Window* TopLevelOf(Window* w);  // under the lock
POINT ClientOriginOnScreen(Window* w);  // under the lock
void WakeThread(DWORD thread);
void WakeAll();
void PostInput(DWORD thread, const MSG& msg);
// Gives device input taken from the queue its window (focus, capture or the window under
// the point) and its final form; false when nobody takes it.
bool ResolveInput(MSG& msg);

// Registration of the window system's own classes (one function per control family).
void RegisterSystemClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor, HBRUSH background,
                         int wnd_extra = 0);
void RegisterButtonClasses();
void RegisterStaticClasses();
void RegisterEditClasses();
void RegisterListBoxClasses();
void RegisterComboBoxClasses();
void RegisterScrollBarClasses();
void RegisterTrackbarClasses();
void RegisterProgressClasses();
void RegisterTabClasses();
void RegisterUpDownClasses();
void RegisterDialogClasses();
void RegisterKelClasses();
void RegisterMenuClasses();
void RegisterTreeViewClass();
void RegisterListViewClass();

// The control state of a window, created on first use by the class procedure.
template <typename T>
T* ControlOf(HWND hwnd) {
    auto& ws = WindowSystem::Get();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return nullptr;
    if (!w->control) w->control = std::make_unique<T>();
    return static_cast<T*>(w->control.get());
}

// Arrows, Page Up/Down, Home and End: the keys whose release ends a scroll or a slide.
inline bool IsNavigationKey(WPARAM key) {
    switch (static_cast<int>(key)) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: return true;
    default: return false;
    }
}

// Sends WM_COMMAND (id, code) with the control as lParam to its parent.
void NotifyParent(HWND control, WORD code);
// Sends WM_NOTIFY with a bare NMHDR to the parent; returns the answer.
LRESULT NotifyParentNm(HWND control, UINT code);
// Moves the focus inside a dialog as the dialog manager does (edits get their text
// selected, push buttons show as default while focused).
void DialogSetFocus(HWND dialog, HWND control);
// The dialog of a window: itself when it is one, else the nearest dialog ancestor.
HWND DialogOf(HWND hwnd);
bool IsDialogWindow(HWND hwnd);

}  // namespace zn::user
