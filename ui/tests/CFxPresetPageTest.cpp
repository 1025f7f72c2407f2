// The preset page in the main dialog over a temporary Presets folder, and Import through
// the open-file and settings-file dialogs.

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxPresetPage.h"
#include "ui/tests/UiPageFixture.h"

namespace {

namespace fs = std::filesystem;

// Tests the preset page of the main dialog against files in the fixture's Presets folder:
// UiTest.FIP holds the built-in presets and UiTest.FIC the user's. PresetPageTest::Open builds and
// shows the main dialog and takes its first tab as the preset page, and Close destroys it, which
// is when tests read what was written. Selected and Click drive the page through the list
// selection and sent BN_CLICKED commands. The import tests put a path in the File registry value
// under GUI\UiTest and queue dialog scripts in order, the first accepting the open-file dialog
// with Enter and the next answering the message box or settings-file dialog that follows.
constexpr WORD kIdLoad = 3150;
constexpr WORD kIdSave = 3152;
constexpr WORD kIdDelete = 3153;
constexpr WORD kIdName = 3154;
constexpr WORD kIdList = 3155;
constexpr WORD kIdUser = 3157;
constexpr WORD kIdImport = 3159;

// Binary mode keeps \r\n, and a missing file reads as an empty string.
std::string ReadTextCFxPresetPageTest(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opening the file truncates it, so each write replaces the whole content.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Returns the text of the list's current selection, or an empty string when nothing is selected
// (LB_ERR), since the buffer starts zeroed.
std::string Selected(HWND page) {
    HWND list = GetDlgItem(page, kIdList);
    const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    char text[64] = {};
    if (index != LB_ERR)
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

void Click(HWND page, WORD id) {
    // A sent BN_CLICKED does not change a radio's state, so the user radio is checked here first,
    // against its partner kIdUser - 1, the way a real click would leave it.
    if (id == kIdUser)
        CheckRadioButton(page, kIdUser - 1, kIdUser, kIdUser);
    // lParam carries the control's handle, as a real notification does.
    SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

class PresetPageTest : public UiPageFixture {
protected:
    // Every option bit is set on the controller before any dialog is built.
    PresetPageTest() { m_controller.SetOptionMask(0xFFFFFFFF); }
    ~PresetPageTest() override { Close(); }

    HWND Open(std::uint32_t view_flags = 0) {
        // The context is kept in the fixture so it stays valid while the dialog edits through its
        // views.
        m_context = Context(view_flags);
        m_dialog = m_controller.BuildConfigDialog(&m_context);
        m_window = m_dialog->CreateModelessAtOrigin(nullptr);
        ShowWindow(m_window, SW_SHOW);
        // The preset page is taken to be tab 0 of the main dialog.
        m_page = static_cast<CFxPresetPage*>(m_dialog->GetTabs()->GetPage(0));
        return m_page->GetWindow();
    }
    // Calling this more than once is harmless: the pointer is cleared, so the destructor's call
    // does nothing after a test has already closed.
    void Close() {
        if (!m_dialog)
            return;
        m_dialog->Destroy();
        m_dialog->DeleteThis();
        m_dialog = nullptr;
    }
    fs::path Fip() const { return Presets() / "UiTest.FIP"; }
    fs::path Fic() const { return Presets() / "UiTest.FIC"; }

    FxDialogContext m_context;
    CFxMainDialog* m_dialog = nullptr;
    HWND m_window = nullptr;
    CFxPresetPage* m_page = nullptr;
};

TEST_F(PresetPageTest, AnEmptyBuiltInFileGetsDefaultAndAnUntouchedFileStaysAsItWas) {
    HWND page = Open();
    EXPECT_EQ(Selected(page), "Default");
    Close();
    // The file is read after Close, so it shows what the page wrote on the way out.
    const std::string first = ReadTextCFxPresetPageTest(Fip());
    EXPECT_NE(first.find("[Default]\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Reverse="), std::string::npos) << first;

    // Opening and closing again changes nothing.
    Open();
    Close();
    // Byte-for-byte equality shows that a second open and close with no edits rewrites nothing.
    EXPECT_EQ(ReadTextCFxPresetPageTest(Fip()), first);
}

TEST_F(PresetPageTest, SaveDeleteAndTheNameAreEnabledOnlyForAWritableFileOfTheUserOrInPresetMode) {
    struct Case {
        const char* name;
        std::uint32_t view_flags;
        bool user_file;
        bool read_only;
        bool enabled;
    };
    // Save, Delete and the name box are enabled only for a writable user file, or for a writable
    // built-in file in preset mode; a read-only file disables them in either case.
    const Case cases[] = {
        {"built-in file", 0, false, false, false},
        {"user file", 0, true, false, true},
        {"built-in file in preset mode", FX_VIEW_PRESET_MODE, false, false, true},
        {"read-only built-in file in preset mode", FX_VIEW_PRESET_MODE, false, true, false},
        {"read-only user file", 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed and rewritten so every case starts from the same content and
        // permissions.
        fs::remove(Fip());
        fs::remove(Fic());
        WriteText(Fip(), "[P1]\r\nReverse=0\r\n");
        WriteText(Fic(), "[U1]\r\nReverse=0\r\n");
        if (c.read_only)
            chmod((c.user_file ? Fic() : Fip()).c_str(), 0444);
        HWND page = Open(c.view_flags);
        if (c.user_file)
            Click(page, kIdUser);
        // The first section of the chosen file is selected on open.
        EXPECT_EQ(Selected(page), c.user_file ? "U1" : "P1");
        for (WORD id : {kIdSave, kIdDelete, kIdName})
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, id)) != 0, c.enabled) << id;
        Close();
        // Both files go back to 0644 so the next case can rewrite them.
        chmod(Fip().c_str(), 0644);
        chmod(Fic().c_str(), 0644);
    }
}

TEST_F(PresetPageTest, TypingSelectsTheExactOrFirstMatchingPreset) {
    WriteText(Fic(), "[Alpha]\r\n[Beta]\r\n[Bravo]\r\n[B]\r\n");
    HWND page = Open();
    Click(page, kIdUser);
    const struct {
        const char* typed;
        const char* selected;
    } cases[] = {{"Br", "Bravo"}, {"b", "B"}, {"al", "Alpha"}, {"Be", "Beta"}};
    for (const auto& c : cases) {
        SetDlgItemText(page, kIdName, c.typed);
        EXPECT_EQ(Selected(page), c.selected) << c.typed;
    }
}

TEST_F(PresetPageTest, LoadIsTheDefaultButtonOnlyWhileTheNameOrTheListHasTheFocus) {
    HWND page = Open();
    // The page is a child window, so the default push button is asked of its root dialog.
    HWND top = GetAncestor(page, GA_ROOT);
    auto default_id = [top] { return LOWORD(SendMessage(top, DM_GETDEFID, 0, 0)); };
    for (WORD id : {kIdName, kIdList}) {
        SetFocus(GetDlgItem(page, id));
        EXPECT_EQ(default_id(), kIdLoad) << id;
        SetFocus(GetDlgItem(page, kIdSave));
        // Away from the name and the list, the default goes back to 3000.
        EXPECT_EQ(default_id(), 3000) << id;
    }
}

TEST_F(PresetPageTest, SaveLoadAndDeleteConfirmedByTheMessageBox) {
    HWND page = Open();
    Click(page, kIdUser);
    // The value set before Save is written into the user file as FlagA=1 under the typed name.
    Params().flag_a = 1;
    SetDlgItemText(page, kIdName, "Mine");
    Click(page, kIdSave);
    EXPECT_NE(ReadTextCFxPresetPageTest(Fic()).find("[Mine]\r\n"), std::string::npos);
    EXPECT_NE(ReadTextCFxPresetPageTest(Fic()).find("FlagA=1\r\n"), std::string::npos);
    SavePng(m_window, "ui-303-presets.png");

    // The value is cleared and Load must bring the saved 1 back.
    Params().flag_a = 0;
    Click(page, kIdLoad);
    EXPECT_EQ(Params().flag_a, 1);

    // Cancel first, then OK: each pass queues one script that answers the confirmation box.
    for (int answer : {IDCANCEL, IDOK}) {
        zn::user::SetDialogScript([answer](HWND box) { PostMessage(box, WM_COMMAND, answer, 0); });
        Click(page, kIdDelete);
        // No script left pending shows the box appeared and was answered.
        EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
        // The section survives Cancel and is gone after OK.
        EXPECT_EQ(ReadTextCFxPresetPageTest(Fic()).find("[Mine]") != std::string::npos, answer == IDCANCEL);
    }
}

TEST_F(PresetPageTest, ImportTakesOnlyAFileOfThisEffect) {
    const fs::path other = Dest() / "other.fix";
    const fs::path own = Dest() / "own.fix";
    WriteText(other, "[SETTINGS]\r\nEffect=Other\r\n[Theirs]\r\nFlagA=1\r\n");
    WriteText(own, "[SETTINGS]\r\nEffect=UiTest\r\n[Imported]\r\nFlagA=1\r\nReverse=1\r\n");
    HWND page = Open();
    // The File value under this key is the path the open-file dialog starts with.
    const std::string file_key = std::string(kFxProductKey) + "\\GUI\\UiTest";

    // Another effect's file: string 416, nothing loaded.
    zn::registry::WriteString(HKEY_CURRENT_USER, file_key, "File", other.string());
    std::string refused;
    // The first script accepts the open-file dialog with Enter; the second answers the message box
    // that follows.
    zn::user::SetDialogScript([](HWND) { zn::user::InjectKey(VK_RETURN); });
    zn::user::SetDialogScript([&refused](HWND box) {
        char text[256] = {};
        // Walks the box's child windows and keeps the text of the one holding the refusal words;
        // both buffers are 256 bytes.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char part[256];
            GetWindowText(c, part, sizeof(part));
            if (std::strstr(part, "不能使用"))
                std::strcpy(text, part);
        }
        refused = text;
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    // Import returns 0 when the file is refused.
    EXPECT_EQ(m_page->Import(page), 0);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_NE(refused.find("只能使用这个效果保存的文件"), std::string::npos) << refused;
    // Nothing from the other effect's file was loaded.
    EXPECT_EQ(Params().flag_a, 0);

    // Its own: the settings-file dialog lists it and Load brings the values in.
    zn::registry::WriteString(HKEY_CURRENT_USER, file_key, "File", own.string());
    // Enter accepts the open-file dialog, then the second script drives the settings-file dialog
    // that opens on the file.
    zn::user::SetDialogScript([](HWND) { zn::user::InjectKey(VK_RETURN); });
    zn::user::SetDialogScript([](HWND settings) {
        char caption[128];
        GetWindowText(settings, caption, sizeof(caption));
        // The caption names the opened file.
        EXPECT_STREQ(caption, "设置: own.fix");
        EXPECT_EQ(Selected(settings), "Imported");
        SavePng(settings, "ui-308-settings-file.png");
        // The first section is selected and named before Load is clicked.
        SendMessage(GetDlgItem(settings, kIdList), LB_SETCURSEL, 0, 0);
        SetDlgItemText(settings, kIdName, "Imported");
        zn::user::ClickDlgItem(settings, kIdLoad);
    });
    Click(page, kIdImport);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_EQ(Params().flag_a, 1);
    // Reverse=1 in the imported section sets FX_SETTINGS_REVERSE in the settings header's flags.
    EXPECT_TRUE(reinterpret_cast<FxSettingsHeader*>(Block().data())->flags & FX_SETTINGS_REVERSE);
    // The File value keeps pointing at the imported file afterwards.
    EXPECT_EQ(zn::registry::ReadString(HKEY_CURRENT_USER, file_key, "File"), own.string());

    // A new file: what the settings-file dialog saves there names this effect.
    const fs::path fresh = Dest() / "fresh.fix";
    // This file does not exist yet.
    zn::registry::WriteString(HKEY_CURRENT_USER, file_key, "File", fresh.string());
    zn::user::SetDialogScript([](HWND) { zn::user::InjectKey(VK_RETURN); });
    zn::user::SetDialogScript([](HWND settings) {
        SetDlgItemText(settings, kIdName, "Exported");
        zn::user::ClickDlgItem(settings, kIdSave);
    });
    // Import returns 1 here, after the settings-file dialog saved a section.
    EXPECT_EQ(m_page->Import(page), 1);
    const std::string exported = ReadTextCFxPresetPageTest(fresh);
    EXPECT_NE(exported.find("[Exported]\r\n"), std::string::npos) << exported;
    // The new file gets a SETTINGS section naming this effect, which is the check that refused
    // other.fix above.
    EXPECT_NE(exported.find("[SETTINGS]\r\nEffect=UiTest\r\n"), std::string::npos) << exported;
}

}  // namespace
