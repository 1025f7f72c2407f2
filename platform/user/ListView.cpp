// The list view ("SysListView32") in icon mode: images with labels under them on a grid
// filled row by row, selection and focus states with LVN_ITEMCHANGING/ITEMCHANGED, find,
// hit test, ensure-visible, colours, label editing, custom draw, keyboard navigation,
// vertical scrolling and drag detection. Other view modes draw as icons too.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"
#include "platform/user/ControlPaint.h"
#include "platform/user/ItemViews.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// The label area under each icon is this many text lines high.
constexpr int kLabelLines = 2;
constexpr int kScrollLine = 20;  // pixels a scroll arrow moves

// One item. `state` holds LVIS_* bits such as selected, focused and drop-highlighted; `param` is
// the caller's value returned in notifications.
struct ListItem {
    std::string text;
    int image = 0;
    LPARAM param = 0;
    UINT state = 0;  // LVIS_*
};

// `origin` is the vertical scroll offset in pixels. `anchor` is the last item chosen by click or
// key. Colours left at CLR_NONE fall back to system colours or no fill. `editing` is the index
// whose label is being edited, or -1. `ending_edit` stops EndEditListView from running again while
// it is already running.
struct ListState : ControlState {
    std::vector<ListItem> items;
    HIMAGELIST images = nullptr;
    SIZE spacing{0, 0};  // set by LVM_SETICONSPACING; 0 = from the image size
    int origin = 0;      // pixels scrolled down
    int anchor = -1;
    HFONT font = nullptr;
    COLORREF back = CLR_NONE;
    COLORREF text = CLR_NONE;
    COLORREF text_back = CLR_NONE;
    LabelEditor editor;
    int editing = -1;
    bool ending_edit = false;
};

DWORD StyleListView(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
int Count(const ListState* s) { return static_cast<int>(s->items.size()); }
bool Valid(const ListState* s, int i) { return i >= 0 && i < Count(s); }

// Without an image list, items are laid out as if the icons were 32x32.
SIZE IconSize(const ListState* s) {
    int cx = 32, cy = 32;
    if (s->images) ImageList_GetIconSize(s->images, &cx, &cy);
    return {cx, cy};
}

int TextHeight(HWND hwnd, ListState* s) { return ControlTextMetrics(hwnd, s->font).tmHeight; }

// The automatic cell is at least 76 pixels wide, or the icon width plus 24. Its height is the
// icon, then 10, two text lines and 6. Example: 32-pixel icons and 16-pixel text give 76x80. A
// spacing set by LVM_SETICONSPACING replaces each axis independently.
SIZE Cell(HWND hwnd, ListState* s) {
    SIZE icon = IconSize(s);
    SIZE cell{std::max<LONG>(icon.cx + 24, 76), icon.cy + 10 + kLabelLines * TextHeight(hwnd, s) + 6};
    if (s->spacing.cx > 0) cell.cx = s->spacing.cx;
    if (s->spacing.cy > 0) cell.cy = s->spacing.cy;
    return cell;
}

// Only whole cells count, with at least one column. Example: 400 pixels / 76 = 5 columns.
int Columns(HWND hwnd, ListState* s) {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, static_cast<int>(r.right) / static_cast<int>(Cell(hwnd, s).cx));
}

// The item's cell in client coordinates.
RECT CellRect(HWND hwnd, ListState* s, int i) {
    SIZE cell = Cell(hwnd, s);
    int cols = Columns(hwnd, s);
    int x = (i % cols) * cell.cx, y = (i / cols) * cell.cy - s->origin;
    return {x, y, x + cell.cx, y + cell.cy};
}

// The icon is centred in its cell with a 2-pixel margin on each side. The selection frame is drawn
// on this margin, and ImageList_Draw draws 2 pixels inside it.
RECT IconRect(HWND hwnd, ListState* s, int i) {
    RECT c = CellRect(hwnd, s, i);
    SIZE icon = IconSize(s);
    int x = c.left + (c.right - c.left - icon.cx) / 2;
    return {x - 2, c.top + 2, x + icon.cx + 2, c.top + 6 + icon.cy};
}

// Starts 2 pixels below the icon rectangle and spans the cell width less 2 pixels on each side.
RECT LabelRectListView(HWND hwnd, ListState* s, int i) {
    RECT c = CellRect(hwnd, s, i);
    RECT icon = IconRect(hwnd, s, i);
    return {c.left + 2, icon.bottom + 2, c.right - 2, icon.bottom + 4 + kLabelLines * TextHeight(hwnd, s)};
}

