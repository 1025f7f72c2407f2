/*
 * Exercises the category tree and preset list panes in-process, over the installation that
 * OrganizerPanesFixture opens. Input is driven with injected keys and mouse, the fixture's Drag
 * helper, and dialog scripts that answer popup menus and message boxes. Each test checks the
 * folders and preset files on disk, the tree and list items, the record's bytes, and the message
 * ids Pump returns for what was shown. A second fixture adds the Gamma plug-in so the record's
 * effect can change with the chosen category. Plain tests check the badge copy and the enable
 * rules of the context menus as pure functions. An inotify counter records which preset files a
 * click opens.
 */
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "fxcore/KelToolkit.h"
#include "organizer/tests/OrganizerPanesFixture.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxPreview.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;
using zn::user::InjectKey;
using zn::user::InjectMouseDown;
using zn::user::InjectMouseMove;
using zn::user::InjectMouseUp;
using zn::user::SetDialogScript;

// The same folder as OrganizerScreens. It is created on every call, so a picture can be saved into
// it before anything else made it.
fs::path ScreensDir() {
    fs::path dir = zn::testing::BinaryDir() / "screens" / "organizer";
    fs::create_directories(dir);
    return dir;
}

// A failed save is a non-fatal expectation tagged with the picture's name, so the test goes on.
void SaveWithPopup(HWND window, HWND popup, const std::string& name) {
    EXPECT_TRUE(SaveWindowWithPopup(window, popup, ScreensDir() / name)) << name;
}

// Any entry named .readonly counts as the marker, a folder as well as a file; the delete test
// relies on a folder of that name.
bool HasMarker(const fs::path& folder) { return fs::exists(folder / ".readonly"); }

// Reads the preset kind from two places in the file: the header at byte 12 and the record at byte
// 16404. A file shorter than 16412 bytes gives 0. Two equal kinds give that kind, and two that
// differ give 0xFFFFFFFF, so an expectation of FX_PRESET_USER fails unless both places agree.
std::uint32_t FileKind(const fs::path& file) {
    const std::string bytes = ReadBytes(file);
    std::uint32_t header_kind = 0, record_kind = 0;
    if (bytes.size() < 16404 + 8)
        return 0;
    std::memcpy(&header_kind, bytes.data() + 12, 4);
    std::memcpy(&record_kind, bytes.data() + 16404, 4);  // the record from its offset 8
    return header_kind == record_kind ? header_kind : 0xFFFFFFFF;
}

// SetUp opens the panes, so each test starts with the tree built over the library and its first
// item selected.
class OrganizerListsTest : public OrganizerPanesFixture {
protected:
    void SetUp() override { Open(); }
};

TEST_F(OrganizerListsTest, TreeShowsTheLibrarySortedWithKinds) {
    EXPECT_EQ(Root(), m_dest / "Effects");
    EXPECT_TRUE(fs::exists(m_dest / "Orvanta.so"));
    // TVGN_ROOT gives the first top-level item, which the tree must have selected when it opened.
    const HTREEITEM first = reinterpret_cast<HTREEITEM>(SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_EQ(m_tree->GetSelected(), first);
    EXPECT_EQ(m_tree->GetPath(), "Tests");
    EXPECT_EQ(m_tree->GetKind(Find("Tests")), FX_CATEGORY_FACTORY);
    EXPECT_EQ(m_tree->GetKind(Find("Tests\\Alpha")), FX_CATEGORY_FACTORY);
    EXPECT_EQ(m_tree->GetKind(Find("常用-2")), FX_CATEGORY_USER);
    // The TVGN_NEXT walk stays among siblings, so only the top level is collected. The order shows
    // Tests placed before the 常用 categories.
    std::vector<std::string> top;
    for (HTREEITEM i = first; i; i = reinterpret_cast<HTREEITEM>(SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_NEXT,
                                                                              reinterpret_cast<LPARAM>(i))))
        top.push_back(m_tree->PathOf(i));
    EXPECT_EQ(top, (std::vector<std::string>{"Tests", "常用-1", "常用-2", "常用-3"}));
    // The first selection asked for its help topic; the list shows the category.
    EXPECT_EQ(m_help, std::vector<LPARAM>{50002});
    // The list holds the category's two factory presets followed by the unsaved item 新设置.
    SelectCategory("Tests\\Alpha");
    EXPECT_EQ(Items(), (std::vector<std::string>{"A/B: 1", "Red", "新设置"}));
    EXPECT_EQ(m_list->GetSelectedKind(), FX_ITEM_UNSAVED);
    SaveWithPopup(m_window, nullptr, "panes.png");
    // The selected item's label is drawn in the toolkit's colours 22 (background) and 23.
    HTREEITEM selected = Find("Tests\\Alpha");
    // The Win32 convention for TVM_GETITEMRECT: the item handle goes in the first bytes of the
    // RECT, and TRUE asks for the label's rectangle alone, in client coordinates.
    RECT label{};
    std::memcpy(&label, &selected, sizeof(selected));
    SendMessage(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    // The capture is a DIB section, so GetObject exposes its bits for direct reading.
    HBITMAP picture = zn::user::CaptureWindow(Tree());
    ASSERT_NE(picture, nullptr);
    DIBSECTION dib{};
    ASSERT_NE(GetObject(picture, sizeof(dib), &dib), 0);
    RECT frame{};
    GetWindowRect(Tree(), &frame);
    POINT origin{0, 0};
    ClientToScreen(Tree(), &origin);
    // The capture starts at the window's frame while item rectangles start at the client area. dx
    // and dy are the border widths that shift one into the other.
    const int dx = origin.x - frame.left, dy = origin.y - frame.top;
    auto pixel = [&](int x, int y) {
        // Rows are bmWidthBytes apart, and each pixel is 4 bytes stored blue, green, red; RGB()
        // rebuilds the COLORREF so it can be compared with KELGetColor.
        const auto* row = static_cast<const std::uint8_t*>(dib.dsBm.bmBits) + (y + dy) * dib.dsBm.bmWidthBytes;
        const std::uint8_t* p = row + (x + dx) * 4;
        return RGB(p[2], p[1], p[0]);
    };
    // One pixel just inside the label's top-left corner, where the background shows rather than
    // the text.
    EXPECT_EQ(pixel(label.left + 1, label.top + 1), KELGetColor(22, 0));
    HTREEITEM other = Find("常用-2");
    RECT plain{};
    std::memcpy(&plain, &other, sizeof(other));
    SendMessage(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&plain));
    // The unselected item must not have that background, so the colour comes from the selection
    // and not from the whole tree.
    EXPECT_NE(pixel(plain.left + 1, plain.top + 1), KELGetColor(22, 0));
    DeleteObject(picture);
}

