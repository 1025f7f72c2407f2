// The on-screen back end: every visible top-level window is one borderless SDL window that
// shows the window's surface as platform/gdi drew it, and SDL's events become the window
// system's device input.
//
// Threads: SDL is called from one thread of its own, which this back end starts. Windows of
// any thread tell it what to show (a copy of their pixels, their place and title) and wake
// it; it posts device input into the queue of the thread that owns the target window, which
// wakes that thread. Nobody polls: the SDL thread sleeps in SDL_WaitEvent, the others on
// their queues.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/Backend.h"
#include "platform/user/Metrics.h"
#include "platform/user/TestHooks.h"
#include "platform/user/User.h"
#include "platform/user/UserTest.h"
#include "platform/user/WindowSystem.h"

namespace zn::user {

// In NativeWindow.cpp: the display's own id of a window, and giving it the keyboard.
std::uint64_t NativeWindowId(SDL_Window* window);
void FocusNativeWindow(SDL_Window* window);
void PrepareNativeDisplay();

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // BGRA words, top-down
};

// What the window system wants shown for one top-level window.
struct Wanted {
    bool visible = false;
    bool destroyed = false;
    RECT rect{};
    std::string title;
    bool takes_focus = true;  // drop-down lists, menus and bubbles never do
    HWND owner = nullptr;
    RECT drag{};  // the caption without its buttons, in window coordinates
    std::shared_ptr<const Picture> picture;
    bool changed = true;
    bool new_picture = false;
};

// What the SDL thread made of it.
struct Shown {
    SDL_Window* window = nullptr;
    std::uint64_t native = 0;
    bool mapped = false;
    bool presented = false;
    RECT rect{};
    std::string title;
    std::shared_ptr<const Picture> picture;
};

struct CursorPicture {
    HCURSOR handle = nullptr;
    SDL_SystemCursor system = SDL_SYSTEM_CURSOR_ARROW;
    bool is_system = true;
    bool hidden = false;
    Picture picture;
    int hot_x = 0;
    int hot_y = 0;
};

int VirtualKey(const SDL_Keysym& key) {
    SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9) {
        return 0x61 + (key.scancode - SDL_SCANCODE_KP_1);
    }
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: return VK_MENU;  // the right one is AltGr on many layouts: a text key
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    default: return 0;
    }
}

SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* pt, void* data);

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
        std::unique_lock lock(m_mutex);
        m_started_cv.wait(lock, [this] { return m_started; });
        if (m_ok) return true;
        lock.unlock();
        m_thread.join();
        return false;
    }

    const char* Name() const override { return "screen"; }
    bool HasDisplay() const override { return true; }
    SIZE ScreenSize() const override {
        std::lock_guard lock(m_mutex);
        return {m_primary.right - m_primary.left, m_primary.bottom - m_primary.top};
    }
    RECT VirtualScreen() const override {
        std::lock_guard lock(m_mutex);
        return m_virtual;
    }
    RECT WorkArea() const override {
        std::lock_guard lock(m_mutex);
        return m_work;
    }

    void TopLevelChanged(HWND top, bool visible, const RECT& rect) override {
        char title[512] = {};
        GetWindowText(top, title, sizeof title);
        auto style = static_cast<DWORD>(GetWindowLongPtr(top, GWL_STYLE));
        auto exstyle = static_cast<DWORD>(GetWindowLongPtr(top, GWL_EXSTYLE));
        HWND owner = GetWindow(top, GW_OWNER);
        RECT drag{};
        if (int caption = CaptionHeight(style, exstyle)) {
            int frame = OuterFrame(style, exstyle);
            // The caption's buttons (close, help) stay ours.
            int buttons = (style & WS_SYSMENU) ? 2 * caption + 4 : 0;
            drag = {frame, frame, rect.right - rect.left - frame - buttons, frame + caption};
        }
        {
            std::lock_guard lock(m_mutex);
            Wanted& w = m_wanted[top];
            w.visible = visible;
            w.rect = rect;
            w.title = title;
            w.owner = owner;
            w.takes_focus = !((exstyle & WS_EX_TOOLWINDOW) && (style & WS_CAPTION) != WS_CAPTION);
            w.drag = drag;
            w.changed = true;
        }
        Wake();
    }

    void TopLevelDestroyed(HWND top) override {
        {
            std::lock_guard lock(m_mutex);
            auto it = m_wanted.find(top);
            if (it == m_wanted.end()) return;
            it->second.destroyed = true;
            it->second.changed = true;
        }
        Wake();
    }

    void SurfaceChanged(HWND top, const RECT&) override {
        auto picture = std::make_shared<Picture>();
        {
            auto& ws = WindowSystem::Get();
            Lock lock(ws.Mutex());
            Window* w = ws.Find(top);
            if (!w || !w->surface) return;
            DIBSECTION ds{};
            if (!GetObject(w->surface, sizeof ds, &ds) || !ds.dsBm.bmBits) return;
            picture->width = w->surface_size.cx;
            picture->height = w->surface_size.cy;
            const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
            picture->pixels.assign(bits, bits + static_cast<size_t>(picture->width) * picture->height);
        }
        {
            std::lock_guard lock(m_mutex);
            Wanted& w = m_wanted[top];
            w.picture = std::move(picture);
            w.new_picture = true;
            w.changed = true;
        }
        Wake();
    }

    void Activated(HWND top) override {
        {
            std::lock_guard lock(m_mutex);
            m_active = top;
            m_active_changed = true;
        }
        Wake();
    }

    void CaptureChanged(HWND capture) override {
        {
            std::lock_guard lock(m_mutex);
            m_capture = capture != nullptr;
            m_capture_changed = true;
        }
        Wake();
    }

    void CursorChanged(HCURSOR cursor) override {
        {
            std::lock_guard lock(m_mutex);
            if (m_cursor.handle == cursor && !m_cursor_changed && (cursor || m_cursor.hidden)) return;
        }
        CursorPicture next = Describe(cursor);
        {
            std::lock_guard lock(m_mutex);
            m_cursor = std::move(next);
            m_cursor_changed = true;
        }
        Wake();
    }

    bool DeliversText() const override { return true; }

    std::uint64_t NativeWindow(HWND top) const override {
        std::lock_guard lock(m_mutex);
        auto it = m_shown.find(top);
        return it != m_shown.end() && it->second.presented ? it->second.native : 0;
    }

    void PollInput() override {}

    void Flush() override {
        if (std::this_thread::get_id() == m_thread.get_id()) return;
        std::unique_lock lock(m_mutex);
        const std::uint64_t asked = ++m_flush_asked;
        lock.unlock();
        m_wake_pending = false;  // a wake already queued may have been taken before this ask
        Wake();
        lock.lock();
        m_flushed_cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return m_flush_done >= asked; });
    }

    // The caption part of a window that the desktop drags (SDL thread).
    bool InDragArea(SDL_Window* window, SDL_Point pt) const {
        std::lock_guard lock(m_mutex);
        for (auto& [hwnd, shown] : m_shown) {
            if (shown.window != window) continue;
            auto it = m_wanted.find(hwnd);
            if (it == m_wanted.end()) return false;
            const RECT& d = it->second.drag;
            return pt.x >= d.left && pt.x < d.right && pt.y >= d.top && pt.y < d.bottom;
        }
        return false;
    }