// Row count rounded up, times the cell height. Example: 11 items in 5 columns give 3 rows, so 240
// pixels with 80-pixel cells.
int ContentHeight(HWND hwnd, ListState* s) {
    int cols = Columns(hwnd, s);
    return ((Count(s) + cols - 1) / cols) * Cell(hwnd, s).cy;
}

// First clamps origin to content minus client height. When the need for a bar differs from the
// WS_VSCROLL style, it shows or hides the bar. That changes the client width, which can change the
// column count and content height, so both are measured again and origin is re-clamped. With
// LVS_NOSCROLL only the first clamp happens.
void UpdateScrollListView(HWND hwnd, ListState* s) {
    RECT r;
    GetClientRect(hwnd, &r);
    int content = ContentHeight(hwnd, s);
    s->origin = std::clamp(s->origin, 0, std::max(0, content - static_cast<int>(r.bottom)));
    if (StyleListView(hwnd) & LVS_NOSCROLL) return;
    bool need = content > r.bottom;
    if (need != ((StyleListView(hwnd) & WS_VSCROLL) != 0)) {
        ShowScrollBar(hwnd, SB_VERT, need);
        GetClientRect(hwnd, &r);
        s->origin = std::clamp(s->origin, 0, std::max(0, ContentHeight(hwnd, s) - static_cast<int>(r.bottom)));
    }
    if (need) SetVerticalBar(hwnd, ContentHeight(hwnd, s), r.bottom, s->origin);
}

