// TrackPopupMenu: a popup menu window shown without activation and the modal loop that
// runs it with the mouse and the keyboard.

#include <algorithm>

#include "platform/kernel/ApiGuard.h"
#include "platform/user/ControlPaint.h"
#include "platform/user/Menus.h"
#include "platform/user/ScriptedRun.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Row layout constants in client pixels. Every item rectangle is additionally inset by 2 from the
// client edge.
constexpr int kSeparatorHeight = 8;
constexpr int kGutter = 20;  // left of the text: the check mark's column
constexpr int kTail = 16;    // right of the text

// Per-window state of a popup. rects runs parallel to items, and selected is -1 when nothing is
// highlighted.
struct PopupState : ControlState {
    HMENU menu = nullptr;
    std::vector<MenuEntry> items;
    std::vector<RECT> rects;  // client coordinates
    int selected = -1;
};

// Open popups, newest last: what GetMenuItemRect looks at.
struct OpenPopup {
    HMENU menu;
    HWND window;
};
// A process-wide list with no lock of its own. TrackPopupMenu adds a popup before its loop runs
// and removes it when the loop ends.
std::vector<OpenPopup>& Open() {
    static std::vector<OpenPopup> open;
    return open;
}

bool Selectable(const MenuEntry& e) { return !(e.flags & MF_SEPARATOR); }
// Submenu entries and greyed entries can be highlighted but not chosen. Separators can do neither.
bool Choosable(const MenuEntry& e) { return Selectable(e) && !e.popup && !(e.flags & (MF_GRAYED | MF_DISABLED)); }

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// The text before the tab and the accelerator text after it.
std::pair<std::string, std::string> SplitTab(const std::string& text) {
    size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text, ""};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

