// The help server of the common library: FxHelp of build/dist/Orvanta.so over fixture
// help files and over the installed ones, the bubble's placement and its closing rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/help/CFxHelpBubble.h"
#include "common/help/CFxRegistryKey.h"
#include "common/help/FxHelpText.h"
#include "common/tests/CommonTestSupport.h"
#include "fxcore/FxHelpClient.h"
#include "fxcore/FxHelpFormat.h"
#include "fxcore/FxSettings.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Library.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/User.h"
#include "platform/testing/UserTest.h"
#include "tools/helpc/HelpSource.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace zn::common::testing {
namespace {

namespace fs = std::filesystem;
using HelpFn = std::intptr_t (*)(int, std::intptr_t, std::intptr_t);

// Each pair becomes one tag, keyed by FxHelpTopicTag of the topic number, with the body as its
// content. A failed write is a fatal failure that returns from this helper only, so the calling
// test goes on and its later Open is the check that fails.
void WriteHelp(const fs::path& file, const std::vector<std::pair<int, std::string>>& topics) {
    zn::tagwriter::TagFileWriter writer;
    for (const auto& [topic, body] : topics)
        writer.AddTag(FxHelpTopicTag(topic), body);
    const zn::Result<void> written = writer.Write(file);
    ASSERT_TRUE(written) << written.Err().text;
}

// Each test gets a fresh temporary install whose empty Help folder is the DestDir, and the FxHelp
// entry point of the common library. FxHelp takes a command number, a server handle and an
// argument. The tests use command 0 to open, 1 to close, 2 and 4 for a bubble below or above, 3 to
// ask for a topic and 5 for a message.
class HelpTest : public ::testing::Test {
protected:
    HelpTest() {
        fs::create_directories(m_dest.Path() / "Help");
        SetDestDir(m_dest.Path());
        // Null when the library has no such export. OpenRules asserts on this before any call.
        m_help = m_library.Get<HelpFn>("FxHelp");
    }
    // Dialog scripts and the test clock belong to the user layer, not to this object. They are
    // reset so that a test's scripts or fake time don't reach the next test.
    ~HelpTest() override {
        zn::user::ClearDialogScripts();
        zn::user::UseRealClock();
    }
    fs::path Help(const std::string& name) { return m_dest.Path() / "Help" / name; }
    // Returns the server handle, or 0 when nothing opens. Flags 1 leaves the general file out of
    // the search: with it, topic 1, which only FxHelp.KWH holds, is not found.
    std::intptr_t Open(const char* app, const char* effect, int flags = 0) {
        FxHelpOpenRecord record{3, app, effect, flags};
        return m_help(0, 0, reinterpret_cast<std::intptr_t>(&record));
    }
    // The record names no owner window. The return is 1 when a bubble was shown and 0 when the
    // topic gives none, as for the empty, unbalanced or too deep topics of HostileFilesAndTopics.
    int Bubble(std::intptr_t server, int topic, POINT at, bool above = false) {
        FxHelpBubbleRecord record{nullptr, at.x, at.y, static_cast<std::uint16_t>(topic)};
        return static_cast<int>(m_help(above ? 4 : 2, server, reinterpret_cast<std::intptr_t>(&record)));
    }
    // The bubble window of this thread, if one is open.
    static HWND FindBubble() { return FindWindow(kFxHelpWindowClass, nullptr); }

