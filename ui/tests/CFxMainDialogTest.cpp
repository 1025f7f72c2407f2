// The main dialog as the controller assembles it, its events, side page, growth, and
// what it remembers in the registry.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxAboutPage.h"
#include "ui/CFxPresetPage.h"
#include "ui/FxModeless.h"
#include "ui/tests/UiPageFixture.h"
#include "ui/tests/UiTestIds.h"

namespace {

// OK's id; Cancel's 3002 is used directly below.
constexpr WORD kIdOkCFxMainDialogTest = 3001;
constexpr WORD kIdAbout = 3192;
constexpr WORD kIdPreviewFrame = 3186;
// WinPos is stored under this key and the tab index under the per-dialog subkey below.
const std::string kGuiKeyCFxMainDialogTest = std::string(kFxProductKey) + "\\GUI";
const std::string kTabKey = kGuiKeyCFxMainDialogTest + "\\UiTest";

// A buffer of 81 chars limits each title read; the expected titles fit.
std::vector<std::string> TabTitles(CFxMainDialog* dialog) {
    std::vector<std::string> titles;
    for (UINT i = 0; i < dialog->GetTabs()->GetPageCount(); ++i) {
        char title[81];
        dialog->GetTabs()->GetPage(i)->GetTitle(title, sizeof(title));
        titles.push_back(title);
    }
    return titles;
}

std::vector<int> ChainIds(CFxControl* chain) {
    std::vector<int> ids;
    for (CFxControl* c = chain; c; c = c->GetNext())
        ids.push_back(c->GetId());
    return ids;
}

// Records the commands the dialog sends to its own chain.
class CommandSpy : public CFxControl {
public:
    CommandSpy() : CFxControl(0) {}
    // Records only WM_COMMAND and then routes as the base does, so the rest of the chain behaves
    // as before.
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_COMMAND)
            m_commands.push_back({LOWORD(wparam), lparam});
        return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
    }
    std::vector<std::pair<WORD, LPARAM>> m_commands;
};

using MainDialogTest = UiPageFixture;

