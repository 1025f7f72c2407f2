// The organizer window, its options and progress dialogs, headless over stand-in plug-ins.

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "organizer/CFxCategoryTree.h"
#include "organizer/CFxOptionsDialog.h"
#include "organizer/CFxOrganizerHost.h"
#include "organizer/CFxOrganizerPanes.h"
#include "organizer/CFxOrganizerWindow.h"
#include "organizer/CFxProgressDialog.h"
#include "organizer/FxOrganizerIds.h"
#include "organizer/FxOrganizerRoutines.h"
#include "organizer/tests/OrganizerInstallation.h"
#include "organizer/tests/OrganizerTestKit.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "ui/testing/DialogInput.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;

// The editor adapter's kind of host: its own record, OK and Cancel.
class EditorHost : public CFxLauncher {
public:
    // Returning 0 makes the window treat this host as the editor: the first test expects OK and
    // Cancel here instead of the program's Close.
    int IsProgram() override { return 0; }
};

class OrganizerWindowTest : public OrganizerFixture {
protected:
    // Generation runs with this fixture as the library's owner, so it uses m_host and reports to
    // m_progress. The module is unloaded afterwards so each test starts with none loaded, and Beta
    // is copied in only after the library exists.
    OrganizerWindowTest() {
        // Alpha's library, generated once: these tests look at the window.
        Install("Alpha");
        CFxPresetLibrary library;
        library.Init(this);
        EXPECT_EQ(library.Generate(nullptr), 1);
        m_host.Unload();
        Install("Beta");
        // If the fake common library exports a reset, its recorded state starts afresh before the
        // test body runs.
        if (auto reset = reinterpret_cast<void (*)()>(m_harness.CommonSymbol("FakeCommonReset")))
            reset();
    }
    // Clears scripts that a test set but no dialog consumed, so they cannot run in a later test.
    ~OrganizerWindowTest() override { zn::user::ClearDialogScripts(); }

    // How often the window asked for the one-time message of topic.
    int TopicCount(int topic) {
        // If either symbol is absent the loop does not run and the count is 0; otherwise each
        // recorded topic equal to topic is counted, e.g. topics {7, 9, 7} with count 3 give 2 for
        // topic 7.
        auto* topics = static_cast<std::uint16_t*>(m_harness.CommonSymbol("FakeHelpMessageTopics"));
        auto* count = static_cast<int*>(m_harness.CommonSymbol("FakeHelpMessageCount"));
        int n = 0;
        for (int i = 0; topics && count && i < *count; ++i)
            n += topics[i] == topic ? 1 : 0;
        return n;
    }

    // Runs the window modally over record; body runs once the window is up, then the
    // window is closed with Escape.
    INT_PTR RunWindow(CFxLauncher& host, FxPresetRecord* record,
                      const std::function<void(HWND, CFxOrganizerWindow&)>& body) {
        // The window's settings view is based on the record's own settings block, not on a copy of
        // it.
        FxSettingsView view;
        view.base = reinterpret_cast<std::uint8_t*>(record->Settings());
        CFxOrganizerWindow window(&host, record, &m_request, &view);
        window.SetTitle("Orvanta 转场效果");
        // The script runs once the modal window is up, and Escape is injected only after body
        // returns, so body works on the live window before RunModal returns its result.
        zn::user::SetDialogScript([&](HWND dialog) {
            body(dialog, window);
            zn::user::InjectKey(VK_ESCAPE);
        });
        return window.RunModal(nullptr);
    }

    // Zeroed for each test; ConfigurePreset fills in the parent that the plug-in dialog gets, as
    // the configure test checks.
    FxDialogRequest m_request{};
};

