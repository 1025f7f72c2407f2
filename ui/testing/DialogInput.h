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

// Clicks tab `index` of a tab control; a row wider than the control is first scrolled with
// its arrows until the tab shows whole.
inline void ClickTabOf(HWND tabs, int index) {
    RECT r{};
    auto item = [&] {
        return SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) != 0;
    };
    ASSERT_TRUE(item());
    if (HWND arrows = GetWindow(tabs, GW_CHILD); arrows && IsWindowVisible(arrows)) {
        RECT box{};
        GetWindowRect(arrows, &box);
        MapWindowPoints(nullptr, tabs, reinterpret_cast<POINT*>(&box), 2);
        const LONG w = box.right - box.left, h = box.bottom - box.top;
        for (int i = 0; i < 64 && (r.left < 0 || r.right > box.left); ++i) {
            zn::user::InjectClick(zn::user::ScreenPoint(arrows, POINT{r.left < 0 ? w / 4 : w * 3 / 4, h / 2}));
            zn::user::PumpMessages();
            ASSERT_TRUE(item());
        }
    }
    zn::user::InjectClick(zn::user::ScreenPoint(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    zn::user::PumpMessages();
}

inline void ClickTab(HWND dialog, int index) { ClickTabOf(GetDlgItem(dialog, kFxTestIdTabs), index); }

// Types into the edit `id` and moves the focus on with Tab.
inline void Type(HWND dialog, int id, const char* text) {
    HWND edit = FindControl(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    zn::user::TypeIntoDlgItem(GetParent(edit), id, text);
    zn::user::InjectKey(VK_TAB);
    zn::user::PumpMessages();
}