TEST_F(MainDialogTest, AssemblyFollowsMaskPresetModeAndOutPointer) {
    struct Case {
        const char* name;
        std::uint32_t mask;
        std::uint32_t view_flags;
        bool out;
        std::vector<std::string> tabs;
        std::vector<int> general;  // ids of the General page's chain
        bool about;
    };
    const std::vector<std::string> own_pages = {"第一页", "第二页"};
    // Mask 0xFFFFFF82 drops the preset page and leaves General with 3481 and 3485. A full mask
    // adds 3480, 3482 and 3483. Preset mode drops 3482 and 3483 but always adds the preset page.
    // An out pointer with no dialog also omits the About button. Mask 0xFFFFFF00 leaves no General
    // page.
    const Case cases[] = {
        {"literal mask", 0xFFFFFF82, 0, false, {"第一页", "第二页", "一般"}, {3481, 3485}, true},
        {"everything", 0xFFFFFFFF, 0, false, {"预设", "第一页", "第二页", "一般"}, {3480, 3481, 3482, 3483, 3485}, true},
        {"preset mode", 0xFFFFFFFF, FX_VIEW_PRESET_MODE, false, {"预设", "第一页", "第二页", "一般"}, {3480, 3481, 3485}, true},
        {"literal mask, preset mode", 0xFFFFFF82, FX_VIEW_PRESET_MODE, false, {"预设", "第一页", "第二页", "一般"},
         {3481, 3485}, true},
        {"only the preset page", 0xFFFFFF82, FX_VIEW_NO_DIALOG, true, {"预设", "第一页", "第二页", "一般"}, {3481, 3485}, false},
        {"nothing allowed", 0xFFFFFF00, 0, false, {"第一页", "第二页"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_controller.SetOptionMask(c.mask);
        CFxPresetPage* page = nullptr;
        // The out pointer is passed only when the case asks for the preset page to be handed back.
        FxDialogContext context = Context(c.view_flags, c.out ? &page : nullptr);
        CFxMainDialog* dialog = m_controller.BuildConfigDialog(&context);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(TabTitles(dialog), c.tabs);
        const std::vector<int> chain = ChainIds(dialog->GetChain());
        // The About button appears in the dialog's chain once or not at all.
        EXPECT_EQ(std::count(chain.begin(), chain.end(), kIdAbout), c.about ? 1 : 0);
        CFxPage* general = dialog->GetTabs()->GetPage(dialog->GetTabs()->GetPageCount() - 1);
        // With no General page the last page is the dialog's own second page, whose chain is the
        // single kUiTestCheckB.
        EXPECT_EQ(c.general.empty() ? std::vector<int>{kUiTestCheckB} : c.general, ChainIds(general->GetChain()));
        if (c.out) {
            EXPECT_EQ(page, dialog->GetTabs()->GetPage(0));
        }
        char title[100];
        dialog->GetTitle(title, sizeof(title));
        const bool preset_mode = c.view_flags & FX_VIEW_PRESET_MODE;
        // The title is empty when the preset page is handed out, and gets the " - Preset Mode"
        // suffix in preset mode.
        EXPECT_STREQ(title, c.out ? "" : preset_mode ? "Orvanta - 界面测试 - Preset Mode" : "Orvanta - 界面测试");
        dialog->DeleteThis();
    }
}

TEST_F(MainDialogTest, WithoutPreviewTheControllerHearsChangesOkCancelAndTheEnd) {
    m_controller.m_no_preview = true;
    for (WORD close : {IDOK, IDCANCEL}) {
        m_controller.m_events.clear();
        FxDialogContext context = Context(0);
        CFxMainDialog* dialog = m_controller.BuildConfigDialog(&context);
        // Runs once the dialog is up. The change is sent synchronously and the close is posted, so
        // the modal loop handles it after the change.
        zn::user::SetDialogScript([close](HWND window) {
            SendMessage(window, WM_COMMAND, FX_CMD_CHANGED, 0);
            PostMessage(window, WM_COMMAND, close == IDOK ? kIdOkCFxMainDialogTest : 3002, 0);
        });
        EXPECT_EQ(dialog->RunModal(nullptr), close == IDOK ? 1 : 0);
        dialog->DeleteThis();
        // The expected events are a change code 0, then 2 for OK or 3 for Cancel, then 4 at the
        // end.
        EXPECT_EQ(m_controller.m_events, (std::vector<int>{0, close == IDOK ? 2 : 3, 4}));
    }
}

// Enter where no control takes it presses OK, the dialog's default button.
TEST_F(MainDialogTest, EnterPressesOk) {
    m_controller.m_no_preview = true;
    FxDialogContext context = Context(0);
    CFxMainDialog* dialog = m_controller.BuildConfigDialog(&context);
    zn::user::SetDialogScript([](HWND window) {
        HWND tabs = GetWindow(window, GW_CHILD);
        // Looks for the tab control by class among the children, so focus lands on a window no
        // control of the chain owns.
        for (char name[32] = {}; tabs && (GetClassName(tabs, name, sizeof name), std::strcmp(name, "SysTabControl32"));)
            tabs = GetWindow(tabs, GW_HWNDNEXT);
        ASSERT_NE(tabs, nullptr);
        SetFocus(tabs);
        zn::user::InjectKey(VK_RETURN);
        zn::user::InjectKey(VK_ESCAPE);  // cancels if Enter did nothing
    });
    // 1 means Enter pressed OK; the Escape that follows then finds no dialog.
    EXPECT_EQ(dialog->RunModal(nullptr), 1);
    dialog->DeleteThis();
}

TEST_F(MainDialogTest, ATabContainerWithASettingsOffsetKeepsItsIndexInTheSettings) {
    constexpr std::uint32_t kOffset = 8;
    FxSettingsView view;
    view.base = Block().data();
    // memcpy reads and writes the index without assuming alignment in the block.
    auto set_index = [&](std::uint32_t index) { std::memcpy(Block().data() + kOffset, &index, sizeof(index)); };
    auto stored = [&] {
        std::uint32_t index;
        std::memcpy(&index, Block().data() + kOffset, sizeof(index));
        return index;
    };
    // With two pages, 1 is in range and 5 is not.
    for (std::uint32_t start : {1u, 5u}) {
        SCOPED_TRACE(start);
        set_index(start);
        CFxPage page(IDD_TEST_TABS, 0, &view);
        auto* spy = new CommandSpy();
        // The last argument is the settings offset at which the tab control keeps its selected
        // index.
        auto* tabs = new CFxTabControl("Tab", &page, IDC_TEST_TABS, kOffset);
        tabs->AddPage(new CFxPage(IDD_TEST_ROWS, 1001, &view));
        tabs->AddPage(new CFxPage(IDD_TEST_ROWS, 1002, &view));
        page.AddControl(tabs);
        page.AddControl(spy);
        HWND window = page.CreateModeless(nullptr, 0, 0);
        ASSERT_NE(window, nullptr);
        // An index out of range selects the first tab.
        EXPECT_EQ(tabs->GetSelected(), start == 1 ? 1 : 0);
        // The tab control gets an image list when it is created.
        EXPECT_NE(SendMessage(GetDlgItem(window, IDC_TEST_TABS), TCM_GETIMAGELIST, 0, 0), 0);

        // A change of tab is stored and told to the owner.
        SendMessage(GetDlgItem(window, IDC_TEST_TABS), TCM_SETCURSEL, 1, 0);
        NMHDR header{GetDlgItem(window, IDC_TEST_TABS), IDC_TEST_TABS, TCN_SELCHANGE};
        SendMessage(window, WM_NOTIFY, IDC_TEST_TABS, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(stored(), 1u);
        // Exactly one change notice reaches the page's chain for one change of tab.
        EXPECT_EQ(std::count_if(spy->m_commands.begin(), spy->m_commands.end(),
                                [](const auto& c) { return c.first == FX_CMD_CHANGED; }),
                  1);
        // A reload follows the settings.
        set_index(0);
        // A reload reads the index back from the settings and selects that tab.
        SendMessage(window, WM_COMMAND, FX_CMD_RELOAD, 0);
        EXPECT_EQ(tabs->GetSelected(), 0);
        page.Destroy();
    }
}

TEST_F(MainDialogTest, AModelessDialogUsesTheKeyboardHookAndGoesWithItsWindow) {
    FxDialogContext context = Context(0);
    auto* dialog = new CFxMainDialog(&context.block_view);
    // FX_DLG_MODELESS is what registers the window in the modeless count and keyboard hook.
    dialog->Build(&m_controller, FX_DLG_MODELESS | FX_DLG_NO_PREVIEW, 1, "界面测试");
    dialog->AddPage(new CFxPage(kUiTestPage1, 1001, &context.params_view));
    HWND window = dialog->CreateModelessAtOrigin(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FxGetModelessCount(), 1u);
    EXPECT_NE(FxGetModelessHook(), nullptr);
    // Only the window is destroyed, and the count drops back to 0.
    DestroyWindow(window);
    EXPECT_EQ(FxGetModelessCount(), 0u);
    // The object deleted itself with its window (its destructor reported the end).
    EXPECT_EQ(m_controller.m_events, std::vector<int>{4});
}

TEST_F(MainDialogTest, AnInternalNameThatWouldLeaveThePresetsFolderNamesNoFile) {
    // Each name holds a path separator or "..", so it could reach outside the presets folder.
    for (const char* name : {"../Evil", "a/b", "..", "a\\b"}) {
        SCOPED_TRACE(name);
        m_controller.m_driver.m_internal_name = name;
        EXPECT_EQ(m_controller.SavePreset("X", BlockPtr(), nullptr), 0);
        EXPECT_EQ(m_controller.LoadPreset(0, nullptr, BlockPtr(), nullptr), 0);
    }
    // Nothing is written in the presets folder or next to it.
    EXPECT_TRUE(std::filesystem::is_empty(Presets()));
    EXPECT_FALSE(std::filesystem::exists(Dest() / "Evil.FIP"));
}

TEST_F(MainDialogTest, SidePageWidensDisablesTabsAndRestores) {
    FxDialogContext context = Context(0);
    CFxMainDialog* dialog = m_controller.BuildConfigDialog(&context);
    auto* spy = new CommandSpy();
    dialog->AddControl(spy);
    HWND window = dialog->CreateModelessAtOrigin(nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    RECT before{};
    GetWindowRect(window, &before);
    CFxPage side(IDD_TEST_ROWS, 0, nullptr);
    // wparam 1 opens the given page beside the dialog.
    SendMessage(window, FX_MSG_SIDE_PAGE, 1, reinterpret_cast<LPARAM>(&side));
    ASSERT_TRUE(side.IsOpen());
    RECT wide{};
    GetWindowRect(window, &wide);
    // The dialog grows by exactly the side page's width.
    EXPECT_EQ(wide.right - wide.left, before.right - before.left + side.GetSize().cx);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, FX_ID_MAIN_TAB)));
    SavePng(window, "ui-306-test-side-page.png");

    // Destroying the side page restores the size, enables the tabs and sends
    // FX_CMD_SIDE_PAGE_CLOSED with the page's pointer once.
    side.Destroy();
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, FX_ID_MAIN_TAB)));
    const std::pair<WORD, LPARAM> closed{FX_CMD_SIDE_PAGE_CLOSED, reinterpret_cast<LPARAM>(&side)};
    EXPECT_EQ(std::count(spy->m_commands.begin(), spy->m_commands.end(), closed), 1);
    dialog->Destroy();
    dialog->DeleteThis();
}

