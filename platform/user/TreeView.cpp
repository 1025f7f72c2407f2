// The tree view ("SysTreeView32"): items under items, sorted inserts, every TVGN_ walk,
// caret and drop highlight, expansion, image lists, hit tests, label editing, custom
// draw, keyboard navigation, scrolling and drag detection.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"
#include "platform/user/ControlPaint.h"
#include "platform/user/ItemViews.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Default pixels per tree level. TVM_SETINDENT will not go below half of it (9).
constexpr int kIndent = 19;

// Owned by TreeState::items under its handle. kids gives the order of the children, and parent is
// null for a root.
struct TreeItem {
    std::string text;
    LPARAM param = 0;
    int image = 0;
    int selected_image = 0;
    UINT state = 0;         // TVIS_EXPANDED and the bits a program sets; selection is kept apart
    int children = -1;      // cChildren as set; -1: whether it has items below
    HTREEITEM parent = nullptr;
    std::vector<HTREEITEM> kids;
};

// items owns every item. roots and the kids lists hold the order. caret, drop and editing are
// handles into items. Deleting an item clears caret and drop, and an edit of it ends first.
// Handles come from next_handle, which grows by 0x10 on each insert. back and text stay CLR_NONE
// to use the system colours.
struct TreeState : ControlState {
    std::unordered_map<HTREEITEM, TreeItem> items;
    std::vector<HTREEITEM> roots;
    uintptr_t next_handle = 0x100;
    HTREEITEM caret = nullptr;
    HTREEITEM drop = nullptr;
    HTREEITEM editing = nullptr;
    int top = 0;  // the first shown row
    int indent = kIndent;
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    COLORREF back = CLR_NONE;
    COLORREF text = CLR_NONE;
    LabelEditor editor;
    // Set while EndEditTreeView runs, so a re-entrant call made from its notification or from
    // closing the editor returns at once.
    bool ending_edit = false;
};

DWORD StyleTreeView(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// Returns null for a null or unknown handle; no item has a null key, because handles start at
// 0x100.
TreeItem* FindTreeView(TreeState* s, HTREEITEM h) {
    auto it = s->items.find(h);
    return it == s->items.end() ? nullptr : &it->second;
}

// A null or unknown parent yields the root list.
std::vector<HTREEITEM>& Siblings(TreeState* s, HTREEITEM parent) {
    TreeItem* p = parent ? FindTreeView(s, parent) : nullptr;
    return p ? p->kids : s->roots;
}

// An explicit cChildren wins, so an item set to 1 with no children still shows a button and may be
// expanded, which lets the parent fill it during TVN_ITEMEXPANDING. The default -1 looks at the
// actual children.
bool HasKids(const TreeItem& t) { return t.children < 0 ? !t.kids.empty() : t.children > 0; }
bool Expanded(const TreeItem& t) { return (t.state & TVIS_EXPANDED) != 0; }

// Counts ancestors, so a root is level 0.
int Level(TreeState* s, HTREEITEM h) {
    int level = 0;
    for (TreeItem* t = FindTreeView(s, h); t && t->parent; t = FindTreeView(s, t->parent)) ++level;
    return level;
}

// The rows shown, top to bottom: roots and the items of expanded items.
std::vector<HTREEITEM> Rows(TreeState* s) {
    // A collapsed item hides its whole subtree. The list is rebuilt on every call by a recursive
    // lambda that passes itself as self.
    std::vector<HTREEITEM> out;
    auto walk = [&](auto& self, const std::vector<HTREEITEM>& list) -> void {
        for (HTREEITEM h : list) {
            out.push_back(h);
            const TreeItem& t = s->items.at(h);
            if (Expanded(t)) self(self, t.kids);
        }
    };
    walk(walk, s->roots);
    return out;
}

// The text height plus 4, raised to the icon height plus 2 when there are images, and never under
// 16 pixels.
int RowHeightTreeView(HWND hwnd, TreeState* s) {
    int h = ControlTextMetrics(hwnd, s->font).tmHeight + 4;
    int cx = 0, cy = 0;
    if (s->images && ImageList_GetIconSize(s->images, &cx, &cy)) h = std::max(h, cy + 2);
    return std::max(h, 16);
}

// Only whole rows count, and at least 1: a 100-pixel client with 18-pixel rows gives 5.
int PageRows(HWND hwnd, TreeState* s) {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, static_cast<int>(r.bottom) / RowHeightTreeView(hwnd, s));
}

// Horizontal places of a row's parts.
struct RowLayout {
    int button;  // left of the +/- box, -1 without one
    int icon;    // -1 without images
    int label;
};