// A missing control counts as not visible.
bool Visible(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item && IsWindowVisible(item);
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

TEST_F(OrganizerWindowTest, ProgramShowsCloseAndEditorShowsOkAndCancel) {
    CFxOrganizerHost program;
    bool ran = false;
    RunWindow(program, program.GetRecord(), [&](HWND dialog, CFxOrganizerWindow&) {
        ran = true;
        EXPECT_TRUE(Visible(dialog, FX_ID_PAGE_OK_CLOSE));
        EXPECT_FALSE(Visible(dialog, FX_ID_PAGE_OK));
        EXPECT_FALSE(Visible(dialog, FX_ID_PAGE_CANCEL));
        EXPECT_FALSE(Visible(dialog, FX_ID_RESERVED_BUTTON));
        char text[100] = {};
        GetDlgItemText(dialog, FX_ID_EFFECT_NAME, text, sizeof(text));
        EXPECT_STREQ(text, "Alpha");
        GetDlgItemText(dialog, FX_ID_PRESET_NAME, text, sizeof(text));
        // The program's default record is unsaved, so the label shows the fixed unsaved text
        // rather than a preset name.
        EXPECT_STREQ(text, "新的设置(unsaved)");
        // The Configure button must carry an icon image.
        EXPECT_EQ(SendDlgItemMessage(dialog, FX_ID_CONFIGURE, BM_GETIMAGE, IMAGE_ICON, 0) != 0, true);
        EXPECT_TRUE(zn::user::SaveWindowPng(dialog, OrganizerScreens() / "organizer-window.png"));
    });
    EXPECT_TRUE(ran);

    EditorHost editor;
    // The editor needs a record of its own: NewRecord gives a zeroed buffer of the default size,
    // and GetDefaults fills it from the loaded module.
    FxPresetRecord* record = NewRecord(kFxOrganizerRecordSize);
    ASSERT_EQ(editor.GetModuleHost().GetDefaults(record), 1);
    ran = false;
    RunWindow(editor, record, [&](HWND dialog, CFxOrganizerWindow&) {
        ran = true;
        EXPECT_FALSE(Visible(dialog, FX_ID_PAGE_OK_CLOSE));
        EXPECT_TRUE(Visible(dialog, FX_ID_PAGE_OK));
        EXPECT_TRUE(Visible(dialog, FX_ID_PAGE_CANCEL));
        EXPECT_TRUE(zn::user::SaveWindowPng(dialog, OrganizerScreens() / "organizer-window-editor.png"));
    });
    EXPECT_TRUE(ran);
}

// The effect's name and the preview follow the category the user chooses: a category of
// another effect shows that effect, the unsaved item still selected.
TEST_F(OrganizerWindowTest, TheEffectNameFollowsACategoryOfAnotherEffect) {
    // Alpha's and Gamma's presets, generated when the window opens.
    fs::remove(DestDir() / "Modules" / "Beta.so");
    // Setting InitPresets to 1 is what triggers the generation, and Beta is removed so that only
    // Alpha and Gamma take part.
    Install("Gamma");
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "1");
    CFxOrganizerHost program;
    std::vector<std::string> shown;
    RunWindow(program, program.GetRecord(), [&](HWND dialog, CFxOrganizerWindow&) {
        HWND tree = GetDlgItem(dialog, FX_ID_CATEGORY_TREE);
        const FxTreeViewShape shape(tree);
        auto texts = [&] {
            char effect[100] = {}, preset[100] = {};
            GetDlgItemText(dialog, FX_ID_EFFECT_NAME, effect, sizeof(effect));
            GetDlgItemText(dialog, FX_ID_PRESET_NAME, preset, sizeof(preset));
            return std::string(effect) + " " + preset;
        };
        shown.push_back(texts());
        for (const char* path : {"Tests\\Gamma", "Tests\\Alpha", "Tests\\Gamma"}) {
            // FxTreeFind must land on exactly this path, or the selection below would test another
            // node.
            const FxTreeNode node = FxTreeFind(shape, path);
            ASSERT_EQ(FxTreePath(shape, node), path);
            SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FxTreeViewShape::Item(node)));
            // Pumping lets the selection's notifications reach the window before the labels are
            // read.
            zn::user::PumpMessages(dialog);
            shown.push_back(texts());
        }
        const fs::path usable = zn::testing::BinaryDir() / "screens" / "usable";
        fs::create_directories(usable);
        EXPECT_TRUE(zn::user::SaveWindowPng(dialog, usable / "organizer-category-of-another-effect.png"));
    });
    // There are four readings, the start and then one per selection: the effect name follows the
    // tree, while the preset label stays the unsaved one.
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha 新的设置(unsaved)", "Gamma 新的设置(unsaved)",
                                               "Alpha 新的设置(unsaved)", "Gamma 新的设置(unsaved)"}));
    // The last category chosen, Gamma, is left in the program's record.
    EXPECT_EQ(std::string(FxPresetModuleName(*program.GetRecord())), "Gamma");
}

