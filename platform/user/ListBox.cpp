// The single-selection list box: items with data, sorted lists, keyboard and mouse
// selection, scrolling and LBN_* notifications.

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/ItemList.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// `sel` is -1 when nothing is selected, and `top` is the index of the first visible row.
// `item_height` is 0 until measured and goes back to 0 on WM_SETFONT. `focused` follows the focus
// messages so painting knows whether to draw the focus rectangle.
struct ListBoxState : ControlState {
    ItemList items;
    int sel = -1;
    int top = 0;
    int item_height = 0;
    bool focused = false;
    HFONT font = nullptr;
};

DWORD StyleListBox(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// Measures the row height on first use and caches it until the font changes.
int ItemHeightListBox(HWND hwnd, ListBoxState* s) {
    if (s->item_height <= 0) s->item_height = ListItemHeight(hwnd, s->font);
    return s->item_height;
}

// Counts the whole rows that fit, never fewer than 1. Example: a 100-pixel client with 16-pixel
// rows gives 6.
int PageSize(HWND hwnd, ListBoxState* s) {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, static_cast<int>(r.bottom) / ItemHeightListBox(hwnd, s));
}

// Does nothing unless the WS_VSCROLL style is set. The bar range is 0..count-1, the page is the
// number of visible rows, and the position is `top`.
void UpdateScrollListBox(HWND hwnd, ListBoxState* s) {
    if (!(StyleListBox(hwnd) & WS_VSCROLL)) return;
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, std::max(0, s->items.Count() - 1), static_cast<UINT>(PageSize(hwnd, s)),
                  s->top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Clamps top so the last page stays full. Example: 20 items with a page of 6 allow a top of at
// most 14. Every call repaints and updates the bar.
void SetTopListBox(HWND hwnd, ListBoxState* s, int top) {
    int max_top = std::max(0, s->items.Count() - PageSize(hwnd, s));
    s->top = std::clamp(top, 0, max_top);
    UpdateScrollListBox(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls just enough to show row i. A row above the view becomes the top; a row below it becomes
// the last visible row. Example: top 0, page 6, i = 9 gives top 4. A negative i does nothing.
void EnsureVisibleListBox(HWND hwnd, ListBoxState* s, int i) {
    if (i < 0) return;
    int page = PageSize(hwnd, s);
    if (i < s->top) SetTopListBox(hwnd, s, i);
    else if (i >= s->top + page) SetTopListBox(hwnd, s, i - page + 1);
}

// Parent notifications go out only with the LBS_NOTIFY style.
void NotifyListBox(HWND hwnd, WORD code) {
    if (StyleListBox(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

// Selects by user action: notifies when the selection changed.
void UserSelect(HWND hwnd, ListBoxState* s, int i) {
    if (!s->items.Valid(i)) return;
    EnsureVisibleListBox(hwnd, s, i);
    if (s->sel == i) return;
    s->sel = i;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyListBox(hwnd, LBN_SELCHANGE);
}

// The result can lie past the last item; callers check it with Valid.
int ItemAtListBox(HWND hwnd, ListBoxState* s, int y) { return s->top + y / ItemHeightListBox(hwnd, s); }

// Fills with the brush from ControlBrush (WM_CTLCOLORLISTBOX), if there is one. With an owner-draw
// style, each visible row goes to the parent as WM_DRAWITEM with the item data. Otherwise the
// control draws the highlight, the text and the focus rectangle itself.
void PaintListBox(HWND hwnd, HDC dc) {
    auto* s = ControlOf<ListBoxState>(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    HGDIOBJ old_font = UseControlFont(hwnd, dc, s->font);
    HBRUSH bg = ControlBrush(hwnd, dc, WM_CTLCOLORLISTBOX);
    if (bg) FillRect(dc, &r, bg);
    int h = ItemHeightListBox(hwnd, s);
    bool enabled = IsWindowEnabled(hwnd);
    bool owner_draw = (StyleListBox(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    SetBkMode(dc, TRANSPARENT);
    // Stops at the last item or at the first row that starts below the client area.
    for (int i = s->top; i < s->items.Count() && (i - s->top) * h < r.bottom; ++i) {
        RECT ir{0, (i - s->top) * h, r.right, (i - s->top + 1) * h};
        bool selected = i == s->sel;
        if (owner_draw) {
            DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(i), ODA_DRAWENTIRE,
                               0, hwnd, dc, ir, static_cast<ULONG_PTR>(s->items.At(i).data)};
            if (selected) dis.itemState |= ODS_SELECTED;
            if (selected && s->focused) dis.itemState |= ODS_FOCUS;
            if (!enabled) dis.itemState |= ODS_DISABLED;
            SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (selected) Fill(dc, ir, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT tr{ir.left + 2, ir.top, ir.right, ir.bottom};
        DrawText(dc, s->items.At(i).text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (selected && s->focused) DrawFocusRect(dc, &ir);
    }
    RestoreFont(dc, old_font);
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<ListBoxState>(hwnd);
    DWORD style = StyleListBox(hwnd);
    // Recomputes the scroll bar and repaints after the content or row height changes.
    auto changed = [&] {
        UpdateScrollListBox(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
    };
    switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // A null string is inserted as an empty item.
        auto text = lparam ? reinterpret_cast<LPCSTR>(lparam) : "";
        // -1 asks ItemList to append; LB_INSERTSTRING uses the index from wparam.
        int at = msg == LB_ADDSTRING ? -1 : static_cast<int>(wparam);
        // An index equal to the count is accepted and appends; anything beyond it fails.
        if (msg == LB_INSERTSTRING && at > s->items.Count()) return LB_ERR;
        // Sorting applies only to LB_ADDSTRING under LBS_SORT. LB_INSERTSTRING always keeps the
        // given position.
        int i = s->items.Insert(at, text, msg == LB_ADDSTRING && (style & LBS_SORT));
        // Shifts the selection so the same item stays selected when the new item lands at or above
        // it.
        if (s->sel >= i) ++s->sel;
        changed();
        return i;
    }
    case LB_DELETESTRING: {
        int i = static_cast<int>(wparam);
        if (!s->items.Remove(i)) return LB_ERR;
        // Deleting the selected item clears the selection; a selection below the deleted item
        // moves up one.
        if (s->sel == i) s->sel = -1;
        else if (s->sel > i) --s->sel;
        // Re-clamps top to the shorter list, which also updates the bar and repaints.
        SetTopListBox(hwnd, s, s->top);
        // Returns the number of items left.
        return s->items.Count();
    }
    case LB_RESETCONTENT:
        s->items.Clear();
        s->sel = -1;
        s->top = 0;
        changed();
        return 0;
    case LB_GETCOUNT: return s->items.Count();
    case LB_GETCURSEL: return s->sel;
    case LB_SETCURSEL: {
        int i = static_cast<int>(wparam);
        // Any invalid index, -1 included, clears the selection and returns LB_ERR.
        if (!s->items.Valid(i)) {
            s->sel = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return LB_ERR;
        }
        s->sel = i;
        EnsureVisibleListBox(hwnd, s, i);
        InvalidateRect(hwnd, nullptr, TRUE);
        return i;
    }
    // Returns 1 for the selected item, 0 for any other valid item, and LB_ERR for a bad index.
    case LB_GETSEL: return s->items.Valid(static_cast<int>(wparam)) ? (static_cast<int>(wparam) == s->sel) : LB_ERR;
    case LB_SETSEL: {
        int i = static_cast<int>(lparam);
        // An index of -1 stands for the current selection.
        if (i == -1) i = s->sel;
        if (!s->items.Valid(i)) return LB_ERR;
        // A nonzero wparam selects item i. Zero deselects it only when it is the selected item;
        // otherwise the selection is left as it is.
        s->sel = wparam ? i : (s->sel == i ? -1 : s->sel);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETTEXT: return s->items.CopyText(static_cast<int>(wparam), reinterpret_cast<LPSTR>(lparam));
    case LB_GETTEXTLEN: return s->items.CopyText(static_cast<int>(wparam), nullptr);
    case LB_GETITEMDATA:
        return s->items.Valid(static_cast<int>(wparam)) ? s->items.At(static_cast<int>(wparam)).data : LB_ERR;
    case LB_SETITEMDATA:
        if (!s->items.Valid(static_cast<int>(wparam))) return LB_ERR;
        s->items.At(static_cast<int>(wparam)).data = lparam;
        return LB_OKAY;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return s->items.Find(static_cast<int>(wparam), lparam ? reinterpret_cast<LPCSTR>(lparam) : "",
                             msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int i = s->items.Find(static_cast<int>(wparam), lparam ? reinterpret_cast<LPCSTR>(lparam) : "", false);
        if (i < 0) return LB_ERR;
        s->sel = i;
        EnsureVisibleListBox(hwnd, s, i);
        InvalidateRect(hwnd, nullptr, TRUE);
        return i;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted even in an empty list.
        if (!s->items.Valid(static_cast<int>(wparam)) && wparam != 0) return LB_ERR;
        SetTopListBox(hwnd, s, static_cast<int>(wparam));
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return ItemHeightListBox(hwnd, s);
    case LB_SETITEMHEIGHT:
        // Only the low word of lparam is read, with a minimum height of 1.
        s->item_height = std::max(1, static_cast<int>(LOWORD(lparam)));
        changed();
        return LB_OKAY;
    case LB_GETITEMRECT: {
        int i = static_cast<int>(wparam);
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r || !s->items.Valid(i)) return LB_ERR;
        RECT c;
        GetClientRect(hwnd, &c);
        int h = ItemHeightListBox(hwnd, s);
        *r = {0, (i - s->top) * h, c.right, (i - s->top + 1) * h};
        return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
        // The low word is the row index clamped to the items, and the high word is 1 when the
        // point is above the list or past its last item. Example: with 5 items of 16 pixels and
        // top 0, y = 100 gives index 6, clamped to 4, with the high word 1.
        int y = static_cast<short>(HIWORD(lparam));
        int i = ItemAtListBox(hwnd, s, y);
        bool outside = y < 0 || !s->items.Valid(i);
        return MAKELONG(static_cast<WORD>(std::clamp(i, 0, std::max(0, s->items.Count() - 1))), outside ? 1 : 0);
    }
    // DLGC_WANTCHARS lets typed characters reach WM_CHAR for type-to-select.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        int i = ItemAtListBox(hwnd, s, static_cast<short>(HIWORD(lparam)));
        if (!s->items.Valid(i)) return 0;
        UserSelect(hwnd, s, i);
        // UserSelect can send LBN_SELCHANGE to the parent, so the window is checked before the
        // double-click notification.
        if (msg == WM_LBUTTONDBLCLK && IsWindow(hwnd)) NotifyListBox(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        if (s->items.Count() == 0) return 0;
        int page = PageSize(hwnd, s);
        int i = s->sel;
        switch (static_cast<int>(wparam)) {
        // With no selection, Up and Down both go to the first item.
        case VK_UP: i = i < 0 ? 0 : i - 1; break;
        case VK_DOWN: i = i < 0 ? 0 : i + 1; break;
        // Page keys move by page - 1 rows. Example: page 6 and selection 10 give 5 for Page Up and
        // 15 for Page Down, before clamping.
        case VK_PRIOR: i = std::max(0, i - page + 1); break;
        case VK_NEXT: i = i + page - 1; break;
        case VK_HOME: i = 0; break;
        case VK_END: i = s->items.Count() - 1; break;
        default: return 0;
        }
        // The clamp keeps Down on the last item and Page Down within the list.
        UserSelect(hwnd, s, std::clamp(i, 0, s->items.Count() - 1));
        return 0;
    }
    case WM_CHAR: {
        // Control characters such as Backspace and Enter are ignored.
        if (wparam < 0x20) return 0;
        std::string prefix;
        AppendUtf8(prefix, static_cast<UINT>(wparam));
        // The typed character becomes a one-character search string. It is passed as a non-exact
        // find, in the form of LB_FINDSTRING, starting from the current selection.
        int i = s->items.Find(s->sel, prefix, false);
        if (i >= 0) UserSelect(hwnd, s, i);
        return 0;
    }
    case WM_VSCROLL: {
        int page = PageSize(hwnd, s);
        switch (LOWORD(wparam)) {
        case SB_LINEUP: SetTopListBox(hwnd, s, s->top - 1); break;
        case SB_LINEDOWN: SetTopListBox(hwnd, s, s->top + 1); break;
        case SB_PAGEUP: SetTopListBox(hwnd, s, s->top - page); break;
        case SB_PAGEDOWN: SetTopListBox(hwnd, s, s->top + page); break;
        case SB_THUMBTRACK:
        // The thumb position comes from the 16-bit high word of wparam.
        case SB_THUMBPOSITION: SetTopListBox(hwnd, s, static_cast<short>(HIWORD(wparam))); break;
        case SB_TOP: SetTopListBox(hwnd, s, 0); break;
        // Passing the count lets SetTopListBox clamp to the last full page.
        case SB_BOTTOM: SetTopListBox(hwnd, s, s->items.Count()); break;
        default: break;
        }
        return 0;
    }
    // A wheel notch of 120 moves 3 rows. A positive delta (wheel away from the user) scrolls
    // toward the top.
    case WM_MOUSEWHEEL: SetTopListBox(hwnd, s, s->top - static_cast<short>(HIWORD(wparam)) / 40); return 0;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyListBox(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyListBox(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        // Clearing item_height makes the next use remeasure with the new font. A nonzero lparam
        // also repaints and updates the bar.
        s->font = reinterpret_cast<HFONT>(wparam);
        s->item_height = 0;
        if (lparam) changed();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // A resize changes the page size, so the scroll bar is recomputed.
    case WM_SIZE: UpdateScrollListBox(hwnd, s); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintListBox);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterListBoxClasses() {
    // CS_PARENTDC paints with a DC that shares the parent's clipping.
    RegisterSystemClass(WC_LISTBOX, ListBoxProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