// With TVS_LINESATROOT each row moves one indent right, so roots get a button column too. For
// example, level 1 with that style and indent 19 gives column 2: the button at 19 and the label at
// 40; 16-pixel icons put the icon at 40 and the label at 59.
RowLayout LayoutRow(HWND hwnd, TreeState* s, HTREEITEM h) {
    int column = Level(s, h) + ((StyleTreeView(hwnd) & TVS_LINESATROOT) ? 1 : 0);
    RowLayout l{-1, -1, column * s->indent + 2};
    if (column > 0 && (StyleTreeView(hwnd) & TVS_HASBUTTONS)) l.button = (column - 1) * s->indent;
    int cx = 0, cy = 0;
    if (s->images && ImageList_GetIconSize(s->images, &cx, &cy)) {
        l.icon = l.label;
        l.label += cx + 3;
    }
    return l;
}

// Measures with a memory DC holding the control's font, plus 4 pixels of padding.
int LabelWidth(HWND hwnd, TreeState* s, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = UseControlFont(hwnd, dc, s->font);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RestoreFont(dc, old);
    DeleteDC(dc);
    return size.cx + 4;
}

// The item's label rectangle; false when its row is not shown.
bool LabelRectTreeView(HWND hwnd, TreeState* s, HTREEITEM h, RECT* out, bool whole_row) {
    // The row is counted from top, so an item scrolled above the view gets a negative y. whole_row
    // widens the rectangle to the full client width.
    auto rows = Rows(s);
    auto it = std::find(rows.begin(), rows.end(), h);
    if (it == rows.end()) return false;
    int row = static_cast<int>(it - rows.begin()) - s->top;
    int rh = RowHeightTreeView(hwnd, s);
    RECT client;
    GetClientRect(hwnd, &client);
    RowLayout l = LayoutRow(hwnd, s, h);
    *out = whole_row ? RECT{0, row * rh, client.right, (row + 1) * rh}
                     : RECT{l.label - 2, row * rh, l.label - 2 + LabelWidth(hwnd, s, s->items.at(h).text), (row + 1) * rh};
    return true;
}

void FillTvItem(HWND hwnd, TreeState* s, HTREEITEM h, TVITEM& out) {
    (void)hwnd;
    // An unknown or null handle leaves a zeroed item with an empty mask.
    out = {};
    TreeItem* t = FindTreeView(s, h);
    if (!t) return;
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    out.hItem = h;
    // Selected and drop-highlighted bits come from caret and drop, never from the stored state,
    // which has them stripped on insert and set.
    out.state = t->state | (h == s->caret ? TVIS_SELECTED : 0) | (h == s->drop ? TVIS_DROPHILITED : 0);
    out.stateMask = 0xFF;
    out.iImage = t->image;
    out.iSelectedImage = t->selected_image;
    // cChildren is reported as 0 or 1 from HasKids, not as the value that was set.
    out.cChildren = HasKids(*t) ? 1 : 0;
    out.lParam = t->param;
}

void UpdateScrollTreeView(HWND hwnd, TreeState* s) {
    int rows = static_cast<int>(Rows(s).size());
    int page = PageRows(hwnd, s);
    // Clamping keeps the last page full: with 30 rows and 10 per page, top goes no higher than 20.
    s->top = std::clamp(s->top, 0, std::max(0, rows - page));
    bool need = rows > page;
    bool has = (StyleTreeView(hwnd) & WS_VSCROLL) != 0;
    // The bar is shown or hidden only when the need differs from the current WS_VSCROLL style.
    if (need != has) ShowScrollBar(hwnd, SB_VERT, need);
    if (need) SetVerticalBar(hwnd, rows, PageRows(hwnd, s), s->top);
}

