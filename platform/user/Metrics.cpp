/*
 * Computes the non-client geometry of windows from their style bits and answers the system metric,
 * colour, work area and double-click queries. OuterFrame and CaptionHeight read GetSystemMetrics,
 * whose sizes are fixed constants except for the screen sizes, which come from the window-system
 * backend. FrameInsets adds client and static edges and scroll bars to them, and
 * AdjustWindowRectEx grows a client rectangle by those insets. CaptionButtonRect places the close
 * and minimise boxes inside the caption from the same frame and caption sizes.
 */
#include "platform/user/Metrics.h"

#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

namespace zn::user {

// A thick frame takes precedence over a dialog frame, which takes precedence over a border, giving
// 4, 3 or 1. The X metric is used for every side.
int OuterFrame(DWORD style, DWORD exstyle) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (exstyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

int CaptionHeight(DWORD style, DWORD exstyle) {
    // WS_CAPTION combines the border and dialog-frame bits, so both must be set.
    if ((style & WS_CAPTION) != WS_CAPTION) return 0;
    return (exstyle & WS_EX_TOOLWINDOW) ? 16 : GetSystemMetrics(SM_CYCAPTION);
}

bool CaptionButtonRect(DWORD style, DWORD exstyle, int width, CaptionButton button, RECT* out) {
    const int caption = CaptionHeight(style, exstyle);
    if (!caption || !(style & WS_SYSMENU)) return false;
    if (button == CaptionButton::Minimize && !(style & WS_MINIMIZEBOX)) return false;
    // The frame as the default frame draws it: an edge and filler, or a single line.
    const int outer = OuterFrame(style, exstyle);
    // Outer frames of 4 and 3 stay as they are, 1 stays 1, and 0 gives 0.
    const int frame = outer >= 3 ? outer : (outer == 1 ? 1 : 0);
    const int side = caption - 5;
    const int slot = button == CaptionButton::Close ? 0 : 1;
    // With width 200, caption 20 and frame 4, side is 15. The close box spans right edges 194 down
    // to 179, giving {179,6,194,21}. The minimise box sits 17 further left, at {162,6,177,21}.
    const int right = width - frame - 2 - slot * (side + 2);
    *out = {right - side, frame + 2, right, frame + 2 + side};
    return true;
}

// With WS_THICKFRAME, WS_CAPTION and WS_EX_CLIENTEDGE, the sides are 4 + 2 = 6 and the top is 6 +
// 20 = 26. A vertical scroll bar adds 17 on the right.
RECT FrameInsets(DWORD style, DWORD exstyle) {
    int frame = OuterFrame(style, exstyle);
    if (exstyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
    if (exstyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
    RECT r{frame, frame + CaptionHeight(style, exstyle), frame, frame};
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

}  // namespace zn::user

using namespace zn::user;

extern "C" {

// The full-screen sizes equal the screen size, and any index not listed gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: {
        auto& ws = WindowSystem::Get();
        return ws.GetBackend().ScreenSize().cx;
    }
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN: {
        auto& ws = WindowSystem::Get();
        return ws.GetBackend().ScreenSize().cy;
    }
    case SM_XVIRTUALSCREEN: return WindowSystem::Get().GetBackend().VirtualScreen().left;
    case SM_YVIRTUALSCREEN: return WindowSystem::Get().GetBackend().VirtualScreen().top;
    case SM_CXVIRTUALSCREEN: {
        RECT r = WindowSystem::Get().GetBackend().VirtualScreen();
        return r.right - r.left;
    }
    case SM_CYVIRTUALSCREEN: {
        RECT r = WindowSystem::Get().GetBackend().VirtualScreen();
        return r.bottom - r.top;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CMONITORS: return 1;
    default: return 0;
    }
}

// Only the work-area query is answered; the other parameters are ignored.
BOOL SystemParametersInfo(UINT action, UINT, void* param, UINT) {
    if (action != SPI_GETWORKAREA || !param) return FALSE;
    *static_cast<RECT*>(param) = WindowSystem::Get().GetBackend().WorkArea();
    return TRUE;
}

// An index not listed gives 0.
DWORD GetSysColor(int index) {
    // A plain light-grey scheme.
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(0xD4, 0xD0, 0xC8);
    case COLOR_BACKGROUND: return RGB(0x3A, 0x6E, 0xA5);
    case COLOR_ACTIVECAPTION: return RGB(0x0A, 0x24, 0x6A);
    case COLOR_INACTIVECAPTION: return RGB(0x80, 0x80, 0x80);
    case COLOR_MENU: return RGB(0xD4, 0xD0, 0xC8);
    case COLOR_WINDOW: return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT: return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_BTNFACE: return RGB(0xD4, 0xD0, 0xC8);
    case COLOR_APPWORKSPACE: return RGB(0x80, 0x80, 0x80);
    case COLOR_HIGHLIGHT: return RGB(0x0A, 0x24, 0x6A);
    case COLOR_BTNSHADOW: return RGB(0x80, 0x80, 0x80);
    case COLOR_GRAYTEXT: return RGB(0x80, 0x80, 0x80);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0xD4, 0xD0, 0xC8);
    case COLOR_BTNHIGHLIGHT: return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_3DDKSHADOW: return RGB(0x40, 0x40, 0x40);
    case COLOR_3DLIGHT: return RGB(0xD4, 0xD0, 0xC8);
    case COLOR_INFOBK: return RGB(0xFF, 0xFF, 0xE1);
    case COLOR_HOTLIGHT: return RGB(0, 0, 0x80);
    case COLOR_GRADIENTACTIVECAPTION: return RGB(0xA6, 0xCA, 0xF0);
    case COLOR_GRADIENTINACTIVECAPTION: return RGB(0xC0, 0xC0, 0xC0);
    default: return 0;
    }
}

// The menu flag is ignored, so no menu height is added. A client rectangle {0,0,300,200} with
// WS_THICKFRAME and WS_CAPTION becomes {-4,-24,304,204}.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD ex_style) {
    if (!rect) return FALSE;
    // Scroll bars are not part of the adjustment, as on Windows.
    RECT in = FrameInsets(style & ~(WS_VSCROLL | WS_HSCROLL), ex_style);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

// Passes no extended style.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// A fixed 500 ms.
UINT GetDoubleClickTime() { return 500; }

}  // extern "C"