// Each new category is named and its edit ended at once with the text kept. The second one finds
// New Category taken and gets the suffix (1).
TEST_F(OrganizerListsTest, CategoryLabels) {
    SelectCategory("常用-1");
    m_tree->NewCategory();
    SendMessage(Tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
    m_tree->NewCategory();
    SendMessage(Tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
    EXPECT_TRUE(Pump().empty());
    EXPECT_TRUE(fs::is_directory(Root() / "New Category"));
    EXPECT_TRUE(fs::is_directory(Root() / "New Category (1)"));
    HTREEITEM second = Find("New Category (1)");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_tree->GetSelected(), second);

    struct Case {
        const char* label;
        LPARAM message;  // 0: renamed
    };
    // The rejected names: "new category" differs from an existing sibling only in case, and 常用-2
    // is already a top-level name, so both give 602. Separators and parent references give 618.
    // Mine succeeds, so the last case starts from Mine.
    const Case cases[] = {{"new category", 602}, {"../x", 618}, {"a/b", 618},    {"a\\b", 618},
                          {"..", 618},           {"Mine", 0},   {"常用-2", 602}};
    for (const Case& c : cases) {
        // before is read on each pass, so a refused name is checked against whatever the previous
        // case left.
        const std::string before = m_tree->PathOf(second);
        EditTreeLabel(second, c.label);
        const auto shown = Pump();
        if (c.message) {
            EXPECT_EQ(shown, std::vector<LPARAM>{c.message}) << c.label;
            EXPECT_EQ(m_tree->PathOf(second), before) << c.label;
            EXPECT_TRUE(fs::is_directory(Root() / before)) << c.label;
        } else {
            EXPECT_TRUE(shown.empty()) << c.label;
            EXPECT_EQ(m_tree->PathOf(second), c.label);
            EXPECT_EQ(m_tree->GetPath(), c.label);
            EXPECT_TRUE(fs::is_directory(Root() / c.label));
            EXPECT_FALSE(fs::exists(Root() / before));
        }
    }
    // A refused name must not create a folder outside the root or a split a/ folder.
    EXPECT_FALSE(fs::exists(Root().parent_path() / "x"));
    EXPECT_FALSE(fs::exists(Root() / "a"));
    // Factory categories keep their names.
    EXPECT_EQ(SendMessage(Tree(), TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(Find("Tests"))), 0);
}

// The script runs while the drop menu is open. It reads the Move item's state, checks that the
// target is still drop-highlighted, saves the picture, and then Down and Return take the first
// item, Copy.
TEST_F(OrganizerListsTest, RightDropOfAFactoryCategoryCopiesOnly) {
    UINT move_state = 0;
    int menus = 0;
    SetDialogScript([&](HWND popup) {
        ++menus;
        move_state = GetMenuState(GetSubMenu(m_drop_menu, 0), FX_CMD_DROP_MOVE, MF_BYCOMMAND);
        EXPECT_EQ(m_tree->PathOf(reinterpret_cast<HTREEITEM>(SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0))),
                  "常用-2");
        SaveWithPopup(m_window, popup, "drop-menu.png");
        InjectKey(VK_DOWN);
        InjectKey(VK_RETURN);
    });
    const POINT from = TreeItemPoint(Find("Tests")), to = TreeItemPoint(Find("常用-2"));
    Drag(VK_RBUTTON, from, to);
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(menus, 1);
    // A factory source may only be copied, so Move is greyed in the menu built for this drop.
    EXPECT_TRUE(move_state & MF_GRAYED);
    // The copy lands under the target with the source's name. It carries no .readonly markers,
    // while the factory original keeps its own.
    const fs::path copy = Root() / "常用-2" / "Tests";
    ASSERT_TRUE(fs::is_directory(copy / "Alpha"));
    EXPECT_FALSE(HasMarker(copy));
    EXPECT_FALSE(HasMarker(copy / "Alpha"));
    EXPECT_TRUE(HasMarker(Root() / "Tests"));
    // Presets copied out of a factory category are rewritten as user presets, and the source files
    // stay factory kind.
    EXPECT_EQ(FileKind(copy / "Alpha" / "Red.FBP"), FX_PRESET_USER);
    EXPECT_EQ(FileKind(Root() / "Tests" / "Alpha" / "Red.FBP"), FX_PRESET_FACTORY);
    EXPECT_EQ(m_tree->GetKind(Find("常用-2\\Tests")), FX_CATEGORY_USER);
    EXPECT_EQ(m_tree->GetKind(Find("常用-2\\Tests\\Alpha")), FX_CATEGORY_USER);
    // The copy is its own tree item, and the drop highlight is gone once the drop ends.
    EXPECT_NE(Find("Tests"), Find("常用-2\\Tests"));
    EXPECT_EQ(SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0), 0);

    // With the left button a factory category does not move at all.
    Drag(VK_LBUTTON, from, TreeItemPoint(Find("常用-3")));
    // The messages shown are not checked here; only the disk must be unchanged.
    Pump();
    EXPECT_TRUE(fs::is_directory(Root() / "Tests"));
    EXPECT_FALSE(fs::exists(Root() / "常用-3" / "Tests"));
}