void ChangedTreeView(HWND hwnd, TreeState* s) {
    UpdateScrollTreeView(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ScrollToTreeView(HWND hwnd, TreeState* s, int top) {
    s->top = top;
    ChangedTreeView(hwnd, s);
}

void EnsureVisibleTreeView(HWND hwnd, TreeState* s, HTREEITEM h) {
    // Expands every ancestor directly, without TVN_ITEMEXPANDING, so the item becomes a row.
    for (TreeItem* t = FindTreeView(s, h); t && t->parent; t = FindTreeView(s, t->parent)) FindTreeView(s, t->parent)->state |= TVIS_EXPANDED;
    auto rows = Rows(s);
    int row = static_cast<int>(std::find(rows.begin(), rows.end(), h) - rows.begin());
    int page = PageRows(hwnd, s);
    // Scrolls as little as needed: with top 0, 10 rows per page and the item on row 15, top
    // becomes 6.
    if (row < s->top) s->top = row;
    if (row >= s->top + page) s->top = row - page + 1;
    ChangedTreeView(hwnd, s);
}

// Fills NMTREEVIEW with snapshots of both items (zeroed for null) and returns the parent's answer.
LRESULT NotifyTree(HWND hwnd, TreeState* s, UINT code, HTREEITEM old_item, HTREEITEM new_item, UINT action,
                   POINT pt = {}) {
    NMTREEVIEW nm{};
    FillTvItem(hwnd, s, old_item, nm.itemOld);
    FillTvItem(hwnd, s, new_item, nm.itemNew);
    nm.action = action;
    nm.ptDrag = pt;
    return SendNotify(hwnd, code, &nm.hdr);
}

// A nonzero answer to TVN_SELCHANGING vetoes the change. A null h clears the caret.
bool SelectTreeView(HWND hwnd, TreeState* s, HTREEITEM h, UINT action) {
    if (h && !FindTreeView(s, h)) return false;
    if (h == s->caret) {
        // Selecting the current caret sends no notifications, but still scrolls it into view.
        if (h) EnsureVisibleTreeView(hwnd, s, h);
        return true;
    }
    HTREEITEM old = s->caret;
    if (NotifyTree(hwnd, s, TVN_SELCHANGING, old, h, action)) return false;
    // The parent may destroy the control while handling TVN_SELCHANGING.
    if (!IsWindow(hwnd)) return false;
    s->caret = h;
    if (h) EnsureVisibleTreeView(hwnd, s, h);
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyTree(hwnd, s, TVN_SELCHANGED, old, h, action);
    return true;
}

bool Expand(HWND hwnd, TreeState* s, HTREEITEM h, UINT how) {
    TreeItem* t = FindTreeView(s, h);
    if (!t) return false;
    // The low two bits choose the action; TVE_TOGGLE flips the current state.
    bool expand = (how & 3) == TVE_TOGGLE ? !Expanded(*t) : (how & 3) == TVE_EXPAND;
    // Already in the requested state: success with no notifications.
    if (expand == Expanded(*t)) return true;
    // An item without children, and without a positive cChildren, cannot be expanded.
    if (expand && !HasKids(*t)) return false;
    UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    if (NotifyTree(hwnd, s, TVN_ITEMEXPANDING, nullptr, h, action)) return false;
    // Looked up again because the TVN_ITEMEXPANDING handler may have deleted h.
    t = FindTreeView(s, h);
    if (!t) return false;
    // TVIS_EXPANDEDONCE is set on the first expansion and stays through collapses.
    t->state = expand ? (t->state | TVIS_EXPANDED | TVIS_EXPANDEDONCE) : (t->state & ~TVIS_EXPANDED);
    // A collapsed branch gives the caret to the item that hid it.
    if (!expand) {
        // Walks the caret's ancestors. If h is one of them, the caret moves to h, so it never
        // rests on a hidden row.
        for (TreeItem* c = FindTreeView(s, s->caret); c && c->parent; c = FindTreeView(s, c->parent)) {
            if (c->parent == h) {
                SelectTreeView(hwnd, s, h, TVC_UNKNOWN);
                break;
            }
        }
    }
    ChangedTreeView(hwnd, s);
    NotifyTree(hwnd, s, TVN_ITEMEXPANDED, nullptr, h, action);
    return true;
}

HTREEITEM InsertTreeView(HWND hwnd, TreeState* s, const TVINSERTSTRUCT& ins) {
    // Both TVI_ROOT and a null parent insert a root; an unknown parent fails with null.
    HTREEITEM parent = (ins.hParent == TVI_ROOT) ? nullptr : ins.hParent;
    if (parent && !FindTreeView(s, parent)) return nullptr;
    auto h = reinterpret_cast<HTREEITEM>(s->next_handle);
    s->next_handle += 0x10;
    TreeItem t;
    const TVITEM& in = ins.item;
    if ((in.mask & TVIF_TEXT) && in.pszText) t.text = in.pszText;
    if (in.mask & TVIF_PARAM) t.param = in.lParam;
    if (in.mask & TVIF_IMAGE) t.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE) t.selected_image = in.iSelectedImage;
    // Selection and drop bits are stripped because they come from caret and drop.
    if (in.mask & TVIF_STATE) t.state = in.state & in.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
    if (in.mask & TVIF_CHILDREN) t.children = in.cChildren;
    t.parent = parent;
    auto& list = Siblings(s, parent);
    auto at = list.end();
    if (ins.hInsertAfter == TVI_FIRST) {
        at = list.begin();
    } else if (ins.hInsertAfter == TVI_SORT) {
        // Inserts before the first sibling whose text compares greater ignoring case, so equal
        // texts go after the existing ones. Inserting "banana" among "apple", "Cherry" places it
        // between them.
        at = std::find_if(list.begin(), list.end(), [&](HTREEITEM other) {
            return zn::CompareNoCase(s->items.at(other).text, t.text) > 0;
        });
    } else if (ins.hInsertAfter != TVI_LAST) {
        auto it = std::find(list.begin(), list.end(), ins.hInsertAfter);
        if (it != list.end()) at = it + 1;
    }
    list.insert(at, h);
    s->items.emplace(h, std::move(t));
    ChangedTreeView(hwnd, s);
    return h;
}

void EndEditTreeView(HWND hwnd, TreeState* s, bool cancel);

void DeleteTreeView(HWND hwnd, TreeState* s, HTREEITEM h) {
    TreeItem* t = FindTreeView(s, h);
    if (!t) return;
    // An edit of the item being deleted is cancelled first.
    if (s->editing == h) EndEditTreeView(hwnd, s, true);
    // Iterates a copy because each recursive call erases from t->kids. Children go first, so
    // TVN_DELETEITEM reaches the deepest items before their parents.
    for (HTREEITEM kid : std::vector<HTREEITEM>(t->kids)) DeleteTreeView(hwnd, s, kid);
    NotifyTree(hwnd, s, TVN_DELETEITEM, h, nullptr, 0);
    // Looked up again because the TVN_DELETEITEM handler may have deleted the item already.
    t = FindTreeView(s, h);
    if (!t) return;
    std::erase(Siblings(s, t->parent), h);
    if (s->caret == h) s->caret = nullptr;
    if (s->drop == h) s->drop = nullptr;
    s->items.erase(h);
}

HTREEITEM NextItemTreeView(HWND hwnd, TreeState* s, UINT how, HTREEITEM from) {
    switch (how) {
    // These walks ignore from.
    case TVGN_ROOT: return s->roots.empty() ? nullptr : s->roots.front();
    case TVGN_CARET: return s->caret;
    case TVGN_DROPHILITE: return s->drop;
    case TVGN_FIRSTVISIBLE: {
        auto rows = Rows(s);
        return s->top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(s->top)] : nullptr;
    }
    // The last of all shown rows, whatever the scroll position.
    case TVGN_LASTVISIBLE: {
        auto rows = Rows(s);
        return rows.empty() ? nullptr : rows.back();
    }
    default: break;
    }
    TreeItem* t = FindTreeView(s, from);
    if (!t) return nullptr;
    switch (how) {
    case TVGN_PARENT: return t->parent;
    case TVGN_CHILD: return t->kids.empty() ? nullptr : t->kids.front();
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        auto& list = Siblings(s, t->parent);
        auto it = std::find(list.begin(), list.end(), from);
        // from is always in its parent's list, since that list is where it was found.
        if (how == TVGN_NEXT) return (it + 1) < list.end() ? *(it + 1) : nullptr;
        return it > list.begin() ? *(it - 1) : nullptr;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        auto rows = Rows(s);
        auto it = std::find(rows.begin(), rows.end(), from);
        if (it == rows.end()) return nullptr;
        if (how == TVGN_NEXTVISIBLE) return (it + 1) < rows.end() ? *(it + 1) : nullptr;
        return it > rows.begin() ? *(it - 1) : nullptr;
    }
    default: (void)hwnd; return nullptr;
    }
}

