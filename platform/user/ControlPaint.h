#pragma once

// Drawing helpers shared by the controls. Internal.

#include <string>

#include "platform/user/User.h"

namespace zn::user {

// Selects the window's font (WM_GETFONT of the control, else of its parent) into dc;
// returns the previous font for RestoreFont.
HGDIOBJ UseControlFont(HWND hwnd, HDC dc, HFONT font);
void RestoreFont(HDC dc, HGDIOBJ old);
// Metrics of the font UseControlFont picks, measured on a memory DC (all zero without one).
TEXTMETRIC ControlTextMetrics(HWND hwnd, HFONT font);
// The height of one row of a list (list box, combo box) in that font.
int ListItemHeight(HWND hwnd, HFONT font);
// The WM_PAINT answer of a control: `paint` between BeginPaint and EndPaint.
LRESULT PaintWith(HWND hwnd, void (*paint)(HWND, HDC));
// The brush and colours the parent chooses through WM_CTLCOLOR*.
HBRUSH ControlBrush(HWND hwnd, HDC dc, UINT ctlcolor_msg);
void Fill(HDC dc, const RECT& r, int sys_color);
// Draws text with the "&" mnemonic marks; greyed when disabled.
void DrawLabel(HDC dc, const std::string& text, RECT r, UINT format, bool enabled);
// The 13x13 box of a check box or the circle of a radio button.
void DrawCheckMark(HDC dc, const RECT& box, bool radio, UINT state, bool enabled, bool pushed);
// The face and 3-D edge of a push button, sunken while down.
void DrawButtonFace(HDC dc, const RECT& r, bool down);
// Where a scroll bar arrow points: back (up or left) or forward (down or right).
enum class ArrowDirection { Back, Forward };
// A scroll bar arrow button.
void DrawScrollArrow(HDC dc, const RECT& box, bool vertical, ArrowDirection direction, bool enabled, bool pushed);
// The close box of a caption.
void DrawCloseBox(HDC dc, const RECT& box, bool enabled, bool pushed);
void DrawMinimizeBox(HDC dc, const RECT& box, bool pushed);

}  // namespace zn::user
