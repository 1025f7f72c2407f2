/*
 * Tests menus loaded from a compiled menu resource: item ids, states and strings, keyboard and
 * mouse choice in a tracked popup, placement at the screen edges, and a greyed system Close. Each
 * test has a menu bar with its first popup and a shown dialog that owns the popup and records what
 * it receives in Notes(). Keys queued before Track are read by the popup's own loop. Mouse work is
 * done by a script that SetDialogScript runs against the popup window once it is open. TearDown
 * clears the scripts so a script cannot run in the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;
using zn::user::InjectClick;
using zn::user::InjectKey;
using zn::user::InjectKeyWith;
using zn::user::InjectMouseMove;
using zn::user::InjectText;
using zn::user::PumpMessages;
using zn::user::SetDialogScript;

namespace {

// These ids have to match the items of menu resource 331: kNew, kNewSub, a separator, kDelete
// (greyed) and kRename (checked), in that order.
enum : UINT { kNew = 40010, kNewSub = 40011, kDelete = 40012, kRename = 40013 };

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The menu is loaded from the program's own resources (a null module), and popup 0 is the
        // one every test tracks.
        m_menu = LoadMenu(nullptr, MAKEINTRESOURCE(331));
        ASSERT_TRUE(m_menu);
        m_popup = GetSubMenu(m_menu, 0);
        ASSERT_TRUE(m_popup);
        // The owner dialog has one edit control, id 10, so the tests can check where focus sits.
        TemplateBuilder b("菜单", 200, 100);
        b.Add("EDIT", "", 10, WS_TABSTOP | WS_BORDER, 5, 5, 80, 12);
        m_tmpl = b.Get();
        m_owner = CreateDialogIndirectParam(nullptr, &m_tmpl, nullptr, RecordingDialogProc, 0);
        ASSERT_TRUE(m_owner);
        ShowWindow(m_owner, SW_SHOW);
        PumpMessages();
        // Whatever showing the dialog recorded is dropped, so each test sees only its own notes.
        Notes().clear();
    }
    void TearDown() override {
        zn::user::ClearDialogScripts();
        // A test may already have closed the owner, for example with Alt+F4.
        if (IsWindow(m_owner)) DestroyWindow(m_owner);
        DestroyMenu(m_menu);
        PumpMessages();
    }
    // With TPM_RETURNCMD the chosen id is returned, and 0 means nothing was chosen; without it the
    // choice is sent to m_owner.
    int Track(POINT at = {100, 100}, UINT flags = TPM_RETURNCMD) {
        return TrackPopupMenu(m_popup, flags, at.x, at.y, 0, m_owner, nullptr);
    }
    static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // GetMenuItemRect gives screen coordinates for an item of the showing popup, so this is called
    // from a script while the popup is open.
    POINT ItemCentre(UINT index) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(nullptr, m_popup, index, &r));
        return Centre(r);
    }
    HMENU m_menu = nullptr;
    HMENU m_popup = nullptr;
    zn::res::DialogTemplate m_tmpl;
    HWND m_owner = nullptr;
};

TEST_F(MenuTest, CompiledMenuKeepsItsItemsAndStates) {
    ASSERT_EQ(GetMenuItemCount(m_menu), 1);
    ASSERT_EQ(GetMenuItemCount(m_popup), 5);
    EXPECT_EQ(GetMenuItemID(m_popup, 0), kNew);
    EXPECT_EQ(GetMenuItemID(m_popup, 4), kRename);
    EXPECT_EQ(GetMenuState(m_popup, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(m_popup, kDelete, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(m_menu, kRename, MF_BYCOMMAND), MF_CHECKED);  // found through the popup
    char text[64];
    EXPECT_GT(GetMenuString(m_popup, kNewSub, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "新的补充-分类(&S)");
    EXPECT_GT(GetMenuString(m_menu, 0, text, sizeof text, MF_BYPOSITION), 0);
    EXPECT_STREQ(text, "分类");

    // State changes report the previous state; a missing item gives -1.
    EXPECT_EQ(EnableMenuItem(m_popup, kDelete, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(m_popup, 0, MF_BYPOSITION | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    // 12345 is not an id in the menu.
    EXPECT_EQ(EnableMenuItem(m_popup, 12345, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(m_popup, kRename, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_TRUE(DeleteMenu(m_popup, kNewSub, MF_BYCOMMAND));
    // The second delete fails because the item is already gone.
    EXPECT_FALSE(DeleteMenu(m_popup, kNewSub, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(m_popup), 4);
    // Destroying the bar destroys its popups.
    HMENU other = LoadMenu(nullptr, MAKEINTRESOURCE(331));
    HMENU other_popup = GetSubMenu(other, 0);
    EXPECT_TRUE(DestroyMenu(other));
    EXPECT_FALSE(IsMenu(other_popup));
    // Loading a menu id that is not in the resources returns null.
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(999)), nullptr);
}

TEST_F(MenuTest, KeysChooseSkippingSeparatorsAndGreyedItems) {
    struct Case {
        std::vector<int> keys;
        const char* typed;
        int result;
    };
    // In the popup, Down from no selection goes to the first item and Up goes to the last. Three
    // Downs from nothing go kNew, kNewSub, then past the separator and the greyed kDelete to
    // kRename. A typed letter picks the item whose mnemonic it is, ignoring case.
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, "", kNew},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "", kRename},  // past the separator and the greyed item
        {{VK_UP, VK_RETURN}, "", kRename},
        {{VK_UP, VK_UP, VK_RETURN}, "", kNewSub},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "", kNew},  // wraps round
        {{VK_ESCAPE}, "", 0},
        {{VK_DOWN, VK_ESCAPE}, "", 0},
        {{VK_RETURN}, "", 0},  // nothing selected
        {{}, "r", kRename},
        {{}, "S", kNewSub},
        {{}, "d", 0},  // the greyed item's mnemonic does nothing; then the menu runs dry
    };
    for (const Case& c : cases) {
        // Input is queued before Track, and the popup's loop reads it once it opens.
        for (int vk : c.keys) InjectKey(vk);
        InjectText(c.typed);
        EXPECT_EQ(Track(), c.result) << "case " << (&c - cases);
        // Drains whatever a case left behind so it cannot leak into the next case.
        PumpMessages();
    }
    // Focus and activation stayed with the owner throughout.
    EXPECT_EQ(GetActiveWindow(), m_owner);
    // Id 10 is the owner's edit control, focused since SetUp.
    EXPECT_EQ(GetFocus(), GetDlgItem(m_owner, 10));
}

TEST_F(MenuTest, MouseChoosesAndClicksOutsideDismiss) {
    struct Case {
        std::vector<UINT> clicks;  // item indexes; -1 a click outside the menu
        int result;
    };
    const Case cases[] = {
        {{1}, kNewSub},
        {{3, 2, 4}, kRename},  // greyed item and separator choose nothing
        {{3, static_cast<UINT>(-1)}, 0},
        {{static_cast<UINT>(-1)}, 0},
    };
    for (const Case& c : cases) {
        // The script runs once the popup is showing, and it checks that the owner stays active
        // while the menu is up.
        SetDialogScript([&](HWND popup) {
            EXPECT_EQ(GetActiveWindow(), m_owner);
            RECT wr;
            GetWindowRect(popup, &wr);
            for (UINT index : c.clicks) {
                // The sentinel -1 becomes a point 40 pixels below and right of the popup, off the
                // menu.
                POINT p = index == static_cast<UINT>(-1) ? POINT{wr.right + 40, wr.bottom + 40} : ItemCentre(index);
                InjectMouseMove(p);
                InjectClick(p);
            }
        });
        EXPECT_EQ(Track(), c.result) << "case " << (&c - cases);
    }
    // Without TPM_RETURNCMD the choice is posted to the owner as a command.
    PumpMessages();
    Notes().clear();
    SetDialogScript([&](HWND) { InjectClick(ItemCentre(0)); });
    // Without TPM_RETURNCMD, Track only reports success; the choice arrives later as WM_COMMAND.
    EXPECT_TRUE(Track({100, 100}, 0));
    PumpMessages();
    int commands = 0;
    // A menu command has notification code 0, which tells it apart from a control's command with
    // the same id.
    for (const Note& n : Notes()) commands += n.msg == WM_COMMAND && n.id == static_cast<int>(kNew) && n.code == 0;
    EXPECT_EQ(commands, 1);
}

TEST_F(MenuTest, OpensTowardsTheScreenAndShowsHoverInPicture) {
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        POINT at;
        bool left, up;
    };
    // At the bottom-right corner the popup opens up and to the left; at the right edge near the
    // top it opens left only; near the bottom-left it opens upwards.
    const Case cases[] = {{{100, 100}, false, false}, {{cx - 1, cy - 1}, true, true}, {{cx - 1, 50}, true, false},
                          {{30, cy - 2}, false, true}};
    for (const Case& c : cases) {
        RECT wr{};
        SetDialogScript([&](HWND popup) {
            GetWindowRect(popup, &wr);
            EXPECT_EQ(GetWindowLongPtr(popup, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
            InjectKey(VK_ESCAPE);
        });
        Track(c.at);
        EXPECT_GE(wr.left, 0);
        EXPECT_LE(wr.right, cx);
        EXPECT_LE(wr.bottom, cy);
        // One pixel of tolerance: opening left means the popup's right edge is at the click point
        // or left of it.
        EXPECT_EQ(wr.right <= c.at.x + 1, c.left) << c.at.x << "," << c.at.y;
        EXPECT_EQ(wr.bottom <= c.at.y + 1, c.up) << c.at.x << "," << c.at.y;
    }
    auto folder = zn::testing::BinaryDir() / "screens";
    std::filesystem::create_directories(folder);
    // Hovers over item 1 first so the saved picture shows the hover highlight.
    SetDialogScript([&](HWND popup) {
        InjectMouseMove(ItemCentre(1));
        PumpMessages();
        EXPECT_TRUE(zn::user::SaveWindowPng(popup, folder / "user-popup-menu.png"));
        InjectKey(VK_ESCAPE);
    });
    Track();
}

TEST_F(MenuTest, GreyedSystemCloseKeepsTheWindowOpen) {
    HMENU system = GetSystemMenu(m_owner, FALSE);
    ASSERT_TRUE(system);
    // Asking again with FALSE returns the same handle and does not make a new copy.
    EXPECT_EQ(GetSystemMenu(m_owner, FALSE), system);
    EXPECT_FALSE(DestroyMenu(system));  // it belongs to its window
    EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    InjectKeyWith({VK_MENU}, VK_F4);
    PumpMessages();
    // Sent straight to the dialog as well as by key and mouse; all three must leave the window
    // alone while Close is greyed.
    SendMessage(m_owner, WM_SYSCOMMAND, SC_CLOSE, 0);
    RECT wr;
    GetWindowRect(m_owner, &wr);
    InjectClick({wr.right - 10, wr.top + 10});  // the close box
    PumpMessages();
    EXPECT_TRUE(IsWindow(m_owner));
    // Nothing reached the dialog procedure from any of the three close attempts.
    EXPECT_TRUE(Notes().empty());
    // Enabled again, Alt+F4 closes the dialog (as Cancel).
    EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    InjectKeyWith({VK_MENU}, VK_F4);
    PumpMessages();
    ASSERT_FALSE(Notes().empty());
    // Alt+F4 reaches the dialog as a command with IDCANCEL, the last note recorded.
    EXPECT_EQ(Notes().back().id, IDCANCEL);
}

}  // namespace