HTREEITEM HitTestTreeView(HWND hwnd, TreeState* s, POINT p, UINT* flags) {
    RECT client;
    GetClientRect(hwnd, &client);
    UINT f = 0;
    // Points outside the client area get only position flags and no item.
    if (p.x < 0) f |= TVHT_TOLEFT;
    if (p.x >= client.right) f |= TVHT_TORIGHT;
    if (p.y < 0) f |= TVHT_ABOVE;
    if (p.y >= client.bottom) f |= TVHT_BELOW;
    HTREEITEM hit = nullptr;
    if (!f) {
        auto rows = Rows(s);
        int row = s->top + p.y / RowHeightTreeView(hwnd, s);
        if (row >= static_cast<int>(rows.size())) {
            // Below the last row, the result is TVHT_NOWHERE with no item.
            f = TVHT_NOWHERE;
        } else {
            hit = rows[static_cast<size_t>(row)];
            RowLayout l = LayoutRow(hwnd, s, hit);
            int label_end = l.label - 2 + LabelWidth(hwnd, s, s->items.at(hit).text);
            // Zones are tested as button, icon, then label. In the level-1 layout above, x = 25
            // falls in the button span 19..37.
            if (l.button >= 0 && p.x >= l.button && p.x < l.button + s->indent) f = TVHT_ONITEMBUTTON;
            else if (l.icon >= 0 && p.x >= l.icon && p.x < l.label - 2) f = TVHT_ONITEMICON;
            else if (p.x >= l.label - 2 && p.x < label_end) f = TVHT_ONITEMLABEL;
            else f = p.x < (l.icon >= 0 ? l.icon : l.label - 2) ? TVHT_ONITEMINDENT : TVHT_ONITEMRIGHT;
        }
    }
    if (flags) *flags = f;
    return hit;
}