TEST_F(OrganizerListsTest, LeftDragMovesAUserCategoryAndACapturedLossDropsNothing) {
    // The folder is made behind the tree's back, so the tree is rebuilt from the root to list it.
    fs::create_directories(Root() / "常用-1" / "Inner");
    SendMessage(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    m_tree = std::make_unique<CFxCategoryTree>(this);
    ASSERT_EQ(m_tree->Init(m_window), 1);
    SelectCategory("常用-1\\Inner");

    // The capture taken away in the middle of the drag: no drop, nothing moves.
    m_on_begin_drag = [this] { PostMessage(m_window, kTakeCapture, 0, 0); };
    // The hook posts kTakeCapture when the drag begins. The window then takes the mouse capture,
    // so the tree loses it before any drop.
    const POINT from = TreeItemPoint(Find("常用-1")), to = TreeItemPoint(Find("常用-2"));
    Drag(VK_LBUTTON, from, to);
    Pump();
    // Cleared so the later drags in this test run undisturbed.
    m_on_begin_drag = nullptr;
    // The capture ends with the test's window; it is released so the injected input that follows
    // reaches the tree.
    EXPECT_EQ(GetCapture(), m_window);
    ReleaseCapture();
    EXPECT_TRUE(fs::is_directory(Root() / "常用-1" / "Inner"));
    EXPECT_FALSE(fs::exists(Root() / "常用-2" / "常用-1"));
    EXPECT_EQ(SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0), 0);

    // Escape ends a drag without a drop too.
    zn::user::AdvanceTestClock(5000);
    // A hand-made drag: the small first move starts it, and Escape comes before the button is
    // released.
    InjectMouseDown(VK_LBUTTON, from);
    InjectMouseMove({from.x + 10, from.y + 10});
    InjectMouseMove(to);
    InjectKey(VK_ESCAPE);
    InjectMouseUp(VK_LBUTTON, to);
    Pump();
    EXPECT_FALSE(fs::exists(Root() / "常用-2" / "常用-1"));

    // A left drop moves, and the selection follows it.
    Drag(VK_LBUTTON, from, to);
    // Only this full drag drops, and no message is shown.
    EXPECT_TRUE(Pump().empty());
    EXPECT_TRUE(fs::is_directory(Root() / "常用-2" / "常用-1" / "Inner"));
    EXPECT_FALSE(fs::exists(Root() / "常用-1"));
    // Inner was the selection, and it is selected again at its new path.
    EXPECT_EQ(m_tree->GetPath(), "常用-2\\常用-1\\Inner");
    EXPECT_EQ(Find("常用-1"), nullptr);
}

TEST_F(OrganizerListsTest, FillListsReadablePresetFilesOnly) {
    SavePreset("常用-1", "x");
    const fs::path folder = Root() / "常用-1";
    // Three files the list must skip: one named only .FBP, one with another extension, and a copy
    // of x whose first byte is changed.
    fs::copy_file(folder / "x.FBP", folder / ".FBP");
    std::ofstream(folder / "notes.txt") << "not a preset";
    std::string bytes = ReadBytes(folder / "x.FBP");
    bytes[0] = 'Z';
    std::ofstream(folder / "bad.FBP", std::ios::binary) << bytes;
    SelectCategory("常用-1");
    EXPECT_EQ(Items(), (std::vector<std::string>{"x", "新设置"}));
}