TEST_F(OrganizerWindowTest, ButtonStatesFollowTheSelection) {
    struct Row {
        FxOrganizerSelection selection;
        FxOrganizerButtons expected;
    };
    // user category, level, unsaved shown, preset selected, preset kind, record kind
    const Row rows[] = {
        {{0, 0, 0, 0, 0, 0}, {false, false, true, false, false, false}},
        {{1, 1, 0, 0, 0, 5}, {true, true, true, false, false, false}},
        {{0, 4, 0, 1, 4, 4}, {false, false, true, false, false, false}},
        {{1, 5, 0, 1, 5, 5}, {true, true, false, true, true, false}},
        {{1, 2, 1, 1, 5, 5}, {true, true, true, true, true, true}},
        {{1, 2, 1, 1, 5, 4}, {true, true, true, false, false, true}},
        {{1, 2, 1, 0, 5, 5}, {true, true, true, false, false, false}},
        {{1, 2, 1, 1, 4, 5}, {true, true, true, false, false, false}},
        {{0, 6, 0, 1, 5, 5}, {false, false, false, true, true, false}},
    };
    // In every row the two category buttons follow category_is_user alone, delete and rename
    // preset are on only where a preset is selected and both kinds are 5, and new sub-category is
    // off at levels 5 and 6. For example, {1,2,1,1,5,4} differs from the all-true row only in
    // record kind, and that turns off delete and rename preset.
    for (const Row& row : rows) {
        const FxOrganizerButtons b = FxOrganizerButtonStates(row.selection);
        // The trace prints the six fields run together, e.g. 121155, to name the failing row.
        SCOPED_TRACE(::testing::Message() << row.selection.category_is_user << row.selection.category_level
                                        << row.selection.unsaved_shown << row.selection.preset_selected
                                        << row.selection.preset_kind << row.selection.record_kind);
        EXPECT_EQ(b.rename_category, row.expected.rename_category);
        EXPECT_EQ(b.delete_category, row.expected.delete_category);
        EXPECT_EQ(b.new_sub_category, row.expected.new_sub_category);
        EXPECT_EQ(b.delete_preset, row.expected.delete_preset);
        EXPECT_EQ(b.rename_preset, row.expected.rename_preset);
        EXPECT_EQ(b.save_preset, row.expected.save_preset);
    }
}

TEST_F(OrganizerWindowTest, ConfigureReplacesTheRecordOnlyWhenAccepted) {
    EditorHost host;
    FxPresetRecord* record = NewRecord(kFxOrganizerRecordSize);
    ASSERT_EQ(host.GetModuleHost().Load("Beta"), 1);
    ASSERT_EQ(host.GetModuleHost().GetDefaults(record), 1);
    // The whole record is kept as raw bytes to prove that a cancelled configure changes none of
    // it.
    const std::string before(reinterpret_cast<const char*>(record), kFxOrganizerRecordSize);
    RunWindow(host, record, [&](HWND dialog, CFxOrganizerWindow& window) {
        const int unsaved = window.GetSelection().unsaved_shown;
        // Beta's dialog is cancelled: nothing changes, no help.
        EXPECT_EQ(window.ConfigurePreset(), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), kFxOrganizerRecordSize), before);
        EXPECT_EQ(window.GetSelection().unsaved_shown, unsaved);
        EXPECT_EQ(TopicCount(FX_TOPIC_CONFIGURED), 0);
        // Even when the dialog is cancelled, the request carries the window's dialog as the
        // parent.
        EXPECT_EQ(m_request.parent, dialog);
    });

    ASSERT_EQ(host.GetModuleHost().Load("Alpha"), 1);
    ASSERT_EQ(host.GetModuleHost().GetDefaults(record), 1);
    // A saved factory preset named Red in Tests\Alpha, so the window opens on it rather than on
    // the unsaved item.
    record->kind = FX_PRESET_FACTORY;
    record->unsaved = 0;
    std::strcpy(record->category, "Tests\\Alpha");
    std::strcpy(record->preset_name, "Red");
    // The stamp counter must change when a configure is accepted.
    const std::uint32_t stamp = record->stamp_counter;
    RunWindow(host, record, [&](HWND dialog, CFxOrganizerWindow& window) {
        EXPECT_EQ(window.GetSelection().unsaved_shown, 0);
        char text[100] = {};
        GetDlgItemText(dialog, FX_ID_PRESET_NAME, text, sizeof(text));
        EXPECT_STREQ(text, "Red");
        // Alpha's dialog is accepted: the preset becomes a user preset at the same capacity, and
        // the parameter word at offset 4 holds the value that dialog sets.
        EXPECT_EQ(window.ConfigurePreset(), 1);
        EXPECT_EQ(record->kind, FX_PRESET_USER);
        EXPECT_EQ(record->capacity, kFxOrganizerRecordSize);
        EXPECT_NE(record->stamp_counter, stamp);
        std::uint32_t colour = 0;
        std::memcpy(&colour, reinterpret_cast<std::uint8_t*>(record->Settings()->Params()) + 4, 4);
        EXPECT_EQ(colour, 0xABCDEFu);
        EXPECT_EQ(window.GetSelection().unsaved_shown, 1);
        // The configured-topic message comes on the first accepted configure only; the second
        // configure leaves the count at 1.
        EXPECT_EQ(TopicCount(FX_TOPIC_CONFIGURED), 1);
        EXPECT_EQ(window.ConfigurePreset(), 1);
        EXPECT_EQ(TopicCount(FX_TOPIC_CONFIGURED), 1);
        GetDlgItemText(dialog, FX_ID_PRESET_NAME, text, sizeof(text));
        // After configuring, the label falls back to the unsaved text instead of Red.
        EXPECT_STREQ(text, "新的设置(unsaved)");
    });
}

