// A scripted use of the organizer from start to close, in-process through the program's
// own run over a copy of the installation with trans31: a factory preset configured,
// saved as a new preset, renamed, copied into another category by a right-button drag,
// a category moved by a left-button drag; then the disk and Organizer.cfg, and a second
// run that selects the same again.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "organizer/CFxCategoryTree.h"
#include "organizer/CFxOrganizerHost.h"
#include "organizer/CFxOrganizerModule.h"
#include "organizer/CFxPresetLibrary.h"
#include "organizer/FxOrganizerIds.h"
#include "organizer/FxOrganizerRun.h"
#include "organizer/tests/OrganizerInstallation.h"
#include "organizer/tests/OrganizerPanesWindow.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxPage.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;

// The text is read into 512 bytes, so a longer caption comes back cut short.
std::string TextOrganizerEndToEndTest(HWND window) {
    char text[512] = {};
    GetWindowText(window, text, sizeof(text));
    return text;
}

// Word copies 4 bytes in the machine's order. It returns 0 when fewer than 4 bytes remain, so a
// missing or short file reads as 0 instead of being read past its end.
std::uint32_t Word(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    if (bytes.size() >= at + 4)
        std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Offsets in a preset file: the record from its offset 4 follows the 16400-byte header.
constexpr std::size_t kFileKind = 12;
// The record's offset 4 lies at file offset 16400, so record offset 8 lands at 16400 - 4 + 8 =
// 16404. The module name at record offset 544 lands at 16940.
constexpr std::size_t kFileRecordKind = 16400 - 4 + 8;
constexpr std::size_t kFileModule = 16400 - 4 + 544;

// folder uses '\' because the category tree's paths use it. Folder turns it back into '/' for the
// disk, so "A\B" becomes root / "A/B".
struct FactoryPreset {
    std::string folder;  // relative to Effects/, '\' between names
    std::string name;
    fs::path Folder(const fs::path& root) const {
        std::string relative = folder;
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        return root / relative;
    }
};

// The first factory preset of trans31 in the library.
std::optional<FactoryPreset> FindFactoryPreset(const fs::path& root) {
    // "First" means the first file the directory iterator yields, not the first in sorted order.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".FBP")
            continue;
        const std::string bytes = zn::testing::FileBytes(entry.path());
        // A file is skipped unless it is a factory preset that is long enough to hold the module
        // name and names trans31.
        if (Word(bytes, kFileKind) != FX_PRESET_FACTORY || bytes.size() < kFileModule + 8 ||
            std::strcmp(bytes.data() + kFileModule, "trans31") != 0)
            continue;
        // The folder is converted to the '\' form that Driver::Category and SelectCategory expect.
        std::string folder = fs::relative(entry.path().parent_path(), root).string();
        for (char& c : folder)
            if (c == '/')
                c = '\\';
        char name[256] = {};
        // The file stem is copied into a bounded buffer, so it is cut at 255 characters and always
        // terminated. UnescapeName then turns it into the name the preset list shows.
        std::strncpy(name, entry.path().stem().string().c_str(), sizeof(name) - 1);
        CFxPresetLibrary::UnescapeName(name, sizeof(name));
        return FactoryPreset{folder, name};
    }
    return std::nullopt;
}

// Answers the modal windows of a run: the organizer window runs the test's scenario;
// popup menus (the drop menu) choose their first item (Copy); the effect's dialog is
// accepted; message boxes and help messages are noted and confirmed.
struct Modals {
    // scenario is called with the organizer window while that window's modal loop runs.
    std::function<void(HWND)> scenario;
    HWND window = nullptr;
    int windows = 0;
    int menus = 0;
    int effect_dialogs = 0;
    std::vector<std::string> messages;

    // Answer tells the windows apart by class name, caption or controls. A window that matches
    // none of the first three branches is confirmed with IDOK.
    void Answer(HWND dialog) {
        char cls[64] = {};
        GetClassName(dialog, cls, sizeof(cls));
        // The scenario runs inside the window's modal loop. OK_CLOSE is posted afterwards so that
        // the run ends once the scenario is done.
        if (std::string(cls) == "KELDialog" && TextOrganizerEndToEndTest(dialog) == "Orvanta 转场效果") {
            ++windows;
            // The window is kept so that a later popup menu can be pictured over it.
            window = dialog;
            scenario(dialog);
            PostMessage(dialog, WM_COMMAND, FX_ID_PAGE_OK_CLOSE, 0);
        } else if (std::string(cls) == "#32768") {
            if (!menus++) {
                EXPECT_TRUE(SaveWindowWithPopup(window, dialog, OrganizerScreens() / "end-to-end-drop-menu.png"));
            }
            // Down then Return picks the menu's first item.
            zn::user::InjectKey(VK_DOWN);
            zn::user::InjectKey(VK_RETURN);
        } else if (GetDlgItem(dialog, FX_ID_PAGE_OK)) {
            ++effect_dialogs;
            PostMessage(dialog, WM_COMMAND, FX_ID_PAGE_OK, 0);
        } else {
            // The framework's message boxes carry its error and warning captions; the rest
            // are one-time help messages.
            const std::string title = TextOrganizerEndToEndTest(dialog);
            // The texts of all child windows are joined with '|' into one entry, so a test can
            // search one string.
            if (title == "Orvanta转变错误" || title == "Orvanta转变警告") {
                std::string all;
                for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                    all += TextOrganizerEndToEndTest(child) + "|";
                messages.push_back(all);
            }
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
        }
    }
    // Each call registers one handler, and a run needs one for every modal window it opens. Run
    // queues 40 and clears whatever is left unused.
    void Queue(int count) {
        for (int i = 0; i < count; ++i)
            zn::user::SetDialogScript([this](HWND dialog) { Answer(dialog); });
    }
};

