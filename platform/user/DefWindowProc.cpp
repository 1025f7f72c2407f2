// The default answers to messages.

#include <cstring>

#include "platform/kernel/ApiGuard.h"
#include "platform/user/Menus.h"
#include "platform/user/Metrics.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

WindowSystem& WsDefWindowProc() { return WindowSystem::Get(); }

// Copies the window's text into buf, which holds size bytes, and returns what CopyUtf8Cut returns.
// A null buffer or a size of 0 returns 0 and leaves buf untouched. An unknown handle writes an
// empty string and returns 0.
LRESULT GetText(HWND hwnd, WPARAM size, LPSTR buf) {
    if (!buf || size == 0) return 0;
    auto& ws = WsDefWindowProc();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) {
        buf[0] = 0;
        return 0;
    }
    return static_cast<LRESULT>(zn::CopyUtf8Cut(buf, size, w->text));
}

// Stores the text, with null stored as the empty string, and returns false only for an unknown
// handle. The inner block drops the window system's mutex before RedrawWindow, so the frame
// repaint runs without it. The repaint happens only when every bit of WS_CAPTION is set.
bool SetText(HWND hwnd, LPCSTR text) {
    bool caption;
    {
        auto& ws = WsDefWindowProc();
        Lock lock(ws.Mutex());
        Window* w = ws.Find(hwnd);
        if (!w) return false;
        w->text = text ? text : "";
        caption = (w->style & WS_CAPTION) == WS_CAPTION;
    }
    if (caption) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME);
    return true;
}

// lparam holds screen coordinates. The tests run in order: outside the window rect gives
// HTNOWHERE, inside the client rect gives HTCLIENT, then the caption band with its close and
// minimize boxes, then the scroll bars. Any other point inside the window counts as HTBORDER.
LRESULT HitTestDefWindowProc(HWND hwnd, LPARAM lparam) {
    // Each half goes through short so that positions left of or above the origin stay negative.
    // For example, a low word of 0xFFF6 gives x = -10, not 65526.
    POINT pt{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    RECT wr;
    if (!GetWindowRect(hwnd, &wr)) return HTNOWHERE;
    if (pt.x < wr.left || pt.x >= wr.right || pt.y < wr.top || pt.y >= wr.bottom) return HTNOWHERE;
    POINT client = pt;
    ScreenToClient(hwnd, &client);
    RECT cr;
    GetClientRect(hwnd, &cr);
    // GetClientRect gives a rect at 0,0, so the client test only compares against right and
    // bottom.
    if (client.x >= 0 && client.y >= 0 && client.x < cr.right && client.y < cr.bottom) return HTCLIENT;
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    DWORD exstyle = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    int caption = CaptionHeight(style, exstyle);
    int frame = OuterFrame(style, exstyle);
    // The caption band starts below the outer frame. With wr.top 100, frame 4 and caption 20, rows
    // 104 to 123 are caption.
    if (caption && pt.y >= wr.top + frame && pt.y < wr.top + frame + caption) {
        // The close box is a caption-high strip at the right edge inside the frame, and it is
        // tested before the minimize box. With wr.right 500, frame 4 and caption 20, any x of 476
        // or more is HTCLOSE.
        if ((style & WS_SYSMENU) && pt.x >= wr.right - frame - caption) return HTCLOSE;
        RECT box{};
        // The minimize box is compared in window-relative coordinates, so the point is first
        // shifted by the window's top-left corner.
        const POINT in_window{pt.x - wr.left, pt.y - wr.top};
        if (CaptionButtonRect(style, exstyle, wr.right - wr.left, CaptionButton::Minimize, &box) &&
            in_window.x >= box.left && in_window.x < box.right && in_window.y >= box.top && in_window.y < box.bottom) {
            return HTMINBUTTON;
        }
        return HTCAPTION;
    }
    // The scroll bars lie outside the client rect, to its right or below it. In the corner where
    // both apply, the vertical bar wins because it is tested first.
    if ((style & WS_VSCROLL) && client.x >= cr.right) return HTVSCROLL;
    if ((style & WS_HSCROLL) && client.y >= cr.bottom) return HTHSCROLL;
    return HTBORDER;
}

}  // namespace