TEST_F(OrganizerWindowTest, WindowTopicComesOnceAtTheFirstShow) {
    CFxOrganizerHost host;
    RunWindow(host, host.GetRecord(), [&](HWND dialog, CFxOrganizerWindow&) {
        // The first show happens inside the message loop, so pumping lets it ask for the window
        // topic.
        zn::user::PumpMessages();
        EXPECT_EQ(TopicCount(FX_TOPIC_WINDOW), 1);
        // A second start of the program brings the window back to the front.
        ShowWindow(dialog, SW_MINIMIZE);
        // FX_MSG_RAISE must restore a minimised window and make it the foreground window.
        PostMessage(dialog, FX_MSG_RAISE, 0, 0);
        zn::user::PumpMessages();
        EXPECT_FALSE(IsIconic(dialog));
        EXPECT_EQ(GetForegroundWindow(), dialog);
        // Hiding and showing again is not a new first show: the topic count stays at one, and
        // focus sits on Configure.
        ShowWindow(dialog, SW_HIDE);
        ShowWindow(dialog, SW_SHOW);
        zn::user::PumpMessages();
        EXPECT_EQ(TopicCount(FX_TOPIC_WINDOW), 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, FX_ID_CONFIGURE));
    });
}

// In the program Escape and the close request keep the selected category as Close does;
// the editor's Cancel leaves its record as it was.
TEST_F(OrganizerWindowTest, EscapeAndTheCloseRequestEndTheWindowAsCancel) {
    CFxOrganizerHost host;
    ASSERT_STREQ(host.GetRecord()->category, "");
    // Escape ends the window with 0 yet stores the selected category in the program's record,
    // which was empty before.
    EXPECT_EQ(RunWindow(host, host.GetRecord(), [](HWND, CFxOrganizerWindow&) {}), 0);
    const std::string kept = host.GetRecord()->category;
    EXPECT_NE(kept, "") << "Escape forgot the selected category";
    // The category is cleared again so that the WM_CLOSE run has to write the same category
    // itself.
    host.GetRecord()->category[0] = '\0';
    FxSettingsView view;
    view.base = reinterpret_cast<std::uint8_t*>(host.GetRecord()->Settings());
    CFxOrganizerWindow window(&host, host.GetRecord(), &m_request, &view);
    // The window is run directly here because RunWindow always injects Escape, and this run must
    // end through the close request instead.
    zn::user::SetDialogScript([](HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); });
    EXPECT_EQ(window.RunModal(nullptr), 0);
    EXPECT_EQ(std::string(host.GetRecord()->category), kept) << "the close request forgot the selected category";

    EditorHost editor;
    FxPresetRecord* record = NewRecord(kFxOrganizerRecordSize);
    ASSERT_EQ(editor.GetModuleHost().GetDefaults(record), 1);
    const std::string before(reinterpret_cast<const char*>(record), kFxOrganizerRecordSize);
    // Escape in the editor returns 0 and leaves every byte of the record as it was.
    EXPECT_EQ(RunWindow(editor, record, [](HWND, CFxOrganizerWindow&) {}), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), kFxOrganizerRecordSize), before);
}