void ChangedListView(HWND hwnd, ListState* s) {
    UpdateScrollListView(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Stores any origin; UpdateScrollListView then clamps it to the content.
void ScrollToListView(HWND hwnd, ListState* s, int origin) {
    s->origin = origin;
    ChangedListView(hwnd, s);
}

// Scrolls the least distance that shows the whole cell, with the top edge taking priority.
// Example: origin 0, client 200 high, cell 240..320 gives origin 120.
void EnsureVisibleListView(HWND hwnd, ListState* s, int i) {
    if (!Valid(s, i)) return;
    RECT r;
    GetClientRect(hwnd, &r);
    RECT c = CellRect(hwnd, s, i);
    if (c.top < 0) {
        ScrollToListView(hwnd, s, s->origin + c.top);
    } else if (c.bottom > r.bottom) {
        ScrollToListView(hwnd, s, s->origin + c.bottom - r.bottom);
    }
}

// lParam comes from the item when i is valid and is 0 otherwise, as with -1 for
// LVN_DELETEALLITEMS. The parent's reply is returned.
LRESULT NotifyItem(HWND hwnd, ListState* s, UINT code, int i, UINT new_state = 0, UINT old_state = 0,
                   UINT changed = 0, POINT pt = {}) {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = new_state;
    nm.uOldState = old_state;
    nm.uChanged = changed;
    nm.ptAction = pt;
    nm.lParam = Valid(s, i) ? s->items[static_cast<size_t>(i)].param : 0;
    return SendNotify(hwnd, code, &nm.hdr);
}

// Changes the state bits `mask` of item i to `state`, asking first and telling after.
bool SetState(HWND hwnd, ListState* s, int i, UINT state, UINT mask) {
    if (!Valid(s, i)) return false;
    UINT old = s->items[static_cast<size_t>(i)].state;
    UINT now = (old & ~mask) | (state & mask);
    if (now == old) return true;
    if (NotifyItem(hwnd, s, LVN_ITEMCHANGING, i, now, old, LVIF_STATE)) return false;
    // The parent may destroy the window or delete items while handling the notification.
    if (!IsWindow(hwnd) || !Valid(s, i)) return false;
    // One focused item at a time, and one selected item in a single-selection list.
    if (now & ~old & LVIS_FOCUSED) {
        // Each other item loses its focus through a nested SetState, which sends its own changing
        // and changed notifications.
        for (int k = 0; k < Count(s); ++k) {
            if (k != i && (s->items[static_cast<size_t>(k)].state & LVIS_FOCUSED)) SetState(hwnd, s, k, 0, LVIS_FOCUSED);
        }
    }
    if ((now & ~old & LVIS_SELECTED) && (StyleListView(hwnd) & LVS_SINGLESEL)) {
        for (int k = 0; k < Count(s); ++k) {
            if (k != i && (s->items[static_cast<size_t>(k)].state & LVIS_SELECTED)) SetState(hwnd, s, k, 0, LVIS_SELECTED);
        }
    }
    // Checked again because the nested calls sent more notifications.
    if (!IsWindow(hwnd) || !Valid(s, i)) return false;
    // The new state is stored only after the other items were cleared, so this item's
    // LVN_ITEMCHANGED follows theirs.
    s->items[static_cast<size_t>(i)].state = now;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyItem(hwnd, s, LVN_ITEMCHANGED, i, now, old, LVIF_STATE);
    return true;
}

// A click or a key makes item i the only selected one and the focused one.
void Choose(HWND hwnd, ListState* s, int i) {
    for (int k = 0; k < Count(s); ++k) {
        if (k != i && (s->items[static_cast<size_t>(k)].state & LVIS_SELECTED)) SetState(hwnd, s, k, 0, LVIS_SELECTED);
    }
    if (Valid(s, i)) {
        SetState(hwnd, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisibleListView(hwnd, s, i);
        s->anchor = i;
    }
}

// Scans items in index order and returns the first whose icon or label rectangle holds the point.
// Right and bottom edges are excluded. Misses report LVHT_NOWHERE.
int HitTestListView(HWND hwnd, ListState* s, POINT p, UINT* flags) {
    for (int i = 0; i < Count(s); ++i) {
        RECT icon = IconRect(hwnd, s, i), label = LabelRectListView(hwnd, s, i);
        auto in = [&](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
        if (in(icon) || in(label)) {
            if (flags) *flags = in(icon) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
            return i;
        }
    }
    if (flags) *flags = LVHT_NOWHERE;
    return -1;
}

// Returns the position after every item whose text compares less than or equal, ignoring case, so
// equal texts keep their insertion order.
int Sorted(const ListState* s, const std::string& text) {
    int at = 0;
    while (at < Count(s) && zn::CompareNoCase(s->items[static_cast<size_t>(at)].text, text) <= 0) ++at;
    return at;
}

// Text is copied only with LVIF_TEXT and a non-null pointer. Under LVS_SORTASCENDING, iItem is
// ignored; otherwise it is clamped to [0, count]. The initial state is applied after
// LVN_INSERTITEM through SetState, so it goes through the usual notifications.
int InsertListView(HWND hwnd, ListState* s, const LVITEM& in) {
    ListItem item;
    if ((in.mask & LVIF_TEXT) && in.pszText) item.text = in.pszText;
    if (in.mask & LVIF_IMAGE) item.image = in.iImage;
    if (in.mask & LVIF_PARAM) item.param = in.lParam;
    UINT state = (in.mask & LVIF_STATE) ? in.state & in.stateMask : 0;
    int at = (StyleListView(hwnd) & LVS_SORTASCENDING) ? Sorted(s, item.text) : std::clamp(in.iItem, 0, Count(s));
    s->items.insert(s->items.begin() + at, std::move(item));
    // The anchor and the edited index move with the items below the insertion point.
    if (s->anchor >= at) ++s->anchor;
    if (s->editing >= at) ++s->editing;
    ChangedListView(hwnd, s);
    NotifyItem(hwnd, s, LVN_INSERTITEM, at);
    // The state is passed as both value and mask, so only bits set in both state and stateMask are
    // turned on.
    if (state && IsWindow(hwnd)) SetState(hwnd, s, at, state, state);
    return at;
}

void EndEditListView(HWND hwnd, ListState* s, bool cancel);

// Any edit of this item is cancelled first. LVN_DELETEITEM goes out while the item still exists,
// so the parent gets its lParam. The item is removed only if the window and index are still valid
// afterwards.
bool DeleteListView(HWND hwnd, ListState* s, int i) {
    if (!Valid(s, i)) return false;
    if (s->editing == i) EndEditListView(hwnd, s, true);
    NotifyItem(hwnd, s, LVN_DELETEITEM, i);
    if (!IsWindow(hwnd) || !Valid(s, i)) return false;
    s->items.erase(s->items.begin() + i);
    if (s->anchor == i) s->anchor = -1;
    if (s->anchor > i) --s->anchor;
    if (s->editing > i) --s->editing;
    ChangedListView(hwnd, s);
    return true;
}

// Returns the next item that has all the LVNI_SELECTED and LVNI_FOCUSED bits asked for. When
// several direction flags are set, the one tested last wins. Without a direction, it scans forward
// from `from` + 1, so -1 starts at item 0.
int NextItemListView(HWND hwnd, ListState* s, int from, UINT flags) {
    UINT need = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    auto fits = [&](int i) { return (s->items[static_cast<size_t>(i)].state & need) == need; };
    int cols = Columns(hwnd, s);
    int step = 0;
    if (flags & LVNI_ABOVE) step = -cols;
    if (flags & LVNI_BELOW) step = cols;
    if (flags & LVNI_TOLEFT) step = -1;
    if (flags & LVNI_TORIGHT) step = 1;
    if (step != 0) {
        for (int i = from + step; Valid(s, i); i += step) {
            // Left and right steps stop at the row edge. Example: 5 columns, from 4, LVNI_TORIGHT
            // tries 5, which is on the next row, so the result is -1.
            if (std::abs(step) == 1 && i / cols != from / cols) break;
            if (fits(i)) return i;
        }
        return -1;
    }
    for (int i = std::max(from + 1, 0); i < Count(s); ++i) {
        if (fits(i)) return i;
    }
    return -1;
}

// Visits each item at most once, starting after `from`. With LVFI_WRAP it continues from item 0
// and ends at `from` itself. Example: 5 items, from 3, checks 4, 0, 1, 2, 3. LVFI_PARAM takes
// precedence over any text.
int FindListView(ListState* s, int from, const LVFINDINFO& f) {
    int n = Count(s);
    auto matches = [&](int i) {
        const ListItem& it = s->items[static_cast<size_t>(i)];
        if (f.flags & LVFI_PARAM) return it.param == f.lParam;
        if (!f.psz) return false;
        if (f.flags & LVFI_PARTIAL) return zn::StartsWithNoCase(it.text, f.psz);
        return zn::EqualsNoCase(it.text, f.psz);
    };
    for (int k = 1; k <= n; ++k) {
        int i = from + k;
        if (i >= n) {
            if (!(f.flags & LVFI_WRAP)) return -1;
            i -= n;
        }
        // Indexes still negative because `from` was below -1 are skipped.
        if (i < 0) continue;
        if (matches(i)) return i;
    }
    return -1;
}

// Fills only the fields named in mask, and state only within stateMask. Text is copied with
// CopyUtf8Cut into at most cchTextMax bytes, and only when a buffer is given.
void FillLvItem(ListState* s, int i, LVITEM* out) {
    const ListItem& it = s->items[static_cast<size_t>(i)];
    if (out->mask & LVIF_IMAGE) out->iImage = it.image;
    if (out->mask & LVIF_PARAM) out->lParam = it.param;
    if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
    if ((out->mask & LVIF_TEXT) && out->pszText && out->cchTextMax > 0) {
        zn::CopyUtf8Cut(out->pszText, static_cast<size_t>(out->cchTextMax), it.text);
    }
}

// Commits any open edit first, then takes focus and scrolls the item into view. LVN_BEGINLABELEDIT
// carries a copy of the text, so a parent writing to the buffer cannot change the item, and a
// nonzero reply cancels. The edit box is one text line plus 6 pixels high.
HWND BeginEditListView(HWND hwnd, ListState* s, int i) {
    if (s->editor.IsOpen()) EndEditListView(hwnd, s, false);
    if (!Valid(s, i)) return nullptr;
    if (GetFocus() != hwnd) SetFocus(hwnd);
    EnsureVisibleListView(hwnd, s, i);
    NMLVDISPINFO di{};
    std::string text = s->items[static_cast<size_t>(i)].text;
    di.item = {LVIF_TEXT | LVIF_PARAM | LVIF_STATE | LVIF_IMAGE, i, 0, 0, 0xFF, nullptr, 0, 0, 0, 0};
    FillLvItem(s, i, &di.item);
    di.item.pszText = text.data();
    di.item.cchTextMax = static_cast<int>(text.size()) + 1;
    if (SendNotify(hwnd, LVN_BEGINLABELEDIT, &di.hdr) || !IsWindow(hwnd) || !Valid(s, i)) return nullptr;
    RECT label = LabelRectListView(hwnd, s, i);
    label.bottom = label.top + TextHeight(hwnd, s) + 6;
    s->editing = i;
    return s->editor.Open(hwnd, label, s->items[static_cast<size_t>(i)].text, s->font);
}

// `editing` is cleared before the editor is closed or the parent is told. A cancel sends a null
// text; otherwise a nonzero reply to LVN_ENDLABELEDIT accepts the new text. The state is touched
// afterwards only if the window still exists.
void EndEditListView(HWND hwnd, ListState* s, bool cancel) {
    if (!s->editor.IsOpen() || s->ending_edit) return;
    s->ending_edit = true;
    int i = std::exchange(s->editing, -1);
    std::string text = s->editor.Close();
    NMLVDISPINFO di{};
    di.item = {LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, nullptr, 0, 0, 0, 0};
    if (Valid(s, i)) di.item.lParam = s->items[static_cast<size_t>(i)].param;
    di.item.pszText = cancel ? nullptr : text.data();
    di.item.cchTextMax = cancel ? 0 : static_cast<int>(text.size()) + 1;
    bool accepted = SendNotify(hwnd, LVN_ENDLABELEDIT, &di.hdr) != 0;
    if (IsWindow(hwnd)) {
        if (!cancel && accepted && Valid(s, i)) s->items[static_cast<size_t>(i)].text = text;
        s->ending_edit = false;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// ClearView paints the background and reports whether the parent wants per-item custom draw. Cells
// wholly outside the client area are skipped. Selection is shown only while focused or under
// LVS_SHOWSELALWAYS; drop-highlighted items are always highlighted.
void PaintListView(HWND hwnd, HDC dc) {
    auto* s = ControlOf<ListState>(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    NMLVCUSTOMDRAW cd{};
    bool per_item = false;
    COLORREF back = ClearView(hwnd, dc, s->back, &cd.nmcd, &per_item);
    HGDIOBJ old_font = UseControlFont(hwnd, dc, s->font);
    bool focused = GetFocus() == hwnd;
    bool show_sel = focused || (StyleListView(hwnd) & LVS_SHOWSELALWAYS);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < Count(s); ++i) {
        RECT cell = CellRect(hwnd, s, i);
        if (cell.bottom <= 0 || cell.top >= client.bottom) continue;
        const ListItem& it = s->items[static_cast<size_t>(i)];
        bool selected = (it.state & LVIS_SELECTED) && show_sel;
        bool hilite = selected || (it.state & LVIS_DROPHILITED);
        // With text_back at CLR_NONE, the label gets no fill of its own.
        ItemColours c{s->text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : s->text, s->text_back};
        if (hilite) c = {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
        if (per_item) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.rc = cell;
            cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            cd.nmcd.uItemState = ((it.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                 ((it.state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0);
            cd.nmcd.lItemlParam = it.param;
            cd.clrText = c.text;
            cd.clrTextBk = c.back == CLR_NONE ? back : c.back;
            // CDRF_SKIPDEFAULT leaves the item to the parent. Otherwise the colours the parent may
            // have changed are used.
            if (SendNotify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr) & CDRF_SKIPDEFAULT) continue;
            c = {cd.clrText, cd.clrTextBk};
        }
        RECT icon = IconRect(hwnd, s, i);
        if (s->images) ImageList_Draw(s->images, it.image, dc, icon.left + 2, icon.top + 2, ILD_TRANSPARENT);
        if (hilite) {
            HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FrameRect(dc, &icon, frame);
            DeleteObject(frame);
        }
        RECT label = LabelRectListView(hwnd, s, i);
        RECT measure = label;
        // The text is measured with DT_CALCRECT and the result is limited to the label area. The
        // drawn rectangle is then centred with one extra pixel on each side. Example: a 72-pixel
        // label and 40-pixel text give left = label.left + 15 and a width of 42.
        DrawText(dc, it.text.c_str(), -1, &measure, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        int w = std::min<int>(measure.right - measure.left, label.right - label.left);
        int h = std::min<int>(measure.bottom - measure.top, label.bottom - label.top);
        RECT text{label.left + (label.right - label.left - w) / 2 - 1, label.top, 0, label.top + h};
        text.right = text.left + w + 2;
        // The label is filled only when its colour differs from the view background.
        if (c.back != CLR_NONE && c.back != back) {
            HBRUSH b = CreateSolidBrush(c.back);
            FillRect(dc, &text, b);
            DeleteObject(b);
        }
        SetTextColor(dc, c.text);
        DrawText(dc, it.text.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
        if ((it.state & LVIS_FOCUSED) && focused) DrawFocusRect(dc, &text);
    }
    RestoreFont(dc, old_font);
}

// Commits an open edit and takes focus. If DetectDrag reports a drag, a drag over an item sends
// LVN_BEGINDRAG or LVN_BEGINRDRAG with the point, and the selection is left unchanged. Otherwise a
// left press chooses the item under the pointer and a right press goes to RightClicked.
void PressListView(HWND hwnd, ListState* s, LPARAM lparam, int button) {
    if (s->editor.IsOpen()) EndEditListView(hwnd, s, false);
    if (GetFocus() != hwnd) SetFocus(hwnd);
    POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    int hit = HitTestListView(hwnd, s, p, nullptr);
    if (DetectDrag(hwnd, p, button) && IsWindow(hwnd)) {
        if (hit >= 0) NotifyItem(hwnd, s, button == VK_LBUTTON ? LVN_BEGINDRAG : LVN_BEGINRDRAG, hit, 0, 0, 0, p);
        return;
    }
    // The drag check can run a message loop, so the window may be gone.
    if (!IsWindow(hwnd)) return;
    if (button == VK_LBUTTON) {
        Choose(hwnd, s, hit);
        if (IsWindow(hwnd)) NotifyParentNm(hwnd, NM_CLICK);
        return;
    }
    RightClicked(hwnd, p);
}

// LVN_KEYDOWN is sent for every key before any handling. Movement starts from the first focused
// item. A page is the visible whole rows times the columns. Example with 5 columns, focus 7 and
// last item 9: Up goes to 2, while Down stays at 7 because 12 is past the end.
void KeyListView(HWND hwnd, ListState* s, WPARAM vk) {
    NMLVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(vk);
    SendNotify(hwnd, LVN_KEYDOWN, &kd.hdr);
    if (!IsWindow(hwnd) || s->items.empty()) return;
    int focus = NextItemListView(hwnd, s, -1, LVNI_FOCUSED);
    int cols = Columns(hwnd, s), last = Count(s) - 1;
    RECT r;
    GetClientRect(hwnd, &r);
    int page = std::max(1, static_cast<int>(r.bottom) / static_cast<int>(Cell(hwnd, s).cy)) * cols;
    int to;
    switch (static_cast<int>(vk)) {
    // Left and Right stop at the row edges; the final clamp keeps Right within the last item.
    case VK_LEFT: to = focus < 0 ? 0 : (focus % cols == 0 ? focus : focus - 1); break;
    case VK_RIGHT: to = focus < 0 ? 0 : ((focus + 1) % cols == 0 ? focus : focus + 1); break;
    case VK_UP: to = focus < 0 ? 0 : (focus >= cols ? focus - cols : focus); break;
    case VK_DOWN: to = focus < 0 ? 0 : (focus + cols <= last ? focus + cols : focus); break;
    case VK_PRIOR: to = std::max(0, focus - page); break;
    case VK_NEXT: to = std::min(last, focus + page); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = last; break;
    case VK_RETURN:
        // A nonzero reply to NM_RETURN suppresses LVN_ITEMACTIVATE.
        if (!NotifyParentNm(hwnd, NM_RETURN) && IsWindow(hwnd) && focus >= 0) NotifyItem(hwnd, s, LVN_ITEMACTIVATE, focus);
        return;
    default: return;
    }
    Choose(hwnd, s, std::clamp(to, 0, last));
}

LRESULT ListProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<ListState>(hwnd);
    // wparam is read as a signed index, so -1 stays -1.
    auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
    switch (msg) {
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(s->back == CLR_NONE ? GetSysColor(COLOR_WINDOW) : s->back);
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(s->text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : s->text);
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(s->text_back);
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
        // One reference picks the colour field the message names.
        COLORREF& slot = msg == LVM_SETBKCOLOR ? s->back : msg == LVM_SETTEXTCOLOR ? s->text : s->text_back;
        slot = static_cast<COLORREF>(lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    // Only the normal image list is kept; other kinds return 0 and are ignored by
    // LVM_SETIMAGELIST.
    case LVM_GETIMAGELIST: return wparam == LVSIL_NORMAL ? reinterpret_cast<LRESULT>(s->images) : 0;
    case LVM_SETIMAGELIST: {
        if (wparam != LVSIL_NORMAL) return 0;
        // The previous list is returned. WM_DESTROY destroys only the current one.
        HIMAGELIST old = std::exchange(s->images, reinterpret_cast<HIMAGELIST>(lparam));
        ChangedListView(hwnd, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return Count(s);
    case LVM_GETITEMA: {
        auto* out = reinterpret_cast<LVITEM*>(lparam);
        if (!out || !Valid(s, out->iItem)) return FALSE;
        FillLvItem(s, out->iItem, out);
        return TRUE;
    }
    case LVM_SETITEMA: {
        auto* in = reinterpret_cast<const LVITEM*>(lparam);
        if (!in || !Valid(s, in->iItem)) return FALSE;
        ListItem& it = s->items[static_cast<size_t>(in->iItem)];
        if ((in->mask & LVIF_TEXT) && in->pszText) it.text = in->pszText;
        if (in->mask & LVIF_IMAGE) it.image = in->iImage;
        if (in->mask & LVIF_PARAM) it.param = in->lParam;
        // State goes through SetState for notifications and exclusivity. Text, image and param are
        // set without any notification.
        if (in->mask & LVIF_STATE) SetState(hwnd, s, in->iItem, in->state, in->stateMask);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_INSERTITEMA: return lparam ? InsertListView(hwnd, s, *reinterpret_cast<const LVITEM*>(lparam)) : -1;
    case LVM_DELETEITEM: return DeleteListView(hwnd, s, index);
    case LVM_DELETEALLITEMS: {
        if (s->editor.IsOpen()) EndEditListView(hwnd, s, true);
        // A nonzero reply to LVN_DELETEALLITEMS suppresses the per-item LVN_DELETEITEM messages.
        bool quiet = NotifyItem(hwnd, s, LVN_DELETEALLITEMS, -1) != 0;
        if (!quiet) {
            for (int i = 0; i < Count(s); ++i) NotifyItem(hwnd, s, LVN_DELETEITEM, i);
        }
        s->items.clear();
        s->anchor = -1;
        s->origin = 0;
        ChangedListView(hwnd, s);
        return TRUE;
    }
    case LVM_GETNEXTITEM: return NextItemListView(hwnd, s, index, static_cast<UINT>(LOWORD(lparam)));
    case LVM_FINDITEMA: return lparam ? FindListView(s, index, *reinterpret_cast<const LVFINDINFO*>(lparam)) : -1;
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r || !Valid(s, index)) return FALSE;
        // On input, the rectangle's `left` field selects the part. Any code other than icon or
        // label returns the union of both.
        switch (r->left) {
        case LVIR_ICON: *r = IconRect(hwnd, s, index); break;
        case LVIR_LABEL: *r = LabelRectListView(hwnd, s, index); break;
        default: {
            RECT icon = IconRect(hwnd, s, index), label = LabelRectListView(hwnd, s, index);
            *r = {std::min(icon.left, label.left), icon.top, std::max(icon.right, label.right), label.bottom};
            break;
        }
        }
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        auto* p = reinterpret_cast<POINT*>(lparam);
        if (!p || !Valid(s, index)) return FALSE;
        RECT c = CellRect(hwnd, s, index);
        *p = {c.left, c.top};
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lparam);
        if (!info) return -1;
        info->iItem = HitTestListView(hwnd, s, info->pt, &info->flags);
        info->iSubItem = 0;
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        if (!Valid(s, index)) return FALSE;
        EnsureVisibleListView(hwnd, s, index);
        return TRUE;
    // lparam is the vertical amount in pixels; the clamp happens in ScrollToListView.
    case LVM_SCROLL: ScrollToListView(hwnd, s, s->origin + static_cast<int>(lparam)); return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE: ChangedListView(hwnd, s); return TRUE;
    case LVM_EDITLABELA: return reinterpret_cast<LRESULT>(BeginEditListView(hwnd, s, index));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->editor.Edit());
    case LVM_CANCELEDITLABEL: EndEditListView(hwnd, s, true); return 0;
    case kLabelEditDone:
        // Sent by the label editor when it finishes. It is handled only when lparam is the open
        // edit box; a nonzero wparam cancels.
        if (s->editor.IsOpen() && reinterpret_cast<HWND>(lparam) == s->editor.Edit()) EndEditListView(hwnd, s, wparam != 0);
        return 0;
    case LVM_GETTOPINDEX: {
        // The first item of the row at the scroll origin. Example: origin 120, 80-pixel cells, 5
        // columns gives row 1 and index 5.
        int row = s->origin / std::max<int>(1, Cell(hwnd, s).cy);
        return std::min(row * Columns(hwnd, s), std::max(0, Count(s) - 1));
    }
    case LVM_GETCOUNTPERPAGE: {
        RECT r;
        GetClientRect(hwnd, &r);
        // Whole visible rows times the columns, never fewer than one row.
        return std::max(1, static_cast<int>(r.bottom) / static_cast<int>(Cell(hwnd, s).cy)) * Columns(hwnd, s);
    }
    case LVM_GETORIGIN: {
        auto* p = reinterpret_cast<POINT*>(lparam);
        if (!p) return FALSE;
        *p = {0, s->origin};
        return TRUE;
    }
    case LVM_SETITEMSTATE: {
        auto* in = reinterpret_cast<const LVITEM*>(lparam);
        if (!in) return FALSE;
        // Index -1 applies the state to every item, one SetState each.
        if (index == -1) {
            for (int i = 0; i < Count(s); ++i) SetState(hwnd, s, i, in->state, in->stateMask);
            return TRUE;
        }
        return SetState(hwnd, s, index, in->state, in->stateMask);
    }
    // Only the bits named in lparam are returned.
    case LVM_GETITEMSTATE: return Valid(s, index) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].state & lparam) : 0;
    case LVM_GETITEMTEXTA: {
        auto* out = reinterpret_cast<LVITEM*>(lparam);
        if (!out || !Valid(s, index) || !out->pszText || out->cchTextMax <= 0) return 0;
        out->mask = LVIF_TEXT;
        FillLvItem(s, index, out);
        // Returns the length of what was copied.
        return static_cast<LRESULT>(std::strlen(out->pszText));
    }
    case LVM_SETITEMTEXTA: {
        auto* in = reinterpret_cast<const LVITEM*>(lparam);
        if (!in || !Valid(s, index)) return FALSE;
        // A null text clears the label.
        s->items[static_cast<size_t>(index)].text = in->pszText ? in->pszText : "";
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s->items.begin(), s->items.end(), [](const ListItem& it) { return (it.state & LVIS_SELECTED) != 0; });
    case LVM_GETITEMSPACING: {
        SIZE c = Cell(hwnd, s);
        // Width in the low word and height in the high word.
        return MAKELONG(static_cast<WORD>(c.cx), static_cast<WORD>(c.cy));
    }
    case LVM_SETICONSPACING: {
        SIZE old = Cell(hwnd, s);
        // The two words are read as signed values. lparam -1 returns to automatic spacing. The
        // previous cell size is returned.
        s->spacing = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        if (lparam == -1) s->spacing = {0, 0};
        ChangedListView(hwnd, s);
        return MAKELONG(static_cast<WORD>(old.cx), static_cast<WORD>(old.cy));
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: PressListView(hwnd, s, lparam, VK_LBUTTON); return 0;
    case WM_RBUTTONDOWN: PressListView(hwnd, s, lparam, VK_RBUTTON); return 0;
    case WM_LBUTTONDBLCLK: {
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        int hit = HitTestListView(hwnd, s, p, nullptr);
        // A nonzero reply to NM_DBLCLK suppresses LVN_ITEMACTIVATE.
        if (!NotifyParentNm(hwnd, NM_DBLCLK) && IsWindow(hwnd) && hit >= 0) NotifyItem(hwnd, s, LVN_ITEMACTIVATE, hit);
        return 0;
    }
    case WM_KEYDOWN: KeyListView(hwnd, s, wparam); return 0;
    case WM_VSCROLL: {
        RECT r;
        GetClientRect(hwnd, &r);
        switch (LOWORD(wparam)) {
        case SB_LINEUP: ScrollToListView(hwnd, s, s->origin - kScrollLine); break;
        case SB_LINEDOWN: ScrollToListView(hwnd, s, s->origin + kScrollLine); break;
        case SB_PAGEUP: ScrollToListView(hwnd, s, s->origin - r.bottom); break;
        case SB_PAGEDOWN: ScrollToListView(hwnd, s, s->origin + r.bottom); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The 32-bit track position is read from the bar, since the high word of wparam holds
            // only 16 bits.
            SCROLLINFO si{sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(hwnd, SB_VERT, &si);
            ScrollToListView(hwnd, s, si.nTrackPos);
            break;
        }
        default: break;
        }
        return 0;
    }
    // A wheel notch of 120 moves 3 lines of 20 pixels, which is 60 pixels.
    case WM_MOUSEWHEEL: ScrollToListView(hwnd, s, s->origin - static_cast<short>(HIWORD(wparam)) * kScrollLine * 3 / 120); return 0;
    case WM_SIZE: UpdateScrollListView(hwnd, s); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParentNm(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wparam);
        if (lparam) ChangedListView(hwnd, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintListView);
    case WM_DESTROY:
        // The image list is destroyed unless the LVS_SHAREIMAGELISTS style is set.
        if (!(StyleListView(hwnd) & LVS_SHAREIMAGELISTS) && s->images) ImageList_Destroy(std::exchange(s->images, nullptr));
        return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterListViewClass() {
    RegisterSystemClass(WC_LISTVIEW, ListProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
