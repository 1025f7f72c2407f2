// The on-screen back end: every visible top-level window is one borderless SDL window that
// shows the window's surface as platform/gdi drew it, and SDL's events become the window
// system's device input. Its parts, by concern: window mapping (ScreenWindows), input
// translation (ScreenInput), focus and activation (ScreenFocus), painting (ScreenPainter);
// this file is the Backend and the SDL thread that drives them.
//
// Threads: SDL is called from one thread of its own, which this back end starts. Windows of
// any thread tell it what to show (a copy of their pixels, their place and title) and wake
// it; it posts device input into the queue of the thread that owns the target window, which
// wakes that thread. Nobody polls: the SDL thread sleeps in SDL_WaitEvent, the others on
// their queues.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/user/Backend.h"
#include "platform/user/ScreenFocus.h"
#include "platform/user/ScreenInput.h"
#include "platform/user/ScreenPainter.h"
#include "platform/user/ScreenState.h"
#include "platform/user/ScreenWindows.h"
#include "platform/user/User.h"

namespace zn::user {
namespace {

class ScreenBackend final : public Backend {
public:
    ~ScreenBackend() override {
        m_stop = true;
        Wake();
        if (m_thread.joinable()) m_thread.join();
    }

    // Starts the SDL thread; false when the display cannot be opened.
    bool Start() {
        m_thread = std::thread([this] { Run(); });
        std::unique_lock lock(m_state.mutex);
        m_started_cv.wait(lock, [this] { return m_started; });
        if (m_ok) return true;
        lock.unlock();
        m_thread.join();
        return false;
    }

    const char* Name() const override { return "screen"; }
    bool HasDisplay() const override { return true; }
    SIZE ScreenSize() const override {
        std::lock_guard lock(m_state.mutex);
        return {m_state.primary.right - m_state.primary.left, m_state.primary.bottom - m_state.primary.top};
    }
    RECT VirtualScreen() const override {
        std::lock_guard lock(m_state.mutex);
        return m_state.virtual_screen;
    }
    RECT WorkArea() const override {
        std::lock_guard lock(m_state.mutex);
        return m_state.work;
    }

    void TopLevelChanged(HWND top, bool visible, const RECT& rect) override {
        m_windows.Want(top, visible, rect);
        Wake();
    }

    void TopLevelDestroyed(HWND top) override {
        if (m_windows.Forget(top)) Wake();
    }

    void SurfaceChanged(HWND top, const RECT&) override {
        auto picture = ScreenPainter::TakePicture(top);
        if (!picture) return;
        m_windows.NewPicture(top, std::move(picture));
        Wake();
    }

    void Activated(HWND top) override {
        {
            std::lock_guard lock(m_state.mutex);
            m_state.active = top;
            m_state.active_changed = true;
        }
        Wake();
    }

    void CaptureChanged(HWND capture) override {
        {
            std::lock_guard lock(m_state.mutex);
            m_state.capture = capture != nullptr;
            m_state.capture_changed = true;
        }
        Wake();
    }

    void CursorChanged(HCURSOR cursor) override {
        {
            std::lock_guard lock(m_state.mutex);
            if (m_state.cursor.handle == cursor && !m_state.cursor_changed && (cursor || m_state.cursor.hidden)) return;
        }
        CursorPicture next = ScreenPainter::DescribeCursor(cursor);
        {
            std::lock_guard lock(m_state.mutex);
            m_state.cursor = std::move(next);
            m_state.cursor_changed = true;
        }
        Wake();
    }

    bool DeliversText() const override { return true; }

    std::uint64_t NativeWindow(HWND top) const override { return m_windows.NativeWindow(top); }

    void PollInput() override {}

    void Flush() override {
        if (std::this_thread::get_id() == m_thread.get_id()) return;
        std::unique_lock lock(m_state.mutex);
        const std::uint64_t asked = ++m_flush_asked;
        lock.unlock();
        m_wake_pending = false;  // a wake already queued may have been taken before this ask
        Wake();
        lock.lock();
        m_flushed_cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return m_flush_done >= asked; });
    }

private:
    void Wake() {
        if (m_wake_pending.exchange(true)) return;
        SDL_Event e{};
        e.type = m_wake_event;
        SDL_PushEvent(&e);
    }

    // ---- The SDL thread ----

