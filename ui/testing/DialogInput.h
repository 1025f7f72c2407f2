#pragma once

// Injected input for tests that drive a configuration dialog as a user would: clicks on
// controls and tabs, and typing into edits.

#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "ui/testing/FindControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

inline constexpr WORD kFxTestIdTabs = 3180;

// The script for a configuration's main dialog (the one with the tabs); message boxes
// before it (a preview reporting a scene it cannot build) are closed.
inline void ScriptMainDialog(std::function<void(HWND)> script) {
    zn::user::SetDialogScript([script = std::move(script)](HWND window) {
        if (!GetDlgItem(window, kFxTestIdTabs)) {
            ScriptMainDialog(script);
            PostMessage(window, WM_COMMAND, IDOK, 0);
            return;
        }
        script(window);
    });
}

inline void Click(HWND dialog, int id) {
    HWND control = FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    zn::user::InjectClick(zn::user::ScreenPoint(control));
    zn::user::PumpMessages();
}

inline void ClickTab(HWND dialog, int index) {
    HWND tabs = GetDlgItem(dialog, kFxTestIdTabs);
    RECT r{};
    ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    zn::user::InjectClick(zn::user::ScreenPoint(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    zn::user::PumpMessages();
}

// Types into the edit `id` and moves the focus on with Tab.
inline void Type(HWND dialog, int id, const char* text) {
    HWND edit = FindControl(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    zn::user::TypeIntoDlgItem(GetParent(edit), id, text);
    zn::user::InjectKey(VK_TAB);
    zn::user::PumpMessages();
}
