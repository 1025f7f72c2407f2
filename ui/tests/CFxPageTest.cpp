// Pages: how they end, Enter, the screen saver, preset mode; bubble help on the test
// clock; the customizer button.

#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "fxcore/CFxIniFile.h"
#include "fxcore/FxHelpClient.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxBubbleHelp.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxCommandButton.h"
#include "ui/CFxPageButton.h"
#include "ui/tests/UiPageFixture.h"
#include "ui/tests/UiTestIds.h"

namespace {

namespace fs = std::filesystem;

// Drives real pages through the window system's test hooks and checks what they do. A dialog
// script is queued before the page runs and fires once the dialog exists, so it can post the
// commands or keys that end RunModal. Each test builds its own page or main dialog from the
// fixture and then checks a return value, a saved ini file, help commands seen by a fake help
// library, or a child process. The GUI registry key built here holds BubbleHelpTimeIn, which the
// bubble help test writes before building each dialog.
const std::string kGuiKeyCFxPageTest = std::string(kFxProductKey) + "\\GUI";

// A check box that counts Enter in its control.
class EnterSpy : public CFxCheckBox {
public:
    EnterSpy(CFxPageBase* owner, WORD id) : CFxCheckBox("", owner, id, 0) {}
    // Each call adds one to m_enter, and the Enter test compares the two spies to see which
    // control the key reached.
    int OnEnterKey(FxSettingsView*, HWND) override {
        ++m_enter;
        return 1;
    }
    int m_enter = 0;
};

using PageTest = UiPageFixture;

TEST_F(PageTest, OkAndCancelCommandsEndTheModalPage) {
    // Each command id is paired with the RunModal result it must give: IDOK, 3001 and 3013 return
    // 1; IDCANCEL and 3002 return 0.
    const struct {
        WORD id;
        INT_PTR result;
    } cases[] = {{IDOK, 1}, {3001, 1}, {3013, 1}, {IDCANCEL, 0}, {3002, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A new page is built for every case because each RunModal ends its dialog; the view is
        // null since no settings are touched.
        CFxPage page(IDD_TEST_NEWER, 0, nullptr);
        // The script captures page and c by reference; this holds because RunModal returns before
        // the loop moves to the next case.
        zn::user::SetDialogScript([&](HWND dialog) {
            // No screen saver while a page is open.
            EXPECT_EQ(page.DialogProc(dialog, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
            // SC_MONITORPOWER with lParam 2, the display-off request, must also be swallowed and
            // answered with 1.
            EXPECT_EQ(page.DialogProc(dialog, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 1);
            // Posted rather than sent, so the running modal loop handles it after the script
            // returns and ends the page with c.result.
            PostMessage(dialog, WM_COMMAND, c.id, 0);
        });
        EXPECT_EQ(page.RunModal(nullptr), c.result);
    }
}

TEST_F(PageTest, EnterReachesTheFocusedControl) {
    // The view reads and writes the fixture's settings block.
    FxSettingsView view;
    view.base = Block().data();
    CFxPage page(IDD_TEST_NEWER, 0, &view);
    // The spies are handed to the page with AddControl and are not deleted here.
    auto* name = new EnterSpy(&page, IDC_TEST_NAME);
    auto* check = new EnterSpy(&page, IDC_TEST_CHECK);
    page.AddControl(name);
    page.AddControl(check);
    zn::user::SetDialogScript([](HWND dialog) {
        // Focus goes to the name box, so only that spy may count Enter; Escape then ends the loop
        // with 0.
        SetFocus(GetDlgItem(dialog, IDC_TEST_NAME));
        zn::user::InjectKey(VK_RETURN);
        zn::user::InjectKey(VK_ESCAPE);
    });
    EXPECT_EQ(page.RunModal(nullptr), 0);
    EXPECT_EQ(name->m_enter, 1);
    EXPECT_EQ(check->m_enter, 0);
}

TEST_F(PageTest, PresetModeKeepsAPageOutOfSavedPresetsWhileItsBoxIsChecked) {
    FxSettingsView view;
    view.base = Block().data();
    Block()[0] = 1;
    CFxPage page(IDD_TEST_NEWER, 0, &view);
    // The box's label doubles as its ini key, as the saved "Flag=1" shows.
    auto* check = new CFxCheckBox("Flag", &page, IDC_TEST_CHECK, 0);
    check->Init(1, 0);
    page.AddControl(check);
    // A page built from the same template without preset mode gives the reference size.
    CFxPage plain(IDD_TEST_NEWER, 0, &view);
    ASSERT_NE(plain.CreateModeless(nullptr, 0, 0), nullptr);
    const SIZE plain_size = plain.GetSize();
    plain.Destroy();
    // Preset mode is set before CreateModeless so the page is built with the extra row, 24 units
    // taller than the plain page.
    page.SetPresetMode(1);
    HWND dialog = page.CreateModeless(nullptr, 0, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(page.GetSize().cy, plain_size.cy + 24);
    // Control 3009 is the preset-mode box, created checked.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 3009), BST_CHECKED);
    char text[64];
    GetDlgItemText(dialog, 3009, text, sizeof(text));
    EXPECT_STREQ(text, "Disable saving in preset!");
    SavePng(dialog, "ui-page-preset-mode.png");

    const fs::path file = Presets() / "mode.ini";
    // The same file is saved twice: once with the box checked into section Excluded, once
    // unchecked into Included. Only the unchecked pass may write, so the file holds just the
    // Included section.
    for (UINT checked : {BST_CHECKED, BST_UNCHECKED}) {
        CheckDlgButton(dialog, 3009, checked);
        // BST_CHECKED is 1 and BST_UNCHECKED is 0, so the ternary picks the section from the box
        // state.
        CFxIniFile ini(file.c_str(), checked ? "Excluded" : "Included");
        // FX_PERSIST_SAVE asks the page to write its controls into the ini object passed through
        // lParam.
        page.DialogProc(dialog, FX_MSG_PERSIST, FX_PERSIST_SAVE, reinterpret_cast<LPARAM>(&ini));
    }
    // Binary mode keeps the \r\n line ends that the expected text contains.
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(saved, "[Included]\r\nFlag=1\r\n");
    page.Destroy();
}

TEST_F(PageTest, BubbleHelpShowsOnTheSecondStillTickOverButtonsOnly) {
    // The fake help library is built under ZN_BINARY_DIR/testlibs; its exported int
    // FakeHelpLastCommand holds the last help command it received.
    const fs::path fake = fs::path(std::getenv("ZN_BINARY_DIR")) / "testlibs" / "FakeCommon.so";
    HMODULE library = LoadLibrary(fake.c_str());
    ASSERT_NE(library, nullptr);
    auto* last_command = reinterpret_cast<int*>(GetProcAddress(library, "FakeHelpLastCommand"));
    FxHelpClient help;
    // The client is linked to the fake library before Open, so every help call below reaches it.
    help.Link(library);
    ASSERT_TRUE(help.Open("Universal", "UiTest", 0));

    struct Case {
        const char* name;
        DWORD time_in;
        int target;  // control under the cursor
        int ticks;
        int shown;   // the help command last seen: 4 = bubble above, -1 none
    };
    // One still tick is too few; two still ticks over button 3001 show bubble command 4; the tab
    // control never gets a bubble; time-in 0 turns bubbles off.
    const Case cases[] = {
        {"one still tick", 100, 3001, 1, -1},
        {"two still ticks over a button", 100, 3001, 2, 4},
        {"over the tabs", 100, FX_ID_MAIN_TAB, 3, -1},
        {"time-in 0", 0, 3001, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The time-in is written for each case before the dialog is built.
        zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKeyCFxPageTest, "BubbleHelpTimeIn", c.time_in);
        // The test clock is reset to 1000 so every case starts from the same time.
        zn::user::SetTestClock(1000);
        FxDialogContext context = Context(0);
        context.block_view.help = &help;
        CFxMainDialog* dialog = m_controller.BuildConfigDialog(&context);
        HWND window = dialog->CreateModelessAtOrigin(nullptr);
        ShowWindow(window, SW_SHOW);
        // The cursor is placed over the case's target control before any tick.
        zn::user::InjectMouseMove(zn::user::ScreenPoint(GetDlgItem(window, c.target)));
        zn::user::PumpMessages();
        *last_command = -1;
        // The first tick takes the position, the following ones count it as still.
        for (int i = 0; i <= c.ticks; ++i) {
            // The loop runs ticks + 1 steps of 100 ms: for two ticks that is 300 ms, where the
            // first step records the position and the next two count it as still.
            zn::user::AdvanceTestClock(100);
            zn::user::PumpMessages();
        }
        EXPECT_EQ(*last_command, c.shown);
        // After a shown bubble, one more still tick must not show it again over the same control.
        if (c.shown == 4) {
            // Once per control.
            *last_command = -1;
            zn::user::AdvanceTestClock(100);
            zn::user::PumpMessages();
            EXPECT_EQ(*last_command, -1);
        }
        // The window is destroyed before DeleteThis frees the dialog object.
        dialog->Destroy();
        dialog->DeleteThis();
    }
    // The page button checks below take no timing, so the real clock comes back.
    zn::user::UseRealClock();

    // A page button's help covers its page's controls (the fake server knows topic 42).
    CFxPageButton button("*", nullptr, 42);
    button.Init(new CFxPage(IDD_TEST_ROWS, 0, nullptr));
    // CheckHelp is true while the fake server knows the topics of the button and its page's
    // controls; adding control 43, which it does not know, makes it false.
    EXPECT_TRUE(button.CheckHelp(&help));
    button.GetPage()->AddControl(new CFxCheckBox("", nullptr, 43, 0));
    EXPECT_FALSE(button.CheckHelp(&help));
    // Help is closed before FreeLibrary, because the client is linked to that library.
    help.Close();
    FreeLibrary(library);
}

TEST_F(PageTest, CustomizerStartsWithoutAShellFromAFolderWithASpace) {
    // The folder name contains a space, which a shell would split the command at.
    const fs::path dest = Dest() / "my dest";
    fs::create_directories(dest);
    // DestDir points the customizer button at this folder.
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", dest.string());
    // A shell would run "<Dest>/my" with "dest/customizer" as its argument.
    auto script = [](const fs::path& path, const fs::path& marker) {
        // Each script writes its argument count $# into its marker file; the single quotes keep
        // the marker path whole.
        std::ofstream(path) << "#!/bin/sh\necho \"$#\" > '" << marker.string() << "'\n";
        fs::permissions(path, fs::perms::owner_all);
    };
    script(dest / "customizer", Dest() / "customizer-ran");
    // The decoy sits where a shell splitting at the space would look, so its marker appearing
    // would show a shell was used.
    script(Dest() / "my", Dest() / "decoy-ran");

    CFxCommandButton button(3485, ".\\customizer");
    ASSERT_FALSE(button.IsHidden());
    // Run returns the child's pid when it starts something and 0 when it does not.
    const pid_t pid = button.Run();
    ASSERT_GT(pid, 0);
    int status = 0;
    // Waiting for the child ensures the marker is written before it is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream ran(Dest() / "customizer-ran");
    std::string arguments;
    ran >> arguments;
    // "0" means the customizer started with no arguments, so the path was not split.
    EXPECT_EQ(arguments, "0");
    EXPECT_FALSE(fs::exists(Dest() / "decoy-ran"));

    // Missing or not executable: hidden, nothing runs.
    fs::permissions(dest / "customizer", fs::perms::owner_read | fs::perms::owner_write);
    CFxCommandButton not_executable(3485, ".\\customizer");
    EXPECT_TRUE(not_executable.IsHidden());
    EXPECT_EQ(not_executable.Run(), 0);
    fs::remove(dest / "customizer");
    // Each state is checked with a newly built button: not executable, then missing.
    EXPECT_TRUE(CFxCommandButton(3485, ".\\customizer").IsHidden());
}

}  // namespace