TEST_F(OrganizerWindowTest, ProgressClampsPumpsAtMostThirtyAndKeepsTheScreenSaverAway) {
    CFxProgressDialog progress;
    // With 0 as the last argument the Cancel button stays hidden; with 1, further down, it is
    // shown.
    progress.ShowText(nullptr, "生成结果预置图标(请等待)", 0);
    HWND dialog = progress.GetWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Visible(dialog, FX_ID_PAGE_CANCEL));
    const struct {
        float fraction;
        int position;
    } cases[] = {{1.3f, 100}, {0.505f, 50}, {-0.2f, 0}, {1.0f, 100}, {0.0f, 0}};
    // Positions are clamped to 0..100: 1.3 gives 100, -0.2 gives 0, and 0.505 gives 50.
    for (const auto& c : cases) {
        progress.SetProgress(c.fraction);
        EXPECT_EQ(SendDlgItemMessage(dialog, FX_ID_PROGRESS_BAR, PBM_GETPOS, 0, 0), c.position) << c.fraction;
    }
    progress.SetItemText("Alpha");
    progress.SetProgress(0.4f);
    EXPECT_TRUE(zn::user::SaveWindowPng(dialog, OrganizerScreens() / "progress-dialog.png"));

    // Fifty messages are queued; one Pump handles at most kFxProgressPumpLimit of them, 30 by the
    // test's name, so the next Pump finds the remaining 20.
    for (int i = 0; i < 50; ++i)
        PostMessage(dialog, WM_NULL, 0, 0);
    progress.Pump();
    EXPECT_EQ(progress.GetLastPumpCount(), kFxProgressPumpLimit);
    progress.Pump();
    EXPECT_EQ(progress.GetLastPumpCount(), 20);

    // Screen-saver and monitor-power requests are swallowed and return 1; the added low bits check
    // that the command is recognised with the low four bits of wParam, which Windows uses
    // internally, ignored.
    for (WPARAM command : {SC_SCREENSAVE, SC_SCREENSAVE + 3, SC_MONITORPOWER, SC_MONITORPOWER + 2})
        EXPECT_EQ(progress.DialogProc(dialog, WM_SYSCOMMAND, command, 2), 1) << command;

    // A second start of the program asks the dialog to come to the front.
    HWND other = CreateWindowEx(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                nullptr);
    // Another window takes the foreground first, so the raise has something to undo, and Pump
    // alone must deliver FX_MSG_RAISE.
    SetForegroundWindow(other);
    ASSERT_EQ(GetForegroundWindow(), other);
    PostMessage(dialog, FX_MSG_RAISE, 0, 0);
    progress.Pump();
    EXPECT_EQ(GetForegroundWindow(), dialog);
    DestroyWindow(other);

    // Shown once: a second Show keeps the window; Cancel is shown on request.
    progress.ShowText(nullptr, "x", 1);
    // A second ShowText while the window exists reuses that window.
    EXPECT_EQ(progress.GetWindow(), dialog);
    progress.Close();
    // Close destroys the window, so the next ShowText makes a new one, this time with Cancel.
    EXPECT_FALSE(IsWindow(dialog));
    progress.ShowText(nullptr, "x", 1);
    EXPECT_TRUE(Visible(progress.GetWindow(), FX_ID_PAGE_CANCEL));
    zn::user::ClickDlgItem(progress.GetWindow(), FX_ID_PAGE_CANCEL);
    // The click is seen only once Pump processes it.
    progress.Pump();
    EXPECT_EQ(progress.IsCancelled(), 1);
}