    zn::testing::ScopedTempDir m_dest;
    CommonLibrary m_library;
    HelpFn m_help = nullptr;
};

TEST_F(HelpTest, OpenRules) {
    ASSERT_NE(m_help, nullptr);
    // Topic 7 is in all three files and topic 1 only in the general one. This is what lets the
    // search-order loop below tell which files were searched.
    WriteHelp(Help("FxHelp.KWH"), {{1, "general"}, {7, "general seven"}});
    WriteHelp(Help("Universal.KWH"), {{7, "application seven"}});
    WriteHelp(Help("3dObjectTransitions.KWH"), {{7, "effect seven"}});
    struct Case {
        const char* app;
        const char* effect;
        int flags;
        bool opens;
    };
    // Refused: an application with no file, effect names holding a slash (with or without dots),
    // and an application name of only spaces. A null application and effect opens on the general
    // file alone.
    const Case cases[] = {
        {"Universal", "3D Object Transitions", 0, true},  // spaces removed, found without case
        {"Universal", nullptr, 0, true},
        {nullptr, nullptr, 0, true},
        {"Universal", "3dObjectTransitions", 1, true},
        {"Missing", nullptr, 0, false},
        {"Universal", "../Help/Universal", 0, false},
        {"Universal", "a/b", 0, false},
        {"   ", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        const std::intptr_t server = Open(c.app, c.effect, c.flags);
        EXPECT_EQ(server != 0, c.opens) << (c.app ? c.app : "-") << " " << (c.effect ? c.effect : "-");
        // Close answers 1 for every case, including the 0 handle that a refused open returned.
        EXPECT_EQ(m_help(1, server, 0), 1);
    }
    // The effect's file is searched first, with and without the general file.
    for (int flags : {0, 1}) {
        const std::intptr_t server = Open("Universal", "3dObjectTransitions", flags);
        ASSERT_NE(server, 0);
        EXPECT_EQ(m_help(3, server, 7), 1);
        EXPECT_EQ(m_help(3, server, 1), flags ? 0 : 1);
        EXPECT_EQ(m_help(3, server, 2), 0);
        m_help(1, server, 0);
    }
    // Handles the library did not make are no servers.
    int not_a_server = 0;
    // The address of a local int was never returned by Open: asking it for a topic gives 0, and
    // closing it still answers 1.
    EXPECT_EQ(m_help(3, reinterpret_cast<std::intptr_t>(&not_a_server), 7), 0);
    EXPECT_EQ(m_help(1, reinterpret_cast<std::intptr_t>(&not_a_server), 0), 1);
    EXPECT_EQ(m_help(9, 0, 0), 0);
    // Without the general file nothing opens.
    fs::remove(Help("FxHelp.KWH"));
    EXPECT_EQ(Open("Universal", nullptr), 0);
}

TEST_F(HelpTest, HostileFilesAndTopics) {
    WriteHelp(Help("FxHelp.KWH"), {{1, "ok"}});
    std::string good;
    {
        std::ifstream in(Help("FxHelp.KWH"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Copies the valid file and overwrites four bytes at the given offset in native order. An
    // offset past the end leaves the copy as it is. The huge values at offsets 8 and 12 give the
    // two out-of-range cases below.
    auto with_word = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        if (at + 4 <= bytes.size())
            std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const std::vector<std::pair<const char*, std::string>> files = {
        {"not a tagged file", "hello, this is text"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 24)},
        {"count out of range", with_word(8, 0x7FFFFFFF)},
        {"offset out of range", with_word(12, 0x7FFFFFF0)},
    };
    for (const auto& [name, bytes] : files) {
        // Each damaged variant replaces the same Bad.KWH, and each must be refused at open.
        // Closing the resulting 0 handle is harmless, as OpenRules shows.
        std::ofstream(Help("Bad.KWH"), std::ios::binary | std::ios::trunc) << bytes;
        const std::intptr_t server = Open("Bad", nullptr);
        EXPECT_EQ(server, 0) << name;
        m_help(1, server, 0);
    }
    // 300 opening braces, an x and 300 closing braces: 601 characters nested 300 deep. The large
    // topic is 1 << 20 = 1,048,576 characters.
    std::string deep(300, '{');
    deep += "x" + std::string(300, '}');
    const std::string large = std::string(1 << 20, 'w');
    WriteHelp(Help("Topics.KWH"),
              {{1, "{\\b unbalanced"}, {2, deep}, {3, ""}, {4, large}, {5, "fine"}});
    const std::intptr_t server = Open("Topics", nullptr);
    ASSERT_NE(server, 0);
    for (int topic : {1, 2, 3})
        EXPECT_EQ(Bubble(server, topic, {100, 100}), 0) << topic;
    EXPECT_EQ(m_help(3, server, 3), 0);  // an empty topic is none
    // A huge topic shows its start in a bubble of bounded size.
    ASSERT_EQ(Bubble(server, 4, {100, 100}), 1);
    HWND bubble = FindBubble();
    ASSERT_NE(bubble, nullptr);
    RECT rect{};
    GetWindowRect(bubble, &rect);
    EXPECT_LE(rect.right - rect.left, 1000 + 8);
    // The bubble is destroyed directly, so that no window outlives the server closed next.
    DestroyWindow(bubble);
    m_help(1, server, 0);
}

// A 200 x 60 bubble on a 1280 x 1024 screen. From (100, 1000), going below would end at 1060, past
// 1024, so y becomes 1000 - 60 = 940. From (1250, 100), 1250 + 200 = 1450 passes 1280, so x
// becomes 1250 - 200 = 1050. Asked above at (100, 30), 30 - 60 = -30 leaves the top, so it stays
// below at y 30.
TEST(HelpPlacementTest, BubbleStaysOnTheScreen) {
    const RECT screen{0, 0, 1280, 1024};
    struct Case {
        POINT anchor;
        bool above;
        POINT expected;
    };
    const Case cases[] = {
        {{100, 100}, false, {100, 100}},   // below, to the right
        {{100, 1000}, false, {100, 940}},  // near the bottom: above
        {{1250, 100}, false, {1050, 100}}, // near the right edge: to the left
        {{100, 100}, true, {100, 40}},     // above
        {{100, 30}, true, {100, 30}},      // above would leave the top: below
        {{1250, 1000}, false, {1050, 940}},
    };
    for (const Case& c : cases) {
        const POINT at = FxPlaceHelpBubble(c.anchor, {200, 60}, screen, c.above);
        EXPECT_EQ(at.x, c.expected.x) << c.anchor.x << "," << c.anchor.y;
        EXPECT_EQ(at.y, c.expected.y) << c.anchor.x << "," << c.anchor.y;
    }
}

// A single ampersand is dropped and a doubled one shows as one. In "&&&x" the pair gives "&" and
// the third, a mark, is dropped before x. A trailing ampersand with nothing after it stays.
TEST(HelpBubbleTextTest, CaptionsShowWithoutTheMnemonicMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"效果预览(&V)：选中时预览", "效果预览(V)：选中时预览"},
        {"&Save", "Save"},
        {"A && B", "A & B"},
        {"&&&x", "&x"},
        {"end &", "end &"},
        {"no mark", "no mark"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(WithoutMnemonics(text), shown) << text;
}

TEST_F(HelpTest, AboveBubbleClosesOnTimeoutMoveAndButton) {
    WriteHelp(Help("FxHelp.KWH"), {{1, "Closing {\\b rules}"}});
    // A timeout of 1500 ms, read from the user's GUI key of the product.
    zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\GUI", "BubbleHelpTimeOut", 1500);
    const std::intptr_t server = Open(nullptr, nullptr);
    ASSERT_NE(server, 0);
    // The fake clock drives the bubble's ticks. The cursor is placed on the anchor and the
    // messages pumped before the bubble opens, so that its starting cursor position is the anchor.
    zn::user::SetTestClock(1000);
    const POINT anchor{300, 300};
    zn::user::InjectMouseMove(anchor);
    zn::user::PumpMessages();
    // The cursor stays: 15 ticks of 100 ms.
    ASSERT_EQ(Bubble(server, 1, anchor, true), 1);
    // The bubble must exist before each step and be gone after the fifteenth: 15 x 100 ms = 1500
    // ms, the timeout set above.
    for (int tick = 1; tick <= 15; ++tick) {
        ASSERT_NE(FindBubble(), nullptr) << tick;
        zn::user::AdvanceTestClock(100);
        zn::user::PumpMessages();
    }
    EXPECT_EQ(FindBubble(), nullptr);
    // A move of 4 pixels closes it at the next tick.
    ASSERT_EQ(Bubble(server, 1, anchor, true), 1);
    zn::user::InjectMouseMove({anchor.x + 4, anchor.y});
    zn::user::AdvanceTestClock(100);
    zn::user::PumpMessages();
    EXPECT_EQ(FindBubble(), nullptr);
    // A button on it closes it.
    zn::user::InjectMouseMove(anchor);
    zn::user::PumpMessages();
    ASSERT_EQ(Bubble(server, 1, anchor, true), 1);
    HWND bubble = FindBubble();
    ASSERT_NE(bubble, nullptr);
    zn::user::InjectClick(zn::user::ScreenPoint(bubble));
    zn::user::PumpMessages();
    EXPECT_EQ(FindBubble(), nullptr);
    m_help(1, server, 0);
}

// A bubble of either kind goes at the next tick once its owner's window is disabled (a modal
// window opened over it) or another window is activated.
TEST_F(HelpTest, BubbleClosesWhenItsOwnerIsDisabledOrInactive) {
    WriteHelp(Help("FxHelp.KWH"), {{1, "Owner rules"}});
    const std::intptr_t server = Open(nullptr, nullptr);
    ASSERT_NE(server, 0);
    zn::user::SetTestClock(1000);
    const POINT anchor{200, 200};
    zn::user::InjectMouseMove(anchor);
    zn::user::PumpMessages();
    // Two top-level windows side by side: the bubble's owner and a window to activate instead.
    HWND owner = CreateWindowEx(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    HWND other = CreateWindowEx(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner && other);
    for (const bool above : {false, true}) {
        for (const bool disable : {false, true}) {
            SCOPED_TRACE(std::string(above ? "above" : "below") + (disable ? ", owner disabled" : ", other active"));
            // Each of the four rounds starts from an enabled, active owner, because the round
            // before left it disabled or inactive.
            EnableWindow(owner, TRUE);
            SetActiveWindow(owner);
            FxHelpBubbleRecord record{owner, anchor.x, anchor.y, 1};
            ASSERT_EQ(m_help(above ? 4 : 2, server, reinterpret_cast<std::intptr_t>(&record)), 1);
            // One tick with the owner enabled and active must leave the bubble open. Only then is
            // the change made and the next tick checked.
            zn::user::AdvanceTestClock(100);
            zn::user::PumpMessages();
            ASSERT_NE(FindBubble(), nullptr) << "the owner is active";
            if (disable)
                EnableWindow(owner, FALSE);
            else
                SetActiveWindow(other);
            zn::user::AdvanceTestClock(100);
            zn::user::PumpMessages();
            EXPECT_EQ(FindBubble(), nullptr);
        }
    }
    DestroyWindow(other);
    DestroyWindow(owner);
    m_help(1, server, 0);
}

TEST_F(HelpTest, BubblePictureAndOneTimeMessage) {
    WriteHelp(Help("FxHelp.KWH"),
              {{20, "Press {\\b\\cf12 OK} to keep the settings."}, {50000, "\\u27426?\\u36814?\\u20351?\\u29992?\\u12290? \\par Second paragraph."}});
    const std::intptr_t server = Open(nullptr, nullptr);
    ASSERT_NE(server, 0);
    // The owner: a window of this thread with the focus.
    HWND owner = CreateWindowEx(0, "EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    SetFocus(owner);
    FxHelpBubbleRecord below{owner, 200, 200, 20};
    ASSERT_EQ(m_help(2, server, reinterpret_cast<std::intptr_t>(&below)), 1);
    EXPECT_EQ(GetFocus(), owner);  // shown without taking the focus
    HWND bubble = FindBubble();
    ASSERT_NE(bubble, nullptr);
    // Next to the dist folder, so the picture stays after the temporary install is removed.
    const fs::path screens = zn::testing::DistDir().parent_path() / "screens";
    fs::create_directories(screens);
    ASSERT_TRUE(zn::user::SaveWindowPng(bubble, screens / "help-bubble.png"));
    // The tooltip background, and the bold red word drawn in red.
    HBITMAP picture = zn::user::CaptureWindow(bubble);
    ASSERT_NE(picture, nullptr);
    DIBSECTION section{};
    GetObject(picture, sizeof(section), &section);
    const auto* pixels = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    int red = 0;
    const int width = section.dsBm.bmWidth, height = std::abs(section.dsBm.bmHeight);
    for (int i = 0; i < width * height; ++i)
        red += pixels[4 * i + 2] > 200 && pixels[4 * i + 1] < 60 && pixels[4 * i] < 60;
    // The pixel two rows and two columns into the bitmap's memory is clear of the frame and must
    // have the system's tooltip background.
    const std::uint8_t* inside = pixels + 4 * (2 * width + 2);
    const COLORREF background = GetSysColor(COLOR_INFOBK);
    EXPECT_EQ((std::vector<int>{inside[2], inside[1], inside[0]}),
              (std::vector<int>{GetRValue(background), GetGValue(background), GetBValue(background)}));
    EXPECT_GT(red, 5);
    DeleteObject(picture);
    // A key press of the owner's thread closes a bubble that never had the focus.
    zn::user::InjectKey(VK_SHIFT);
    zn::user::PumpMessages();
    EXPECT_EQ(FindBubble(), nullptr);
    DestroyWindow(owner);

    // Topic 50000 with its box ticked: shown once, then never again.
    LRESULT icon = 0;
    // Runs when the message's dialog opens. It reads the icon of control 3701, saves a picture of
    // the dialog, clicks control 3700 and then OK.
    zn::user::SetDialogScript([&](HWND dialog) {
        icon = SendDlgItemMessage(dialog, 3701, STM_GETICON, 0, 0);
        zn::user::SaveWindowPng(dialog, screens / "help-message.png");
        zn::user::ClickDlgItem(dialog, 3700);
        zn::user::ClickDlgItem(dialog, IDOK);
    });
    FxHelpMessageRecord message{nullptr, 50000};
    // The answer is stored under the topic in four lowercase hex digits: 50000 is 0xC350, hence
    // "c350", with value 1.
    EXPECT_EQ(m_help(5, server, reinterpret_cast<std::intptr_t>(&message)), 1);
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\GUI\\Messages", "c350", 0),
              1u);
    // The script was used up by the first call. The second call returns 0 and opens no dialog.
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_EQ(m_help(5, server, reinterpret_cast<std::intptr_t>(&message)), 0);
    m_help(1, server, 0);
    // The library carries the message's picture (bitmap 380); without the toolkit to tint
    // it, the dialog shows the information icon.
    EXPECT_EQ(icon, reinterpret_cast<LRESULT>(LoadIcon(nullptr, IDI_INFORMATION)));
    // Bitmap 380 is looked up in the library itself, apart from the server, and must be 32 x 32.
    HMODULE library = LoadLibrary(OrvantaPath().c_str());
    ASSERT_NE(library, nullptr);
    HBITMAP hint = LoadBitmap(library, MAKEINTRESOURCE(380));
    BITMAP size{};
    EXPECT_TRUE(hint && GetObject(hint, sizeof(size), &size));
    EXPECT_EQ(size.bmWidth, 32);
    EXPECT_EQ(size.bmHeight, 32);
    DeleteObject(hint);
    FreeLibrary(library);
}

// With no dialog script, a message's text goes to standard error and the call still answers 1.
TEST_F(HelpTest, HeadlessMessageWithoutAScriptGoesToStandardError) {
    WriteHelp(Help("FxHelp.KWH"), {{0x1234, "Nobody can answer this."}});
    const std::intptr_t server = Open(nullptr, nullptr);
    ASSERT_NE(server, 0);
    FxHelpMessageRecord message{nullptr, 0x1234};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(m_help(5, server, reinterpret_cast<std::intptr_t>(&message)), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Nobody can answer this."), std::string::npos);
    // Nothing was stored: it shows again.
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\GUI\\Messages", "1234", 0),
              0u);
    m_help(1, server, 0);
}

// Read takes a type, a value name, a buffer with its size, and a fallback. A missing value returns
// 0 and copies the fallback into the buffer.
TEST(HelpRegistryKeyTest, ReadWriteEnumerateDelete) {
    CFxRegistryKey key("HelpTest");
    const char fallback[8] = "none";
    char text[8] = {};
    EXPECT_EQ(key.Read({1, "Name", text, sizeof(text), fallback}), 0);
    EXPECT_STREQ(text, "none");
    ASSERT_EQ(key.Write(1, "Name", "abc", 4), 1);
    EXPECT_EQ(key.Read({1, "Name", text, sizeof(text), fallback}), 1);
    EXPECT_STREQ(text, "abc");
    // Another type than asked: the fallback.
    EXPECT_EQ(key.Read({3, "Name", text, sizeof(text), fallback}), 0);
    EXPECT_STREQ(text, "none");
    CFxRegistryKey child("HelpTest\\Child"), grandchild("HelpTest\\Child\\Deeper");
    // Only the grandchild writes, yet Child appears under HelpTest: writing to a path makes its
    // parent keys.
    ASSERT_EQ(grandchild.Write(3, "Bytes", "\x01\x02", 2), 1);
    char name[64];
    // Deeper lies under Child, not under HelpTest, so index 0 gives Child and index 1 gives 0.
    EXPECT_EQ(key.EnumSubKey(0, name, sizeof(name)), 1);
    EXPECT_STREQ(name, "Child");
    EXPECT_EQ(key.EnumSubKey(1, name, sizeof(name)), 0);
    // The whole tree goes: Child has no subkeys left, and HelpTest's own Name value is gone.
    EXPECT_EQ(key.DeleteTree(), 1);
    EXPECT_EQ(child.EnumSubKey(0, name, sizeof(name)), 0);
    EXPECT_EQ(key.Read({1, "Name", text, sizeof(text), fallback}), 0);
}

// Every help file the build registers (build/HelpFiles.txt, "<name>=<topic source>" a
// line) is installed and answers every topic of its source; no other help file is.
TEST_F(HelpTest, InstalledHelpFilesHaveTheirTopics) {
    // The build's installed files are used here, not the fixture's temporary folder.
    SetDestDir(zn::testing::DistDir());
    std::ifstream list(zn::testing::BinaryDir() / "HelpFiles.txt");
    ASSERT_TRUE(list) << "no list of help files";
    std::set<std::string> listed;
    for (std::string line; std::getline(list, line);) {
        const std::size_t equals = line.find('=');
        // Lines without '=' are skipped, not failed.
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        listed.insert(name);
        std::ifstream source(line.substr(equals + 1), std::ios::binary);
        ASSERT_TRUE(source) << line;
        const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
        zn::helpc::HelpTopics topics;
        const zn::Result<void> parsed =
            zn::helpc::ParseHelpSource(text, line.substr(equals + 1), topics, {zn::testing::SourceDir()});
        ASSERT_TRUE(parsed) << parsed.Err().text;
        EXPECT_FALSE(topics.bodies.empty()) << name;

        // Flags 1 keeps the general file out of the search, so each topic must be answered by this
        // file alone.
        const std::intptr_t server = Open(nullptr, name.c_str(), 1);
        ASSERT_NE(server, 0) << name;
        for (const auto& [topic, body] : topics.bodies)
            EXPECT_EQ(m_help(3, server, topic), 1) << name << " " << topic;
        m_help(1, server, 0);
    }
    // Three files must always be listed. The folder loop then checks the other way round: every
    // installed file, by its stem, must appear in the list.
    for (const char* name : {"FxHelp", "FxLauncher", "Universal"})
        EXPECT_EQ(listed.count(name), 1u) << name;
    for (const auto& entry : fs::directory_iterator(zn::testing::DistDir() / "Help"))
        EXPECT_EQ(listed.count(entry.path().stem().string()), 1u) << entry.path() << " is not registered";
}

// The installed start-up messages as the organizer shows them: the box takes the size of its
// text, so the text's control lies inside the box with a margin, shows the text on the
// tooltip background with nothing cut at its right or bottom edge, and the box fits the
// screen. The welcome's first sentence is bold: its line is drawn with heavier strokes.
TEST_F(HelpTest, InstalledMessagesFitTheirText) {
    SetDestDir(zn::testing::DistDir());
    // The start-up messages are topics of the FxLauncher file.
    const std::intptr_t server = Open("FxLauncher", nullptr);
    ASSERT_NE(server, 0);
    const fs::path usable = zn::testing::BinaryDir() / "screens" / "usable";
    fs::create_directories(usable);
    const struct {
        int topic;
        const char* picture;
    } kMessages[] = {{50000, "welcome.png"}, {50004, "hint-message.png"}};
    for (const auto& message : kMessages) {
        SCOPED_TRACE(message.picture);
        // The topic in four lowercase hex digits, so 50000 gives "c350". Setting it to 0 makes the
        // message show even if an earlier run stored an answer.
        char value[16];
        std::snprintf(value, sizeof(value), "%04x", static_cast<unsigned>(message.topic));
        zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\GUI\\Messages", value, 0);
        // One flag a pixel, set when the green byte is below 128. The tooltip background is light,
        // so only the text's strokes count.
        std::vector<bool> ink;  // the text's dark pixels, rows top first
        int ink_width = 0;
        RECT text{}, client{}, box{};
        zn::user::SetDialogScript([&](HWND dialog) {
            zn::user::SaveWindowPng(dialog, usable / message.picture);
            HWND control = GetDlgItem(dialog, 3702);
            GetWindowRect(control, &text);
            // From screen coordinates into the dialog's client coordinates, so the margins can be
            // checked against the client rectangle.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&text), 2);
            GetClientRect(dialog, &client);
            GetWindowRect(dialog, &box);
            if (HBITMAP picture = zn::user::CaptureWindow(control)) {
                DIBSECTION section{};
                GetObject(picture, sizeof(section), &section);
                const auto* pixels = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
                ink_width = section.dsBm.bmWidth;
                const int count = ink_width * std::abs(section.dsBm.bmHeight);
                for (int i = 0; i < count; ++i)
                    ink.push_back(pixels[4 * i + 1] < 128);
                DeleteObject(picture);
            }
            zn::user::ClickDlgItem(dialog, IDOK);
        });
        FxHelpMessageRecord record{nullptr, static_cast<std::uint16_t>(message.topic)};
        ASSERT_EQ(m_help(5, server, reinterpret_cast<std::intptr_t>(&record)), 1);
        ASSERT_GT(ink_width, 0);
        // Pixels divided by width. The assert above keeps this from dividing by zero.
        const int height = static_cast<int>(ink.size()) / ink_width;
        // Lines: runs of rows with ink; per line its ink and its vertical runs of ink.
        struct Line {
            int ink = 0, runs = 0;
        };
        std::vector<Line> lines;
        bool in_line = false;
        // A new line starts at a row with ink after a row without. Every row adds its ink to the
        // current line, and every row is checked for ink in its last column.
        for (int y = 0; y < height; ++y) {
            int row = 0;
            for (int x = 0; x < ink_width; ++x)
                row += ink[static_cast<std::size_t>(y) * ink_width + x];
            if (row > 0 && !in_line)
                lines.emplace_back();
            in_line = row > 0;
            if (row > 0)
                lines.back().ink += row;
            EXPECT_FALSE(ink[static_cast<std::size_t>(y) * ink_width + ink_width - 1]) << "cut at the right, row " << y;
            if (y == height - 1) {
                EXPECT_EQ(row, 0) << "the text is cut at the bottom";
            }
        }
        ASSERT_GE(lines.size(), 2u) << "the text does not wrap into lines";
        EXPECT_GE(text.left, 8);
        EXPECT_GE(text.top, 8);
        EXPECT_LE(text.right, client.right - 8);
        // More than 20 pixels below the text are kept clear in the client area for the controls
        // under it.
        EXPECT_LT(text.bottom, client.bottom - 20);  // the check box and OK below
        EXPECT_GE(box.left, 0);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(box.bottom, GetSystemMetrics(SM_CYSCREEN));
        if (message.topic == 50000) {
            // The mean vertical run of ink (a stroke's thickness across) of the first line, which
            // is bold, against the second's.
            int line = -1;
            in_line = false;
            // Counts each vertical run's top: an inked pixel whose upper neighbour has none. Rows
            // past the second line are skipped, and the loop ends once a third line begins.
            for (int y = 0; y < height && line < 2; ++y) {
                bool any = false;
                for (int x = 0; x < ink_width; ++x)
                    any = any || ink[static_cast<std::size_t>(y) * ink_width + x];
                if (any && !in_line)
                    ++line;
                in_line = any;
                if (!any || line > 1)
                    continue;
                for (int x = 0; x < ink_width; ++x)
                    if (ink[static_cast<std::size_t>(y) * ink_width + x] &&
                        (y == 0 || !ink[static_cast<std::size_t>(y - 1) * ink_width + x]))
                        ++lines[line].runs;
            }
            ASSERT_GT(lines[1].runs, 0);
            EXPECT_GT(lines[0].ink * 100 / lines[0].runs, lines[1].ink * 110 / lines[1].runs)
                << "the first line is not bold";
        }
    }
    m_help(1, server, 0);
}

}  // namespace
}  // namespace zn::common::testing