    void Run() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // Pixels go to the window as they are; a GL-backed surface would also recreate
        // the window under our feet.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The display the environment names, never a console or off-screen driver instead.
        const char* x11 = std::getenv("DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && *x11 ? "x11" : "wayland");
        bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!ok) {
            std::fprintf(stderr, "zantrop: cannot open the display (%s); windows stay off screen\n", SDL_GetError());
        } else {
            PrepareNativeDisplay();
            // The display's own pointer events tell where a window was when they happened.
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
            m_wake_event = SDL_RegisterEvents(1);
            ReadDesktop();
            SDL_StartTextInput();
        }
        {
            std::lock_guard lock(m_state.mutex);
            m_ok = ok;
            m_started = true;
        }
        m_started_cv.notify_all();
        if (!ok) return;
        while (!m_stop) {
            SDL_Event e;
            if (SDL_WaitEvent(&e)) Handle(e);
            while (SDL_PollEvent(&e)) Handle(e);
            m_focus.LeftUs();
            Apply();
        }
        m_windows.DestroyAll();
        m_painter.FreeCursors();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void ReadDesktop() {
        SDL_Rect primary{0, 0, 1024, 768}, usable{};
        SDL_GetDisplayBounds(0, &primary);
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = primary;
        RECT all{primary.x, primary.y, primary.x + primary.w, primary.y + primary.h};
        for (int i = 1; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) != 0) continue;
            all = {std::min<LONG>(all.left, r.x), std::min<LONG>(all.top, r.y), std::max<LONG>(all.right, r.x + r.w),
                   std::max<LONG>(all.bottom, r.y + r.h)};
        }
        std::lock_guard lock(m_state.mutex);
        m_state.primary = {primary.x, primary.y, primary.x + primary.w, primary.y + primary.h};
        m_state.work = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
        m_state.virtual_screen = all;
    }

    void Handle(const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(e.window);
        } else if (e.type == SDL_DISPLAYEVENT) {
            ReadDesktop();
        } else {
            m_input.Handle(e);
        }
        if (e.type == m_wake_event) m_wake_pending = false;
    }

    void HandleWindowEvent(const SDL_WindowEvent& e) {
        HWND hwnd = m_windows.WindowOf(e.windowID);
        if (!hwnd) return;
        switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case SDL_WINDOWEVENT_EXPOSED: m_painter.Present(hwnd); break;
        case SDL_WINDOWEVENT_MOVED: {
            // The desktop moved the window (a caption drag): the window system follows.
            RECT r{};
            if (!m_windows.MovedTo(hwnd, e.data1, e.data2, &r)) return;
            SetWindowPos(hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        // The desktop minimised or restored the window from its icon: the window system follows.
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!IsIconic(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (IsIconic(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: m_focus.Gained(hwnd, SDL_GetWindowFromID(e.windowID)); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: m_focus.Lost(hwnd); break;
        default: break;
        }
    }

    // Carries out what the window system asked since the last round.
    void Apply() {
        HWND active = nullptr;
        bool active_changed = false, capture_changed = false, capture = false, cursor_changed = false;
        CursorPicture cursor;
        std::uint64_t flush_asked = 0;
        {
            std::lock_guard lock(m_state.mutex);
            flush_asked = m_flush_asked;
        }
        std::map<HWND, Wanted> changes = m_windows.TakeChanges();
        {
            std::lock_guard lock(m_state.mutex);
            active = m_state.active;
            active_changed = std::exchange(m_state.active_changed, false);
            capture = m_state.capture;
            capture_changed = std::exchange(m_state.capture_changed, false);
            cursor_changed = std::exchange(m_state.cursor_changed, false);
            if (cursor_changed) cursor = m_state.cursor;
        }
        // The desktop's focus moves before the window that had it goes, so that no key
        // arrives while nobody has it.
        if (active_changed) m_focus.Raise(active);
        for (auto& [hwnd, wanted] : changes) m_windows.Update(hwnd, wanted);
        if (capture_changed) SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
        if (cursor_changed) m_painter.ShowCursor(cursor);
        {
            std::lock_guard lock(m_state.mutex);
            m_flush_done = flush_asked;
        }
        m_flushed_cv.notify_all();
    }

    ScreenState m_state;
    ScreenFocus m_focus{m_state};
    ScreenPainter m_painter{m_state};
    ScreenWindows m_windows{m_state, m_focus, m_painter};
    ScreenInput m_input{m_windows};
    std::condition_variable m_started_cv;
    // Flush: asks counted by callers (under the state's mutex), answered by the SDL thread
    // after each Apply.
    std::condition_variable m_flushed_cv;
    std::uint64_t m_flush_asked = 0;
    std::uint64_t m_flush_done = 0;
    bool m_started = false;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_wake_pending{false};
    Uint32 m_wake_event = 0;
    std::thread m_thread;
};

}  // namespace

std::unique_ptr<Backend> CreateScreenBackend() {
    auto backend = std::make_unique<ScreenBackend>();
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace zn::user