// A category chosen shows its first presets: the unsaved item at the end is selected but the
// list stays at its top, also after a category whose list was scrolled to its end.
TEST_F(OrganizerListsTest, ACategoryShowsItsFirstPresetsWithTheUnsavedItemSelected) {
    // 40 presets plus the unsaved item give 41 rows, more than one page, so the checks on the top
    // index mean something.
    for (int i = 0; i < 40; ++i)
        SavePreset("常用-1", "p" + std::to_string(100 + i));
    for (int i = 0; i < 40; ++i)
        SavePreset("常用-2", "q" + std::to_string(100 + i));
    for (const char* category : {"常用-1", "常用-2"}) {
        SCOPED_TRACE(category);
        SelectCategory(category);
        Pump();
        const int count = static_cast<int>(SendMessage(List(), LVM_GETITEMCOUNT, 0, 0));
        ASSERT_EQ(count, 41);
        ASSERT_LT(SendMessage(List(), LVM_GETCOUNTPERPAGE, 0, 0), count) << "the list must scroll";
        EXPECT_EQ(SendMessage(List(), LVM_GETTOPINDEX, 0, 0), 0);
        // The search from -1 finds the first selected row. Expected is the last index, 40, where
        // the unsaved item sits, though the top row stays at 0.
        EXPECT_EQ(SendMessage(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), count - 1);
        // The user scrolls to the end before choosing the next category.
        SendMessage(List(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
    }
}

// A press and drag on any preset drags it, the press selecting (loading) it first. Factory
// presets are only copied: a left drag of one drops nowhere and nothing moves or is lost.
TEST_F(OrganizerListsTest, APressAndDragOnAPresetNotSelectedDragsIt) {
    // The list starts with the unsaved item selected, so the press on b selects b before the drag
    // starts.
    SavePreset("常用-1", "a");
    SavePreset("常用-1", "b");
    SelectCategory("常用-1");
    ASSERT_EQ(m_list->GetSelectedKind(), FX_ITEM_UNSAVED);
    Drag(VK_LBUTTON, ListItemPoint(IndexOf("b")), TreeItemPoint(Find("常用-2")));
    EXPECT_TRUE(Pump().empty());
    EXPECT_TRUE(fs::exists(Root() / "常用-2" / "b.FBP"));
    EXPECT_FALSE(fs::exists(Root() / "常用-1" / "b.FBP"));
    // b moved, not copied: it is gone from the source and from the list.
    EXPECT_EQ(Items(), (std::vector<std::string>{"a", "新设置"}));

    SelectCategory("Tests\\Alpha");
    // The press loads Red: the unsaved item goes.
    const std::vector<std::string> factory{"A/B: 1", "Red"};
    // A left drag of a factory preset onto a user category and onto a factory one. Both drop
    // nothing, and each press leaves Red selected, which removes the unsaved item.
    for (const char* onto : {"常用-2", "Tests"}) {
        SCOPED_TRACE(onto);
        Drag(VK_LBUTTON, ListItemPoint(IndexOf("Red")), TreeItemPoint(Find(onto)));
        EXPECT_TRUE(Pump().empty());
        EXPECT_EQ(m_list->GetSelectedName(), "Red");
        EXPECT_EQ(Items(), factory);
        EXPECT_TRUE(fs::exists(Root() / "Tests" / "Alpha" / "Red.FBP"));
        EXPECT_EQ(SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0), 0);
    }
    // No left drag made a copy.
    EXPECT_FALSE(fs::exists(Root() / "常用-2" / "Red.FBP"));
    // The same preset with the right button: the drop menu's Copy.
    SetDialogScript([&](HWND) {
        // Down then Return take Copy from the drop menu.
        InjectKey(VK_DOWN);
        InjectKey(VK_RETURN);
    });
    Drag(VK_RBUTTON, ListItemPoint(IndexOf("Red")), TreeItemPoint(Find("常用-2")));
    EXPECT_TRUE(Pump().empty());
    // The copy of a factory preset is stored as a user preset.
    EXPECT_EQ(FileKind(Root() / "常用-2" / "Red.FBP"), FX_PRESET_USER);
}

// Presets of two effects (Alpha's, and Gamma's in Tests\Gamma): a category the user chooses
// whose presets are all of another effect gives the record that effect, the settings of its
// first preset, still unsaved; one holding the record's effect, an empty one and the
// selection the tree restores keep the record as it is.
class OrganizerTwoEffectsTest : public OrganizerPanesFixture {
protected:
    // Gamma's plug-in must be in Modules before Open, so that the library and tree include
    // Tests\Gamma.
    void SetUp() override {
        fs::copy_file(zn::testing::BinaryDir() / ZN_FAKE_MODULES / "Gamma.so", m_dest / "Modules" / "Gamma.so");
        Open();
    }
    // The effect is read from the module name in the record.
    std::string Effect() const { return std::string(FxPresetModuleName(*m_record)); }
    // The record's first record_size bytes as a string, so that any change, in the settings or in
    // the stored names, is seen.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(m_record), m_record->record_size); }
};

TEST_F(OrganizerTwoEffectsTest, ACategoryOfAnotherEffectGivesTheRecordThatEffect) {
    SavePreset("常用-1", "alpha");
    FxPresetRecord* buffer = NewRecord(40960);
    // 常用-1 now holds Alpha's preset and Gamma's Green, and the record stays Alpha's.
    ASSERT_EQ(m_library.CopyPreset("Tests\\Gamma", "常用-1", "Green", buffer, 1), 1);
    ASSERT_EQ(Effect(), "Alpha");
    struct Step {
        const char* category;
        const char* effect;
        bool changed;
    };
    // changed: the record's bytes differ after the click. A category holding the record's effect,
    // or an empty one, must leave them as they are.
    const Step steps[] = {
        {"Tests\\Gamma", "Gamma", true},
        {"常用-1", "Gamma", false},  // holds a preset of Gamma
        {"常用-2", "Gamma", false},  // empty
        {"Tests\\Alpha", "Alpha", true},
        {"常用-1", "Alpha", false},
        {"Tests\\Gamma", "Gamma", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.category);
        // Snapshots taken before each click: the record, an empty preview log and the count of
        // text updates.
        const std::string before = Bytes();
        m_preview.clear();
        const int texts = m_text_updates;
        SelectCategory(step.category);
        Pump();
        EXPECT_EQ(Effect(), step.effect);
        EXPECT_EQ(Bytes() != before, step.changed);
        EXPECT_EQ(m_list->GetSelectedKind(), FX_ITEM_UNSAVED);
        EXPECT_EQ(SendMessage(List(), LVM_GETTOPINDEX, 0, 0), 0);
        // The texts are refreshed on every click, whether the record changed or not.
        EXPECT_GT(m_text_updates, texts);
        // A changed effect closes the preview, opens it again and plays it, in that order;
        // otherwise the preview gets no calls.
        if (step.changed)
            EXPECT_EQ(m_preview, (std::vector<WORD>{FX_PREVIEW_CLOSE, FX_PREVIEW_OPEN, FX_PREVIEW_PLAY}));
        else
            EXPECT_TRUE(m_preview.empty());
    }
    // What the window restores at its start stays: the stored category of another effect
    // shows its presets beside the record's unsaved settings.
    SelectCategory("Tests\\Alpha");
    // The record is set as the window finds it at start: a category of another effect and unsaved
    // settings. The restore must select Tests\Gamma without loading its preset.
    std::strcpy(m_record->category, "Tests\\Gamma");
    m_record->unsaved = 1;
    const std::string stored = Bytes();
    // The tree is restored before the list, so the list restores inside the category it belongs
    // to.
    m_tree->RestoreSelection();
    m_list->RestoreSelection();
    Pump();
    EXPECT_EQ(m_tree->GetPath(), "Tests\\Gamma");
    EXPECT_EQ(Bytes(), stored);
}

// The preset files of a folder opened while it lives, counted by the kernel's notifications.
class PresetOpens {
public:
    // A non-blocking inotify watch for opens in the folder. It is built just before the click, so
    // it counts only the opens that click makes.
    explicit PresetOpens(const fs::path& folder) : m_fd(inotify_init1(IN_NONBLOCK)) {
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_OPEN), 0) << folder;
    }
    // Owns the descriptor; the deleted copy operations keep it from being closed twice.
    ~PresetOpens() { close(m_fd); }
    PresetOpens(const PresetOpens&) = delete;
    PresetOpens& operator=(const PresetOpens&) = delete;

    // Opens per file name.
    std::map<std::string, int> Take() const {
        // Drains every queued event: read returns 0 or less, here -1 once the non-blocking queue
        // is empty.
        std::map<std::string, int> opens;
        // Events are read in place through reinterpret_cast, so the buffer needs inotify_event's
        // alignment.
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(m_fd, buffer, sizeof(buffer))) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event for the watched folder itself carries no name (len 0), and only names
                // ending in .FBP are counted.
                const std::string name = event->len ? event->name : "";
                if (name.ends_with(".FBP"))
                    ++opens[name];
                // Each event is its header followed by len bytes of name, padding included, so the
                // next event starts there.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int m_fd;
};

// A click on a category reads each preset file once, for its icon and effect; only the
// preset whose settings the record takes is read again, and none when the category holds
// the record's effect.
TEST_F(OrganizerTwoEffectsTest, AClickReadsOnlyWhatTheListShows) {
    // Five copies of Gamma's Green in each user category. With alpha saved into 常用-2 as well, 常用-1
    // holds 5 presets and 常用-2 holds 6.
    for (const char* folder : {"常用-1", "常用-2"})
        for (const char* name : {"g1", "g2", "g3", "g4", "g5"})
            fs::copy_file(Root() / "Tests" / "Gamma" / "Green.FBP", Root() / folder / (std::string(name) + ".FBP"));
    SavePreset("常用-2", "alpha");
    ASSERT_EQ(Effect(), "Alpha");
    // Alpha's factory presets are counted on disk, so the table need not know how many there are.
    const auto alpha_presets = static_cast<std::size_t>(
        std::count_if(fs::directory_iterator(Root() / "Tests" / "Alpha"), fs::directory_iterator(),
                      [](const fs::directory_entry& entry) { return entry.path().extension() == ".FBP"; }));
    // Example, first row: 常用-1 holds only Gamma, so the record takes the first preset. That gives
    // 5 distinct files and 5 + 1 = 6 opens. In 常用-2 the record's effect is already there, so there
    // are 6 files and 6 opens.
    struct Step {
        const char* category;
        const char* folder;
        std::size_t files;
        int reread;  // files read a second time
        const char* effect;
    } steps[] = {
        {"常用-1", "常用-1", 5, 1, "Gamma"},  // Gamma's only: the first is taken
        {"常用-2", "常用-2", 6, 0, "Gamma"},  // holds Gamma
        {"Tests\\Alpha", "Tests/Alpha", alpha_presets, 1, "Alpha"},
        {"常用-2", "常用-2", 6, 0, "Alpha"},  // holds Alpha
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.category);
        // One watcher per step; it closes at the end of the iteration, so no step's opens count in
        // the next.
        const PresetOpens opens(Root() / step.folder);
        SelectCategory(step.category);
        Pump();
        EXPECT_EQ(Effect(), step.effect);
        const std::map<std::string, int> counted = opens.Take();
        EXPECT_EQ(counted.size(), step.files);
        int total = 0;
        for (const auto& [name, count] : counted) total += count;
        EXPECT_EQ(total, static_cast<int>(step.files) + step.reread);
        // The list shows each preset file plus the unsaved item.
        EXPECT_EQ(m_list->GetCount(), static_cast<int>(step.files) + 1);  // and the unsaved item
    }
}