// The organizer window's tree and list, driven as the user does.
class Driver {
public:
    // m_shape is built from m_tree. That works because m_tree is declared before m_shape, so it is
    // already set.
    explicit Driver(HWND window)
        : m_window(window), m_tree(GetDlgItem(window, FX_ID_CATEGORY_TREE)), m_list(GetDlgItem(window, FX_ID_PRESET_LIST)),
          m_shape(m_tree) {}

    HTREEITEM Category(const std::string& path) const {
        const FxTreeNode node = FxTreeFind(m_shape, path);
        // The item is returned only when the node found has a path as long as the one asked for,
        // so a shorter partial match gives nullptr.
        return node && FxTreePath(m_shape, node).size() == path.size() ? FxTreeViewShape::Item(node) : nullptr;
    }
    std::string SelectedCategory() const {
        // The caret item is the tree's selection.
        return FxTreePath(m_shape, FxTreeViewShape::Node(m_shape.Next(nullptr, TVGN_CARET)));
    }
    bool SelectCategory(const std::string& path) {
        HTREEITEM item = Category(path);
        if (!item)
            return false;
        SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        // Messages are pumped so the preset list refills for the new category before the next
        // lookup.
        Pump();
        return true;
    }
    int Preset(const std::string& name) const {
        LVFINDINFO find{};
        find.flags = LVFI_STRING;
        find.psz = name.c_str();
        // A start index of -1 searches from the first item. The result is -1 when no item has that
        // text, and SelectPreset tests for this.
        return static_cast<int>(SendMessage(m_list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    }
    std::string SelectedPreset() const {
        // Only the first selected item is read. With none selected the index is -1 and an empty
        // string is returned.
        const int index = static_cast<int>(SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        char text[256] = {};
        LVITEM item{};
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        SendMessage(m_list, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return index < 0 ? std::string() : std::string(text);
    }
    bool SelectPreset(const std::string& name) {
        const int index = Preset(name);
        if (index < 0)
            return false;
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // Selected and focused are set together, as a click would set them.
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
        Pump();
        return true;
    }
    void Command(WORD id) {
        // SendMessage handles the command before it returns, and the pump then delivers what the
        // command posted.
        SendMessage(m_window, WM_COMMAND, id, 0);
        Pump();
    }
    // The label edit the list runs, committed with text.
    bool CommitListLabel(const std::string& text) {
        HWND edit = reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETEDITCONTROL, 0, 0));
        if (!edit)
            return false;
        SetWindowText(edit, text.c_str());
        // Moving focus to the tree ends the label edit, and the list takes the edit's text as the
        // new label. With no edit open the method returns false.
        SetFocus(m_tree);
        Pump();
        return true;
    }
    void Drag(int button_vk, POINT from, POINT to) {
        zn::user::AdvanceTestClock(5000);
        zn::user::InjectMouseDown(button_vk, from);
        // A first move 10 pixels from the start lets the drag begin before the pointer jumps to
        // the target.
        zn::user::InjectMouseMove({from.x + 10, from.y + 10});
        zn::user::InjectMouseMove(to);
        zn::user::InjectMouseUp(button_vk, to);
        Pump();
    }
    POINT CategoryPoint(const std::string& path) const { return TreeItemScreenPoint(m_tree, Category(path)); }
    POINT PresetPoint(const std::string& name) const { return ListItemScreenPoint(m_list, Preset(name)); }
    void Pump() { zn::user::PumpMessages(m_window); }

private:
    HWND m_window, m_tree, m_list;
    FxTreeViewShape m_shape;
};

class OrganizerEndToEndTest : public ::testing::Test {
protected:
    OrganizerEndToEndTest() {
        // trans31 alone keeps the generation short.
        m_dest = CopyInstallation(m_temp.Path(), std::vector<std::string>{"trans31"});
        zn::user::SetTestClock(1000);
    }
    ~OrganizerEndToEndTest() override {
        // Leftover scripts are dropped so they cannot answer dialogs in later tests, and the real
        // clock is restored.
        zn::user::ClearDialogScripts();
        zn::user::UseRealClock();
    }
    int Run(Modals& modals) {
        // The module and host live only for this one run, so a second Run starts from what the
        // first left on disk.
        CFxOrganizerModule module;
        CFxOrganizerHost host;
        modals.Queue(40);
        const int result = FxOrganizerRun(host);
        zn::user::ClearDialogScripts();
        return result;
    }
    fs::path Root() const { return m_dest / "Effects"; }

    zn::testing::ScopedTempDir m_temp;
    fs::path m_dest;
};

TEST_F(OrganizerEndToEndTest, AScriptedUseThenASecondRunSelectsTheSameAgain) {
    std::optional<FactoryPreset> factory;
    const std::string mine = "我的 trans31";
    Modals first;
    first.scenario = [&](HWND window) {
        Driver d(window);
        // The preset is looked up once the window is open, from the library on disk.
        factory = FindFactoryPreset(Root());
        ASSERT_TRUE(factory.has_value());
        ASSERT_TRUE(d.SelectCategory(factory->folder)) << factory->folder;
        ASSERT_TRUE(d.SelectPreset(factory->name)) << factory->name;
        zn::user::SaveWindowPng(window, OrganizerScreens() / "end-to-end-factory.png");
        d.Command(FX_ID_CONFIGURE);
        // Configure opened exactly one effect dialog, and Modals accepted it.
        EXPECT_EQ(first.effect_dialogs, 1);
        d.Command(FX_ID_SAVE_AS_NEW);
        // Save as new selects the new preset under its default name, which CommitListLabel then
        // replaces.
        EXPECT_EQ(d.SelectedPreset(), "新预置");
        ASSERT_TRUE(d.CommitListLabel(mine));
        EXPECT_EQ(d.SelectedPreset(), mine);
        // The right-button drop opens a menu, and Modals chooses its first item, Copy.
        d.Drag(VK_RBUTTON, d.PresetPoint(mine), d.CategoryPoint("常用-2"));
        EXPECT_EQ(first.menus, 1);
        d.Drag(VK_LBUTTON, d.CategoryPoint("常用-3"), d.CategoryPoint("常用-1"));
        // The moved category is now found below the target, with '\' between the names.
        EXPECT_NE(d.Category("常用-1\\常用-3"), nullptr);
        ASSERT_TRUE(d.SelectCategory("常用-2"));
        ASSERT_TRUE(d.SelectPreset(mine));
        zn::user::SaveWindowPng(window, OrganizerScreens() / "end-to-end.png");
    };
    EXPECT_EQ(Run(first), 1);
    EXPECT_EQ(first.windows, 1);
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty vector.
    EXPECT_TRUE(first.messages.empty()) << first.messages.front();
    ASSERT_TRUE(factory.has_value());

    // The disk: the saved preset beside the factory one, its copy, the moved category.
    const fs::path saved = factory->Folder(Root()) / (mine + ".FBP");
    const fs::path copy = Root() / "常用-2" / (mine + ".FBP");
    for (const fs::path& file : {saved, copy}) {
        const std::string bytes = zn::testing::FileBytes(file);
        ASSERT_FALSE(bytes.empty()) << file;
        // Both the file's kind and the record's kind must say user, even for the copy made from a
        // saved factory preset.
        EXPECT_EQ(Word(bytes, kFileKind), FX_PRESET_USER) << file;
        EXPECT_EQ(Word(bytes, kFileRecordKind), FX_PRESET_USER) << file;
        EXPECT_STREQ(bytes.data() + kFileModule, "trans31");
    }
    // The copy is byte for byte the same as the saved preset.
    EXPECT_EQ(zn::testing::FileBytes(saved), zn::testing::FileBytes(copy));
    // After the rename no file is left under the default name.
    EXPECT_FALSE(fs::exists(factory->Folder(Root()) / "新预置.FBP"));
    EXPECT_TRUE(fs::exists(factory->Folder(Root()) / ".readonly"));  // the factory category stays one
    EXPECT_FALSE(fs::exists(Root() / "常用-2" / ".readonly"));
    EXPECT_TRUE(fs::is_directory(Root() / "常用-1" / "常用-3"));
    EXPECT_FALSE(fs::exists(Root() / "常用-3"));
    EXPECT_FALSE(fs::exists(Root() / "常用-1" / "常用-3" / ".readonly"));

    // Organizer.cfg: the category at 12, the preset at 268, saved settings at 524.
    const std::string state = zn::testing::FileBytes(m_dest / "Organizer.cfg");
    // 1056 bytes are at least enough for the settings word at offset 524, which is read below.
    ASSERT_GE(state.size(), 1056u);
    EXPECT_STREQ(state.data() + 12, "常用-2");
    EXPECT_STREQ(state.data() + 268, mine.c_str());
    EXPECT_EQ(Word(state, 524), 0u);
    EXPECT_EQ(Word(state, 8), FX_PRESET_USER);

    Modals second;
    std::string category, preset;
    second.scenario = [&](HWND window) {
        Driver d(window);
        // The second run only reads what the window selected on opening from Organizer.cfg.
        category = d.SelectedCategory();
        preset = d.SelectedPreset();
    };
    EXPECT_EQ(Run(second), 1);
    EXPECT_EQ(category, "常用-2");
    EXPECT_EQ(preset, mine);
}

}  // namespace
}  // namespace zn::organizer::testing
