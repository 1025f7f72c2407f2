// The tab control ("SysTabControl32"): one row of tabs with text and image-list images,
// the display area (TCM_ADJUSTRECT), selection by mouse and arrow keys with
// TCN_SELCHANGING/TCN_SELCHANGE. A row wider than the control scrolls: an up-down pair at
// its right end chooses the first tab shown.

#include <algorithm>
#include <cstring>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Implements the tab control window class on a TabState that holds the tabs, selection, image
// list, font and scroll position. Each change to tab widths (insert, set, delete, image list,
// font, resize) calls LayOut. LayOut measures the row with RowRects, then creates, moves or
// destroys the up-down child and clamps the first tab shown. TabRects shifts the measured rects
// left past the scrolled-away tabs, and painting, TCM_GETITEMRECT and hit testing all use it,
// clipped at RowEnd. Mouse and arrow-key selection goes through SelectTabControl, where the parent
// can veto; the up-down's WM_HSCROLL reports reach ScrollTo.
struct Tab {
    std::string text;
    // -1 means no image. Only tabs with image >= 0 get room for an image and draw one.
    int image = -1;
    LPARAM param = 0;
};

struct TabState : ControlState {
    std::vector<Tab> tabs;
    // -1 while nothing is selected. TabProc shifts it on inserts and deletes so it keeps naming
    // the same tab.
    int sel = -1;
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    bool focused = false;
    int first = 0;           // the first tab shown
    // Set by LayOut. ScrollTo clamps first to 0..last_first, so this stays 0 while the arrows are
    // absent.
    int last_first = 0;      // the largest first tab that still leaves no room unused
    HWND arrows = nullptr;   // the up-down pair while the row does not fit
};

// WM_HSCROLL recognises the up-down by its handle, not by this ID.
constexpr int kArrowsId = 1;

// The row height is the larger of the font height (13 if the metrics give none) and the image
// height, plus 8. For example, a 16-pixel font with 16x16 images gives 24. It also sets the top of
// the body frame and the TCM_ADJUSTRECT margins.
int RowHeightTabControl(HWND hwnd, TabState* s) {
    TEXTMETRIC tm = ControlTextMetrics(hwnd, s->font);
    int h = tm.tmHeight > 0 ? tm.tmHeight : 13;
    int cx = 0, cy = 0;
    if (s->images) ImageList_GetIconSize(s->images, &cx, &cy);
    return std::max(h, cy) + 8;
}

// The tabs laid out from the control's left edge, none scrolled away.
std::vector<RECT> RowRects(HWND hwnd, TabState* s) {
    std::vector<RECT> rects;
    // The row is measured on a screen-compatible memory DC with the control's font. If no DC can
    // be made, each tab is estimated at 7 pixels per character.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc ? UseControlFont(hwnd, dc, s->font) : nullptr;
    int h = RowHeightTabControl(hwnd, s);
    int x = 2;
    int icx = 0, icy = 0;
    if (s->images) ImageList_GetIconSize(s->images, &icx, &icy);
    for (auto& t : s->tabs) {
        SIZE size{static_cast<LONG>(t.text.size()) * 7, 13};
        if (dc) GetTextExtentPoint32(dc, t.text.c_str(), static_cast<int>(t.text.size()), &size);
        // A tab's width is its text width + 12, plus icon width + 4 when it has an image. For
        // example, 40 pixels of text and a 16-pixel icon give 72. Tabs abut, starting at x = 2.
        int w = size.cx + 12 + ((s->images && t.image >= 0) ? icx + 4 : 0);
        rects.push_back({x, 2, x + w, h});
        x += w;
    }
    if (dc) {
        RestoreFont(dc, old);
        DeleteDC(dc);
    }
    return rects;
}

// The right end of the room the tabs are shown in: left of the arrows when they show.
int RowEnd(HWND hwnd, const TabState* s) {
    RECT client;
    GetClientRect(hwnd, &client);
    if (!s->arrows) return client.right;
    RECT arrows;
    GetWindowRect(s->arrows, &arrows);
    // The up-down's screen rect is mapped into this control's client coordinates, so its left edge
    // can be compared with tab rects.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&arrows), 2);
    return arrows.left;
}