// A selection the tree makes by itself keeps the record too: the selected category moved
// with its parent is selected again where it went.
TEST_F(OrganizerTwoEffectsTest, ASelectedCategoryMovedKeepsTheRecord) {
    // 常用-3\G is made and given Gamma's Green, then the tree is rebuilt to show it. The record is
    // stored as if the window had saved G as its selection with unsaved settings.
    ASSERT_EQ(m_library.CreateCategory("常用-3", "G"), 1);
    FxPresetRecord* buffer = NewRecord(40960);
    ASSERT_EQ(m_library.CopyPreset("Tests\\Gamma", "常用-3\\G", "Green", buffer, 1), 1);
    SendMessage(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    m_tree = std::make_unique<CFxCategoryTree>(this);
    ASSERT_EQ(m_tree->Init(m_window), 1);
    std::strcpy(m_record->category, "常用-3\\G");
    m_record->unsaved = 1;
    const std::string stored = Bytes();
    m_tree->RestoreSelection();
    Pump();
    ASSERT_EQ(m_tree->GetPath(), "常用-3\\G");

    // Moving 常用-3 under 常用-2 carries the selected G with it. The tree selects G again at its new
    // path, and the record's bytes must stay as stored.
    ASSERT_EQ(m_tree->MoveCategory(Find("常用-3"), Find("常用-2")), 1);
    Pump();
    EXPECT_EQ(m_tree->GetPath(), "常用-2\\常用-3\\G");
    EXPECT_EQ(Bytes(), stored);
}

TEST_F(OrganizerListsTest, BadgesMarkFactoryIconsOnly) {
    // A user preset saved into a factory category, beside the factory presets Red and A/B: 1.
    SavePreset("Tests\\Alpha", "mine");
    SelectCategory("Tests\\Alpha");
    // The badge's bottom-left pixel is its dark rim; the icon's own is the effect's picture.
    auto corner = [&](const std::string& name) {
        // A 64x64, 32-bit DIB with negative height is top-down, so index 63*64 is the bottom-left
        // pixel and 55*64+8 is the pixel at x 8, y 55, near that corner. The masks drop the alpha
        // byte.
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, target);
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = IndexOf(name);
        SendMessage(List(), LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        ImageList_Draw(m_list->GetImages(), item.iImage, dc, 0, 0, ILD_NORMAL);
        const std::uint32_t pixel = static_cast<const std::uint32_t*>(bits)[63 * 64 + 0] & 0xFFFFFF;
        const std::uint32_t inside = static_cast<const std::uint32_t*>(bits)[55 * 64 + 8] & 0xFFFFFF;
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteDC(dc);
        return std::pair{pixel, inside};
    };
    auto header = std::make_unique<FxPresetFileHeader>();
    // The stored icon of mine, read back to compare with what the list draws for it.
    ASSERT_EQ(m_library.ReadPresetIcon("Tests\\Alpha", "mine", header.get(), 1), 1);
    auto icon_pixel = [&](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, header->icon + (y * 64 + x) * 4, 4);
        return v & 0xFFFFFF;
    };
    // Factory icons show the badge's dark rim in the bottom-left corner.
    EXPECT_EQ(corner("Red").first, 0x303030u);
    EXPECT_EQ(corner("A/B: 1").first, 0x303030u);
    // The badge also covers x 8, y 55 on Red, so that pixel differs from the stored icon.
    EXPECT_NE(corner("Red").second, icon_pixel(8, 55));
    // A user preset is drawn exactly as its stored icon, with no badge.
    EXPECT_EQ(corner("mine").first, icon_pixel(0, 63));
    EXPECT_EQ(corner("mine").second, icon_pixel(8, 55));
}

TEST(PresetBadgeTest, CopiedIntoTheBottomLeftCornerClipped) {
    struct Case {
        int width, height;
    };
    // Badge pixels are 3 bytes that hold their own x and y, and the icon is 4 bytes per pixel
    // filled with 0xEE. The cases: smaller than the icon, larger in both directions, and one
    // full-width row.
    for (const Case c : {Case{3, 2}, Case{80, 70}, Case{64, 1}}) {
        FxBadge badge{c.width, c.height, {}};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                badge.pixels.insert(badge.pixels.end(), {std::uint8_t(x), std::uint8_t(y), 7});
        std::vector<std::uint8_t> icon(64 * 64 * 4, 0xEE);
        FxApplyBadge(icon.data(), badge);
        // The part of the badge that fits: for 80x70, w and h are both 64.
        const int w = std::min(c.width, 64), h = std::min(c.height, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint8_t* p = &icon[(y * 64 + x) * 4];
                // Covered pixels are the first w columns of the last h rows.
                const bool covered = x < w && y >= 64 - h;
                if (covered) {
                    // Bottom row on bottom row.
                    ASSERT_EQ(p[0], x);
                    // Icon row y gets badge row height - 64 + y. For 3x2, row 63 takes badge row 1
                    // and row 62 takes row 0. For 80x70, row 0 takes badge row 6, so the badge's
                    // top 6 rows and right 16 columns are dropped.
                    ASSERT_EQ(p[1], c.height - 64 + y);
                    ASSERT_EQ(p[2], 7);
                } else {
                    ASSERT_EQ(p[0], 0xEE);
                }
                // The badge has no alpha, and the icon's alpha byte stays 0xEE even under it.
                ASSERT_EQ(p[3], 0xEE);  // alpha stays
            }
    }
}

