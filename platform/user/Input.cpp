// Device input: posting into the queues, and the step that gives each input message its
// window when the owning thread takes it. Also dropped files.

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/user/DeviceInput.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Shorthand for the shared window system used throughout this file.
WindowSystem& WsInput() { return WindowSystem::Get(); }

// The object an HDROP points to: made on the heap by FilesDropped, carried by WM_DROPFILES and
// deleted by DragFinish. The point is in the target's client coordinates, and in_client says
// whether it lies inside the client area.
struct DropData {
    std::vector<std::string> paths;
    POINT point{};
    bool in_client = true;
};

// A window with no known thread (0) is treated as the caller's own.
DWORD ThreadOf(HWND hwnd) {
    DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
    return thread ? thread : CurrentThread();
}

// Keyboard input goes to the thread of the focus window, else of the active window, else to the
// caller's thread.
DWORD KeyboardThread() {
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    return target ? ThreadOf(target) : CurrentThread();
}

// Outside every window the pointer's input goes to the active window's thread: it may be
// about to capture the pointer for a drag that left the window before the press was taken.
DWORD MouseThread(POINT pt) {
    // The capture holder comes first, then the window under the point.
    HWND target = GetCapture();
    if (!target) target = WindowFromPoint(pt);
    return target ? ThreadOf(target) : KeyboardThread();
}

// Updates the async key state under the lock, then posts without a window; ResolveInput chooses
// the window when the message is taken. With message 0 the kind is chosen here: Alt held without
// Control, or the Alt key itself, gives the SYS variants.
void PostKey(UINT message, int vk, bool up) {
    auto& ws = WsInput();
    bool was_down;
    bool alt, control;
    DWORD now;
    POINT cursor;
    {
        Lock lock(ws.Mutex());
        BYTE& k = ws.AsyncKey(vk);
        was_down = (k & 0x80) != 0;
        if (up) {
            k &= static_cast<BYTE>(~0x80);
        } else {
            k |= 0x80;
        }
        alt = (ws.AsyncKey(VK_MENU) & 0x80) != 0;
        control = (ws.AsyncKey(VK_CONTROL) & 0x80) != 0;
        now = ws.Now();
        cursor = ws.Cursor();
    }
    if (message == 0) {
        bool sys = (alt && !control) || vk == VK_MENU || (vk == VK_MENU && up);
        message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    }
    // Repeat count 1 in the low word, bit 29 for Alt held, bit 30 when the key was already down,
    // bit 31 on release; a repeated A press with Alt held gives 1 | 1<<29 | 1<<30.
    LPARAM lp = 1 | (alt ? (1 << 29) : 0) | (was_down ? (1 << 30) : 0) | (up ? static_cast<LPARAM>(1u << 31) : 0);
    PostInput(KeyboardThread(), MSG{nullptr, message, static_cast<WPARAM>(vk), lp, now, cursor});
}

// Moves the cursor and sets or clears the async bit of the left or right button, then posts with
// no wParam or lParam; ResolveInput fills them in when the message is taken.
void PostMouse(UINT message, POINT pt) {
    auto& ws = WsInput();
    DWORD now;
    {
        Lock lock(ws.Mutex());
        ws.MoveCursor(pt);
        now = ws.Now();
        if (message == WM_LBUTTONDOWN) ws.AsyncKey(VK_LBUTTON) |= 0x80;
        if (message == WM_LBUTTONUP) ws.AsyncKey(VK_LBUTTON) &= 0x7F;
        if (message == WM_RBUTTONDOWN) ws.AsyncKey(VK_RBUTTON) |= 0x80;
        if (message == WM_RBUTTONUP) ws.AsyncKey(VK_RBUTTON) &= 0x7F;
    }
    PostInput(MouseThread(pt), MSG{nullptr, message, 0, 0, now, pt});
}

// GetKeyState is negative when the key is down, which sets the matching MK_ flag.
WPARAM MouseKeys() {
    WPARAM k = 0;
    if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
    return k;
}

// The enabled, visible top-level window that `owner` owns, through windows it owns in turn.
HWND EnabledOwnedWindow(HWND owner) {
    // Searches depth-first along owners: if a main window is disabled by dialog A, and A by dialog
    // B that it owns, the result is B. The list is copied so the lock is not held during the Get
    // calls.
    std::vector<HWND> tops;
    {
        Lock lock(WsInput().Mutex());
        tops = WsInput().TopLevels();
    }
    for (HWND t : tops) {
        if (GetWindow(t, GW_OWNER) != owner || !IsWindowVisible(t)) continue;
        if (IsWindowEnabled(t)) return t;
        if (HWND deeper = EnabledOwnedWindow(t)) return deeper;
    }
    return nullptr;
}