TEST_F(OrganizerWindowTest, OptionsWithTipsOffKeepTheSavedPeriod) {
    // The tip delay and its saved copy both start at 700, and message 50001 is marked seen, so
    // Clear messages starts enabled.
    const DWORD time_in = 700;
    m_client.WriteUserSetting(REG_DWORD, "GUI", "BubbleHelpTimeIn", &time_in, sizeof(time_in));
    m_client.WriteUserSetting(REG_DWORD, "GUI", "BubbleHelpTimeInSave", &time_in, sizeof(time_in));
    const DWORD seen = 1;
    m_client.WriteUserSetting(REG_DWORD, "GUI\\Messages", "50001", &seen, sizeof(seen));
    CFxOptionsDialog options;
    zn::user::SetDialogScript([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, FX_ID_TOOL_TIPS), BST_CHECKED);
        EXPECT_TRUE(Enabled(dialog, FX_ID_BUTTONS_ONLY));
        EXPECT_TRUE(Enabled(dialog, FX_ID_CLEAR_MESSAGES));
        char title[100] = {};
        GetWindowText(dialog, title, sizeof(title));
        EXPECT_STREQ(title, "配置");
        EXPECT_TRUE(zn::user::SaveWindowPng(dialog, OrganizerScreens() / "options-dialog.png"));
        // Turning tips off disables Buttons only; clearing the messages disables that button
        // itself, and afterwards FxClearHelpMessages(1) returns 0.
        Click(dialog, FX_ID_TOOL_TIPS);
        EXPECT_FALSE(Enabled(dialog, FX_ID_BUTTONS_ONLY));
        Click(dialog, FX_ID_CLEAR_MESSAGES);
        EXPECT_FALSE(Enabled(dialog, FX_ID_CLEAR_MESSAGES));
        EXPECT_EQ(FxClearHelpMessages(1), 0);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(options.RunModal(nullptr), 1);
    const std::string gui = std::string(kFxProductKey) + "\\GUI";
    // 99 is the fallback for a missing value, so each check also proves the value was written:
    // with tips off the delay is 0 while the saved 700 is kept, and Buttons only reads 1.
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, gui, "BubbleHelpTimeIn", 99), 0u);
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, gui, "BubbleHelpTimeInSave", 99), 700u);
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, gui, "BubbleHelpButtonsOnly", 99), 1u);

    // Tips on again: the saved period comes back.
    zn::user::SetDialogScript([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, FX_ID_TOOL_TIPS), BST_UNCHECKED);
        EXPECT_FALSE(Enabled(dialog, FX_ID_CLEAR_MESSAGES));
        // Turning tips back on restores the saved 700, and clicking Buttons only flips the stored
        // 1 to 0.
        Click(dialog, FX_ID_TOOL_TIPS);
        Click(dialog, FX_ID_BUTTONS_ONLY);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(options.RunModal(nullptr), 1);
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, gui, "BubbleHelpTimeIn", 99), 700u);
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, gui, "BubbleHelpButtonsOnly", 99), 0u);
}

