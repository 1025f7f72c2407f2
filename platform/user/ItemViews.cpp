// Notifications, drag detection and label editing shared by the tree and list views.

#include "platform/user/ItemViews.h"

#include <cstdlib>
#include <utility>

#include "platform/user/WindowSystem.h"

namespace zn::user {
namespace {

WNDPROC g_edit_proc = nullptr;  // the "Edit" class procedure the label editor wraps

// Forwards everything to the Edit procedure except the keys that end the edit, which reach the
// owner as kLabelEditDone instead of the edit.
LRESULT LabelEditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    HWND owner = GetParent(hwnd);
    switch (msg) {
    // Asking for all keys keeps a dialog from taking Enter or Escape for its default or cancel
    // button.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProc(g_edit_proc, hwnd, msg, wparam, lparam);
    case WM_KEYDOWN:
        if (wparam == VK_RETURN || wparam == VK_ESCAPE) {
            // Posted, so the owner handles the end only after this key message has returned.
            PostMessage(owner, kLabelEditDone, wparam == VK_ESCAPE ? 1 : 0, reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters that TranslateMessage makes from those two keys are dropped so the edit
        // never sees them.
        if (wparam == '\r' || wparam == 0x1B) return 0;
        break;
    case WM_KILLFOCUS: {
        // The edit handles the focus loss first, then the commit is sent with wParam 0.
        LRESULT r = CallWindowProc(g_edit_proc, hwnd, msg, wparam, lparam);
        SendMessage(owner, kLabelEditDone, 0, reinterpret_cast<LPARAM>(hwnd));
        return r;
    }
    default: break;
    }
    return CallWindowProc(g_edit_proc, hwnd, msg, wparam, lparam);
}

}  // namespace

LRESULT SendNotify(HWND control, UINT code, NMHDR* record) {
    record->hwndFrom = control;
    record->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    record->code = code;
    HWND parent = GetParent(control);
    return parent ? SendMessage(parent, WM_NOTIFY, record->idFrom, reinterpret_cast<LPARAM>(record)) : 0;
}

void SetVerticalBar(HWND hwnd, int count, int page, int pos) {
    // The range runs from 0 to count-1 with page as the page size, so with count 10 and page 4 the
    // position runs from 0 to 6.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, count - 1, static_cast<UINT>(page), pos, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void RightClicked(HWND hwnd, POINT client) {
    // A nonzero reply means the parent took the click; the control may also have been destroyed
    // while the parent handled it.
    if (NotifyParentNm(hwnd, NM_RCLICK) || !IsWindow(hwnd)) return;
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
}

COLORREF ClearView(HWND hwnd, HDC dc, COLORREF back, NMCUSTOMDRAW* record, bool* per_item) {
    RECT client;
    GetClientRect(hwnd, &client);
    if (back == CLR_NONE) back = GetSysColor(COLOR_WINDOW);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    record->dwDrawStage = CDDS_PREPAINT;
    record->hdc = dc;
    record->rc = client;
    *per_item = (SendNotify(hwnd, NM_CUSTOMDRAW, &record->hdr) & CDRF_NOTIFYITEMDRAW) != 0;
    return back;
}

bool DetectDrag(HWND hwnd, POINT client, int button_vk) {
    int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    UINT up = button_vk == VK_RBUTTON ? WM_RBUTTONUP : WM_LBUTTONUP;
    SetCapture(hwnd);
    for (;;) {
        if (GetCapture() != hwnd) return false;
        MSG m;
        // Without a screen nothing arrives that a test did not queue: an empty queue ends
        // the press as a click instead of waiting forever.
        if (!HasDisplay() && !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) break;
        // WM_QUIT is posted again so the outer loop still ends, and the press counts as a click.
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE && m.hwnd == hwnd) {
            // Going through short makes points left of or above the client area come out negative.
            int x = static_cast<short>(LOWORD(m.lParam)), y = static_cast<short>(HIWORD(m.lParam));
            if (std::abs(x - client.x) > cx || std::abs(y - client.y) > cy) {
                ReleaseCapture();
                return true;
            }
            // Moves still inside the box are swallowed, not dispatched.
            continue;
        }
        if (m.message == up) break;
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // The capture may already have passed to another window, which keeps it.
    if (GetCapture() == hwnd) ReleaseCapture();
    return false;
}

HWND LabelEditor::Open(HWND owner, RECT rect, const std::string& text, HFONT font) {
    m_edit = CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect.left,
                            rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
    if (!m_edit) return nullptr;
    // Each Open stores the class procedure in the one g_edit_proc that LabelEditProc forwards to.
    g_edit_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelEditProc)));
    if (font) SendMessage(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessage(m_edit, EM_SETSEL, 0, -1);
    SetFocus(m_edit);
    return m_edit;
}

std::string LabelEditor::Close() {
    // Cleared first: moving the focus below makes the edit send kLabelEditDone, and if the owner
    // calls Close again it gets an empty string instead of destroying the edit twice.
    HWND edit = std::exchange(m_edit, nullptr);
    if (!edit) return {};
    // One more for the terminator GetWindowText writes, then cut to the count it copied.
    std::string text(static_cast<size_t>(GetWindowTextLength(edit)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(edit, text.data(), static_cast<int>(text.size()))));
    HWND owner = GetParent(edit);
    if (GetFocus() == edit) SetFocus(owner);
    DestroyWindow(edit);
    return text;
}

}  // namespace zn::user