TEST(PresetMenuRulesTest, EnableTables) {
    struct PresetCase {
        int kind;
        bool unsaved_shown, unsaved_selected;
        FxPresetMenuState state;
    };
    // Expected: Save only for a user preset while the unsaved item is shown; Rename and Delete for
    // any user preset. Kind 0, factory presets and the unsaved item itself enable nothing.
    const PresetCase presets[] = {
        {0, true, true, {false, false, false}},
        {FX_ITEM_USER, false, false, {false, true, true}},
        {FX_ITEM_USER, true, false, {true, true, true}},
        {FX_ITEM_FACTORY, true, false, {false, false, false}},
        {FX_ITEM_UNSAVED, true, true, {false, false, false}},
    };
    for (const PresetCase& c : presets) {
        const FxPresetMenuState s = FxPresetMenuRules(c.kind, c.unsaved_shown, c.unsaved_selected);
        EXPECT_EQ(s.save, c.state.save) << c.kind << c.unsaved_shown;
        EXPECT_EQ(s.rename, c.state.rename) << c.kind;
        EXPECT_EQ(s.remove, c.state.remove) << c.kind;
    }
    struct CategoryCase {
        int kind, level;
        FxCategoryMenuState state;
    };
    // A user category at level 1 enables everything, and at level 5 a new sub-category is refused.
    // A factory category takes sub-categories but cannot be removed or renamed, and kind 0 enables
    // nothing.
    const CategoryCase categories[] = {
        {0, 0, {false, false, false}},
        {FX_CATEGORY_USER, 1, {true, true, true}},
        {FX_CATEGORY_USER, 5, {false, true, true}},
        {FX_CATEGORY_FACTORY, 2, {true, false, false}},
    };
    for (const CategoryCase& c : categories) {
        const FxCategoryMenuState s = FxCategoryMenuRules(c.kind, c.level);
        EXPECT_EQ(s.new_sub, c.state.new_sub) << c.kind << " " << c.level;
        EXPECT_EQ(s.remove, c.state.remove) << c.kind << " " << c.level;
        EXPECT_EQ(s.rename, c.state.rename) << c.kind << " " << c.level;
    }
}

TEST_F(OrganizerListsTest, ContextMenusFollowTheRulesOverTheRealItems) {
    SavePreset("常用-1", "mine");
    // The script reads the items' grey states while the menu is open, optionally saves a picture,
    // and closes the menu with Escape. The clock moves 5 seconds on before each right press.
    auto right_click = [&](POINT at, HMENU menu, std::vector<UINT> ids, const std::string& picture) {
        std::vector<UINT> states;
        SetDialogScript([&](HWND popup) {
            for (UINT id : ids)
                states.push_back(GetMenuState(GetSubMenu(menu, 0), id, MF_BYCOMMAND) & MF_GRAYED);
            if (!picture.empty())
                SaveWithPopup(m_window, popup, picture);
            InjectKey(VK_ESCAPE);
        });
        zn::user::AdvanceTestClock(5000);
        InjectMouseDown(VK_RBUTTON, at);
        InjectMouseUp(VK_RBUTTON, at);
        Pump();
        return states;
    };
    const std::vector<UINT> tree_ids{FX_CMD_CATEGORY_NEW_SUB, FX_CMD_CATEGORY_DELETE, FX_CMD_CATEGORY_RENAME};
    // On the factory top level only New Sub-category is enabled, as the rules give for a factory
    // category.
    EXPECT_EQ(right_click(TreeItemPoint(Find("Tests")), m_tree->GetContextMenu(), tree_ids, ""),
              (std::vector<UINT>{0, MF_GRAYED, MF_GRAYED}));
    EXPECT_EQ(right_click(TreeItemPoint(Find("常用-1")), m_tree->GetContextMenu(), tree_ids, "tree-menu.png"),
              (std::vector<UINT>{0, 0, 0}));
    SelectCategory("常用-1");
    const std::vector<UINT> list_ids{FX_CMD_PRESET_SAVE, FX_CMD_PRESET_RENAME, FX_CMD_PRESET_DELETE};
    // On the unsaved item everything is grey.
    EXPECT_EQ(right_click(ListItemPoint(IndexOf("新设置")), m_list->GetContextMenu(), list_ids, ""),
              (std::vector<UINT>{MF_GRAYED, MF_GRAYED, MF_GRAYED}));
    // Right-clicking mine leaves Save grey, the rules' row for a user preset with the unsaved item
    // hidden.
    EXPECT_EQ(right_click(ListItemPoint(IndexOf("mine")), m_list->GetContextMenu(), list_ids, "list-menu.png"),
              (std::vector<UINT>{MF_GRAYED, 0, 0}));
    // 40004 is not in the list's menu.
    EXPECT_EQ(GetMenuState(GetSubMenu(m_list->GetContextMenu(), 0), FX_CMD_PRESET_UNUSED, MF_BYCOMMAND),
              static_cast<UINT>(-1));
}

TEST_F(OrganizerListsTest, SaveAsNamesNewPresetsAndStartsTheLabelEdit) {
    // 新预置 already exists, so each Save As takes the next free suffix, (1) and then (2).
    SavePreset("常用-1", "新预置");
    SelectCategory("常用-1");
    for (const char* expected : {"新预置 (1)", "新预置 (2)"}) {
        m_list->SaveAs();
        Pump();
        // Save As starts the label edit on the new item. Cancelling it keeps the generated name,
        // whose file already exists.
        EXPECT_NE(SendMessage(List(), LVM_GETEDITCONTROL, 0, 0), 0) << expected;
        EXPECT_EQ(m_list->GetItemText(m_list->GetSelectedIndex()), expected);
        SendMessage(List(), LVM_CANCELEDITLABEL, 0, 0);
        EXPECT_TRUE(fs::exists(Root() / "常用-1" / (std::string(expected) + ".FBP")));
        EXPECT_EQ(FileKind(Root() / "常用-1" / (std::string(expected) + ".FBP")), FX_PRESET_USER);
        EXPECT_FALSE(m_list->IsUnsavedShown());
    }
}