// The wheel turns what lies under the pointer, whether it has the focus or not; over no
// window of ours, or while a window holds the pointer, it goes to the focus. Over a window
// that a modal loop disabled it turns nothing.
// False when the wheel turns nothing; *target stays null when the focus takes it.
bool WheelTarget(POINT pt, HWND* target) {
    *target = nullptr;
    // While a window holds the pointer, the wheel goes to the focus.
    if (GetCapture()) return true;
    HWND under = WindowFromPoint(pt);
    if (!under) return true;
    HWND top = GetAncestor(under, GA_ROOT);
    // Over a disabled top-level window the wheel does nothing.
    if (top && !IsWindowEnabled(top)) return false;
    *target = under;
    return true;
}

// Only the down messages count here; double-click detection relies on each DBLCLK lying two past
// its DOWN message.
bool IsButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

}  // namespace

namespace zn::user {

// Runs when the owning thread takes an input message; it sets hwnd, wParam and lParam, or returns
// false to drop the message. Keyboard and wheel input go to the focus or active window, and a
// message taken on a thread that does not own that window is posted on to the owner and dropped
// here. Pointer input goes to the capture holder or to the window under the point, which is
// hit-tested.
bool ResolveInput(MSG& m) {
    auto& ws = WsInput();
    // This range covers the key and character messages.
    bool keyboard = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
    if (keyboard || m.message == WM_MOUSEWHEEL) {
        HWND target = nullptr;
        if (m.message == WM_MOUSEWHEEL && !WheelTarget(m.pt, &target)) return false;
        if (!target) target = GetFocus();
        if (!target) target = GetActiveWindow();
        if (!target) return false;
        m.hwnd = target;
        DWORD owner = ThreadOf(target);
        if (owner != CurrentThread()) {
            PostInput(owner, m);
            return false;
        }
        if (m.message == WM_MOUSEWHEEL) {
            // Posted with the distance alone; the keys are those of the moment it is taken.
            m.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(m.wParam));
            // The wheel's lParam keeps screen coordinates rather than client coordinates.
            m.lParam = MAKELPARAM(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y));
        }
        return true;
    }
    POINT pt = m.pt;
    HWND target = GetCapture();
    LRESULT hit = HTCLIENT;
    if (!target) {
        target = WindowFromPoint(pt);
        if (!target) return false;
        // WM_NCHITTEST is sent only without capture; captured input is treated as a client hit.
        hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    HWND top = GetAncestor(target, GA_ROOT);
    // Input aimed at a disabled top-level window is dropped.
    if (top && !IsWindowEnabled(top)) {
        if (IsButtonDown(m.message)) {
            MessageBeep(0);
            // A window disabled by a modal loop brings the modal window forward.
            if (HWND modal = EnabledOwnedWindow(top)) SetActiveWindow(modal);
        }
        return false;
    }
    if (IsButtonDown(m.message)) {
        bool help;
        {
            Lock lock(ws.Mutex());
            // When TakeContextHelp reports a pending request, the press is turned into WM_HELP for
            // the window under it and the click itself is not delivered.
            help = ws.TakeContextHelp();
        }
        if (help) {
            HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(target), target, 0, pt};
            SendMessage(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            return false;
        }
    }
    if (!GetCapture()) {
        // WM_SETCURSOR lets the window choose the cursor for this hit; it is skipped while the
        // pointer is captured.
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m.message)));
    }
    m.hwnd = target;
    if (hit != HTCLIENT) {
        // The nonclient messages follow the same order as the client ones, so the offset from
        // WM_MOUSEMOVE maps WM_LBUTTONDOWN to WM_NCLBUTTONDOWN; the point stays in screen
        // coordinates.
        m.message = m.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        return true;
    }
    POINT client = pt;
    ScreenToClient(target, &client);
    if (IsButtonDown(m.message)) {
        bool dbl = false;
        {
            Lock lock(ws.Mutex());
            Window* w = ws.Find(target);
            bool wants = w && (w->cls->style & CS_DBLCLKS);
            const ClickRecord& last = ws.LastClick();
            // A double click needs a class with CS_DBLCLKS, the same window and button, and a
            // press within the time and distance limits: a press at 1000 followed by one at 1300
            // with a limit of 500 qualifies. DWORD subtraction keeps the gap right across a wrap
            // of the time.
            if (wants && last.hwnd == target && last.msg == m.message && m.time - last.time <= GetDoubleClickTime() &&
                std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK)) {
                dbl = true;
                // The record is cleared so a third quick press starts a new pair instead of giving
                // another double click.
                ws.SetLastClick({});
            } else {
                ws.SetLastClick({target, m.message, m.time, pt});
            }
        }
        if (dbl) m.message += 2;  // ...BUTTONDOWN -> ...BUTTONDBLCLK
    }
    m.wParam = MouseKeys();
    m.lParam = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
    return true;
}

