/*
 * Help bubbles are borderless-looking popups that paint a prepared picture beside an anchor point
 * and close themselves. Show creates the object, which the window then owns: WindowProc binds it
 * to the window at WM_NCCREATE and deletes it at WM_NCDESTROY. A thread-local WH_GETMESSAGE hook,
 * shared by all open bubbles through one locked list, posts the close message on key presses and
 * mouse buttons. A 100 ms timer also posts it when the owner loses activation or, for bubbles
 * above their anchor, when the cursor moves off the anchor or the registry time-out runs out.
 * Every close path goes through posted kFxHelpCloseMessage, then Close.
 */
#include "common/help/CFxHelpBubble.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "common/help/FxHelpText.h"
#include "fxcore/FxSettings.h"
#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"
#include "platform/user/User.h"

namespace {

constexpr int kMargin = 3;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTickMs = 100;
constexpr int kAnchorSlack = 3;
constexpr DWORD kSlideMs = 200;
// WM_MOUSEACTIVATE: a click does not activate the bubble.
constexpr LRESULT kNoActivate = 3;

// The open bubbles of this library and the hook that closes them on their thread's next
// key press or mouse button.
struct OpenBubbles {
    // Guards windows and hook, which the hook procedure, Track, Forget and OpenCount all touch.
    std::mutex lock;
    std::vector<HWND> windows;
    HHOOK hook = nullptr;
};
OpenBubbles& Open() {
    static OpenBubbles open;
    return open;
}

bool IsUserInput(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

LRESULT InputHook(int code, WPARAM wparam, LPARAM lparam) {
    HHOOK hook = nullptr;
    // Copied under the lock so the windows can be posted to and the next hook called without
    // holding it.
    std::vector<HWND> windows;
    {
        std::lock_guard guard(Open().lock);
        hook = Open().hook;
        windows = Open().windows;
    }
    const auto* message = reinterpret_cast<const MSG*>(lparam);
    if (code >= 0 && message && IsUserInput(message->message)) {
        for (HWND window : windows) {
            // An above-bubble handles the clicks on itself.
            if (message->hwnd != window)
                PostMessage(window, kFxHelpCloseMessage, 0, 0);
        }
    }
    return CallNextHookEx(hook, code, wparam, lparam);
}

// The hook is installed only for the thread that creates the first bubble, so it sees only that
// thread's messages; it stays until Forget empties the list.
void Track(HWND window) {
    std::lock_guard guard(Open().lock);
    Open().windows.push_back(window);
    if (!Open().hook)
        Open().hook = SetWindowsHookEx(WH_GETMESSAGE, InputHook, nullptr, GetCurrentThreadId());
}

// The hook is swapped out under the lock but removed outside it; the next Track installs a fresh
// one.
void Forget(HWND window) {
    HHOOK hook = nullptr;
    {
        std::lock_guard guard(Open().lock);
        auto& windows = Open().windows;
        windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
        if (windows.empty())
            std::swap(hook, Open().hook);
    }
    if (hook)
        UnhookWindowsHookEx(hook);
}

// Whether the window a bubble belongs to is still the active one and takes input: a bubble
// never stays over a modal window that its owner opened, nor over another program.
bool OwnerActive(HWND bubble) {
    HWND owner = GetWindow(bubble, GW_OWNER);
    if (!owner)
        return true;
    HWND root = GetAncestor(owner, GA_ROOT);
    return GetActiveWindow() == root && IsWindowEnabled(root);
}

// The registry value is in milliseconds, e.g. 3000 gives 30 ticks of 100 ms; a missing value, 0 or
// anything under 100 gives 0, which means no limit.
int TimeoutTicks() {
    const DWORD ms = zn::registry::ReadDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\GUI",
                                             "BubbleHelpTimeOut", 0);
    return static_cast<int>(ms / kTickMs);
}

}  // namespace

// For example, with anchor (1900,100), size 200x50 and a 1920x1080 screen, x becomes 1700; below,
// y stays 100; above, y is 50, and it would fall back to 100 only if it went under the top.
POINT FxPlaceHelpBubble(POINT anchor, SIZE size, const RECT& screen, bool above) {
    POINT at{anchor.x, anchor.y};
    if (at.x + size.cx > screen.right)
        at.x -= size.cx;
    if (above) {
        at.y = anchor.y - size.cy;
        if (at.y < screen.top)
            at.y = anchor.y;
    } else if (at.y + size.cy > screen.bottom) {
        at.y = anchor.y - size.cy;
    }
    return at;
}

// m_ticks is read once here, so a registry change affects only later bubbles.
CFxHelpBubble::CFxHelpBubble(POINT anchor, bool above, HBITMAP picture, SIZE size)
    : m_anchor(anchor), m_above(above), m_ticks(TimeoutTicks()), m_picture(picture), m_size(size) {}