TEST_F(OrganizerListsTest, RenameDeleteAndAFailedLoad) {
    SavePreset("常用-1", "a");
    SavePreset("常用-1", "b");
    SelectCategory("常用-1");
    SelectPreset("a");
    EXPECT_EQ(m_record->kind, FX_PRESET_USER);
    EXPECT_FALSE(m_list->IsUnsavedShown());
    // B clashes with b, differing only in case, so message 601 appears and a keeps its name.
    EditListLabel(IndexOf("a"), "B");
    EXPECT_EQ(Pump(), std::vector<LPARAM>{601});
    EXPECT_GE(IndexOf("a"), 0);
    EditListLabel(IndexOf("a"), "c/d");
    EXPECT_TRUE(Pump().empty());
    // The slash is stored as #2f, its hex code, in the file name, while the list shows the name as
    // typed.
    EXPECT_TRUE(fs::exists(Root() / "常用-1" / "c#2fd.FBP"));
    EXPECT_EQ(m_list->GetSelectedName(), "c/d");

    // Delete asks nothing; the unsaved item keeps the deleted preset's settings.
    const std::vector<std::uint8_t> before(reinterpret_cast<std::uint8_t*>(m_record),
                                           reinterpret_cast<std::uint8_t*>(m_record) + m_record->record_size);
    // The record is snapshotted before Delete: the unsaved item takes the deleted preset's place
    // with the same bytes.
    m_list->Delete();
    Pump();
    EXPECT_FALSE(fs::exists(Root() / "常用-1" / "c#2fd.FBP"));
    EXPECT_EQ(Items(), (std::vector<std::string>{"b", "新设置"}));
    EXPECT_EQ(m_list->GetSelectedKind(), FX_ITEM_UNSAVED);
    EXPECT_EQ(std::memcmp(before.data(), m_record, before.size()), 0);

    // A preset of a module that is not installed: message 610, the record unchanged.
    FxPresetRecord* stray = NewRecord(m_record->capacity);
    ASSERT_EQ(m_host.GetDefaults(stray), 1);
    std::strcpy(stray->module, "Gone");
    stray->kind = FX_PRESET_USER;
    ASSERT_EQ(m_library.SavePreset(stray, "常用-1", "stray", 1), 1);
    // Leaving the category and coming back reloads the list, so the stray preset appears in it.
    SelectCategory("常用-2");
    SelectCategory("常用-1");
    SelectPreset("stray");
    EXPECT_EQ(Pump(), std::vector<LPARAM>{610});
    EXPECT_EQ(std::memcmp(before.data(), m_record, before.size()), 0);
    EXPECT_EQ(m_list->GetSelectedKind(), FX_ITEM_UNSAVED);
}

TEST_F(OrganizerListsTest, SelectionsAreStoredAndRestored) {
    SavePreset("常用-2", "p");
    SelectCategory("常用-2");
    SelectPreset("p");
    // Storing writes the selection into the record: the category path, the preset name and unsaved
    // 0.
    m_tree->StoreSelection();
    m_list->StoreSelection();
    EXPECT_STREQ(m_record->category, "常用-2");
    EXPECT_STREQ(m_record->preset_name, "p");
    EXPECT_EQ(m_record->unsaved, 0u);
    SavePreset("常用-2", "q");
    // The tree is moved elsewhere, and q is added so the restore must reload the list before
    // selecting p.
    SelectCategory("Tests");
    m_tree->RestoreSelection();
    m_list->RestoreSelection();
    Pump();
    EXPECT_EQ(m_tree->GetPath(), "常用-2");
    EXPECT_EQ(m_list->GetItemText(m_list->GetSelectedIndex()), "p");
    EXPECT_FALSE(m_list->IsUnsavedShown());
    // The first selection after the refresh asks for its help topic, once.
    m_help.clear();
    m_list->SelectNext();
    m_list->SelectPrevious();
    Pump();
    EXPECT_EQ(m_help, std::vector<LPARAM>{50003});
    // Unsaved settings: an empty name and the flag; the unsaved item comes back.
    m_list->ShowUnsaved(true);
    // Unsaved settings are stored as an empty preset name with the flag set.
    m_list->StoreSelection();
    EXPECT_STREQ(m_record->preset_name, "");
    EXPECT_EQ(m_record->unsaved, 1u);
    m_tree->RestoreSelection();
    m_list->RestoreSelection();
    EXPECT_EQ(m_list->GetSelectedKind(), FX_ITEM_UNSAVED);
}

TEST_F(OrganizerListsTest, RightDragOfAPresetOntoACategoryCopiesIt) {
    SavePreset("常用-1", "mine");
    SelectCategory("常用-1");
    SelectPreset("mine");
    int menus = 0;
    // Down then Return take Copy from the drop menu; menus counts how many times a menu opened.
    SetDialogScript([&](HWND) {
        ++menus;
        InjectKey(VK_DOWN);
        InjectKey(VK_RETURN);
    });
    const POINT from = ListItemPoint(IndexOf("mine")), to = TreeItemPoint(Find("常用-2"));
    Drag(VK_RBUTTON, from, to);
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(fs::exists(Root() / "常用-2" / "mine.FBP"));
    EXPECT_TRUE(fs::exists(Root() / "常用-1" / "mine.FBP"));
    // A second copy finds the name taken: message 604.
    SetDialogScript([&](HWND) {
        // Set again for the second drop's menu.
        InjectKey(VK_DOWN);
        InjectKey(VK_RETURN);
    });
    Drag(VK_RBUTTON, from, to);
    // The name is already taken in 常用-2, so message 604 appears.
    EXPECT_EQ(Pump(), std::vector<LPARAM>{604});
}

}  // namespace
}  // namespace zn::organizer::testing

