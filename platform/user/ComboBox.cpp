// The combo box as a drop-down list (CBS_DROPDOWNLIST; CBS_DROPDOWN and CBS_SIMPLE show
// the selection the same way): items with data, a list that drops below the box, and the
// CBN_* notifications in Windows' order (SELENDOK or SELENDCANCEL, CLOSEUP, SELCHANGE).

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/ItemList.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// RegisterComboBoxClasses registers this class with DropProc, and Drop creates the popup list from
// it.
constexpr const char* kListClass = "ComboLBox";
// This is the most rows the dropped list shows. It sizes the list and bounds KeepHoverVisible, and
// Page Up or Page Down move by one less than it.
constexpr int kVisibleItems = 8;

// Reached through ControlOf. sel -1 means no selection; hover and top matter only while list is
// non-null, since Drop resets both.
struct ComboState : ControlState {
    ItemList items;
    int sel = -1;
    int hover = -1;  // highlighted item of the dropped list
    int top = 0;     // first item shown in the dropped list
    // Zero means not measured yet. WM_SETFONT resets it to zero, and CB_SETITEMHEIGHT stores at
    // least 1.
    int item_height = 0;
    bool focused = false;
    int drop_height = 0;  // the height a template gives covers the dropped list too
    HWND list = nullptr;  // the dropped list window while dropped
    HFONT font = nullptr;
};

// Drop sets combo right after creating the list; until then, PaintList draws nothing.
struct DropState : ControlState {
    HWND combo = nullptr;
};

