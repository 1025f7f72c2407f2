#pragma once

// What the toolkit's dial and range widgets share. Internal.

#include "platform/user/User.h"

namespace zn::user {

// True for keyboard and mouse messages while the control is disabled: they are dropped.
bool KelIgnoresInput(HWND hwnd, UINT msg);
// WM_COMMAND to the parent: low word the control id, high word `code`.
void KelCommand(HWND hwnd, WORD code, LPARAM lparam);
// Clears the control to its face colour and returns the client rectangle.
RECT KelBackground(HWND hwnd, HDC dc);
// The focus rectangle along the border, while the control has the focus.
void KelFocusFrame(HWND hwnd, HDC dc);
// The answer to the messages every widget handles alike (dialog code, focus, enable,
// erase); false when `msg` is not one of them.
bool KelCommonMessage(HWND hwnd, UINT msg, LRESULT& result);
inline POINT KelPoint(LPARAM lparam) {
    return {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
}

void RegisterKelAngleClass();
void RegisterKelAngle3DClass();
void RegisterKelRangeClass();

}  // namespace zn::user