HWND BeginEditTreeView(HWND hwnd, TreeState* s, HTREEITEM h) {
    // An open edit is committed before a new one starts.
    if (s->editor.IsOpen()) EndEditTreeView(hwnd, s, false);
    if (!FindTreeView(s, h)) return nullptr;
    if (GetFocus() != hwnd) SetFocus(hwnd);
    EnsureVisibleTreeView(hwnd, s, h);
    NMTVDISPINFO di{};
    FillTvItem(hwnd, s, h, di.item);
    std::string text = s->items.at(h).text;
    di.item.mask |= TVIF_TEXT;
    // pszText points into a local copy, so writes by the parent do not reach the item's text.
    di.item.pszText = text.data();
    di.item.cchTextMax = static_cast<int>(text.size()) + 1;
    // A nonzero answer cancels. The edit also stops if the handler destroyed the control or the
    // item.
    if (SendNotify(hwnd, TVN_BEGINLABELEDIT, &di.hdr) || !IsWindow(hwnd) || !FindTreeView(s, h)) return nullptr;
    RECT r;
    LabelRectTreeView(hwnd, s, h, &r, false);
    RECT client;
    GetClientRect(hwnd, &client);
    // The edit box is the label plus 20 pixels, or 120 pixels from its left edge capped at the
    // client width, whichever is wider. A label at 40..80 in a 300-pixel client gives a right edge
    // of 160.
    r.right = std::max<LONG>(r.right + 20, std::min<LONG>(client.right, r.left + 120));
    s->editing = h;
    return s->editor.Open(hwnd, r, s->items.at(h).text, s->font);
}