namespace zn::organizer::testing {
namespace {

TEST_F(OrganizerListsTest, SaveWithTheUnsavedItemSelectedOnlySavesAs) {
    // An existing user preset whose bytes must not change when Save runs with the unsaved item
    // selected.
    SavePreset("常用-1", "keep");
    const std::string before = ReadBytes(Root() / "常用-1" / "keep.FBP");
    SelectCategory("常用-1");
    ASSERT_EQ(m_list->GetSelectedKind(), FX_ITEM_UNSAVED);
    // With the unsaved item selected, Save behaves as Save As. It writes 新预置, which is free here,
    // and starts the label edit.
    m_list->Save();
    Pump();
    EXPECT_EQ(m_list->GetItemText(m_list->GetSelectedIndex()), "新预置");
    EXPECT_NE(SendMessage(List(), LVM_GETEDITCONTROL, 0, 0), 0);
    SendMessage(List(), LVM_CANCELEDITLABEL, 0, 0);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(Root() / "常用-1"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // Exactly one file is added and keep.FBP is untouched.
    EXPECT_EQ(files, (std::vector<std::string>{"keep.FBP", "新预置.FBP"}));
    EXPECT_EQ(ReadBytes(Root() / "常用-1" / "keep.FBP"), before);
}

TEST_F(OrganizerListsTest, ADeleteThatStopsHalfWayShowsWhatTheDiskHolds) {
    // A sub-category that cannot be removed: it holds a folder where the marker would be.
    fs::create_directories(Root() / "常用-3" / "a");
    // A folder named .readonly blocks b's removal, as the comment above says.
    fs::create_directories(Root() / "常用-3" / "b" / ".readonly");
    SendMessage(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    m_tree = std::make_unique<CFxCategoryTree>(this);
    ASSERT_EQ(m_tree->Init(m_window), 1);
    SelectCategory("常用-3");
    ASSERT_NE(Find("常用-3\\a"), nullptr);
    SetDialogScript([](HWND box) { zn::user::ClickDlgItem(box, IDYES); });
    m_tree->DeleteCategory();
    // Message 619 reports a partial delete. a is gone from disk and from the tree, while b stays
    // in both.
    EXPECT_EQ(Pump(), std::vector<LPARAM>{619});
    EXPECT_FALSE(fs::exists(Root() / "常用-3" / "a"));
    EXPECT_TRUE(fs::is_directory(Root() / "常用-3" / "b"));
    // Find falls back to the deepest item that still exists on the path, and gives null when the
    // top level is missing too.
    EXPECT_EQ(Find("常用-3\\a"), Find("常用-3"));  // only its deepest existing ancestor is left
    EXPECT_NE(Find("常用-3\\b"), Find("常用-3"));
    EXPECT_EQ(m_tree->GetPath(), "常用-3");

    // No is no; a whole delete removes the item and selects another.
    SetDialogScript([](HWND box) { zn::user::ClickDlgItem(box, IDNO); });
    // With No, the folder stays. With Yes, the whole delete shows no message, removes the item and
    // leaves another one selected.
    SelectCategory("常用-2");
    m_tree->DeleteCategory();
    Pump();
    EXPECT_TRUE(fs::is_directory(Root() / "常用-2"));
    SetDialogScript([](HWND box) { zn::user::ClickDlgItem(box, IDYES); });
    m_tree->DeleteCategory();
    EXPECT_TRUE(Pump().empty());
    EXPECT_FALSE(fs::exists(Root() / "常用-2"));
    EXPECT_EQ(Find("常用-2"), nullptr);
    EXPECT_NE(m_tree->GetSelected(), nullptr);
}

TEST_F(OrganizerListsTest, AQuitDuringADragEndsItAndReachesTheOuterLoop) {
    // The quit is posted as the drag begins. The drag loop must end, give up the capture and leave
    // WM_QUIT for the outer loop.
    m_on_begin_drag = [] { PostQuitMessage(3); };
    const POINT from = TreeItemPoint(Find("常用-1")), to = TreeItemPoint(Find("常用-2"));
    zn::user::AdvanceTestClock(5000);
    InjectMouseDown(VK_LBUTTON, from);
    InjectMouseMove({from.x + 10, from.y + 10});
    InjectMouseMove(to);
    Pump();
    m_on_begin_drag = nullptr;
    MSG msg{};
    // The quit is still queued with its exit code 3, and no capture remains.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(GetCapture(), nullptr);
    InjectMouseUp(VK_LBUTTON, to);
    Pump();
    // The mouse release after the ended drag must not drop the category.
    EXPECT_TRUE(fs::is_directory(Root() / "常用-1"));
    EXPECT_FALSE(fs::exists(Root() / "常用-2" / "常用-1"));
}

TEST_F(OrganizerListsTest, ACategoryDroppedOnTheListMovesIntoTheSelectedCategory) {
    SelectCategory("常用-1");
    // A point inside the list, which stands for the category selected in the tree.
    const POINT list = zn::user::ScreenPoint(List(), {200, 200});
    // Not into itself nor below itself.
    Drag(VK_LBUTTON, TreeItemPoint(Find("常用-1")), list);
    // 常用-1 dropped on its own list is refused, with no message and nothing moved.
    EXPECT_TRUE(Pump().empty());
    EXPECT_TRUE(fs::is_directory(Root() / "常用-1"));
    Drag(VK_LBUTTON, TreeItemPoint(Find("常用-3")), list);
    EXPECT_TRUE(Pump().empty());
    // 常用-3 moves into the selected 常用-1, and the selection stays on 常用-1.
    EXPECT_TRUE(fs::is_directory(Root() / "常用-1" / "常用-3"));
    EXPECT_NE(Find("常用-1\\常用-3"), Find("常用-1"));
    EXPECT_EQ(m_tree->GetPath(), "常用-1");
    // A factory category with the right button: Copy.
    SetDialogScript([](HWND) {
        // Down then Return take Copy; a factory category dropped on the list with the right button
        // is copied into the selected category.
        InjectKey(VK_DOWN);
        InjectKey(VK_RETURN);
    });
    Drag(VK_RBUTTON, TreeItemPoint(Find("Tests")), list);
    EXPECT_TRUE(Pump().empty());
    EXPECT_TRUE(fs::is_directory(Root() / "常用-1" / "Tests" / "Alpha"));
    EXPECT_TRUE(fs::is_directory(Root() / "Tests" / "Alpha"));
}

TEST_F(OrganizerListsTest, KeysAndWalks) {
    SavePreset("常用-1", "a");
    SavePreset("常用-1", "b");
    SelectCategory("常用-1");
    // Starting from the unsaved item at the end, two steps back reach b and then a.
    m_list->SelectPrevious();
    m_list->SelectPrevious();
    Pump();
    EXPECT_EQ(m_list->GetSelectedName(), "a");  // from the unsaved item at the end, backwards
    m_list->SelectNext();
    Pump();
    EXPECT_EQ(m_list->GetSelectedName(), "b");
    // Delete on a user preset deletes it without a question.
    SetFocus(List());
    // With the list focused, the Delete key removes the selected user preset without a question,
    // and the unsaved item is selected.
    InjectKey(VK_DELETE);
    Pump();
    EXPECT_FALSE(fs::exists(Root() / "常用-1" / "b.FBP"));
    EXPECT_EQ(m_list->GetSelectedKind(), FX_ITEM_UNSAVED);

    // The walk goes to 常用-2, back twice to Tests, then forward into its child Tests\Alpha.
    m_tree->SelectNext();
    Pump();
    EXPECT_EQ(m_tree->GetPath(), "常用-2");
    m_tree->SelectPrevious();
    m_tree->SelectPrevious();
    Pump();
    EXPECT_EQ(m_tree->GetPath(), "Tests");
    m_tree->SelectNext();
    Pump();
    EXPECT_EQ(m_tree->GetPath(), "Tests\\Alpha");
    // Delete on a factory category does nothing.
    SetFocus(Tree());
    // With the tree focused, Delete on a factory category asks nothing and removes nothing.
    InjectKey(VK_DELETE);
    Pump();
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_TRUE(fs::is_directory(Root() / "Tests" / "Alpha"));
}

}  // namespace
}  // namespace zn::organizer::testing