extern "C" {

// Any message not listed returns 0. The whole switch runs inside GuardApi, which is given 0 as its
// first argument.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return zn::kernel::GuardApi<LRESULT>(0, [&]() -> LRESULT {
        switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
            // A name whose bits above the low 16 are all zero is a MAKEINTRESOURCE-style ordinal,
            // not a string, so it is not copied. Returning TRUE lets creation go on.
            if (cs && cs->lpszName && (reinterpret_cast<ULONG_PTR>(cs->lpszName) >> 16) != 0) {
                auto& ws = WsDefWindowProc();
                Lock lock(ws.Mutex());
                if (Window* w = ws.Find(hwnd)) w->text = cs->lpszName;
            }
            return TRUE;
        }
        // Shrinks the proposed window rect in lparam by the frame insets of the current styles,
        // which turns it into the client rect. The clamps keep a window smaller than its frame at
        // zero width or height instead of inverted.
        case WM_NCCALCSIZE: {
            auto* r = reinterpret_cast<RECT*>(lparam);
            if (r) {
                RECT in = FrameInsets(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)),
                                      static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)));
                r->left += in.left;
                r->top += in.top;
                r->right -= in.right;
                r->bottom -= in.bottom;
                if (r->right < r->left) r->right = r->left;
                if (r->bottom < r->top) r->bottom = r->top;
            }
            return 0;
        }
        case WM_NCHITTEST: return HitTestDefWindowProc(hwnd, lparam);
        // wparam is the hit-test code. Scroll bars are tracked at once, and the caption starts a
        // move. Close and minimize are posted as WM_SYSCOMMAND, so they run after this handler
        // returns.
        case WM_NCLBUTTONDOWN: {
            POINT screen{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
            if (wparam == HTVSCROLL) TrackWindowScrollBar(hwnd, SB_VERT, screen);
            if (wparam == HTHSCROLL) TrackWindowScrollBar(hwnd, SB_HORZ, screen);
            if (wparam == HTCLOSE) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam);
            if (wparam == HTMINBUTTON) PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lparam);
            if (wparam == HTCAPTION) MoveWithPointer(hwnd, screen);
            return 0;
        }
        case WM_SETTEXT: return SetText(hwnd, reinterpret_cast<LPCSTR>(lparam)) ? TRUE : FALSE;
        case WM_GETTEXT: return GetText(hwnd, wparam, reinterpret_cast<LPSTR>(lparam));
        case WM_GETTEXTLENGTH: {
            auto& ws = WsDefWindowProc();
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            // The length is the stored string's size in bytes, without the terminator; an unknown
            // handle gives 0.
            return w ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        // A plain window is destroyed on close; dialogs turn WM_CLOSE into an IDCANCEL command in
        // DefaultDialogAnswer instead.
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // Nothing is drawn; only the BeginPaint/EndPaint pair runs for the client area.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_NCPAINT: DrawDefaultFrame(hwnd); return 0;
        // Fills the client rect with the class background brush and returns 1, meaning the
        // background is erased. With no class brush it returns 0.
        case WM_ERASEBKGND: {
            auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCL_HBRBACKGROUND));
            if (!brush) return 0;
            // Windows' convention: a colour index + 1 stands for that system colour's brush.
            auto value = reinterpret_cast<uintptr_t>(brush);
            // For example, a class registered with COLOR_WINDOW + 1, which is 6, gets
            // GetSysColorBrush(5).
            if (value > 0 && value <= 32) brush = GetSysColorBrush(static_cast<int>(value - 1));
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wparam), &r, brush);
            return 1;
        }
        // Turns a position change into WM_SIZE and WM_MOVE, each skipped when the matching SWP_NO
        // flag is set. Size is always reported as SIZE_RESTORED. MAKELPARAM keeps only 16 bits of
        // each value.
        case WM_WINDOWPOSCHANGED: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
            if (!pos) return 0;
            if (!(pos->flags & SWP_NOSIZE)) {
                RECT r;
                GetClientRect(hwnd, &r);
                SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(r.right), static_cast<WORD>(r.bottom)));
            }
            if (!(pos->flags & SWP_NOMOVE)) {
                POINT p{0, 0};
                ClientToScreen(hwnd, &p);
                // The move position is the client origin, in the parent's client coordinates for a
                // child and in screen coordinates when the parent is the desktop.
                if (HWND parent = GetAncestor(hwnd, GA_PARENT); parent && parent != GetDesktopWindow()) {
                    ScreenToClient(parent, &p);
                }
                SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
            }
            return 0;
        }
        case WM_ACTIVATE:
            // On activation, focus moves to hwnd unless it already rests somewhere inside hwnd's
            // own top-level tree.
            if (LOWORD(wparam) != WA_INACTIVE) {
                HWND focus = GetFocus();
                if (!focus || GetAncestor(focus, GA_ROOT) != hwnd) SetFocus(hwnd);
            }
            return 0;
        case WM_NCACTIVATE:
            // Repaints the non-client frame and returns TRUE.
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME);
            return TRUE;
        case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
        case WM_SETCURSOR: {
            HWND parent = GetParent(hwnd);
            DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
            // A child first offers the message to its parent; a nonzero reply from the parent ends
            // it. Otherwise the class cursor is set only over the client area, and FALSE means no
            // cursor was chosen here.
            if (parent && (style & WS_CHILD) && SendMessage(parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
            if (LOWORD(lparam) == HTCLIENT) {
                auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCL_HCURSOR));
                if (cursor) {
                    SetCursor(cursor);
                    return TRUE;
                }
            }
            return FALSE;
        }
        case WM_SYSCOMMAND:
            // The low four bits of wparam are masked off before the command is compared. SC_CLOSE
            // goes through WM_CLOSE unless SystemCloseDisabled reports it off, and context help
            // arms a mode in the window system under its mutex.
            switch (wparam & 0xFFF0) {
            case SC_CLOSE:
                if (!SystemCloseDisabled(hwnd)) SendMessage(hwnd, WM_CLOSE, 0, 0);
                return 0;
            case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
            case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
            case SC_CONTEXTHELP: {
                auto& ws = WsDefWindowProc();
                Lock lock(ws.Mutex());
                ws.ArmContextHelp();
                return 0;
            }
            default: return 0;
            }
        case WM_KEYF1: {
            // Builds a HELPINFO for this window, with its control id and the current cursor
            // position, and sends WM_HELP, which a child then passes to its parent in the case
            // below.
            HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(hwnd), hwnd, 0, {}};
            GetCursorPos(&info.MousePos);
            SendMessage(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            return 0;
        }
        case WM_SYSKEYDOWN:
            // A negative GetKeyState means Alt is held. The close is posted to the top-level
            // window, so Alt+F4 in a focused child closes its frame.
            if (wparam == VK_F4 && (GetKeyState(VK_MENU) < 0)) {
                HWND top = GetAncestor(hwnd, GA_ROOT);
                PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_HELP:
        case WM_CONTEXTMENU:
        case WM_MOUSEWHEEL: {
            // Children pass these on to their parent.
            DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
            HWND parent = GetParent(hwnd);
            // A top-level window, or a child without a parent, returns 0 and the message stops
            // here.
            if ((style & WS_CHILD) && parent) return SendMessage(parent, msg, wparam, lparam);
            return 0;
        }
        case WM_CANCELMODE:
            // Capture is released only when this window holds it.
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_SETICON: {
            auto& ws = WsDefWindowProc();
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            if (!w) return 0;
            // A nonzero wparam selects the big icon slot and 0 the small one. The previous handle
            // is returned, and nothing is freed.
            HICON& slot = wparam ? w->icon_big : w->icon_small;
            HICON old = slot;
            slot = reinterpret_cast<HICON>(lparam);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON: {
            auto& ws = WsDefWindowProc();
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            if (!w) return 0;
            return reinterpret_cast<LRESULT>(wparam ? w->icon_big : w->icon_small);
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            auto dc = reinterpret_cast<HDC>(wparam);
            // Edit and list box controls get window colours; the others get button face. The
            // returned brush paints the control's background.
            bool white = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(white ? COLOR_WINDOW : COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(white ? COLOR_WINDOW : COLOR_BTNFACE));
        }
        default: return 0;
        }
    });
}

}  // extern "C"