void EndEditTreeView(HWND hwnd, TreeState* s, bool cancel) {
    if (!s->editor.IsOpen() || s->ending_edit) return;
    s->ending_edit = true;
    // editing is cleared before the editor closes, so any re-entrant path sees no item under edit.
    HTREEITEM h = std::exchange(s->editing, nullptr);
    std::string text = s->editor.Close();
    NMTVDISPINFO di{};
    FillTvItem(hwnd, s, h, di.item);
    di.item.mask |= TVIF_TEXT;
    // A cancel sends a null pszText with no length.
    di.item.pszText = cancel ? nullptr : text.data();
    di.item.cchTextMax = cancel ? 0 : static_cast<int>(text.size()) + 1;
    bool accepted = SendNotify(hwnd, TVN_ENDLABELEDIT, &di.hdr) != 0;
    if (IsWindow(hwnd)) {
        // The text is stored only when the edit was not cancelled, the parent returned nonzero,
        // and the item still exists.
        if (!cancel && accepted && FindTreeView(s, h)) s->items.at(h).text = text;
        s->ending_edit = false;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void PaintTreeView(HWND hwnd, HDC dc) {
    auto* s = ControlOf<TreeState>(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    NMTVCUSTOMDRAW cd{};
    bool per_item = false;
    // back is the view's background colour; custom draw compares against it later to decide
    // whether a label needs its own fill.
    COLORREF back = ClearView(hwnd, dc, s->back, &cd.nmcd, &per_item);
    HGDIOBJ old_font = UseControlFont(hwnd, dc, s->font);
    bool focused = GetFocus() == hwnd;
    // Selection is drawn only with focus or TVS_SHOWSELALWAYS. The drop highlight is drawn
    // regardless.
    bool show_sel = focused || (StyleTreeView(hwnd) & TVS_SHOWSELALWAYS);
    int rh = RowHeightTreeView(hwnd, s);
    auto rows = Rows(s);
    SetBkMode(dc, TRANSPARENT);
    for (int i = s->top; i < static_cast<int>(rows.size()); ++i) {
        int y = (i - s->top) * rh;
        // Stops at the first row below the client area.
        if (y >= client.bottom) break;
        HTREEITEM h = rows[static_cast<size_t>(i)];
        const TreeItem& t = s->items.at(h);
        bool selected = h == s->caret && show_sel;
        bool hilite = selected || h == s->drop;
        ItemColours c{s->text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : s->text, CLR_NONE};
        if (hilite) c = {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
        if (per_item) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.rc = {0, y, client.right, y + rh};
            cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(h);
            cd.nmcd.uItemState = (h == s->caret ? CDIS_SELECTED : 0) | (h == s->caret && focused ? CDIS_FOCUS : 0) |
                                 (h == s->drop ? CDIS_DROPHILITED : 0);
            cd.nmcd.lItemlParam = t.param;
            cd.clrText = c.text;
            cd.clrTextBk = c.back == CLR_NONE ? back : c.back;
            cd.iLevel = Level(s, h);
            // CDRF_SKIPDEFAULT leaves the whole row to the handler.
            if (SendNotify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr) & CDRF_SKIPDEFAULT) continue;
            // If the handler left the background equal to the view's and the row is not
            // highlighted, the label gets no fill.
            c = {cd.clrText, cd.clrTextBk == back && !hilite ? CLR_NONE : cd.clrTextBk};
        }
        RowLayout l = LayoutRow(hwnd, s, h);
        // A 9x9 framed box with a bar; a collapsed item adds the vertical stem, making a plus.
        if (l.button >= 0 && HasKids(t)) {
            int cx = l.button + s->indent / 2, cy = y + rh / 2;
            RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
            FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
            RECT bar{cx - 2, cy, cx + 3, cy + 1};
            Fill(dc, bar, COLOR_WINDOWTEXT);
            if (!Expanded(t)) {
                RECT stem{cx, cy - 2, cx + 1, cy + 3};
                Fill(dc, stem, COLOR_WINDOWTEXT);
            }
        }
        if (l.icon >= 0) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(s->images, &cx, &cy);
            // The caret item uses its selected image even when the selection is not shown.
            ImageList_Draw(s->images, h == s->caret ? t.selected_image : t.image, dc, l.icon, y + (rh - cy) / 2,
                           ILD_TRANSPARENT);
        }
        RECT label{l.label - 2, y, l.label - 2 + LabelWidth(hwnd, s, t.text), y + rh};
        if (c.back != CLR_NONE) {
            HBRUSH b = CreateSolidBrush(c.back);
            FillRect(dc, &label, b);
            DeleteObject(b);
        }
        SetTextColor(dc, c.text);
        RECT text_rect{label.left + 2, label.top, label.right, label.bottom};
        DrawText(dc, t.text.c_str(), -1, &text_rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (h == s->caret && focused) DrawFocusRect(dc, &label);
    }
    RestoreFont(dc, old_font);
}

// A press on the tree: drag detection, then a click.
void PressTreeView(HWND hwnd, TreeState* s, LPARAM lparam, int button) {
    // A press commits any open edit first.
    if (s->editor.IsOpen()) EndEditTreeView(hwnd, s, false);
    if (GetFocus() != hwnd) SetFocus(hwnd);
    POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    UINT flags = 0;
    HTREEITEM hit = HitTestTreeView(hwnd, s, p, &flags);
    // A left press on the button toggles expansion and does nothing else: no selection and no
    // drag.
    if (button == VK_LBUTTON && (flags & TVHT_ONITEMBUTTON)) {
        Expand(hwnd, s, hit, TVE_TOGGLE);
        return;
    }
    bool on_item = hit && (flags & TVHT_ONITEM);
    bool may_drag = on_item && !(StyleTreeView(hwnd) & TVS_DISABLEDRAGDROP);
    // When DetectDrag reports a drag, the begin-drag notification goes out only for an item that
    // allows dragging, and no click is processed.
    if (DetectDrag(hwnd, p, button) && IsWindow(hwnd)) {
        if (may_drag) NotifyTree(hwnd, s, button == VK_LBUTTON ? TVN_BEGINDRAG : TVN_BEGINRDRAG, nullptr, hit, 0, p);
        return;
    }
    if (!IsWindow(hwnd)) return;
    if (button == VK_LBUTTON) {
        // A click off any item leaves the selection as it is but still sends NM_CLICK.
        if (on_item) SelectTreeView(hwnd, s, hit, TVC_BYMOUSE);
        if (IsWindow(hwnd)) NotifyParentNm(hwnd, NM_CLICK);
        return;
    }
    RightClicked(hwnd, p);
}

void KeyTreeView(HWND hwnd, TreeState* s, WPARAM vk) {
    NMTVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(vk);
    // The TVN_KEYDOWN answer is ignored; the key is handled anyway.
    SendNotify(hwnd, TVN_KEYDOWN, &kd.hdr);
    if (!IsWindow(hwnd)) return;
    auto rows = Rows(s);
    if (rows.empty()) return;
    auto at = std::find(rows.begin(), rows.end(), s->caret);
    // i is -1 when the caret is not among the rows, so Down then selects row 0.
    int i = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    int last = static_cast<int>(rows.size()) - 1;
    // Targets are clamped into the rows: from row 3 with 10 rows per page, Page Up goes to -7 and
    // lands on row 0.
    auto go = [&](int row) { SelectTreeView(hwnd, s, rows[static_cast<size_t>(std::clamp(row, 0, last))], TVC_BYKEYBOARD); };
    TreeItem* t = FindTreeView(s, s->caret);
    switch (static_cast<int>(vk)) {
    case VK_UP: go(i < 0 ? 0 : i - 1); break;
    case VK_DOWN: go(i + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(last); break;
    case VK_PRIOR: go(i - PageRows(hwnd, s)); break;
    case VK_NEXT: go(i + PageRows(hwnd, s)); break;
    case VK_LEFT:
        // Left collapses an expanded caret, otherwise moves to its parent.
        if (t && Expanded(*t)) Expand(hwnd, s, s->caret, TVE_COLLAPSE);
        else if (t && t->parent) SelectTreeView(hwnd, s, t->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        // Right expands a collapsed item, or moves into its first child when it is already
        // expanded.
        if (t && HasKids(*t) && !Expanded(*t)) Expand(hwnd, s, s->caret, TVE_EXPAND);
        else if (t && !t->kids.empty()) SelectTreeView(hwnd, s, t->kids.front(), TVC_BYKEYBOARD);
        break;
    case VK_RETURN: NotifyParentNm(hwnd, NM_RETURN); break;
    default: break;
    }
}

LRESULT TreeProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<TreeState>(hwnd);
    // Read as an item handle for the messages that take one in lParam.
    auto item = reinterpret_cast<HTREEITEM>(lparam);
    switch (msg) {
    case TVM_INSERTITEMA:
        return lparam ? reinterpret_cast<LRESULT>(InsertTreeView(hwnd, s, *reinterpret_cast<const TVINSERTSTRUCT*>(lparam))) : 0;
    case TVM_DELETEITEM:
        // A null handle or TVI_ROOT deletes the whole tree.
        if (!item || item == TVI_ROOT) {
            for (HTREEITEM h : std::vector<HTREEITEM>(s->roots)) DeleteTreeView(hwnd, s, h);
        } else {
            if (!FindTreeView(s, item)) return FALSE;
            DeleteTreeView(hwnd, s, item);
        }
        ChangedTreeView(hwnd, s);
        return TRUE;
    case TVM_EXPAND: return Expand(hwnd, s, item, static_cast<UINT>(wparam));
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r) return FALSE;
        // The item handle arrives in the RECT's first bytes and is overwritten by the result.
        // wParam FALSE asks for the whole row, TRUE for the label only. Returns FALSE for an item
        // that is not shown.
        HTREEITEM h = *reinterpret_cast<HTREEITEM*>(r);
        return FindTreeView(s, h) && LabelRectTreeView(hwnd, s, h, r, wparam == FALSE);
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(s->items.size());
    case TVM_GETINDENT: return s->indent;
    case TVM_SETINDENT:
        s->indent = std::max(kIndent / 2, static_cast<int>(wparam));
        ChangedTreeView(hwnd, s);
        return 0;
    // Only the normal image list is kept; other kinds read as null and cannot be set.
    case TVM_GETIMAGELIST: return wparam == TVSIL_NORMAL ? reinterpret_cast<LRESULT>(s->images) : 0;
    case TVM_SETIMAGELIST: {
        if (wparam != TVSIL_NORMAL) return 0;
        HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lparam);
        ChangedTreeView(hwnd, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(NextItemTreeView(hwnd, s, static_cast<UINT>(wparam), item));
    case TVM_SELECTITEM:
        switch (wparam) {
        case TVGN_CARET: return SelectTreeView(hwnd, s, item, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
            if (item && !FindTreeView(s, item)) return FALSE;
            // The drop highlight changes without notifying the parent.
            if (s->drop != item) {
                s->drop = item;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return TRUE;
        case TVGN_FIRSTVISIBLE: {
            auto rows = Rows(s);
            auto it = std::find(rows.begin(), rows.end(), item);
            if (it == rows.end()) return FALSE;
            // Makes the item the top row; ChangedTreeView then clamps top so the last page stays
            // full.
            ScrollToTreeView(hwnd, s, static_cast<int>(it - rows.begin()));
            return TRUE;
        }
        default: return FALSE;
        }
    case TVM_GETITEMA: {
        auto* out = reinterpret_cast<TVITEM*>(lparam);
        TreeItem* t = out ? FindTreeView(s, out->hItem) : nullptr;
        if (!t) return FALSE;
        TVITEM full;
        FillTvItem(hwnd, s, out->hItem, full);
        // A zero stateMask reads as all eight low bits.
        if (out->mask & TVIF_STATE) out->state = full.state & (out->stateMask ? out->stateMask : 0xFF);
        if (out->mask & TVIF_PARAM) out->lParam = full.lParam;
        if (out->mask & TVIF_IMAGE) out->iImage = full.iImage;
        if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = full.iSelectedImage;
        if (out->mask & TVIF_CHILDREN) out->cChildren = full.cChildren;
        if ((out->mask & TVIF_TEXT) && out->pszText && out->cchTextMax > 0) {
            zn::CopyUtf8Cut(out->pszText, static_cast<size_t>(out->cchTextMax), t->text);
        }
        return TRUE;
    }
    case TVM_SETITEMA: {
        auto* in = reinterpret_cast<const TVITEM*>(lparam);
        TreeItem* t = in ? FindTreeView(s, in->hItem) : nullptr;
        if (!t) return FALSE;
        if ((in->mask & TVIF_TEXT) && in->pszText) t->text = in->pszText;
        if (in->mask & TVIF_PARAM) t->param = in->lParam;
        if (in->mask & TVIF_IMAGE) t->image = in->iImage;
        if (in->mask & TVIF_SELECTEDIMAGE) t->selected_image = in->iSelectedImage;
        if (in->mask & TVIF_CHILDREN) t->children = in->cChildren;
        if (in->mask & TVIF_STATE) {
            // Selection and drop bits cannot be set here; TVM_SELECTITEM changes them.
            UINT mask = in->stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
            t->state = (t->state & ~mask) | (in->state & mask);
        }
        ChangedTreeView(hwnd, s);
        return TRUE;
    }
    case TVM_EDITLABELA: return reinterpret_cast<LRESULT>(BeginEditTreeView(hwnd, s, item));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->editor.Edit());
    case TVM_ENDEDITLABELNOW:
        if (!s->editor.IsOpen()) return FALSE;
        EndEditTreeView(hwnd, s, wparam != 0);
        return TRUE;
    case kLabelEditDone:
        // Honoured only when it comes from the current editor's edit control; a nonzero wParam
        // cancels.
        if (s->editor.IsOpen() && reinterpret_cast<HWND>(lparam) == s->editor.Edit()) EndEditTreeView(hwnd, s, wparam != 0);
        return 0;
    case TVM_GETVISIBLECOUNT: return PageRows(hwnd, s);
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lparam);
        if (!info) return 0;
        info->hItem = HitTestTreeView(hwnd, s, info->pt, &info->flags);
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE:
        if (!FindTreeView(s, item)) return FALSE;
        EnsureVisibleTreeView(hwnd, s, item);
        return TRUE;
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
        COLORREF& slot = msg == TVM_SETBKCOLOR ? s->back : s->text;
        COLORREF old = slot;
        slot = static_cast<COLORREF>(lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(s->back);
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(s->text);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: PressTreeView(hwnd, s, lparam, VK_LBUTTON); return 0;
    case WM_RBUTTONDOWN: PressTreeView(hwnd, s, lparam, VK_RBUTTON); return 0;
    case WM_LBUTTONDBLCLK: {
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        UINT flags = 0;
        HTREEITEM hit = HitTestTreeView(hwnd, s, p, &flags);
        // A nonzero answer to NM_DBLCLK stops the expand toggle.
        if (!NotifyParentNm(hwnd, NM_DBLCLK) && IsWindow(hwnd) && hit && (flags & TVHT_ONITEM)) {
            Expand(hwnd, s, hit, TVE_TOGGLE);
        }
        return 0;
    }
    case WM_KEYDOWN: KeyTreeView(hwnd, s, wparam); return 0;
    case WM_VSCROLL: {
        int page = PageRows(hwnd, s);
        switch (LOWORD(wparam)) {
        case SB_LINEUP: ScrollToTreeView(hwnd, s, s->top - 1); break;
        case SB_LINEDOWN: ScrollToTreeView(hwnd, s, s->top + 1); break;
        case SB_PAGEUP: ScrollToTreeView(hwnd, s, s->top - page); break;
        case SB_PAGEDOWN: ScrollToTreeView(hwnd, s, s->top + page); break;
        case SB_THUMBTRACK:
        // The thumb position is read as a signed 16-bit value from the high word.
        case SB_THUMBPOSITION: ScrollToTreeView(hwnd, s, static_cast<short>(HIWORD(wparam))); break;
        default: break;
        }
        return 0;
    }
    // Each 40 units of wheel delta scroll one row: a delta of 120 moves three rows up, and a
    // negative delta scrolls down.
    case WM_MOUSEWHEEL: ScrollToTreeView(hwnd, s, s->top - static_cast<short>(HIWORD(wparam)) / 40); return 0;
    // Re-clamps top and updates the bar for the new height.
    case WM_SIZE: UpdateScrollTreeView(hwnd, s); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParentNm(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wparam);
        // A nonzero lParam asks for the relayout and repaint.
        if (lparam) ChangedTreeView(hwnd, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintTreeView);
    case WM_DESTROY:
        // Deletes every item so each one gets TVN_DELETEITEM while the window still exists.
        for (HTREEITEM h : std::vector<HTREEITEM>(s->roots)) DeleteTreeView(hwnd, s, h);
        return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterTreeViewClass() {
    RegisterSystemClass(WC_TREEVIEW, TreeProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