DWORD StyleComboBox(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// The first call after creation or a font change measures with ListItemHeight; later calls return
// the cached value.
int ItemHeightComboBox(HWND hwnd, ComboState* s) {
    if (s->item_height <= 0) s->item_height = ListItemHeight(hwnd, s->font);
    return s->item_height;
}

// A parent's answer to an earlier notification may destroy the box, so each send checks first and
// callers check IsWindow again afterwards.
void NotifyComboBox(HWND hwnd, WORD code) {
    if (IsWindow(hwnd)) NotifyParent(hwnd, code);
}

// With top 0 and hover 10, top becomes 10 - 8 + 1 = 3, showing rows 3 to 10. Hover 1 with top 3
// pulls top back to 1, and hover -1 changes nothing.
void KeepHoverVisible(ComboState* s) {
    if (s->hover < 0) return;
    if (s->hover < s->top) s->top = s->hover;
    if (s->hover >= s->top + kVisibleItems) s->top = s->hover - kVisibleItems + 1;
}

// Does nothing while already dropped. CBN_DROPDOWN goes out before the list is measured, so items
// the parent adds at that point are shown; if the parent destroys the box, nothing opens.
void Drop(HWND hwnd, ComboState* s) {
    if (s->list) return;
    NotifyComboBox(hwnd, CBN_DROPDOWN);
    if (!IsWindow(hwnd)) return;
    RECT r;
    GetWindowRect(hwnd, &r);
    // The height is one to eight rows plus 2 pixels. 20 items at 17 pixels give 138, and an empty
    // box gets one blank row of 19.
    int rows = std::clamp(s->items.Count(), 1, kVisibleItems);
    int h = rows * ItemHeightComboBox(hwnd, s) + 2;
    HWND owner = GetAncestor(hwnd, GA_ROOT);
    // The highlight starts on the selection and is scrolled into view, so selection 12 gives top
    // 5.
    s->hover = s->sel;
    s->top = 0;
    KeepHoverVisible(s);
    // The list opens right under the box, at its width. SW_SHOWNA shows it without activation, so
    // the box keeps focus and receives the keys.
    HWND list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kListClass, "", WS_POPUP | WS_BORDER, r.left,
                               r.bottom, r.right - r.left, h, owner, nullptr, nullptr, nullptr);
    if (!list) return;
    if (auto* d = ControlOf<DropState>(list)) d->combo = hwnd;
    s->list = list;
    ShowWindow(list, SW_SHOWNA);
    // While capture is held, every mouse message comes to the box. The box hit-tests the list by
    // screen position and rolls it up on a press outside it.
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void CloseList(HWND hwnd, ComboState* s) {
    // list is cleared before capture is released and the window destroyed. A WM_CAPTURECHANGED
    // sent meanwhile then finds no list and does not re-enter RollUp.
    HWND list = s->list;
    s->list = nullptr;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (list) DestroyWindow(list);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Ends a drop (or a closed-list change): SELENDOK/SELENDCANCEL, CLOSEUP when it was
// dropped, then SELCHANGE when the selection moved.
void RollUp(HWND hwnd, ComboState* s, bool ok, int new_sel) {
    // Read before CloseList clears list. A cancel, -1 or the same index counts as no change.
    // Otherwise sel is set before CBN_SELENDOK, so a CB_GETCURSEL in that handler already sees the
    // new index.
    bool dropped = s->list != nullptr;
    bool changed = ok && new_sel >= 0 && new_sel != s->sel;
    if (changed) s->sel = new_sel;
    NotifyComboBox(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!IsWindow(hwnd)) return;
    if (dropped) {
        CloseList(hwnd, s);
        NotifyComboBox(hwnd, CBN_CLOSEUP);
    }
    if (changed) NotifyComboBox(hwnd, CBN_SELCHANGE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Returns -2 when closed or outside the list's window, -1 inside but below the last item, and
// otherwise the row. For example, client y 40 with rows of 17 and top 3 gives 3 + 2 = 5.
int ListItemAtScreen(HWND hwnd, ComboState* s, POINT screen) {
    if (!s->list) return -2;
    RECT lr;
    GetWindowRect(s->list, &lr);
    if (screen.x < lr.left || screen.x >= lr.right || screen.y < lr.top || screen.y >= lr.bottom) return -2;
    POINT p = screen;
    ScreenToClient(s->list, &p);
    int i = s->top + p.y / ItemHeightComboBox(hwnd, s);
    return s->items.Valid(i) ? i : -1;
}

void PaintBox(HWND hwnd, HDC dc) {
    auto* s = ControlOf<ComboState>(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    HGDIOBJ old_font = UseControlFont(hwnd, dc, s->font);
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // The arrow button on the right is as wide as a vertical scroll bar, and it draws sunken while
    // the list is dropped.
    int button = GetSystemMetrics(SM_CXVSCROLL);
    RECT field{edge.left, edge.top, edge.right - button, edge.bottom};
    Fill(dc, field, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    RECT arrow{field.right, edge.top, edge.right, edge.bottom};
    Fill(dc, arrow, COLOR_BTNFACE);
    RECT ae = arrow;
    DrawEdge(dc, &ae, s->list ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    // Each row is one pixel lower and two pixels shorter, going from 7 pixels down to 1 since
    // LineTo skips its end point. The result is a triangle pointing down.
    for (int i = 0; i < 4; ++i) {
        MoveToEx(dc, cx - 3 + i, cy - 1 + i, nullptr);
        LineTo(dc, cx + 4 - i, cy - 1 + i);
    }
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    if (s->items.Valid(s->sel)) {
        RECT text{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
        // The low two bits hold the combo type as one value, 1 to 3. Only a focused, closed
        // drop-down list highlights the selection with a focus rectangle.
        bool highlight = s->focused && !s->list && (StyleComboBox(hwnd) & 3) == CBS_DROPDOWNLIST;
        if (highlight) Fill(dc, text, COLOR_HIGHLIGHT);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT tr{text.left + 2, text.top, text.right, text.bottom};
        DrawText(dc, s->items.At(s->sel).text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (highlight) DrawFocusRect(dc, &text);
    }
    RestoreFont(dc, old_font);
}

void PaintList(HWND list, HDC dc) {
    auto* d = ControlOf<DropState>(list);
    if (!d->combo) return;
    auto* s = ControlOf<ComboState>(d->combo);
    RECT r;
    GetClientRect(list, &r);
    Fill(dc, r, COLOR_WINDOW);
    HGDIOBJ old_font = UseControlFont(d->combo, dc, s->font);
    int h = ItemHeightComboBox(d->combo, s);
    SetBkMode(dc, TRANSPARENT);
    // Rows start at top and stop after the last item, or once a row would begin below the client
    // area.
    for (int i = s->top; i < s->items.Count() && (i - s->top) * h < r.bottom; ++i) {
        RECT ir{0, (i - s->top) * h, r.right, (i - s->top + 1) * h};
        bool hot = i == s->hover;
        if (hot) Fill(dc, ir, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT tr{ir.left + 2, ir.top, ir.right, ir.bottom};
        DrawText(dc, s->items.At(i).text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RestoreFont(dc, old_font);
}

LRESULT DropProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    // A click never activates the list, so the box keeps focus. WM_ERASEBKGND is skipped because
    // PaintList fills the whole client area.
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintList);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

void MoveSelection(HWND hwnd, ComboState* s, int to) {
    if (s->items.Count() == 0) return;
    // With 5 items, a target of 7 becomes 4 and -3 becomes 0; an empty box has already returned
    // above.
    to = std::clamp(to, 0, s->items.Count() - 1);
    if (s->list) {
        // While dropped, keys move the highlight; the choice is made by Enter or a click.
        s->hover = to;
        KeepHoverVisible(s);
        InvalidateRect(s->list, nullptr, TRUE);
        return;
    }
    // Moving to the same item sends nothing. A closed box commits at once through RollUp, sending
    // CBN_SELENDOK and CBN_SELCHANGE but no CBN_CLOSEUP.
    if (to == s->sel) return;
    RollUp(hwnd, s, true, to);
}

// The closed height is one row plus 6 pixels, 23 for rows of 17. Creation, every resize and
// WM_SETFONT force it.
int ClosedHeight(HWND hwnd, ComboState* s) { return ItemHeightComboBox(hwnd, s) + 6; }

// The pointer and the keyboard: the list dropped, tracked and rolled up, the selection moved by keys.
LRESULT InputMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<ComboState>(hwnd);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The short casts keep negative client coordinates, which arrive under capture when the
        // pointer is left of or above the box.
        POINT screen{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(hwnd, &screen);
        if (s->list) {
            int i = ListItemAtScreen(hwnd, s, screen);
            // A press on the list itself changes nothing; the item is taken when the button comes
            // up.
            if (i == -2) RollUp(hwnd, s, false, -1);  // outside the list, the box included
            return 0;
        }
        if (GetFocus() != hwnd) SetFocus(hwnd);
        Drop(hwnd, s);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!s->list) return 0;
        POINT screen{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(hwnd, &screen);
        int i = ListItemAtScreen(hwnd, s, screen);
        // Only a point over an item moves the highlight; elsewhere, the last highlighted item
        // stays.
        if (i >= 0 && i != s->hover) {
            s->hover = i;
            InvalidateRect(s->list, nullptr, TRUE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (!s->list) return 0;
        POINT screen{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(hwnd, &screen);
        int i = ListItemAtScreen(hwnd, s, screen);
        // A release off the items leaves the list open, as at the end of the click that dropped
        // it.
        if (i >= 0) RollUp(hwnd, s, true, i);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lparam is the window gaining capture; losing capture to any other window cancels the
        // drop.
        if (s->list && reinterpret_cast<HWND>(lparam) != hwnd) RollUp(hwnd, s, false, -1);
        return 0;
    case WM_KEYDOWN: {
        bool alt = GetKeyState(VK_MENU) < 0;
        // Keys act on the highlight while dropped and on the selection otherwise. From -1, Up and
        // Down go to item 0.
        int current = s->list ? s->hover : s->sel;
        switch (static_cast<int>(wparam)) {
        // F4 drops a closed list and commits the highlight of an open one, as Enter does.
        case VK_F4: (s->list ? RollUp(hwnd, s, true, s->hover) : Drop(hwnd, s)); return 0;
        case VK_UP:
            if (alt) return 0;
            MoveSelection(hwnd, s, current < 0 ? 0 : current - 1);
            return 0;
        case VK_DOWN:
            if (alt) {
                Drop(hwnd, s);
                return 0;
            }
            MoveSelection(hwnd, s, current < 0 ? 0 : current + 1);
            return 0;
        // A page is 7 rows: 10 goes to 3, and -1 goes to -8, which MoveSelection clamps to 0.
        case VK_PRIOR: MoveSelection(hwnd, s, current - kVisibleItems + 1); return 0;
        case VK_NEXT: MoveSelection(hwnd, s, current + kVisibleItems - 1); return 0;
        case VK_HOME: MoveSelection(hwnd, s, 0); return 0;
        case VK_END: MoveSelection(hwnd, s, s->items.Count() - 1); return 0;
        case VK_RETURN:
            if (s->list) RollUp(hwnd, s, true, s->hover);
            return 0;
        case VK_ESCAPE:
            if (s->list) RollUp(hwnd, s, false, -1);
            return 0;
        default: return 0;
        }
    }
    case WM_SYSKEYDOWN:
        if (wparam == VK_DOWN || wparam == VK_UP) {
            (s->list ? RollUp(hwnd, s, true, s->hover) : Drop(hwnd, s));
            return 0;
        }
        return DefWindowProc(hwnd, msg, wparam, lparam);
    case WM_CHAR: {
        // Control characters below space, such as those from Enter, Escape and Backspace, start no
        // search.
        if (wparam < 0x20) return 0;
        std::string prefix;
        AppendUtf8(prefix, static_cast<UINT>(wparam));
        // Runs a one-character inexact search from the highlight or the selection. A hit on a
        // closed box commits and notifies at once.
        int i = s->items.Find(s->list ? s->hover : s->sel, prefix, false);
        if (i >= 0) MoveSelection(hwnd, s, i);
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

LRESULT ComboProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<ComboState>(hwnd);
    auto text = [&] { return lparam ? std::string(reinterpret_cast<LPCSTR>(lparam)) : std::string(); };
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
        return InputMessage(hwnd, msg, wparam, lparam);
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
        // The creation height is kept as drop_height. SWP_NOSENDCHANGING stops
        // WM_WINDOWPOSCHANGING from overwriting it with the closed height, and SWP_FRAMECHANGED
        // applies the removed styles.
        s->drop_height = cs ? cs->cy : 0;
        // Scroll bar styles belong to the dropped list: the box itself shows none.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(StyleComboBox(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
        RECT r;
        GetWindowRect(hwnd, &r);
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, ClosedHeight(hwnd, s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING | SWP_FRAMECHANGED);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
        // Each resize stores the requested height and replaces it with the closed one; moves keep
        // their size and pass through unchanged.
        if (pos && !(pos->flags & SWP_NOSIZE)) {
            s->drop_height = pos->cy;
            pos->cy = ClosedHeight(hwnd, s);
        }
        return 0;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        // CB_ADDSTRING appends, sorted under CBS_SORT. CB_INSERTSTRING never sorts and fails past
        // the end. The answer is the new index.
        int at = msg == CB_ADDSTRING ? -1 : static_cast<int>(wparam);
        if (msg == CB_INSERTSTRING && at > s->items.Count()) return CB_ERR;
        int i = s->items.Insert(at, text(), msg == CB_ADDSTRING && (StyleComboBox(hwnd) & CBS_SORT));
        // Keeps sel on its item: with sel 2, an item inserted at 1 or 2 moves sel to 3.
        if (s->sel >= i) ++s->sel;
        if (s->list) InvalidateRect(s->list, nullptr, TRUE);
        return i;
    }
    case CB_DELETESTRING: {
        int i = static_cast<int>(wparam);
        if (!s->items.Remove(i)) return CB_ERR;
        // Removing the selected item leaves nothing selected; removing an earlier one shifts sel
        // down by one.
        if (s->sel == i) s->sel = -1;
        else if (s->sel > i) --s->sel;
        InvalidateRect(hwnd, nullptr, TRUE);
        return s->items.Count();
    }
    case CB_RESETCONTENT:
        s->items.Clear();
        s->sel = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT: return s->items.Count();
    case CB_GETCURSEL: return s->sel;
    case CB_SETCURSEL: {
        int i = static_cast<int>(wparam);
        // Any invalid index, -1 included, clears the selection and answers CB_ERR; no notification
        // is sent.
        s->sel = s->items.Valid(i) ? i : -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return s->sel == -1 ? CB_ERR : s->sel;
    }
    case CB_GETLBTEXT: return s->items.CopyText(static_cast<int>(wparam), reinterpret_cast<LPSTR>(lparam));
    case CB_GETLBTEXTLEN: return s->items.CopyText(static_cast<int>(wparam), nullptr);
    case CB_GETITEMDATA:
        return s->items.Valid(static_cast<int>(wparam)) ? s->items.At(static_cast<int>(wparam)).data : CB_ERR;
    case CB_SETITEMDATA:
        if (!s->items.Valid(static_cast<int>(wparam))) return CB_ERR;
        s->items.At(static_cast<int>(wparam)).data = lparam;
        return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: return s->items.Find(static_cast<int>(wparam), text(), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        int i = s->items.Find(static_cast<int>(wparam), text(), false);
        if (i < 0) return CB_ERR;
        s->sel = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        return i;
    }
    case CB_SHOWDROPDOWN:
        // Opening sends CBN_DROPDOWN, as a click does; closing cancels, with SELENDCANCEL and
        // CLOSEUP.
        if (wparam && !s->list) Drop(hwnd, s);
        else if (!wparam && s->list) RollUp(hwnd, s, false, -1);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s->list ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r) return CB_ERR;
        GetWindowRect(hwnd, r);
        // The box is lengthened by the list height Drop uses: 3 items at 17 pixels add 53.
        r->bottom += std::clamp(s->items.Count(), 1, kVisibleItems) * ItemHeightComboBox(hwnd, s) + 2;
        return CB_OKAY;
    }
    case CB_GETITEMHEIGHT: return ItemHeightComboBox(hwnd, s);
    case CB_SETITEMHEIGHT: s->item_height = std::max(1, static_cast<int>(lparam)); return CB_OKAY;
    // Edit-field messages are accepted without effect, since this box draws its text itself.
    case CB_LIMITTEXT:
    case CB_SETEDITSEL: return TRUE;
    case CB_GETEDITSEL: return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        auto* m = reinterpret_cast<MSG*>(lparam);
        // Enter and Escape are wanted only while the list is open, so a closed box leaves those
        // keys to the dialog's default and cancel buttons.
        if (s->list && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<LPSTR>(lparam);
        if (!buf || !wparam) return 0;
        std::string t = s->items.Valid(s->sel) ? s->items.At(s->sel).text : std::string();
        return static_cast<LRESULT>(zn::CopyUtf8Cut(buf, wparam, t));
    }
    case WM_GETTEXTLENGTH: return s->items.Valid(s->sel) ? static_cast<LRESULT>(s->items.At(s->sel).text.size()) : 0;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyComboBox(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        // An open list is cancelled before CBN_KILLFOCUS goes out.
        if (s->list) RollUp(hwnd, s, false, -1);
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyComboBox(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_SETFONT: {
        s->font = reinterpret_cast<HFONT>(wparam);
        // Zeroing item_height makes the next measurement use the new font. The box then takes that
        // font's closed height, again bypassing WM_WINDOWPOSCHANGING.
        s->item_height = 0;
        RECT r;
        GetWindowRect(hwnd, &r);
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, ClosedHeight(hwnd, s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
        if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_DESTROY:
        if (s->list) CloseList(hwnd, s);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintBox);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterComboBoxClasses() {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // CS_DBLCLKS turns a quick second click into WM_LBUTTONDBLCLK, which is handled as a press.
    RegisterSystemClass(WC_COMBOBOX, ComboProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
    RegisterSystemClass(kListClass, DropProc, CS_SAVEBITS, arrow, nullptr);
}

}  // namespace zn::user