// Passes message 0 so PostKey picks the key or system-key message.
void KeyInput(int vk, bool down) { PostKey(0, vk, !down); }

// Decodes the UTF-8 by its lead byte and posts one WM_CHAR per code point: "é" as C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9. A sequence cut short at the end uses only the bytes that are there.
void TextInput(const std::string& utf8) {
    auto& ws = WsInput();
    size_t i = 0;
    while (i < utf8.size()) {
        auto c = static_cast<unsigned char>(utf8[i]);
        UINT cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        DWORD now;
        POINT cursor;
        {
            Lock lock(ws.Mutex());
            now = ws.Now();
            cursor = ws.Cursor();
        }
        PostInput(KeyboardThread(), MSG{nullptr, WM_CHAR, cp, 1, now, cursor});
    }
}

void PointerMoved(POINT screen) { PostMouse(WM_MOUSEMOVE, screen); }

void PointerButton(int button_vk, bool down, POINT screen) {
    // Any button other than VK_RBUTTON is taken as the left one.
    const bool right = button_vk == VK_RBUTTON;
    PostMouse(down ? (right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN) : (right ? WM_RBUTTONUP : WM_LBUTTONUP), screen);
}

void WheelTurned(int delta, POINT screen) {
    auto& ws = WsInput();
    DWORD now;
    {
        Lock lock(ws.Mutex());
        now = ws.Now();
    }
    // The delta is stored as a 16-bit word, so -120 becomes 0xFF88; the key flags and the lParam
    // are filled in by ResolveInput when the message is taken.
    PostInput(MouseThread(screen), MSG{nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(delta)), 0, now, screen});
}

void DialogFocusInput(HWND dialog, HWND control) {
    auto& ws = WsInput();
    DWORD now;
    POINT cursor;
    {
        Lock lock(ws.Mutex());
        now = ws.Now();
        cursor = ws.Cursor();
    }
    // lParam TRUE makes WM_NEXTDLGCTL take wParam as the control's handle; the message is
    // addressed to the dialog on its own thread.
    PostInput(ThreadOf(dialog), MSG{dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE, now, cursor});
}

// Climbs from the window under the point through its parents until one has WS_EX_ACCEPTFILES;
// reaching a top-level window without it gives false. The drop point is converted to that window's
// client coordinates.
bool FilesDropped(const std::vector<std::string>& paths, POINT screen) {
    HWND target = WindowFromPoint(screen);
    while (target && !(GetWindowLongPtr(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
        if (!(GetWindowLongPtr(target, GWL_STYLE) & WS_CHILD)) return false;
        target = GetParent(target);
    }
    if (!target) return false;
    auto drop = std::make_unique<DropData>(DropData{paths, screen, true});
    ScreenToClient(target, &drop->point);
    RECT r;
    GetClientRect(target, &r);
    drop->in_client = drop->point.x >= 0 && drop->point.y >= 0 && drop->point.x < r.right && drop->point.y < r.bottom;
    // If the post fails, unique_ptr frees the data; once posted, ownership passes with the
    // message.
    if (!PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop.get()), 0)) return false;
    drop.release();  // DragFinish frees it
    return true;
}

}  // namespace zn::user

extern "C" {

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    LONG_PTR ex = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
    SetWindowLongPtr(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

// Index 0xFFFFFFFF returns the number of paths, a null buffer returns the path length without the
// NUL, and an index past the end or a zero size gives 0; otherwise the result is what CopyUtf8Cut
// returns.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buf, UINT size) {
    auto* d = reinterpret_cast<DropData*>(drop);
    if (!d) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->paths.size());
    if (index >= d->paths.size()) return 0;
    const std::string& p = d->paths[index];
    if (!buf) return static_cast<UINT>(p.size());
    if (size == 0) return 0;
    return static_cast<UINT>(zn::CopyUtf8Cut(buf, size, p));
}

// The point is filled in either way; the return value says whether the drop fell inside the client
// area.
BOOL DragQueryPoint(HDROP drop, POINT* pt) {
    auto* d = reinterpret_cast<DropData*>(drop);
    if (!d || !pt) return FALSE;
    *pt = d->point;
    return d->in_client;
}

// Frees the data behind the handle, which must not be used afterwards; deleting a null pointer
// does nothing.
void DragFinish(HDROP drop) { delete reinterpret_cast<DropData*>(drop); }

}  // extern "C"
