// Static controls: text, icons, bitmaps, frames and rectangles, owner-drawn statics, and
// the click notifications of SS_NOTIFY.

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Implements the static control window class. StaticProc answers messages and keeps the font, icon
// and bitmap handles in a StaticState reached through ControlOf; on WM_PAINT it hands PaintStatic
// to PaintWith. PaintStatic chooses its drawing from the SS_TYPEMASK bits: an owner-drawn static
// is passed to the parent as WM_DRAWITEM, images, rectangles, frames and etched lines are drawn
// directly, and every other type is drawn as text. Only with SS_NOTIFY does the control take mouse
// input and report clicks, double clicks and enable changes to its parent.
struct StaticState : ControlState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

// The style is read again on every call, so a style changed with SetWindowLongPtr takes effect on
// the next message or paint.
DWORD StyleStatic(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

void PaintStatic(HWND hwnd, HDC dc) {
    auto* s = ControlOf<StaticState>(hwnd);
    DWORD style = StyleStatic(hwnd);
    DWORD type = style & SS_TYPEMASK;
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    // An owner-drawn static draws nothing itself, neither background nor the SS_SUNKEN edge. The
    // parent gets the whole client rect with ODA_DRAWENTIRE, and the early return skips the sunken
    // edge at the end.
    if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE,
                           enabled ? 0u : ODS_DISABLED, hwnd, dc, r, 0};
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // When ControlBrush returns null, the icon, bitmap and text types leave their background
    // unpainted, because WM_ERASEBKGND returns 1 and nothing else erases it.
    HBRUSH bg = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    switch (type) {
    case SS_ICON:
        if (bg) FillRect(dc, &r, bg);
        // The icon is drawn at the top-left corner at the default icon size, and SS_CENTERIMAGE is
        // not consulted for icons.
        if (s->icon) DrawIconEx(dc, 0, 0, s->icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
        break;
    case SS_BITMAP:
        if (bg) FillRect(dc, &r, bg);
        if (s->bitmap) {
            BITMAP bm{};
            if (GetObject(s->bitmap, sizeof(bm), &bm)) {
                // The old object is selected back before DeleteDC, so the bitmap, which the state
                // still holds, is not left selected in a deleted DC.
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, s->bitmap);
                // The bitmap is never scaled. When centred it can overhang both sides: a bitmap
                // 100 pixels wide in a 60-pixel client gives x = -20, which cuts 20 pixels off
                // each side.
                int x = (style & SS_CENTERIMAGE) ? (r.right - bm.bmWidth) / 2 : 0;
                int y = (style & SS_CENTERIMAGE) ? (r.bottom - bm.bmHeight) / 2 : 0;
                BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
                SelectObject(mem, old);
                DeleteDC(mem);
            }
        }
        break;
    case SS_BLACKRECT: Fill(dc, r, COLOR_3DDKSHADOW); break;
    case SS_GRAYRECT: Fill(dc, r, COLOR_BTNSHADOW); break;
    case SS_WHITERECT: Fill(dc, r, COLOR_BTNHIGHLIGHT); break;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_ETCHEDHORZ: {
        // Etched lines are always 2 pixels thick along the top or left edge, whatever the
        // control's height or width.
        RECT e{r.left, r.top, r.right, r.top + 2};
        DrawEdge(dc, &e, EDGE_ETCHED, BF_TOP);
        break;
    }
    case SS_ETCHEDVERT: {
        RECT e{r.left, r.top, r.left + 2, r.bottom};
        DrawEdge(dc, &e, EDGE_ETCHED, BF_LEFT);
        break;
    }
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); break;
    default: {
        if (bg) FillRect(dc, &r, bg);
        // Text is cut to what fits this buffer, 1023 characters plus the terminator.
        char text[1024];
        GetWindowText(hwnd, text, sizeof(text));
        HGDIOBJ old = UseControlFont(hwnd, dc, s->font);
        UINT format = DT_WORDBREAK | DT_EXPANDTABS;
        if (type == SS_CENTER) format |= DT_CENTER;
        if (type == SS_RIGHT) format |= DT_RIGHT;
        // SS_SIMPLE and SS_LEFTNOWORDWRAP replace the flags outright. This drops word breaking and
        // tab expansion and leaves a single left-aligned line.
        if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) format = DT_SINGLELINE;
        // A text static with SS_CENTERIMAGE becomes one vertically centred line, and it keeps any
        // horizontal alignment set above.
        if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        DrawLabel(dc, text, r, format, enabled);
        RestoreFont(dc, old);
        break;
    }
    }
    // The sunken edge is drawn last, on top of what the type painted.
    if (style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    DWORD style = StyleStatic(hwnd);
    switch (msg) {
    case WM_CREATE: ControlOf<StaticState>(hwnd); return 0;
    // Without SS_NOTIFY the static is transparent to hit tests, so mouse input falls to the window
    // beneath. This is why the button cases below also check SS_NOTIFY.
    case WM_NCHITTEST: return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        if (style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        // The repaint follows because DrawLabel draws text differently depending on whether the
        // control is enabled.
        if (style & SS_NOTIFY) NotifyParent(hwnd, wparam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
        auto* s = ControlOf<StaticState>(hwnd);
        // STM_SETICON carries the handle in wparam. STM_SETIMAGE carries the image type in wparam
        // and the handle in lparam: cursors go into the icon slot, and any other type goes into
        // the bitmap slot. Handles are only stored, and the previous one is returned to the
        // caller.
        bool icon = msg == STM_SETICON || wparam == IMAGE_ICON || wparam == IMAGE_CURSOR;
        HANDLE image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? static_cast<LPARAM>(wparam) : lparam);
        LRESULT old;
        if (icon) {
            old = reinterpret_cast<LRESULT>(s->icon);
            s->icon = static_cast<HICON>(image);
            // An icon static without SS_CENTERIMAGE is resized in place to a square whose side is
            // SM_CXICON.
            if (s->icon && (style & SS_TYPEMASK) == SS_ICON && !(style & SS_CENTERIMAGE)) {
                int side = GetSystemMetrics(SM_CXICON);
                SetWindowPos(hwnd, nullptr, 0, 0, side, side, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        } else {
            old = reinterpret_cast<LRESULT>(s->bitmap);
            s->bitmap = static_cast<HBITMAP>(image);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(ControlOf<StaticState>(hwnd)->icon);
    case STM_GETIMAGE: {
        auto* s = ControlOf<StaticState>(hwnd);
        // Any type other than IMAGE_BITMAP returns the icon.
        return wparam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->bitmap) : reinterpret_cast<LRESULT>(s->icon);
    }
    case WM_SETFONT:
        ControlOf<StaticState>(hwnd)->font = reinterpret_cast<HFONT>(wparam);
        // lparam is the redraw flag, so the font can be changed without a repaint.
        if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(ControlOf<StaticState>(hwnd)->font);
    case WM_SETTEXT: {
        // The default procedure stores the text first, so the queued repaint reads the new text.
        LRESULT r = DefWindowProc(hwnd, msg, wparam, lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintStatic);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterStaticClasses() {
    // CS_DBLCLKS is what lets WM_LBUTTONDBLCLK reach StaticProc and become STN_DBLCLK.
    RegisterSystemClass(WC_STATIC, StaticProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace zn::user