SIZE LayoutPopupMenu(PopupState* s) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // Rows are at least 19 pixels tall. Every row shares the widest label width and the widest
    // accelerator width, with 12 pixels kept between them.
    int row = std::max<int>(19, tm.tmHeight + 6);
    int label_w = 0, accel_w = 0;
    for (const MenuEntry& e : s->items) {
        auto [label, accel] = SplitTab(e.text);
        RECT r{0, 0, 0, 0};
        DrawText(dc, label.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        label_w = std::max<int>(label_w, r.right);
        if (!accel.empty()) {
            RECT a{0, 0, 0, 0};
            DrawText(dc, accel.c_str(), -1, &a, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            accel_w = std::max<int>(accel_w, a.right + 12);
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    int width = kGutter + label_w + accel_w + kTail;
    s->rects.clear();
    // For example, a font height of 16 gives rows of 22. Item, separator, item then start at y 2,
    // 24 and 32, end at 54, and the client size is {width+4, 56}.
    int y = 2;
    for (const MenuEntry& e : s->items) {
        int h = (e.flags & MF_SEPARATOR) ? kSeparatorHeight : row;
        s->rects.push_back({2, y, 2 + width, y + h});
        y += h;
    }
    return {width + 4, y + 2};
}

void PaintPopupMenu(HWND hwnd, HDC dc) {
    auto* s = ControlOf<PopupState>(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    Fill(dc, client, COLOR_MENU);
    HGDIOBJ old_font = SelectObject(dc, MenuFont());
    for (size_t i = 0; i < s->items.size(); ++i) {
        const MenuEntry& e = s->items[i];
        RECT r = s->rects[i];
        if (e.flags & MF_SEPARATOR) {
            // The etched separator line is centred vertically in its 8-pixel row.
            RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        bool enabled = !(e.flags & (MF_GRAYED | MF_DISABLED));
        bool selected = static_cast<int>(i) == s->selected;
        if (selected) Fill(dc, r, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        auto [label, accel] = SplitTab(e.text);
        RECT text{r.left + kGutter, r.top, r.right - kTail, r.bottom};
        UINT format = DT_SINGLELINE | DT_VCENTER;
        // A greyed item under the highlight is drawn in plain grey text over the highlight colour
        // rather than through DrawLabel.
        if (selected && !enabled) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            DrawText(dc, label.c_str(), -1, &text, format);
            DrawText(dc, accel.c_str(), -1, &text, format | DT_RIGHT | DT_NOPREFIX);
        } else {
            DrawLabel(dc, label, text, format, enabled);
            DrawLabel(dc, accel, text, format | DT_RIGHT | DT_NOPREFIX, enabled);
        }
        if (e.flags & MF_CHECKED) {
            // The check mark is drawn with the current text colour, so it follows the highlight
            // and normal text colours.
            HPEN pen = CreatePen(PS_SOLID, 2, GetTextColor(dc));
            HGDIOBJ old = SelectObject(dc, pen);
            int cx = r.left + kGutter / 2, cy = (r.top + r.bottom) / 2;
            MoveToEx(dc, cx - 4, cy, nullptr);
            LineTo(dc, cx - 1, cy + 3);
            LineTo(dc, cx + 4, cy - 3);
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        if (e.popup) {
            int cx = r.right - kTail / 2, cy = (r.top + r.bottom) / 2;
            // Four vertical strokes, each shorter and one pixel further right, draw a small
            // triangle pointing right for a submenu.
            for (int k = 0; k < 4; ++k) {
                MoveToEx(dc, cx - 2 + k, cy - 3 + k, nullptr);
                LineTo(dc, cx - 2 + k, cy + 4 - k);
            }
        }
    }
    SelectObject(dc, old_font);
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    // Clicking the popup never activates it, so the owner keeps the activation while the menu is
    // open.
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
    // Erasing is skipped because PaintPopupMenu fills the whole client itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintPopupMenu);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

int ItemAtPopupMenu(HWND popup, PopupState* s, POINT screen) {
    POINT p = screen;
    ScreenToClient(popup, &p);
    for (size_t i = 0; i < s->rects.size(); ++i) {
        const RECT& r = s->rects[i];
        // Rectangles are half-open. Points in the 2-pixel margin or below the last row give -1.
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

void SelectPopupMenu(HWND popup, PopupState* s, int index) {
    if (index == s->selected) return;
    s->selected = index;
    // The popup is repainted at once, without erasing, so the highlight moves before the next
    // message is read.
    InvalidateRect(popup, nullptr, FALSE);
    UpdateWindow(popup);
}

// The next item the arrow keys stop at: neither separators nor greyed items.
int Next(PopupState* s, int from, int dir) {
    int n = static_cast<int>(s->items.size());
    for (int k = 1; k <= n; ++k) {
        // The starting point is set just outside the list so that the first step lands on an end:
        // from -1 going down, k=1 gives item 0; going up it gives n-1. From 2 of 4 going down, the
        // steps visit 3, then 0. If no item qualifies, from is returned unchanged.
        int i = ((from < 0 ? (dir > 0 ? -1 : n) : from) + dir * k % n + n * 2) % n;
        // Submenu entries are stops even when greyed.
        if (Choosable(s->items[static_cast<size_t>(i)]) || s->items[static_cast<size_t>(i)].popup) return i;
    }
    return from;
}

// The item whose "&" mark names `ch`, skipping greyed ones; -1 when none.
int MnemonicPopupMenu(PopupState* s, UINT ch) {
    if (ch >= 0x80) return -1;
    const char lower = zn::FoldAscii(static_cast<char>(ch));
    for (size_t i = 0; i < s->items.size(); ++i) {
        const std::string& t = s->items[i].text;
        // "&&" is a literal ampersand and is stepped over. Only the first single "&" of an item
        // counts, and the break stops the search of that item after it.
        for (size_t at = t.find('&'); at != std::string::npos && at + 1 < t.size(); at = t.find('&', at + 2)) {
            if (t[at + 1] == '&') continue;
            if (zn::FoldAscii(t[at + 1]) == lower && Choosable(s->items[i])) {
                return static_cast<int>(i);
            }
            break;
        }
    }
    return -1;
}

POINT Place(SIZE size, int x, int y, UINT flags) {
    int left = x, top = y;
    if (flags & TPM_RIGHTALIGN) left = x - size.cx;
    else if (flags & TPM_CENTERALIGN) left = x - size.cx / 2;
    if (flags & TPM_BOTTOMALIGN) top = y - size.cy;
    else if (flags & TPM_VCENTERALIGN) top = y - size.cy / 2;
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Kept on the screen: it opens to the other side of the point where it would not fit.
    if (left + size.cx > cx) left = x - size.cx;
    if (top + size.cy > cy) top = y - size.cy;
    left = std::clamp(left, 0, std::max(0, cx - static_cast<int>(size.cx)));
    top = std::clamp(top, 0, std::max(0, cy - static_cast<int>(size.cy)));
    return {left, top};
}

bool IsMouse(UINT m) {
    // Both the client-area and non-client mouse message ranges count.
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONDBLCLK);
}
bool IsButtonDownMsg(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
           m == WM_NCRBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK;
}
// WM_MBUTTONUP is not listed, so releasing the middle button chooses nothing.
bool IsButtonUpMsg(UINT m) {
    return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP;
}

// Runs the open popup until an item is chosen (its id) or the menu is dismissed (0).
UINT_PTR RunPopup(HWND popup, PopupState* s, HWND owner) {
    // The scripted answer runs once, the first time the queue is empty, and is expected to drive
    // the popup through the messages it causes.
    ModalAnswer script = ScriptedRun::Get().TakeModalAnswer();
    for (;;) {
        // The loop ends with 0 if the popup or owner is destroyed, or if another window takes the
        // capture.
        if (!IsWindow(popup) || !IsWindow(owner) || GetCapture() != popup) return 0;
        MSG m;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            if (script) {
                ModalAnswer run = std::move(script);
                script = nullptr;
                run(popup);
                continue;
            }
            // Without a screen nobody else can answer: the menu is dismissed.
            if (!HasDisplay()) return 0;
        }
        // WM_QUIT ends the menu and is posted again so the caller's own loop still sees it.
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return 0;
        }
        if (IsMouse(m.message)) {
            RECT wr;
            GetWindowRect(popup, &wr);
            // Inside is tested against the window rectangle, so a press on the border does not
            // dismiss. ItemAtPopupMenu still finds no item there.
            bool inside = m.pt.x >= wr.left && m.pt.x < wr.right && m.pt.y >= wr.top && m.pt.y < wr.bottom;
            int at = inside ? ItemAtPopupMenu(popup, s, m.pt) : -1;
            if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
                if (at >= 0 && Selectable(s->items[static_cast<size_t>(at)])) SelectPopupMenu(popup, s, at);
            } else if (IsButtonDownMsg(m.message)) {
                if (!inside) return 0;
            } else if (IsButtonUpMsg(m.message) && at >= 0 && Choosable(s->items[static_cast<size_t>(at)])) {
                return s->items[static_cast<size_t>(at)].id;
            }
            continue;
        }
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            switch (static_cast<int>(m.wParam)) {
            case VK_DOWN: SelectPopupMenu(popup, s, Next(s, s->selected, 1)); break;
            case VK_UP: SelectPopupMenu(popup, s, Next(s, s->selected, -1)); break;
            case VK_HOME: SelectPopupMenu(popup, s, Next(s, -1, 1)); break;
            case VK_END: SelectPopupMenu(popup, s, Next(s, -1, -1)); break;
            case VK_ESCAPE: return 0;
            case VK_MENU: return 0;
            case VK_RETURN:
                if (s->selected < 0) return 0;
                if (Choosable(s->items[static_cast<size_t>(s->selected)])) {
                    return s->items[static_cast<size_t>(s->selected)].id;
                }
                break;
            // Other keys are translated so that WM_CHAR arrives for mnemonics. Mouse and key
            // messages are consumed here and never dispatched.
            default: TranslateMessage(&m); break;
            }
            continue;
        }
        if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
            int i = MnemonicPopupMenu(s, static_cast<UINT>(m.wParam));
            if (i >= 0) return s->items[static_cast<size_t>(i)].id;
            continue;
        }
        if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) continue;
        // Everything else, such as paint and timer messages, goes to its window as usual.
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

}  // namespace

namespace zn::user {

bool OpenPopupItemRect(HMENU menu, UINT index, RECT* out) {
    // The newest popup showing this menu answers. An out-of-range index fails without looking at
    // older popups.
    for (auto it = Open().rbegin(); it != Open().rend(); ++it) {
        if (it->menu != menu) continue;
        auto* s = ControlOf<PopupState>(it->window);
        if (!s || index >= s->rects.size()) return false;
        *out = s->rects[index];
        // Two POINTs are mapped: the rectangle's corners, from popup client coordinates to the
        // screen.
        MapWindowPoints(it->window, nullptr, reinterpret_cast<POINT*>(out), 2);
        return true;
    }
    return false;
}

void RegisterMenuClasses() {
    RegisterSystemClass(WC_POPUPMENU, PopupProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user

extern "C" {

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
        // WM_INITMENUPOPUP is sent before the entries are read, so changes the owner makes there
        // appear in the menu.
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        auto items = MenuEntries(menu);
        if (!items || items->empty()) return FALSE;
        HWND popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WC_POPUPMENU, "", WS_POPUP | WS_BORDER, 0, 0, 1, 1,
                                    owner, nullptr, nullptr, nullptr);
        if (!popup) return FALSE;
        auto* s = ControlOf<PopupState>(popup);
        s->menu = menu;
        s->items = std::move(*items);
        SIZE inner = LayoutPopupMenu(s);
        RECT frame{0, 0, inner.cx, inner.cy};
        // The layout gives the client size, and the border is added to find the window size that
        // Place keeps on screen.
        AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
        SIZE size{frame.right - frame.left, frame.bottom - frame.top};
        POINT at = Place(size, x, y, flags);
        SetWindowPos(popup, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
        ShowWindow(popup, SW_SHOWNOACTIVATE);
        UpdateWindow(popup);
        Open().push_back({menu, popup});
        // The popup, its capture and its place among the open ones go however the loop ends.
        auto close_popup = [&] {
            // Erasing by window, not by menu, leaves other popups of the same menu in the list,
            // and a repeated call leaves it unchanged.
            std::erase_if(Open(), [&](const OpenPopup& o) { return o.window == popup; });
            if (GetCapture() == popup) ReleaseCapture();
            DestroyWindow(popup);
        };
        UINT_PTR chosen = 0;
        {
            // close_popup is bound to the loop's block and is also called right after it, so the
            // popup is torn down on either way out.
            const zn::OnUnwind on_unwind(close_popup);
            SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
            SetCapture(popup);
            chosen = RunPopup(popup, s, owner);
        }
        close_popup();
        if (IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
        // With TPM_RETURNCMD the chosen id is returned (0 when dismissed) and no WM_COMMAND is
        // posted.
        if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
        // The command is posted, not sent, so the owner handles it after this call has returned.
        if (chosen && !(flags & TPM_NONOTIFY)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
        return chosen != 0;
    });
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT item, RECT* rect) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        // The window argument is ignored. Only menus currently open as popups have item
        // rectangles.
        return rect && OpenPopupItemRect(menu, item, rect);
    });
}

}  // extern "C"