// Distances of OK's and Cancel's tops from the dialog's bottom, and whether they lie
// below the tabs.
std::vector<LONG> OkPlace(HWND window) {
    // Returns four values: OK's distance from the bottom, whether OK lies below the tabs, and the
    // same two for Cancel.
    RECT dialog{}, tabs{};
    GetWindowRect(window, &dialog);
    GetWindowRect(GetDlgItem(window, FX_ID_MAIN_TAB), &tabs);
    std::vector<LONG> place;
    for (int id : {static_cast<int>(kIdOkCFxMainDialogTest), 3002}) {
        RECT r{};
        GetWindowRect(GetDlgItem(window, id), &r);
        place.push_back(dialog.bottom - r.top);
        place.push_back(r.top >= tabs.bottom);
    }
    return place;
}

// Distances of the preview's frame, OK and Cancel from the dialog's right edge.
std::vector<LONG> RightPlace(HWND window) {
    // The distances from the right edge stay equal when a page widens the dialog.
    RECT dialog{};
    GetWindowRect(window, &dialog);
    std::vector<LONG> place;
    for (int id : {static_cast<int>(kIdPreviewFrame), static_cast<int>(kIdOkCFxMainDialogTest), 3002}) {
        RECT r{};
        GetWindowRect(GetDlgItem(window, id), &r);
        place.push_back(dialog.right - r.left);
    }
    return place;
}