private:
    void Wake() {
        if (m_wake_pending.exchange(true)) return;
        SDL_Event e{};
        e.type = m_wake_event;
        SDL_PushEvent(&e);
    }

    static CursorPicture Describe(HCURSOR cursor) {
        CursorPicture c;
        c.handle = cursor;
        if (!cursor) {
            c.hidden = true;
            return c;
        }
        static const struct {
            LPCSTR id;
            SDL_SystemCursor sdl;
        } kSystem[] = {
            {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},     {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
            {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},       {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
            {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE}, {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW},
            {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},   {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},
            {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL}, {IDC_NO, SDL_SYSTEM_CURSOR_NO},
            {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},       {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
            {IDC_UPARROW, SDL_SYSTEM_CURSOR_ARROW},
        };
        for (auto& s : kSystem) {
            if (LoadCursor(nullptr, s.id) == cursor) {
                c.system = s.sdl;
                return c;
            }
        }
        // A cursor of a module: its own picture and hot spot.
        ICONINFO info{};
        if (!GetIconInfo(cursor, &info)) return c;
        BITMAP bm{};
        HBITMAP shape = info.hbmColor ? info.hbmColor : info.hbmMask;
        if (GetObject(shape, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
            int width = bm.bmWidth;
            int height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bi.bmiHeader.biWidth = width;
            bi.bmiHeader.biHeight = -height;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            std::vector<uint32_t> colour(static_cast<size_t>(width) * height, 0);
            std::vector<uint32_t> mask(static_cast<size_t>(width) * height, 0);
            HDC dc = GetDC(nullptr);
            bool ok = GetDIBits(dc, info.hbmMask, 0, height, mask.data(), &bi, DIB_RGB_COLORS) > 0;
            if (info.hbmColor) {
                ok = ok && GetDIBits(dc, info.hbmColor, 0, height, colour.data(), &bi, DIB_RGB_COLORS) > 0;
            } else {
                // A monochrome cursor: the lower half of the mask is its picture.
                BITMAPINFO whole = bi;
                whole.bmiHeader.biHeight = -2 * height;
                std::vector<uint32_t> both(static_cast<size_t>(width) * height * 2, 0);
                ok = ok && GetDIBits(dc, info.hbmMask, 0, 2 * height, both.data(), &whole, DIB_RGB_COLORS) > 0;
                std::copy(both.begin() + static_cast<ptrdiff_t>(colour.size()), both.end(), colour.begin());
            }
            ReleaseDC(nullptr, dc);
            if (ok) {
                c.is_system = false;
                c.picture.width = width;
                c.picture.height = height;
                c.picture.pixels.resize(colour.size());
                for (size_t i = 0; i < colour.size(); ++i) {
                    bool transparent = (mask[i] & 0xFFFFFF) != 0;
                    c.picture.pixels[i] = transparent ? 0 : (colour[i] | 0xFF000000u);
                }
                c.hot_x = static_cast<int>(info.xHotspot);
                c.hot_y = static_cast<int>(info.yHotspot);
            }
        }
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        return c;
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
            m_wake_event = SDL_RegisterEvents(1);
            ReadDesktop();
            SDL_StartTextInput();
        }
        {
            std::lock_guard lock(m_mutex);
            m_ok = ok;
            m_started = true;
        }
        m_started_cv.notify_all();
        if (!ok) return;
        while (!m_stop) {
            SDL_Event e;
            if (SDL_WaitEvent(&e)) Handle(e);
            while (SDL_PollEvent(&e)) Handle(e);
            FocusLeftUs();
            Apply();
        }
        for (auto& [hwnd, shown] : m_shown) {
            if (shown.window) SDL_DestroyWindow(shown.window);
        }
        for (auto& [key, cursor] : m_sdl_cursors) SDL_FreeCursor(cursor);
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
        std::lock_guard lock(m_mutex);
        m_primary = {primary.x, primary.y, primary.x + primary.w, primary.y + primary.h};
        m_work = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
        m_virtual = all;
    }

    HWND WindowOf(Uint32 id, RECT* rect = nullptr) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (!window) return nullptr;
        std::lock_guard lock(m_mutex);
        for (auto& [hwnd, shown] : m_shown) {
            if (shown.window != window) continue;
            if (rect) *rect = shown.rect;
            return hwnd;
        }
        return nullptr;
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
        case SDL_MOUSEMOTION: InjectMouseMove(ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int vk = e.button.button == SDL_BUTTON_LEFT ? VK_LBUTTON : e.button.button == SDL_BUTTON_RIGHT ? VK_RBUTTON : 0;
            if (!vk) break;
            POINT pt = ScreenPoint(e.button.windowID, e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                InjectMouseDown(vk, pt);
            } else {
                InjectMouseUp(vk, pt);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches) InjectMouseWheel(notches * 120, WindowSystemCursor());
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VirtualKey(e.key.keysym);
            if (!vk) break;
            if (e.type == SDL_KEYDOWN) {
                InjectKeyDown(vk);
            } else {
                InjectKeyUp(vk);
            }
            break;
        }
        case SDL_TEXTINPUT:
            // Alt and Ctrl combinations are commands (mnemonics, accelerators), not text.
            if (GetAsyncKeyState(VK_MENU) < 0 || GetAsyncKeyState(VK_CONTROL) < 0) break;
            InjectText(e.text.text);
            break;
        case SDL_DROPBEGIN: m_drop.clear(); break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                // Local absolute paths only: SDL gives file URIs of this machine as paths.
                if (e.drop.file[0] == '/') m_drop.emplace_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        case SDL_DROPTEXT:
            if (e.drop.file) SDL_free(e.drop.file);
            break;
        case SDL_DROPCOMPLETE:
            if (!m_drop.empty()) {
                int x = 0, y = 0;
                SDL_GetGlobalMouseState(&x, &y);
                InjectDropFiles(m_drop, POINT{x, y});
            }
            m_drop.clear();
            break;
        case SDL_DISPLAYEVENT: ReadDesktop(); break;
        default: break;
        }
        if (e.type == m_wake_event) m_wake_pending = false;
    }

    // A pointer position given relative to one of our windows, on the screen. Events that
    // SDL gives no window (the pointer left every window of ours without a capture) take
    // the pointer's position on the desktop.
    POINT ScreenPoint(Uint32 window_id, int x, int y) {
        RECT r{};
        if (WindowOf(window_id, &r)) return POINT{r.left + x, r.top + y};
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        return POINT{gx, gy};
    }

    static POINT WindowSystemCursor() {
        POINT pt{};
        GetCursorPos(&pt);
        return pt;
    }

    void HandleWindowEvent(const SDL_WindowEvent& e) {
        HWND hwnd = WindowOf(e.windowID);
        if (!hwnd) return;
        switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case SDL_WINDOWEVENT_EXPOSED: Present(hwnd); break;
        case SDL_WINDOWEVENT_MOVED: {
            // The desktop moved the window (a caption drag): the window system follows.
            RECT r{};
            {
                std::lock_guard lock(m_mutex);
                Shown& s = m_shown[hwnd];
                int w = s.rect.right - s.rect.left, h = s.rect.bottom - s.rect.top;
                if (s.rect.left == e.data1 && s.rect.top == e.data2) return;
                s.rect = {e.data1, e.data2, e.data1 + w, e.data2 + h};
                m_wanted[hwnd].rect = s.rect;
                r = s.rect;
            }
            SetWindowPos(hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED: Focused(hwnd, SDL_GetWindowFromID(e.windowID)); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: m_focus_lost = hwnd; break;
        default: break;
        }
    }

    // The desktop gave a window of ours the focus. Focus that we asked for arrives in the
    // order we asked; any other focus is the desktop's choice (a click on a window frame,
    // a task switcher), and the window system's activation follows it: WM_ACTIVATE, and
    // the focus back on the control that had it.
    void Focused(HWND hwnd, SDL_Window* window) {
        // A request the desktop never answered (the window was not viewable yet, or the
        // report was folded into a later one) must not swallow a focus change made much later.
        auto now = std::chrono::steady_clock::now();
        std::erase_if(m_focus_requests, [&](const FocusRequest& r) { return now - r.at > kFocusReportWithin; });
        auto ours = std::find_if(m_focus_requests.begin(), m_focus_requests.end(),
                                 [&](const FocusRequest& r) { return r.window == window; });
        if (ours != m_focus_requests.end()) {
            m_focus_requests.erase(m_focus_requests.begin(), ours + 1);
            return;
        }
        bool takes_focus;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_wanted.find(hwnd);
            takes_focus = it != m_wanted.end() && it->second.takes_focus && !it->second.destroyed;
        }
        if (!takes_focus || GetActiveWindow() == hwnd) return;
        if (IsWindowEnabled(hwnd)) {
            SetActiveWindow(hwnd);
        } else {
            // Disabled by a modal loop: the modal window comes forward instead.
            Raise(GetActiveWindow());
        }
    }

    // The desktop took the focus away from all our windows (not to another of ours) while a
    // window of ours held the pointer: it loses its capture (WM_CAPTURECHANGED), as when
    // another program is activated.
    void FocusLeftUs() {
        HWND lost = std::exchange(m_focus_lost, nullptr);
        if (!lost || SDL_GetKeyboardFocus()) return;
        HWND capture = GetCapture();
        if (capture && GetAncestor(capture, GA_ROOT) == lost && GetActiveWindow() == lost) ReleaseCapture();
    }

    // A report of focus for `window` is coming from something we do (only a change of
    // focus is reported).
    void ExpectFocus(SDL_Window* window) {
        if (SDL_GetKeyboardFocus() == window) return;
        std::erase_if(m_focus_requests, [&](const FocusRequest& r) { return r.window == window; });
        m_focus_requests.push_back({window, std::chrono::steady_clock::now()});
        if (m_focus_requests.size() > 16) m_focus_requests.pop_front();
    }

    // Gives the desktop's focus to one of our windows.
    void GiveFocus(SDL_Window* window) {
        ExpectFocus(window);
        FocusNativeWindow(window);
    }

    void Apply() {
        std::map<HWND, Wanted> changes;
        HWND active = nullptr;
        bool active_changed = false, capture_changed = false, capture = false, cursor_changed = false;
        CursorPicture cursor;
        std::uint64_t flush_asked = 0;
        {
            std::lock_guard lock(m_mutex);
            flush_asked = m_flush_asked;
            for (auto it = m_wanted.begin(); it != m_wanted.end();) {
                if (it->second.changed) {
                    changes[it->first] = it->second;
                    it->second.changed = false;
                    it->second.new_picture = false;
                }
                it = it->second.destroyed ? m_wanted.erase(it) : std::next(it);
            }
            active = m_active;
            active_changed = std::exchange(m_active_changed, false);
            capture = m_capture;
            capture_changed = std::exchange(m_capture_changed, false);
            cursor_changed = std::exchange(m_cursor_changed, false);
            if (cursor_changed) cursor = m_cursor;
        }
        // The desktop's focus moves before the window that had it goes, so that no key
        // arrives while nobody has it.
        if (active_changed) Raise(active);
        for (auto& [hwnd, wanted] : changes) Update(hwnd, wanted);
        if (capture_changed) SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
        if (cursor_changed) ShowCursor(cursor);
        {
            std::lock_guard lock(m_mutex);
            m_flush_done = flush_asked;
        }
        m_flushed_cv.notify_all();
    }

    void Update(HWND hwnd, const Wanted& wanted) {
        Shown* shown;
        {
            std::lock_guard lock(m_mutex);
            shown = &m_shown[hwnd];
        }
        if (wanted.destroyed) {
            if (shown->window) SDL_DestroyWindow(shown->window);
            std::lock_guard lock(m_mutex);
            m_shown.erase(hwnd);
            return;
        }
        int width = wanted.rect.right - wanted.rect.left, height = wanted.rect.bottom - wanted.rect.top;
        if (!shown->window) {
            if (!wanted.visible || width <= 0 || height <= 0) return;
            Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
            if (!wanted.takes_focus) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
            SDL_Window* window = SDL_CreateWindow(wanted.title.c_str(), wanted.rect.left, wanted.rect.top, width,
                                                  height, flags);
            if (!window) {
                std::fprintf(stderr, "zantrop: cannot show a window (%s)\n", SDL_GetError());
                return;
            }
            SDL_SetWindowHitTest(window, HitTest, this);
            std::lock_guard lock(m_mutex);
            shown->window = window;
            shown->rect = wanted.rect;
            shown->title = wanted.title;
        }
        SDL_Window* window = shown->window;
        bool moved, sized;
        {
            std::lock_guard lock(m_mutex);
            moved = shown->rect.left != wanted.rect.left || shown->rect.top != wanted.rect.top;
            sized = (shown->rect.right - shown->rect.left) != width || (shown->rect.bottom - shown->rect.top) != height;
            shown->rect = wanted.rect;
            if (wanted.picture) shown->picture = wanted.picture;
        }
        if (sized && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
        if (moved) SDL_SetWindowPosition(window, wanted.rect.left, wanted.rect.top);
        if (shown->title != wanted.title) {
            SDL_SetWindowTitle(window, wanted.title.c_str());
            shown->title = wanted.title;
        }
        if (wanted.visible && !shown->mapped) {
            HWND active;
            SDL_Window* focused = nullptr;
            {
                std::lock_guard lock(m_mutex);
                active = m_active;
                auto it = m_shown.find(active);
                if (it != m_shown.end() && it->second.mapped) focused = it->second.window;
            }
            // Without a window manager SDL gives every window it shows the focus: that
            // report is expected like our own requests. A drop-down list, menu or bubble
            // hands the focus straight back.
            ExpectFocus(window);
            SDL_ShowWindow(window);
            shown->mapped = true;
            if (!wanted.takes_focus && focused) GiveFocus(focused);
            // A window activated before it was shown takes the desktop's focus now.
            if (hwnd == active) Raise(hwnd);
            RaiseOwned(hwnd);
        } else if (!wanted.visible && shown->mapped) {
            SDL_HideWindow(window);
            std::lock_guard lock(m_mutex);
            shown->mapped = false;
            shown->presented = false;
        }
        if (shown->mapped && (wanted.new_picture || sized || !shown->presented)) Present(hwnd);
    }

    void Present(HWND hwnd) {
        SDL_Window* window;
        std::shared_ptr<const Picture> picture;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_shown.find(hwnd);
            if (it == m_shown.end() || !it->second.window || !it->second.mapped) return;
            window = it->second.window;
            picture = it->second.picture;
        }
        if (!picture) return;
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (!target) return;
        int width = std::min(picture->width, target->w), height = std::min(picture->height, target->h);
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(picture->pixels.data()), picture->width, picture->height, 32, picture->width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!source) return;
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect area{0, 0, width, height};
        SDL_BlitSurface(source, &area, target, &area);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window);
        std::uint64_t native = NativeWindowId(window);
        std::lock_guard lock(m_mutex);
        Shown& shown = m_shown[hwnd];
        shown.native = native;
        shown.presented = true;
    }

    // The active window goes to the top with the desktop's focus, the windows it owns above it.
    void Raise(HWND active) {
        SDL_Window* window = nullptr;
        bool takes_focus = true;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_shown.find(active);
            if (it != m_shown.end() && it->second.mapped) window = it->second.window;
            auto w = m_wanted.find(active);
            if (w != m_wanted.end()) takes_focus = w->second.takes_focus;
        }
        if (!window) return;
        SDL_RaiseWindow(window);
        if (takes_focus) GiveFocus(window);
        RaiseOwned(active);
    }

    void RaiseOwned(HWND owner) {
        std::vector<SDL_Window*> owned;
        std::vector<HWND> next;
        {
            std::lock_guard lock(m_mutex);
            for (auto& [hwnd, wanted] : m_wanted) {
                if (wanted.owner != owner || hwnd == owner) continue;
                auto it = m_shown.find(hwnd);
                if (it == m_shown.end() || !it->second.mapped) continue;
                owned.push_back(it->second.window);
                next.push_back(hwnd);
            }
        }
        for (SDL_Window* w : owned) SDL_RaiseWindow(w);
        for (HWND h : next) RaiseOwned(h);
    }

    void ShowCursor(const CursorPicture& c) {
        if (c.hidden) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_ShowCursor(SDL_ENABLE);
        auto key = c.is_system ? static_cast<uintptr_t>(c.system) : reinterpret_cast<uintptr_t>(c.handle) | 0x1000000;
        auto it = m_sdl_cursors.find(key);
        if (it == m_sdl_cursors.end()) {
            SDL_Cursor* made = nullptr;
            if (c.is_system) {
                made = SDL_CreateSystemCursor(c.system);
            } else {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(c.picture.pixels.data()),
                                                                   c.picture.width, c.picture.height, 32,
                                                                   c.picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
                if (s) {
                    made = SDL_CreateColorCursor(s, c.hot_x, c.hot_y);
                    SDL_FreeSurface(s);
                }
            }
            if (!made) return;
            it = m_sdl_cursors.emplace(key, made).first;
        }
        SDL_SetCursor(it->second);
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_started_cv;
    // Flush: asks counted by callers, answered by the SDL thread after each Apply.
    std::condition_variable m_flushed_cv;
    std::uint64_t m_flush_asked = 0;
    std::uint64_t m_flush_done = 0;
    bool m_started = false;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_wake_pending{false};
    Uint32 m_wake_event = 0;
    std::thread m_thread;
    RECT m_primary{0, 0, 1024, 768};
    RECT m_virtual{0, 0, 1024, 768};
    RECT m_work{0, 0, 1024, 768};
    std::map<HWND, Wanted> m_wanted;
    std::map<HWND, Shown> m_shown;
    HWND m_active = nullptr;
    bool m_active_changed = false;
    bool m_capture = false;
    bool m_capture_changed = false;
    CursorPicture m_cursor;
    bool m_cursor_changed = false;
    // SDL thread only.
    std::map<uintptr_t, SDL_Cursor*> m_sdl_cursors;
    struct FocusRequest {
        SDL_Window* window;
        std::chrono::steady_clock::time_point at;
    };
    static constexpr auto kFocusReportWithin = std::chrono::seconds(2);
    std::deque<FocusRequest> m_focus_requests;  // asked for, not yet reported by the desktop
    HWND m_focus_lost = nullptr;                // lost the desktop's focus in this round of events
    std::vector<std::string> m_drop;
};

SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* pt, void* data) {
    auto* backend = static_cast<ScreenBackend*>(data);
    return backend->InDragArea(window, *pt) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

}  // namespace

std::unique_ptr<Backend> CreateScreenBackend() {
    auto backend = std::make_unique<ScreenBackend>();
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace zn::user
