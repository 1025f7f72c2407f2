/*
 * Provides shared drawing helpers for the controls: the font a control draws with and row heights
 * measured from it, the WM_PAINT and WM_CTLCOLOR plumbing, and plain shapes for labels, check
 * marks, button faces and caption glyphs. UseControlFont returns the object it replaced, which the
 * caller hands back to RestoreFont on the same DC. Every pen created here is deselected and
 * deleted before its function returns.
 */
#include "platform/user/ControlPaint.h"

namespace zn::user {

HGDIOBJ UseControlFont(HWND hwnd, HDC dc, HFONT font) {
    // The fallback order is the given font, then the parent's WM_GETFONT answer, then the stock
    // GUI font. Only if all three are null is nothing selected, and RestoreFont then does nothing.
    if (!font) font = reinterpret_cast<HFONT>(SendMessage(GetParent(hwnd), WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return font ? SelectObject(dc, font) : nullptr;
}

void RestoreFont(HDC dc, HGDIOBJ old) {
    if (old) SelectObject(dc, old);
}

TEXTMETRIC ControlTextMetrics(HWND hwnd, HFONT font) {
    TEXTMETRIC tm{};
    // A memory DC compatible with the screen needs no window; if one cannot be made, the metrics
    // stay all zero.
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        HGDIOBJ old = UseControlFont(hwnd, dc, font);
        GetTextMetrics(dc, &tm);
        RestoreFont(dc, old);
        DeleteDC(dc);
    }
    return tm;
}

int ListItemHeight(HWND hwnd, HFONT font) {
    TEXTMETRIC tm = ControlTextMetrics(hwnd, font);
    // Adds one pixel below the text, so tmHeight 16 gives 17; zero metrics give 16.
    return tm.tmHeight > 0 ? tm.tmHeight + 1 : 16;
}

LRESULT PaintWith(HWND hwnd, void (*paint)(HWND, HDC)) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) paint(hwnd, dc);
    // EndPaint runs even when BeginPaint gave no DC, so each BeginPaint is paired.
    EndPaint(hwnd, &ps);
    return 0;
}

HBRUSH ControlBrush(HWND hwnd, HDC dc, UINT msg) {
    HWND parent = GetParent(hwnd);
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, msg, reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(hwnd)))
                        : nullptr;
    // A null answer, or a missing parent, falls back to DefWindowProc's brush for the same
    // message.
    if (!brush) brush = reinterpret_cast<HBRUSH>(DefWindowProc(hwnd, msg, reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(hwnd)));
    return brush;
}

void Fill(HDC dc, const RECT& r, int sys_color) { FillRect(dc, &r, GetSysColorBrush(sys_color)); }

void DrawLabel(HDC dc, const std::string& text, RECT r, UINT format, bool enabled) {
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) {
        // Disabled text is drawn twice: first a highlight-coloured copy one pixel down and to the
        // right, then grey text over it.
        RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, text.c_str(), -1, &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawText(dc, text.c_str(), -1, &r, format);
}

void DrawCheckMark(HDC dc, const RECT& box, bool radio, UINT state, bool enabled, bool pushed) {
    RECT b = box;
    if (radio) {
        HBRUSH fill = GetSysColorBrush(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
        HGDIOBJ old_brush = SelectObject(dc, fill);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ old_pen = SelectObject(dc, pen);
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
        if (state & BST_CHECKED) {
            SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            SelectObject(dc, GetStockObject(NULL_PEN));
            // The dot is inset 4 at the top-left and 3 at the bottom-right and drawn with no pen.
            // A 13x13 box at (0,0) gives the rectangle (4,4)-(10,10).
            Ellipse(dc, b.left + 4, b.top + 4, b.right - 3, b.bottom - 3);
        }
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
        DeleteObject(pen);
        return;
    }
    // Pushed, disabled and indeterminate boxes get the button-face background, and indeterminate
    // also greys the mark.
    FillRect(dc, &b, GetSysColorBrush(pushed || !enabled || (state & BST_INDETERMINATE) ? COLOR_BTNFACE : COLOR_WINDOW));
    DrawEdge(dc, &b, EDGE_SUNKEN, BF_RECT);
    if (state & (BST_CHECKED | BST_INDETERMINATE)) {
        HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(enabled && !(state & BST_INDETERMINATE) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        // Draws a two-pixel tick: for a 13x13 box at (0,0), it runs from (3,6) to (5,9) to (10,3).
        MoveToEx(dc, b.left + 3, b.top + 6, nullptr);
        LineTo(dc, b.left + 5, b.top + 9);
        LineTo(dc, b.right - 3, b.top + 3);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

void DrawButtonFace(HDC dc, const RECT& r, bool down) {
    Fill(dc, r, COLOR_BTNFACE);
    RECT edge = r;
    DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void DrawScrollArrow(HDC dc, const RECT& box, bool vertical, ArrowDirection direction, bool enabled, bool pushed) {
    const bool forward = direction == ArrowDirection::Forward;
    DrawButtonFace(dc, box, pushed);
    // Pushed moves the glyph one pixel down and to the right, as the close and minimize boxes do.
    int shift = pushed ? 1 : 0;
    int cx = (box.left + box.right) / 2 + shift, cy = (box.top + box.bottom) / 2 + shift;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < 4; ++i) {
        // Row i is 2i + 1 pixels wide. Forward puts the 1-pixel row at cy + 1 and the 7-pixel row
        // at cy - 2, so the tip points down or right; back mirrors this.
        int d = forward ? 1 - i : i - 2;  // the tip points the way the arrow scrolls
        if (vertical) {
            MoveToEx(dc, cx - i, cy + d, nullptr);
            LineTo(dc, cx + i + 1, cy + d);
        } else {
            MoveToEx(dc, cx + d, cy - i, nullptr);
            LineTo(dc, cx + d, cy + i + 1);
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawCloseBox(HDC dc, const RECT& box, bool enabled, bool pushed) {
    DrawButtonFace(dc, box, pushed);
    RECT b = box;
    if (pushed) b = {b.left + 1, b.top + 1, b.right + 1, b.bottom + 1};
    HPEN pen = CreatePen(PS_SOLID, 2, enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    MoveToEx(dc, b.left + 4, b.top + 4, nullptr);
    LineTo(dc, b.right - 5, b.bottom - 5);
    MoveToEx(dc, b.right - 5, b.top + 4, nullptr);
    LineTo(dc, b.left + 4, b.bottom - 5);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}

void DrawMinimizeBox(HDC dc, const RECT& box, bool pushed) {
    DrawButtonFace(dc, box, pushed);
    RECT b = box;
    if (pushed) b = {b.left + 1, b.top + 1, b.right + 1, b.bottom + 1};
    // A short bar along the bottom: the window goes down to an icon.
    RECT bar{b.left + 4, b.bottom - 6, b.right - 6, b.bottom - 4};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace zn::user