TEST_F(OrganizerWindowTest, OptionsButtonInTheProgramStartsTheProgramElsewhere) {
    // An installed program that leaves a mark when it runs.
    const fs::path program = DestDir() / "customizer";
    {
        std::ofstream script(program);
        // The script touches a file named after itself plus .ran, which is the only trace that it
        // ran.
        script << "#!/bin/sh\ntouch \"$0.ran\"\n";
    }
    // owner_all includes execute permission, so the script can be started.
    fs::permissions(program, fs::perms::owner_all);
    CFxOrganizerHost in_program;
    bool options_shown = false;
    RunWindow(in_program, in_program.GetRecord(), [&](HWND dialog, CFxOrganizerWindow&) {
        // Set inside body, this script serves the nested options dialog and cancels it.
        zn::user::SetDialogScript([&](HWND options) {
            char title[100] = {};
            GetWindowText(options, title, sizeof(title));
            options_shown = std::string(title) == "配置";
            PostMessage(options, WM_COMMAND, IDCANCEL, 0);
        });
        // In the program host, the Customizer button opens the options dialog in-process and does
        // not run the installed program.
        SendMessage(dialog, WM_COMMAND, FX_ID_CUSTOMIZER, 0);
    });
    EXPECT_TRUE(options_shown);
    EXPECT_FALSE(fs::exists(DestDir() / "customizer.ran"));

    EditorHost editor;
    FxPresetRecord* record = NewRecord(kFxOrganizerRecordSize);
    ASSERT_EQ(editor.GetModuleHost().GetDefaults(record), 1);
    RunWindow(editor, record, [&](HWND dialog, CFxOrganizerWindow&) {
        EXPECT_TRUE(Visible(dialog, FX_ID_CUSTOMIZER));
        // In the editor the same button starts the installed program; no dialog is shown, so no
        // script is pending.
        SendMessage(dialog, WM_COMMAND, FX_ID_CUSTOMIZER, 0);
        EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    });
    // The program runs apart from the test, so its mark is polled for up to 200 × 10 ms = 2 s.
    for (int i = 0; i < 200 && !fs::exists(DestDir() / "customizer.ran"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(DestDir() / "customizer.ran"));
}

TEST_F(OrganizerWindowTest, InitPresetsButtonAndMachineSettings) {
    CFxOrganizerHost host;
    RunWindow(host, host.GetRecord(), [&](HWND dialog, CFxOrganizerWindow&) {
        // While the window is open, the button turns the machine-wide InitPresets value from 0
        // into 1.
        EXPECT_EQ(zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets"), "0");
        SendMessage(dialog, WM_COMMAND, FX_ID_INIT_PRESETS, 0);
        EXPECT_EQ(zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets"), "1");
    });
    const DWORD value = 5;
    // FxWriteMachineSetting writes under a sub-key of the product key in HKLM, here Sub\Value = 5.
    EXPECT_EQ(FxWriteMachineSetting(REG_DWORD, "Sub", "Value", &value, sizeof(value)), 1);
    EXPECT_EQ(zn::registry::ReadDword(HKEY_LOCAL_MACHINE, std::string(kFxProductKey) + "\\Sub", "Value"), 5u);
    EXPECT_EQ(FxClearHelpMessages(1), 0);
}

// The organizer's help topics (FxLauncher) of the controls of its window: each one starts
// with the control's own caption, or for a control without one with its role, then "：".
TEST(OrganizerHelpTopicsTest, EveryControlOfTheWindowHasATopicThatNamesIt) {
    // The topics are read from the source tree, not from the build.
    std::ifstream source(zn::testing::SourceDir() / "common" / "help" / "topics" / "FxLauncher.txt");
    ASSERT_TRUE(source);
    std::map<int, std::string> topics;
    int topic = 0;
    // A line starting with @ opens a topic numbered by what follows, and only the first non-empty
    // line after it is kept; lines before any @ belong to topic 0 and are skipped. For example,
    // "@3612" followed by "预置：…" gives topics[3612] = "预置：…".
    for (std::string line; std::getline(source, line);) {
        if (!line.empty() && line.front() == '@')
            topic = std::atoi(line.c_str() + 1);
        else if (topic && !line.empty() && !topics.count(topic))
            topics[topic] = line;
    }
    // Controls without a caption of their own.
    const std::map<int, std::string> roles = {
        {FX_ID_CATEGORY_TREE, "类别"}, {FX_ID_PRESET_LIST, "预置"},  {FX_ID_TOOLBAR, "工具栏"},
        {FX_ID_ORGANIZER_LOGO, "标志"}, {FX_ID_EFFECT_NAME, "效果"}, {FX_ID_PRESET_NAME, "预置"},
        {FX_ID_RESERVED_BUTTON, "帮助"}, {FX_ID_INIT_PRESETS, "重新生成"},
    };
    // The dialog is built from the window's template with a procedure that only accepts
    // WM_INITDIALOG, so the controls exist without any organizer code running.
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kFxOrganizerTemplate), nullptr,
                                    [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
                                    0);
    ASSERT_NE(dialog, nullptr);
    int checked = 0;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(control);
        if (id < 3600 || id > 3699)
            continue;  // the preview's and the dialog's own controls have the common topics
        char caption[64] = {};
        GetWindowText(control, caption, sizeof(caption));
        // A control with no caption is named by its role, and one missing from roles becomes "?".
        const std::string name = *caption ? caption : (roles.count(id) ? roles.at(id) : "?");
        SCOPED_TRACE(std::to_string(id) + " " + name);
        ASSERT_TRUE(topics.count(id)) << "no topic";
        // rfind from position 0 is a prefix test: the topic must begin with the name followed by
        // the full-width colon.
        EXPECT_EQ(topics[id].rfind(name + "：", 0), 0u) << topics[id];
        ++checked;
    }
    DestroyWindow(dialog);
    // At least 20 controls must have been checked, so a template that yields few organizer
    // controls cannot pass.
    EXPECT_GE(checked, 20);
}

}  // namespace
}  // namespace zn::organizer::testing
