#pragma once

// The records behind menu handles, shared by the menu functions and the popup menu's
// loop. Internal to platform/user. The table has its own lock, never held while a
// window procedure runs.

#include <optional>
#include <string>
#include <vector>

#include "platform/user/User.h"

namespace zn::user {

struct MenuEntry {
    UINT flags = 0;  // MF_* state and type bits
    UINT_PTR id = 0;
    std::string text;
    HMENU popup = nullptr;
};

// A copy of the menu's items; nothing when the handle is not a menu.
std::optional<std::vector<MenuEntry>> MenuEntries(HMENU menu);
// Whether the window's system menu holds SC_CLOSE greyed or disabled.
bool SystemCloseDisabled(HWND hwnd);
// Frees the system menu of a window that is being destroyed.
void DropSystemMenu(HWND hwnd);
// The rectangle of item `index` of an open popup, in screen coordinates.
bool OpenPopupItemRect(HMENU menu, UINT index, RECT* out);

}  // namespace zn::user
