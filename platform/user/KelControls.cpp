// The classes of the optional outside toolkit that the framework's templates name, built
// here since the toolkit is never present: "KELWindow" (a plain panel, also the base the
// preview class is copied from) and "KELBmpView" (a picture view). "KELButton" and
// "KELEdit" are the button and edit classes under those names (Button.cpp, Edit.cpp); the
// dials and the range slider have files of their own.

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/KelWidget.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Per-window state of the "KELBmpView" picture view. When `option` equals KELBV_FIT_ASPECT the
// picture keeps its proportions and is centred. Any other value stretches it over the whole client
// area.
struct BmpViewState : ControlState {
    HBITMAP bitmap = nullptr;  // not owned: the caller attaches and deletes it
    WPARAM option = 0;
};

// Window procedure of the plain "KELWindow" panel. On erase it paints the button-face colour and
// returns 1, so the default erase is skipped. Every other message goes to DefWindowProc.
LRESULT PanelProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(hwnd, &r);
        Fill(reinterpret_cast<HDC>(wparam), r, COLOR_BTNFACE);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

// Paints the button-shadow colour over the whole client area first, so the margins around a
// centred picture take that colour, as does a view with no picture. It returns before any blit
// when no bitmap is attached, GetObject fails, or the bitmap has a zero or negative size.
void PaintView(HWND hwnd, HDC dc) {
    auto* s = ControlOf<BmpViewState>(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    Fill(dc, r, COLOR_BTNSHADOW);
    BITMAP bm{};
    if (!s->bitmap || !GetObject(s->bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    RECT dst = r;
    if (s->option == KELBV_FIT_ASPECT) {
        // GetClientRect gives left and top of 0, so right and bottom are the width and height.
        // Example: client 200x100 and bitmap 400x100 give scale = min(0.5, 1.0) = 0.5, so w = 200,
        // h = 50, and dst = {0, 25, 200, 75}.
        double scale = std::min(static_cast<double>(r.right) / bm.bmWidth, static_cast<double>(r.bottom) / bm.bmHeight);
        // The max(1, ...) keeps the picture at least one pixel wide and tall in a very small view.
        int w = std::max(1, static_cast<int>(bm.bmWidth * scale)), h = std::max(1, static_cast<int>(bm.bmHeight * scale));
        dst = {(r.right - w) / 2, (r.bottom - h) / 2, (r.right - w) / 2 + w, (r.bottom - h) / 2 + h};
    }
    HDC mem = CreateCompatibleDC(dc);
    // The previous object is selected back before DeleteDC, so the attached bitmap is not left
    // selected into the memory DC.
    HGDIOBJ old = SelectObject(mem, s->bitmap);
    // HALFTONE averages source pixels, which keeps a shrunken picture readable; the default mode
    // drops rows and columns.
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, mem, 0, 0, bm.bmWidth, bm.bmHeight,
               SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

LRESULT BmpViewProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* s = ControlOf<BmpViewState>(hwnd);
    switch (msg) {
    // A nonzero wparam attaches the bitmap in lparam and a zero wparam detaches it. The previous
    // handle is returned so the caller can delete it.
    case KELBV_SETBITMAP: {
        HBITMAP old = s->bitmap;
        s->bitmap = wparam ? reinterpret_cast<HBITMAP>(lparam) : nullptr;
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    // Stores any value; only KELBV_FIT_ASPECT changes how PaintView draws. The previous option is
    // returned.
    case KELBV_SETOPTION: {
        WPARAM old = s->option;
        s->option = wparam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    // Returning 1 skips the erase because PaintView fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintView);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

// Only keyboard and mouse messages are tested, so focus, paint and setter messages still reach a
// disabled control.
bool KelIgnoresInput(HWND hwnd, UINT msg) {
    bool input = (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
    return input && !IsWindowEnabled(hwnd);
}

// Nothing is sent when the control has no parent. The control id is cut to its low 16 bits to fit
// the low word of wparam.
void KelCommand(HWND hwnd, WORD code, LPARAM lparam) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    auto id = static_cast<WORD>(GetWindowLongPtr(hwnd, GWLP_ID));
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), lparam);
}

RECT KelBackground(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    Fill(dc, r, COLOR_BTNFACE);
    return r;
}

// The rectangle is inset by one pixel so the dotted frame lies just inside the client edge.
void KelFocusFrame(HWND hwnd, HDC dc) {
    if (GetFocus() != hwnd) return;
    RECT r;
    GetClientRect(hwnd, &r);
    RECT f{1, 1, r.right - 1, r.bottom - 1};
    DrawFocusRect(dc, &f);
}

// DLGC_WANTARROWS makes the dialog manager pass arrow keys to the control. Focus and enable
// changes repaint it because the focus frame and colours depend on them. Erase returns 1 since
// each painter clears the background through KelBackground.
bool KelCommonMessage(HWND hwnd, UINT msg, LRESULT& result) {
    switch (msg) {
    case WM_GETDLGCODE: result = DLGC_WANTARROWS; return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); result = 0; return true;
    case WM_ERASEBKGND: result = 1; return true;
    default: return false;
    }
}

// Registers the two classes built in this file, then the dial and range-slider classes, all with
// the arrow cursor.
void RegisterKelClasses() {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    RegisterSystemClass("KELWindow", PanelProc, CS_DBLCLKS, arrow, nullptr);
    RegisterSystemClass("KELBmpView", BmpViewProc, CS_DBLCLKS, arrow, nullptr);
    RegisterKelAngleClass();
    RegisterKelAngle3DClass();
    RegisterKelRangeClass();
}

}  // namespace zn::user