TEST_F(MainDialogTest, AGrowingTabAreaMovesOkAndCancel) {
    FxDialogContext context = Context(0);
    CFxMainDialog* plain = m_controller.BuildConfigDialog(&context);
    HWND plain_window = plain->CreateModelessAtOrigin(nullptr);
    // The same context builds both dialogs; the second gets an extra large page.
    CFxMainDialog* big = m_controller.BuildConfigDialog(&context);
    big->AddPage(new CFxPage(IDD_TEST_BIG, 0, nullptr));
    HWND big_window = big->CreateModelessAtOrigin(nullptr);
    RECT a{}, b{};
    GetWindowRect(plain_window, &a);
    GetWindowRect(big_window, &b);
    EXPECT_GT(b.bottom - b.top, a.bottom - a.top);
    // Both buttons keep their distance from the bottom edge while the dialog grows.
    EXPECT_EQ(OkPlace(big_window), OkPlace(plain_window));
    EXPECT_EQ(OkPlace(big_window)[1], 1);
    EXPECT_EQ(OkPlace(big_window)[3], 1);
    // A page wider than the tab area moves what lies right of the tabs along: the preview
    // stays clear of the page, OK and Cancel keep their margin to the right edge.
    EXPECT_GT(b.right - b.left, a.right - a.left);
    EXPECT_EQ(RightPlace(big_window), RightPlace(plain_window));
    RECT tabs{}, preview{};
    GetWindowRect(GetDlgItem(big_window, FX_ID_MAIN_TAB), &tabs);
    GetWindowRect(GetDlgItem(big_window, kIdPreviewFrame), &preview);
    EXPECT_GE(preview.left, tabs.right);
    for (CFxMainDialog* d : {plain, big}) {
        d->Destroy();
        d->DeleteThis();
    }
}

