#pragma once

// The first descendant of root with control id `id` (depth first), for tests that reach
// into pages inside a dialog.

#include "platform/user/User.h"

inline HWND FindControl(HWND root, int id) {
    for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id)
            return child;
        if (HWND found = FindControl(child, id))
            return found;
    }
    return nullptr;
}