// The tabs where they are shown: moved left by the tabs scrolled away.
std::vector<RECT> TabRects(HWND hwnd, TabState* s) {
    std::vector<RECT> rects = RowRects(hwnd, s);
    if (s->first <= 0 || s->first >= static_cast<int>(rects.size())) return rects;
    // The shift is the width of the tabs scrolled away. For example, with widths 50, 60, 70 and
    // first = 2, every rect moves left by 110, so tab 2 starts at x = 2 and tabs 0 and 1 lie at
    // negative x.
    const LONG shift = rects[static_cast<size_t>(s->first)].left - rects.front().left;
    for (RECT& r : rects) {
        r.left -= shift;
        r.right -= shift;
    }
    return rects;
}

void ScrollTo(HWND hwnd, TabState* s, int first) {
    // The early return on no change means callers can call this freely without a repaint.
    // Otherwise the up-down position is kept in step with first.
    first = std::clamp(first, 0, s->last_first);
    if (first == s->first) return;
    s->first = first;
    if (s->arrows) SendMessage(s->arrows, UDM_SETPOS32, 0, first);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Shows the arrows while the row is wider than the control (one row only) and keeps the
// first tab shown within what the arrows can reach.
void LayOut(HWND hwnd, TabState* s) {
    RECT client;
    GetClientRect(hwnd, &client);
    const std::vector<RECT> rects = RowRects(hwnd, s);
    const bool one_row = !(GetWindowLongPtr(hwnd, GWL_STYLE) & TCS_MULTILINE);
    // The row fits when the last tab ends at least 2 pixels inside the right edge; an empty row
    // always fits.
    const bool fits = rects.empty() || rects.back().right <= client.right - 2;
    // A multiline control never gets arrows and is reset to the first tab, so tabs past the right
    // edge are simply cut off.
    if (fits || !one_row) {
        if (s->arrows) DestroyWindow(s->arrows);
        s->arrows = nullptr;
        s->last_first = 0;
        ScrollTo(hwnd, s, 0);
        return;
    }
    const int h = RowHeightTabControl(hwnd, s);
    // Each arrow is a square of row height minus 6, at least 8, and the pair sits at the
    // top-right. For example, a 24-pixel row gives 18-pixel squares in a box 36 wide.
    const int size = std::max(8, h - 6);
    const RECT box{client.right - 2 * size, 1, client.right, 1 + size};
    if (!s->arrows) {
        s->arrows = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, box.left, box.top,
                                   box.right - box.left, box.bottom - box.top, hwnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kArrowsId)), nullptr, nullptr);
    } else {
        SetWindowPos(s->arrows, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The first tab from which the rest fits before the arrows.
    const LONG room = box.left - 2;
    // Steps last_first left while the tabs from last_first - 1 to the end still fit the room. For
    // example, with room 200 and four 80-pixel tabs (lefts 2, 82, 162, 242, end 322): 322 - 162 +
    // 2 = 162 fits, then 322 - 82 + 2 = 242 does not, so last_first = 2.
    int last_first = static_cast<int>(rects.size()) - 1;
    while (last_first > 0 && rects.back().right - rects[static_cast<size_t>(last_first - 1)].left + 2 <= room)
        --last_first;
    s->last_first = last_first;
    if (s->arrows) SendMessage(s->arrows, UDM_SETRANGE32, 0, last_first);
    const int first = std::min(s->first, last_first);
    // This forces ScrollTo past its early return, so the new range gets its position set and the
    // control repaints even when first keeps its value.
    s->first = -1;
    ScrollTo(hwnd, s, first);
}

// Scrolls the row so the tab shows whole, as far as the room allows.
void ScrollIntoView(HWND hwnd, TabState* s, int i) {
    if (!s->arrows || i < 0) return;
    const std::vector<RECT> rects = RowRects(hwnd, s);
    if (i >= static_cast<int>(rects.size())) return;
    const LONG room = RowEnd(hwnd, s) - 2;
    // Starts from the current first tab, or from i if i is left of it, and advances until tab i's
    // right edge fits. A tab wider than the room ends up first and still cut off, and ScrollTo
    // then clamps to last_first.
    int first = std::min(s->first, i);
    while (first < i && rects[static_cast<size_t>(i)].right - rects[static_cast<size_t>(first)].left + 2 > room)
        ++first;
    ScrollTo(hwnd, s, first);
}

void SelectTabControl(HWND hwnd, TabState* s, int i, bool notify) {
    if (i < 0 || i >= static_cast<int>(s->tabs.size()) || i == s->sel) return;
    // A nonzero answer to TCN_SELCHANGING vetoes the change.
    if (notify && NotifyParentNm(hwnd, TCN_SELCHANGING)) return;
    // The parent may have destroyed the control while handling the notification; if so, nothing
    // more is done.
    if (!IsWindow(hwnd)) return;
    s->sel = i;
    InvalidateRect(hwnd, nullptr, TRUE);
    ScrollIntoView(hwnd, s, i);
    if (notify) NotifyParentNm(hwnd, TCN_SELCHANGE);
}

void PaintTabControl(HWND hwnd, HDC dc) {
    auto* s = ControlOf<TabState>(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH bg = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    if (bg) FillRect(dc, &r, bg);
    int h = RowHeightTabControl(hwnd, s);
    RECT body{r.left, h, r.right, r.bottom};
    DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
    // The tabs stay left of the arrows; the arrows draw themselves.
    const int saved = SaveDC(dc);
    // The clip keeps tabs out from under the arrows, and RestoreDC below removes it again.
    if (s->arrows) IntersectClipRect(dc, r.left, r.top, RowEnd(hwnd, s), r.bottom);
    HGDIOBJ old = UseControlFont(hwnd, dc, s->font);
    auto rects = TabRects(hwnd, s);
    int icx = 0, icy = 0;
    if (s->images) ImageList_GetIconSize(s->images, &icx, &icy);
    bool enabled = IsWindowEnabled(hwnd);
    for (size_t i = 0; i < rects.size(); ++i) {
        bool selected = static_cast<int>(i) == s->sel;
        RECT t = rects[i];
        // The selected tab grows 2 pixels left, up and right and 1 down, so it stands out and
        // covers the body frame's top edge.
        if (selected) t = {t.left - 2, t.top - 2, t.right + 2, t.bottom + 1};
        Fill(dc, t, COLOR_BTNFACE);
        RECT e = t;
        DrawEdge(dc, &e, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
        RECT content{t.left + 6, t.top + 2, t.right - 4, t.bottom};
        const Tab& tab = s->tabs[i];
        if (s->images && tab.image >= 0) {
            ImageList_Draw(s->images, tab.image, dc, content.left, content.top + (content.bottom - content.top - icy) / 2,
                           ILD_TRANSPARENT);
            content.left += icx + 4;
        }
        DrawLabel(dc, tab.text, content, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
        // The focus rectangle is drawn only on the selected tab while the control has focus.
        if (selected && s->focused) {
            RECT f{t.left + 3, t.top + 3, t.right - 3, t.bottom - 2};
            DrawFocusRect(dc, &f);
        }
    }
    RestoreFont(dc, old);
    RestoreDC(dc, saved);
}

LRESULT TabProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<TabState>(hwnd);
    int count = static_cast<int>(s->tabs.size());
    switch (msg) {
    case TCM_GETITEMCOUNT: return count;
    case TCM_INSERTITEMA: {
        auto* item = reinterpret_cast<const TCITEM*>(lparam);
        if (!item) return -1;
        Tab t;
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_IMAGE) t.image = item->iImage;
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        // A negative index inserts at the front, and one past the end appends.
        int at = std::clamp(static_cast<int>(wparam), 0, count);
        s->tabs.insert(s->tabs.begin() + at, t);
        // Whenever nothing is selected, index 0 becomes selected; that is the new tab only if it
        // went in at 0. Otherwise an insert at or before the selection shifts the index so the
        // same tab stays selected.
        if (s->sel < 0) s->sel = 0;
        else if (at <= s->sel && count > 0) ++s->sel;
        LayOut(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
        int i = static_cast<int>(wparam);
        auto* item = reinterpret_cast<TCITEM*>(lparam);
        if (!item || i < 0 || i >= count) return FALSE;
        Tab& t = s->tabs[static_cast<size_t>(i)];
        if (msg == TCM_SETITEMA) {
            if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
            if (item->mask & TCIF_IMAGE) t.image = item->iImage;
            if (item->mask & TCIF_PARAM) t.param = item->lParam;
            LayOut(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        // Text goes into the caller's buffer, limited to cchTextMax, through zn::CopyUtf8Cut.
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            zn::CopyUtf8Cut(item->pszText, static_cast<size_t>(item->cchTextMax), t.text);
        }
        if (item->mask & TCIF_IMAGE) item->iImage = t.image;
        if (item->mask & TCIF_PARAM) item->lParam = t.param;
        return TRUE;
    }
    case TCM_DELETEITEM: {
        int i = static_cast<int>(wparam);
        if (i < 0 || i >= count) return FALSE;
        s->tabs.erase(s->tabs.begin() + i);
        // Deleting the selected tab leaves nothing selected; deleting an earlier tab moves the
        // index down to follow its tab.
        if (s->sel == i) s->sel = -1;
        else if (s->sel > i) --s->sel;
        LayOut(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s->tabs.clear();
        s->sel = -1;
        LayOut(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return s->sel;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        int old = s->sel;
        int i = static_cast<int>(wparam);
        if (i < 0 || i >= count) return -1;
        s->sel = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        ScrollIntoView(hwnd, s, i);
        // No notification is sent. TCM_SETCURSEL returns the previous selection and
        // TCM_SETCURFOCUS returns 0.
        return msg == TCM_SETCURSEL ? old : 0;
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lparam);
        LayOut(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETITEMRECT: {
        int i = static_cast<int>(wparam);
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r || i < 0 || i >= count) return FALSE;
        *r = TabRects(hwnd, s)[static_cast<size_t>(i)];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lparam);
        if (!info) return -1;
        auto rects = TabRects(hwnd, s);
        const LONG end = RowEnd(hwnd, s);
        for (size_t i = 0; i < rects.size(); ++i) {
            const RECT& r = rects[i];
            // Points at or right of RowEnd miss every tab, so clicks in the arrows' area never
            // select a tab hidden behind them.
            if (info->pt.x < end && info->pt.x >= r.left && info->pt.x < r.right && info->pt.y >= r.top && info->pt.y < r.bottom) {
                info->flags = TCHT_ONITEM;
                return static_cast<LRESULT>(i);
            }
        }
        info->flags = TCHT_NOWHERE;
        return -1;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r) return 0;
        int h = RowHeightTabControl(hwnd, s);
        // Nonzero wparam turns a display rect into a window rect; zero does the reverse. For
        // example, a 24-pixel row and a 0,0,300,200 rect give 4,28,296,196.
        if (wparam) {
            r->left -= 4;
            r->top -= h + 4;
            r->right += 4;
            r->bottom += 4;
        } else {
            r->left += 4;
            r->top += h + 4;
            r->right -= 4;
            r->bottom -= 4;
        }
        return 0;
    }
    // These messages are accepted and ignored.
    case TCM_SETITEMSIZE: return 0;
    case TCM_SETITEMEXTRA: return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
        // Casting through short keeps negative client coordinates negative.
        TCHITTESTINFO info{{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))}, 0};
        int i = static_cast<int>(TabProc(hwnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        // Focus is taken before selecting, unless TCS_FOCUSNEVER is set.
        if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & TCS_FOCUSNEVER) && GetFocus() != hwnd) SetFocus(hwnd);
        if (i >= 0) SelectTabControl(hwnd, s, i, true);
        return 0;
    }
    case WM_LBUTTONUP: NotifyParentNm(hwnd, NM_CLICK); return 0;
    case WM_KEYDOWN:
        // Steps past either end are ignored by SelectTabControl. With nothing selected (-1), right
        // selects tab 0 and left does nothing.
        if (wparam == VK_LEFT || wparam == VK_UP) SelectTabControl(hwnd, s, s->sel - 1, true);
        else if (wparam == VK_RIGHT || wparam == VK_DOWN) SelectTabControl(hwnd, s, s->sel + 1, true);
        else return DefWindowProc(hwnd, msg, wparam, lparam);
        return 0;
    case WM_HSCROLL:
        // Only thumb-position reports from this control's own up-down scroll the row; ScrollTo
        // clamps the position.
        if (reinterpret_cast<HWND>(lparam) == s->arrows && s->arrows && LOWORD(wparam) == SB_THUMBPOSITION)
            ScrollTo(hwnd, s, static_cast<short>(HIWORD(wparam)));
        return 0;
    // Whether the row fits depends on the width, so every resize lays it out again.
    case WM_SIZE: LayOut(hwnd, s); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParentNm(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wparam);
        // A new font changes tab widths, so the row is laid out even when lparam asks for no
        // redraw.
        LayOut(hwnd, s);
        if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintTabControl);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterTabClasses() {
    RegisterSystemClass(WC_TABCONTROL, TabProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user

extern "C" {

// It does nothing; the classes are registered through RegisterTabClasses.
void InitCommonControls() {}

// It succeeds for any non-null pointer without reading its fields.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) { return icc ? TRUE : FALSE; }

}  // extern "C"