TEST_F(MainDialogTest, WindowPlaceAndTabFromTheRegistry) {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    struct Case {
        const char* name;
        DWORD win_pos;
        bool kept;          // the dialog sits at the stored place
        int tab_type;       // REG_DWORD or REG_SZ
        DWORD tab;
        int selected;
    };
    // MAKELONG puts x in the low word and y in the high word.
    const DWORD inside = MAKELONG(10, 20);
    // A left edge 50 pixels from the desktop's right lets the window spill off the screen, so the
    // stored place is dropped.
    const DWORD partly_outside = MAKELONG(static_cast<WORD>(desktop.right - 50), 20);
    // The halves are the 16-bit forms of -20 and -10.
    const DWORD negative = MAKELONG(static_cast<WORD>(-20), static_cast<WORD>(-10));
    // A tab index of 7 among three pages, or a value of string type, both fall back to tab 0.
    const Case cases[] = {
        {"inside, tab in range", inside, true, REG_DWORD, 1, 1},
        {"partly outside, tab 7 of 3", partly_outside, false, REG_DWORD, 7, 0},
        {"negative, tab of another type", negative, false, REG_SZ, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKeyCFxMainDialogTest, "WinPos", c.win_pos);
        if (c.tab_type == REG_DWORD)
            zn::registry::WriteDword(HKEY_CURRENT_USER, kTabKey, "Tab", c.tab);
        else
            zn::registry::WriteString(HKEY_CURRENT_USER, kTabKey, "Tab", std::to_string(c.tab));
        FxDialogContext context = Context(0);
        CFxMainDialog* dialog = m_controller.BuildConfigDialog(&context);
        HWND window = dialog->CreateModelessAtOrigin(nullptr);
        ShowWindow(window, SW_SHOW);
        RECT r{};
        GetWindowRect(window, &r);
        if (c.kept) {
            EXPECT_EQ(r.left, 10);
            EXPECT_EQ(r.top, 20);
        } else {
            // A dropped place centres the window: left = desktop.left + (desktop width - window
            // width) / 2, and likewise top.
            EXPECT_EQ(r.left, desktop.left + (desktop.right - desktop.left - (r.right - r.left)) / 2);
            EXPECT_EQ(r.top, desktop.top + (desktop.bottom - desktop.top - (r.bottom - r.top)) / 2);
        }
        EXPECT_EQ(dialog->GetTabs()->GetSelected(), c.selected);
        EXPECT_TRUE(dialog->GetTabs()->GetPage(static_cast<UINT>(c.selected))->IsVisible());
        // OK writes the place as two signed halves; closing writes the tab.
        SetWindowPos(window, nullptr, -20, -10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // OK stores the place at -20,-10, read back as the same packed value as the negative case;
        // DeleteThis then writes the tab.
        dialog->OnOk(window);
        dialog->DeleteThis();
        EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, kGuiKeyCFxMainDialogTest, "WinPos"), negative);
        // 99 is returned when the value is absent, so a match shows the tab really was written.
        EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, kTabKey, "Tab", 99), static_cast<DWORD>(c.selected));
    }
}

TEST_F(MainDialogTest, PicturesOfTheMainDialogGeneralAndAboutPages) {
    m_controller.SetOptionMask(0xFFFFFFFF);
    FxDialogContext context = Context(0);
    CFxMainDialog* dialog = m_controller.BuildConfigDialog(&context);
    HWND window = dialog->CreateModelessAtOrigin(nullptr);
    ShowWindow(window, SW_SHOW);
    // With the full mask the pages are preset, two own pages and General, so General is at index
    // 3.
    dialog->GetTabs()->SelectTab(3);
    SavePng(window, "ui-316-general.png");
    CFxPage* general = dialog->GetTabs()->GetPage(3);
    for (int id : {3480, 3481, 3482, 3483})
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(general->GetWindow(), id))) << id;
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(general->GetWindow(), 3484)));
    // No customizer in the installation folder: its button is hidden.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(general->GetWindow(), 3485)));

    // Checks the About dialog's texts and closes it with IDOK.
    zn::user::SetDialogScript([](HWND about) {
        char text[100];
        GetDlgItemText(about, 3101, text, sizeof(text));
        EXPECT_STREQ(text, "界面测试");
        GetDlgItemText(about, 3103, text, sizeof(text));
        EXPECT_STREQ(text, "1.02");
        GetDlgItemText(about, 3105, text, sizeof(text));
        EXPECT_STREQ(text, "Orvanta Transitions Pack (01.00.16)");
        SavePng(about, "ui-323-about.png");
        PostMessage(about, WM_COMMAND, IDOK, 0);
    });
    // The About click opens a modal dialog; a pending count of 0 shows the script ran.
    SendMessage(window, WM_COMMAND, MAKEWPARAM(kIdAbout, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, kIdAbout)));
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    dialog->Destroy();
    dialog->DeleteThis();

    FxEffectInfo info{};
    m_controller.m_driver.GetInfo(&info);
    CFxAboutPage about(324, info);
    const SIZE size = about.GetSize();
    // A visible popup sized to the page gives the About page a window to be drawn in.
    HWND frame = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(about.CreateModeless(frame, 0, 0), nullptr);
    about.Show(SW_SHOW);
    SavePng(frame, "ui-301-about.png");
    about.Destroy();
    DestroyWindow(frame);
}

}  // namespace