CFxHelpBubble::~CFxHelpBubble() {
    if (m_picture)
        DeleteObject(m_picture);
    if (m_background)
        DeleteObject(m_background);
}

bool CFxHelpBubble::RegisterClass(HINSTANCE module) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.style = kFxHelpClassStyle;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kFxHelpWindowClass;
    return RegisterClassEx(&wc) != 0;
}

void CFxHelpBubble::UnregisterClass(HINSTANCE module) { ::UnregisterClass(kFxHelpWindowClass, module); }

int CFxHelpBubble::OpenCount() {
    std::lock_guard guard(Open().lock);
    return static_cast<int>(Open().windows.size());
}

// picture_size 200x100 gives a 206x106 window: kMargin on every side. The position is clamped to
// the primary screen only.
bool CFxHelpBubble::Show(HWND owner, POINT anchor, bool above, HBITMAP picture, SIZE picture_size) {
    auto* bubble = new CFxHelpBubble(anchor, above, picture, picture_size);
    bubble->m_background = CreateSolidBrush(zn::common::HelpBackgroundColor());
    const SIZE size{picture_size.cx + 2 * kMargin, picture_size.cy + 2 * kMargin};
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const POINT at = FxPlaceHelpBubble(anchor, size, screen, above);
    // A tool window: the desktop never hands it the keyboard focus.
    HINSTANCE module = zn::kernel::ModuleOf(reinterpret_cast<const void*>(&CFxHelpBubble::WindowProc));
    HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kFxHelpWindowClass, "", WS_POPUP | WS_BORDER, at.x,
                                 at.y, size.cx, size.cy, owner, nullptr, module, bubble);
    if (!window) {
        // The destructor frees both the picture and the brush, so a failed Show leaves nothing
        // behind.
        delete bubble;
        return false;
    }
    Track(window);
    if (above)
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Slid open without taking the activation.
    AnimateWindow(window, kSlideMs, AW_SLIDE | AW_HOR_POSITIVE | AW_VER_POSITIVE);
    SetTimer(window, kTimerId, kTickMs, nullptr);
    return true;
}

void CFxHelpBubble::Close() {
    // Several close messages can be queued at once (hook, timer, focus); m_closing makes only the
    // first destroy the window.
    if (m_closing || !m_window)
        return;
    m_closing = true;
    DestroyWindow(m_window);
}

LRESULT CFxHelpBubble::Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, m_background);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, m_picture);
        BitBlt(dc, kMargin, kMargin, m_size.cx, m_size.cy, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        EndPaint(hwnd, &paint);
        return 0;
    }
    // WM_PAINT fills the whole client area itself, so the erase is reported as done.
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return kNoActivate;
    case WM_KEYDOWN:
    case WM_KILLFOCUS:
        PostMessage(hwnd, kFxHelpCloseMessage, 0, 0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE)
            PostMessage(hwnd, kFxHelpCloseMessage, 0, 0);
        return 0;
    // The hook skips messages aimed at the bubble itself, so this is the only close-on-click path;
    // a bubble below its anchor stays open when clicked.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (m_above)
            PostMessage(hwnd, kFxHelpCloseMessage, 0, 0);
        return 0;
    case WM_TIMER: {
        // Checked first and for both kinds of bubble.
        if (!OwnerActive(hwnd)) {
            PostMessage(hwnd, kFxHelpCloseMessage, 0, 0);
            return 0;
        }
        if (!m_above)
            return 0;
        POINT cursor{};
        GetCursorPos(&cursor);
        // The cursor may stray kAnchorSlack pixels on either axis, e.g. anchor (100,100) tolerates
        // (103,97) but not (104,100).
        const bool moved = std::abs(cursor.x - m_anchor.x) > kAnchorSlack || std::abs(cursor.y - m_anchor.y) > kAnchorSlack;
        if (moved || (m_ticks > 0 && --m_ticks == 0))
            PostMessage(hwnd, kFxHelpCloseMessage, 0, 0);
        return 0;
    }
    case kFxHelpCloseMessage:
        Close();
        return 0;
    default:
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

LRESULT CFxHelpBubble::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages that arrive before WM_NCCREATE find no user data and fall through to DefWindowProc.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lparam);
        auto* bubble = static_cast<CFxHelpBubble*>(create->lpCreateParams);
        bubble->m_window = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bubble));
    }
    auto* bubble = reinterpret_cast<CFxHelpBubble*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!bubble)
        return DefWindowProc(hwnd, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        // The pointer is cleared before delete so any later message takes the DefWindowProc path
        // instead of reaching a freed object.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        KillTimer(hwnd, kTimerId);
        Forget(hwnd);
        delete bubble;
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    return bubble->Handle(hwnd, message, wparam, lparam);
}
