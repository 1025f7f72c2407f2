// Windows on a real X server: the fixture program (ScreenFixture.cpp) runs against an Xvfb
// of this test program's own, is driven by xdotool and read back with import.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "platform/testing/TestEnv.h"
#include "platform/user/UserTypes.h"
#include "platform/user/tests/ScreenHarness.h"
#include "platform/user/tests/ScreenIds.h"

namespace zn::user::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fixture program, by absolute path.
std::string Fixture() { return (zn::testing::BinaryDir() / ZN_SCREEN_FIXTURE).string(); }

struct Box {
    long left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return static_cast<int>((left + right) / 2); }
    int CentreY() const { return static_cast<int>((top + bottom) / 2); }
};

Box ParseBox(const std::string& line, int skip) {
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i < skip; ++i) in >> word;
    Box b;
    in >> b.left >> b.top >> b.right >> b.bottom;
    return b;
}

fs::path Screens() {
    fs::path dir = zn::testing::BinaryDir() / "screens";
    fs::create_directories(dir);
    return dir;
}

class ScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = XServer::Start(1280, 1024, &s_why);
        // Before any fixture reads the keyboard.
        if (s_server) s_keys_bound = BindCharacters(s_server->Display(), kTyped);
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        if (!s_server) GTEST_SKIP() << s_why;
    }

    static std::vector<std::string> FixtureEnv(std::vector<std::string> extra = {}) {
        extra.push_back("DISPLAY=" + s_server->Display());
        extra.push_back("LC_ALL=C.UTF-8");
        extra.push_back("ZANTROP_HEADLESS");
        return EnvironmentWith(extra);
    }

    int Xdo(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return s_server->Run(argv);
    }

    // Reads the fixture's first lines: where its windows and controls are.
    void ReadLayout(Child& fixture) {
        std::string screen = fixture.WaitFor("screen ");
        ASSERT_FALSE(screen.empty()) << fixture.Errors();
        std::sscanf(screen.c_str(), "screen %d %d", &m_screen_w, &m_screen_h);
        m_work = ParseBox(screen, 4);
        m_cursor = fixture.WaitFor("cursor ");
        m_second = ParseBox(fixture.WaitFor("second "), 2);
        m_dialog = ParseBox(fixture.WaitFor("dialog "), 2);
        for (int i = 0; i < 9; ++i) {
            std::string line = fixture.WaitFor("control ");
            int id = 0;
            std::sscanf(line.c_str(), "control %d", &id);
            m_controls[id] = ParseBox(line, 2);
        }
        m_thumb = ParseBox(fixture.WaitFor("thumb "), 2);
        std::string window = fixture.WaitFor("window ", 20s);
        ASSERT_FALSE(window.empty()) << fixture.Errors();
        m_window = window.substr(7);
        m_plain_window = fixture.WaitFor("plain window ").substr(13);
    }

    std::string Click(int id) const {
        const Box& b = m_controls.at(id);
        return std::to_string(b.CentreX()) + " " + std::to_string(b.CentreY());
    }

    static constexpr const char* kTyped = "Zantrop 转场效果 123";
    static inline std::unique_ptr<XServer> s_server;
    static inline std::string s_why;
    static inline bool s_keys_bound = false;
    int m_screen_w = 0, m_screen_h = 0;
    Box m_work, m_second, m_dialog, m_thumb;
    std::string m_cursor;
    std::map<int, Box> m_controls;
    std::string m_window;
    std::string m_plain_window;
};

// Whether the fixture printed a line starting with `prefix`; what it printed instead, when not.
::testing::AssertionResult Came(Child& fixture, const std::string& prefix) {
    if (!fixture.WaitFor(prefix).empty()) return ::testing::AssertionSuccess();
    std::string seen;
    for (auto& line : fixture.Pending()) seen += "\n  " + line;
    return ::testing::AssertionFailure() << "no \"" << prefix << "\"; then came:" << seen << "\n" << fixture.Errors();
}

// Whether the fixture printed lines starting with each of `prefixes`, in any order: the
// window system's activation and the focus it gives reach the fixture's reports by
// different ways, in no set order.
::testing::AssertionResult CameAll(Child& fixture, std::vector<std::string> prefixes) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    std::string seen;
    while (!prefixes.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left <= 0ms) break;
        std::string line = fixture.WaitFor("", left);
        if (line.empty()) break;
        seen += "\n  " + line;
        auto it = std::find_if(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return line.rfind(p, 0) == 0; });
        if (it != prefixes.end()) prefixes.erase(it);
    }
    if (prefixes.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << prefixes.front() << "\"; came:" << seen << "\n" << fixture.Errors();
}

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST_F(ScreenTest, DialogShowsAsDrawnAndTakesRealInput) {
    zn::testing::ScopedTempDir dir;
    Child fixture({Fixture(), dir.Path().string()}, FixtureEnv());
    ASSERT_TRUE(fixture.Started());
    ASSERT_TRUE(s_keys_bound);
    ReadLayout(fixture);
    if (HasFailure()) return;

    // Desktop metrics: the primary display, and the dialog centred in the usable area.
    EXPECT_EQ(m_screen_w, 1280);
    EXPECT_EQ(m_screen_h, 1024);
    long width = m_dialog.right - m_dialog.left, height = m_dialog.bottom - m_dialog.top;
    EXPECT_EQ(m_dialog.left, m_work.left + (m_work.right - m_work.left - width) / 2);
    EXPECT_EQ(m_dialog.top, m_work.top + (m_work.bottom - m_work.top - height) / 2);

    // Pixels: the dialog on screen is the picture the window system drew.
    fs::path shot = Screens() / "screen_dialog.png";
    fs::path root = Screens() / "screen_root.png";
    ASSERT_EQ(s_server->Run({"import", "-window", m_window, shot.string()}), 0);
    std::string diff;
    EXPECT_EQ(s_server->Run({"compare", "-metric", "AE", shot.string(), (dir.Path() / "headless.png").string(),
                             "null:"},
                            &diff),
              0)
        << "differing pixels: " << diff;
    fs::copy_file(dir.Path() / "headless.png", Screens() / "screen_dialog_headless.png",
                  fs::copy_options::overwrite_existing);
    // The second top-level window is where it was put, in its class's colour.
    ASSERT_EQ(s_server->Run({"import", "-window", "root", root.string()}), 0);
    std::string pixel;
    std::string at = "%[pixel:p{" + std::to_string(m_second.CentreX()) + "," + std::to_string(m_second.CentreY()) + "}]";
    s_server->Run({"convert", root.string(), "-format", at, "info:"}, &pixel);
    EXPECT_NE(pixel.find("(32,128,64)"), std::string::npos) << at << " " << pixel;
    EXPECT_EQ(m_second.left, 40);
    EXPECT_EQ(m_second.top, 40);

    // Over the second window the server shows its resource class cursor.
    const std::string& expected_cursor = m_cursor;
    Xdo({"mousemove", std::to_string(m_second.CentreX()), std::to_string(m_second.CentreY())});
    std::optional<ServerCursor> cursor;
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        cursor = CurrentCursor(s_server->Display());
        if (cursor && "cursor " + std::to_string(cursor->width) + " " + std::to_string(cursor->height) + " " +
                              std::to_string(cursor->hot_x) + " " + std::to_string(cursor->hot_y) ==
                          expected_cursor) {
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(cursor);
    EXPECT_EQ("cursor " + std::to_string(cursor->width) + " " + std::to_string(cursor->height) + " " +
                  std::to_string(cursor->hot_x) + " " + std::to_string(cursor->hot_y),
              expected_cursor);

    // Input through the X server, step by step: what xdotool does and the lines it must bring.
    const Box& list = m_controls.at(IDC_LIST);
    std::string beyond = std::to_string(m_dialog.right + 60) + " " + std::to_string(m_thumb.CentreY());
    struct Step {
        const char* what;
        std::string xdotool;
        std::vector<std::string> expect;
    };
    const Step steps[] = {
        {"check box click", "mousemove " + Click(IDC_CHECK) + " click 1", {"command 1002 0", "checked 1"}},
        {"typing Chinese into the edit", "mousemove " + Click(IDC_EDIT) + " click 1 type --delay 80 " + std::string(kTyped),
         {"focus 1001"}},
        {"Tab", "key Tab", {"focus 1002"}},
        {"Shift+Tab", "key shift+Tab", {"focus 1001"}},
        {"Alt+mnemonic", "key alt+a", {"command 1010 0", "edit " + std::string(kTyped), "focus 1010"}},
        {"F1 asks for help", "key F1", {"help 1010"}},
        {"double click on a list item",
         "mousemove " + std::to_string(list.left + 20) + " " + std::to_string(list.top + 8) + " click --repeat 2 --delay 60 1",
         {"focus 1006", "command 1006 2"}},
        {"wheel scrolls the list", "click 5 click 5", {"top 3", "top 6"}},
        {"trackbar thumb dragged past the edge", "mousemove " + std::to_string(m_thumb.CentreX()) + " " +
                                                     std::to_string(m_thumb.CentreY()) + " mousedown 1 mousemove " + beyond +
                                                     " mouseup 1",
         {"hscroll 5", "hscroll 8 100"}},
    };
    // The text typed is the last argument, spaces and all. Its Chinese characters have keys of
    // their own (SetUpTestSuite): xdotool would otherwise remap a spare key for each, and a
    // program that reads a key after the map moved on sees another character or none.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::string command = step.xdotool;
        std::string typed;
        if (size_t at = command.find(" type --delay 80 "); at != std::string::npos) {
            typed = command.substr(at + 17);
            command.resize(at + 16);
        }
        std::vector<std::string> args = Split(command);
        if (!typed.empty()) args.push_back(typed);
        ASSERT_EQ(Xdo(args), 0);
        for (auto& line : step.expect) {
            if (fixture.WaitFor(line).empty()) {
                std::string seen;
                for (auto& l : fixture.Pending()) seen += l + "\n";
                ADD_FAILURE() << "missing: " << line << "\nafter:\n" << seen << fixture.Errors();
            }
        }
    }

    // Drops: two files on the edit arrive as one WM_DROPFILES; the second window takes none.
    fs::path chinese = dir.Path() / "转场 效果.txt";
    fs::path spaced = dir.Path() / "with space.txt";
    std::ofstream(chinese) << "a";
    std::ofstream(spaced) << "b";
    const Box& edit = m_controls.at(IDC_EDIT);
    Xdo({"mousemove", std::to_string(edit.CentreX()), std::to_string(edit.CentreY())});
    EXPECT_TRUE(DropFiles(s_server->Display(), std::stoul(m_window), edit.CentreX(), edit.CentreY(),
                          {chinese.string(), spaced.string()}));
    std::string drop = fixture.WaitFor("drop ");
    long client_x = edit.CentreX() - m_dialog.left, client_y = edit.CentreY() - m_dialog.top;
    std::string paths = chinese.string() + "|" + spaced.string();
    int px = 0, py = 0;
    std::sscanf(drop.c_str(), "drop %d %d", &px, &py);
    EXPECT_NE(drop.find(" 2 " + paths), std::string::npos) << drop;
    // The point is in the dialog's client area, a frame and caption away from the window's corner.
    EXPECT_LT(px, client_x);
    EXPECT_GT(px, client_x - 10);
    EXPECT_LT(py, client_y);
    EXPECT_GT(py, client_y - 40);

    // The plain window does not accept files: its drop vanishes.
    Xdo({"mousemove", std::to_string(m_second.CentreX()), std::to_string(m_second.CentreY())});
    ASSERT_FALSE(m_plain_window.empty());
    EXPECT_TRUE(DropFiles(s_server->Display(), std::stoul(m_plain_window), m_second.CentreX(), m_second.CentreY(),
                          {spaced.string()}));

    // Activation follows the desktop's focus, and coming back puts the focus on the control
    // that had it (the trackbar, last dragged).
    ASSERT_EQ(Xdo({"windowfocus", m_plain_window}), 0);
    EXPECT_TRUE(CameAll(fixture, {"focus 0", "active " + m_plain_window}));
    ASSERT_EQ(Xdo({"windowfocus", m_window}), 0);
    EXPECT_TRUE(CameAll(fixture, {"focus 1007", "active " + m_window}));

    // Escape ends the dialog with IDCANCEL; nothing else came on the way.
    Xdo({"mousemove", std::to_string(edit.CentreX()), std::to_string(edit.CentreY()), "key", "Escape"});
    EXPECT_TRUE(Came(fixture, "command 2 0"));
    EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
    for (auto& line : fixture.Pending()) EXPECT_EQ(line.rfind("drop", 0), std::string::npos) << line;
}

TEST_F(ScreenTest, NewControlsShowAsDrawnAndTheDialWindsUnderARealDrag) {
    zn::testing::ScopedTempDir dir;
    Child fixture({Fixture(), dir.Path().string(), "controls"}, FixtureEnv());
    ASSERT_TRUE(fixture.Started());
    Box dial = ParseBox(fixture.WaitFor("dial "), 2);
    const Box tree = ParseBox(fixture.WaitFor("tree "), 2);
    const Box listview = ParseBox(fixture.WaitFor("listview "), 2);
    std::string window = fixture.WaitFor("window ", 20s);
    ASSERT_FALSE(window.empty()) << fixture.Errors();
    window = window.substr(7);

    fs::path shot = Screens() / "screen_controls.png";
    ASSERT_EQ(s_server->Run({"import", "-window", window, shot.string()}), 0);
    std::string diff;
    EXPECT_EQ(s_server->Run({"compare", "-metric", "AE", shot.string(), (dir.Path() / "headless.png").string(),
                             "null:"},
                            &diff),
              0)
        << "differing pixels: " << diff;
    fs::copy_file(dir.Path() / "headless.png", Screens() / "screen_controls_headless.png",
                  fs::copy_options::overwrite_existing);

    // Pressed at 0 degrees and turned two and a half times counter-clockwise, 45 degrees a
    // move (eight positions a turn): twenty steps while dragging, one release.
    double radius = std::min(dial.right - dial.left, dial.bottom - dial.top) / 3.0;
    auto at = [&](int step, std::vector<std::string>& args) {
        double a = step * std::numbers::pi / 4;
        args.push_back(std::to_string(std::lround(dial.CentreX() + std::cos(a) * radius)));
        args.push_back(std::to_string(std::lround(dial.CentreY() - std::sin(a) * radius)));
    };
    std::vector<std::string> drag = {"mousemove"};
    at(0, drag);
    drag.insert(drag.end(), {"sleep", "0.1", "mousedown", "1"});
    for (int step = 1; step <= 20; ++step) {
        drag.push_back("mousemove");
        at(step, drag);
        drag.insert(drag.end(), {"sleep", "0.03"});
    }
    drag.insert(drag.end(), {"mouseup", "1"});
    ASSERT_EQ(Xdo(drag), 0);
    EXPECT_TRUE(Came(fixture, "dial 1 1"));
    EXPECT_TRUE(Came(fixture, "dial 0 20"));
    for (auto& line : fixture.Pending()) EXPECT_EQ(line.rfind("dial 1 ", 0), 0u) << line;

    // The wheel turns the pane under the pointer while the dial keeps the focus: a notch is
    // three rows of the tree and three lines of the list view.
    const struct {
        const Box& pane;
        const char* down;
        const char* up;
    } wheels[] = {{tree, "tree top 3", "tree top 0"}, {listview, "listview origin 60", "listview origin 0"}};
    for (const auto& wheel : wheels) {
        SCOPED_TRACE(wheel.down);
        Xdo({"mousemove", std::to_string(wheel.pane.CentreX()), std::to_string(wheel.pane.CentreY()), "click", "5"});
        EXPECT_TRUE(Came(fixture, wheel.down));
    }
    fs::create_directories(Screens() / "usable");
    EXPECT_EQ(s_server->Run({"import", "-window", window, (Screens() / "usable" / "wheel-tree-and-list-view.png").string()}),
              0);
    for (const auto& wheel : wheels) {
        SCOPED_TRACE(wheel.up);
        Xdo({"mousemove", std::to_string(wheel.pane.CentreX()), std::to_string(wheel.pane.CentreY()), "click", "4"});
        EXPECT_TRUE(Came(fixture, wheel.up));
    }
    for (auto& line : fixture.Pending()) EXPECT_EQ(line.rfind("dial", 0), std::string::npos) << line;

    Xdo({"key", "Escape"});
    EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
    for (auto& line : fixture.Pending()) EXPECT_EQ(line.rfind("dial", 0), std::string::npos) << line;
}

// A dialog dragged by its caption with the real pointer follows it, on the display as in the
// window system; its minimise box takes it off the screen.
TEST_F(ScreenTest, CaptionDragMovesTheDialogAndTheMinimiseBoxWorks) {
    zn::testing::ScopedTempDir dir;
    Child fixture({Fixture(), dir.Path().string(), "move"}, FixtureEnv());
    ASSERT_TRUE(fixture.Started());
    const std::string minimize = fixture.WaitFor("minimize box ", 20s);
    ASSERT_FALSE(minimize.empty()) << fixture.Errors();
    std::string window = fixture.WaitFor("window ", 20s);
    ASSERT_FALSE(window.empty()) << fixture.Errors();
    window = window.substr(7);
    const Box placed = ParseBox(fixture.WaitFor("placed "), 2);
    ASSERT_EQ(placed.left, 200);
    ASSERT_EQ(placed.top, 150);

    // Pressed on the caption, moved in steps, let go 120 right and 80 down.
    const int x = static_cast<int>(placed.left) + 30, y = static_cast<int>(placed.top) + 10;
    std::vector<std::string> drag = {"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"};
    for (int step = 1; step <= 4; ++step)
        drag.insert(drag.end(), {"mousemove", std::to_string(x + 30 * step), std::to_string(y + 20 * step)});
    drag.insert(drag.end(), {"mouseup", "1"});
    ASSERT_EQ(Xdo(drag), 0);
    const std::string moved = "placed 0 320 230 " + std::to_string(placed.right + 120) + " " +
                              std::to_string(placed.bottom + 80);
    EXPECT_TRUE(Came(fixture, moved));
    std::string geometry;
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        s_server->Run({"xdotool", "getwindowgeometry", window}, &geometry);
        if (geometry.find("Position: 320,230") != std::string::npos) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(geometry.find("Position: 320,230"), std::string::npos) << geometry;

    // Drags of 21, 42 and 100 pixels in three moves each, the window given time to follow
    // every move before the next: wherever it rests it is where the pointer put it, never
    // ahead of it, and it ends exactly as far as the pointer went.
    long left = 320;
    for (const int distance : {21, 42, 100}) {
        SCOPED_TRACE(distance);
        const int from = static_cast<int>(left) + 30, y = 230 + 10;
        std::vector<std::string> drag = {"mousemove", std::to_string(from), std::to_string(y), "mousedown", "1"};
        std::vector<long> steps;
        for (int step = 1; step <= 3; ++step) {
            drag.insert(drag.end(),
                        {"mousemove", std::to_string(from + distance * step / 3), std::to_string(y), "sleep", "0.05"});
            steps.push_back(left + distance * step / 3);
        }
        drag.insert(drag.end(), {"sleep", "0.2", "mouseup", "1"});
        ASSERT_EQ(Xdo(drag), 0);
        left += distance;
        bool arrived = false;
        for (std::string line; !arrived && !(line = fixture.WaitFor("placed ")).empty();) {
            const Box at = ParseBox(line, 2);
            EXPECT_TRUE(std::find(steps.begin(), steps.end(), at.left) != steps.end()) << "not a place of the pointer: " << line;
            EXPECT_EQ(at.top, 230) << line;
            arrived = at.left == left;
        }
        EXPECT_TRUE(arrived) << fixture.Errors();
    }
    // The minimise box, now 120 right and 80 down as well.
    int bx = 0, by = 0;
    std::sscanf(minimize.c_str(), "minimize box %d %d", &bx, &by);
    ASSERT_EQ(Xdo({"mousemove", std::to_string(bx + 120 + (left - 320)), std::to_string(by + 80), "click", "1"}), 0);
    EXPECT_TRUE(Came(fixture, "iconic"));
    EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
}

TEST_F(ScreenTest, ModalLoopsOnScreen) {
    zn::testing::ScopedTempDir dir;
    Child fixture({Fixture(), dir.Path().string()}, FixtureEnv());
    ASSERT_TRUE(fixture.Started());
    ReadLayout(fixture);
    if (HasFailure()) return;
    ASSERT_TRUE(Came(fixture, "active " + m_window));

    // Under a message box a click on the dialog changes nothing; Enter answers it and the
    // focus is back on the button that opened it.
    Xdo({"mousemove", Split(Click(IDC_MESSAGE))[0], Split(Click(IDC_MESSAGE))[1], "click", "1"});
    EXPECT_TRUE(Came(fixture, "command 1011 0"));
    std::string box = fixture.WaitFor("active ");
    ASSERT_FALSE(box.empty());
    EXPECT_NE(box, "active " + m_window);
    // The box stays above the dialog that owns it.
    EXPECT_TRUE(StackedAbove(s_server->Display(), std::stoul(box.substr(7)), std::stoul(m_window)));
    auto check = Split(Click(IDC_CHECK));
    Xdo({"mousemove", check[0], check[1], "click", "1"});
    std::string again = fixture.WaitFor("active ", 2s);
    EXPECT_TRUE(again.empty() || again == box) << again;  // the click raised the box, no more
    Xdo({"key", "Return"});
    EXPECT_TRUE(Came(fixture, "msgbox 1 focus 1011 checked 0"));

    // A modal inside a modal: the inner dialog's message box ends first, then the dialog.
    Xdo({"key", "alt+n"});
    EXPECT_TRUE(Came(fixture, "command 1012 0"));
    std::string inner = fixture.WaitFor("active ");
    ASSERT_FALSE(inner.empty());
    Xdo({"key", "Return"});
    std::string inner_box = fixture.WaitFor("active ");
    EXPECT_NE(inner_box, inner);
    Xdo({"key", "Return"});
    EXPECT_TRUE(CameAll(fixture, {"inner msgbox 1", "active " + inner.substr(7)}));
    Xdo({"key", "Escape"});
    EXPECT_TRUE(CameAll(fixture, {"inner 2", "active " + m_window}));

    // A drop-down list shows above the dialog and leaves the desktop's focus with it.
    auto combo = Split(Click(IDC_COMBO));
    Xdo({"mousemove", combo[0], combo[1], "click", "1"});
    EXPECT_TRUE(Came(fixture, "command 1005 7"));  // CBN_DROPDOWN
    std::string focused;
    s_server->Run({"xdotool", "getwindowfocus"}, &focused);
    EXPECT_EQ(focused, m_window + "\n");
    ASSERT_EQ(s_server->Run({"import", "-window", "root", (Screens() / "screen_dropdown.png").string()}), 0);
    Xdo({"click", "1"});
    EXPECT_TRUE(Came(fixture, "command 1005 8"));  // CBN_CLOSEUP

    // Enter in the edit (reached with Shift+Tab from the combo box) chooses the default button.
    Xdo({"key", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
    EXPECT_TRUE(Came(fixture, "focus 1001"));
    Xdo({"key", "Return"});
    EXPECT_TRUE(Came(fixture, "command 1 0"));
    EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
}

TEST_F(ScreenTest, WaitingWakesForTimerAndPost) {
    zn::testing::ScopedTempDir dir;
    Child fixture({Fixture(), dir.Path().string(), "idle"}, FixtureEnv());
    std::string line = fixture.WaitFor("ticks ", 20s);
    ASSERT_FALSE(line.empty()) << fixture.Errors();
    int before = -1, posted = 0, after = 0;
    std::sscanf(line.c_str(), "ticks %d posted %d after %d", &before, &posted, &after);
    // The post from the other thread woke the waiting thread, and the timer went on ticking
    // after it.
    EXPECT_GE(before, 0) << line;
    EXPECT_EQ(posted, 1) << line;
    EXPECT_EQ(after, 3) << line;
    EXPECT_EQ(fixture.Wait(), 0);
}

// The desktop sees a slid window grow from its top edge to its full size; the window's
// own size never changes.
TEST_F(ScreenTest, SlideGrowsOnTheScreen) {
    zn::testing::ScopedTempDir dir;
    zn::user::testing::SizeWatch watch(s_server->Display());
    ASSERT_TRUE(watch.Watching());
    Child fixture({Fixture(), dir.Path().string(), "slide"}, FixtureEnv());
    ASSERT_FALSE(fixture.WaitFor("slid", 20s).empty()) << fixture.Errors();
    EXPECT_EQ(fixture.Wait(), 0);
    std::vector<int> heights;
    for (const auto& size : watch.Take()) {
        if (size.width != 300) continue;  // the SDL window before its first placement
        if (heights.empty() || heights.back() != size.height) heights.push_back(size.height);
    }
    ASSERT_GE(heights.size(), 3u);
    EXPECT_EQ(heights.back(), 200);
    EXPECT_LT(heights.front(), 100);
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()));
}

TEST_F(ScreenTest, BackEndChoice) {
    zn::testing::ScopedTempDir dir;
    {
        SCOPED_TRACE("ZANTROP_HEADLESS=1 with a display");
        Child probe({Fixture(), dir.Path().string(), "probe"}, EnvironmentWith({"DISPLAY=" + s_server->Display(),
                                                                                       "ZANTROP_HEADLESS=1"}));
        EXPECT_EQ(probe.WaitFor("backend "), "backend headless");
        EXPECT_EQ(probe.Wait(), 0);
        EXPECT_EQ(probe.Errors(), "");
    }
    {
        SCOPED_TRACE("the display");
        Child probe({Fixture(), dir.Path().string(), "probe"}, FixtureEnv());
        EXPECT_EQ(probe.WaitFor("backend "), "backend screen");
        EXPECT_EQ(probe.Wait(), 0);
    }
    {
        SCOPED_TRACE("a display without a server");
        Child probe({Fixture(), dir.Path().string(), "probe"},
                    EnvironmentWith({"DISPLAY=:4095", "ZANTROP_HEADLESS", "WAYLAND_DISPLAY"}));
        EXPECT_EQ(probe.WaitFor("backend "), "backend headless");
        EXPECT_EQ(probe.Wait(), 0);
        std::string errors = probe.Errors();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// Sound needs no display: the disk driver writes what the device would play.
TEST(ScreenSoundTest, PlaySoundReachesTheAudioDevice) {
    zn::testing::ScopedTempDir dir;
    fs::path out = dir.Path() / "audio.raw";
    {
        Child fixture({Fixture(), dir.Path().string(), "sound"},
                      EnvironmentWith({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out.string(), "SDL_DISKAUDIODELAY=0"}));
        EXPECT_EQ(fixture.WaitFor("played "). substr(0, 8), "played 1");
        EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
    }
    std::ifstream in(out, std::ios::binary);
    std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string tone = {'\x80', '\xC8', '\xFF', '\xC8', '\x80', '\x38', '\x00', '\x38'};
    EXPECT_NE(samples.find(tone), std::string::npos) << samples.size() << " bytes";

    Child missing({Fixture(), dir.Path().string(), "sound"}, EnvironmentWith({"SDL_AUDIODRIVER=no-such-driver"}));
    std::string line = missing.WaitFor("played ");
    int played = 1;
    std::sscanf(line.c_str(), "played %d", &played);
    EXPECT_EQ(played, 0) << line;
    EXPECT_EQ(missing.Wait(), 0);
    std::string errors = missing.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

    // A driver that finds no device (an empty sound configuration): nothing played, not a line.
    const fs::path empty = dir.Path() / "empty.conf";
    std::ofstream{empty};
    Child none({Fixture(), dir.Path().string(), "sound"},
               EnvironmentWith({"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + empty.string()}));
    EXPECT_EQ(none.WaitFor("played ").substr(0, 8), "played 0");
    EXPECT_EQ(none.Wait(), 0);
    EXPECT_EQ(none.Errors(), "");
}

}  // namespace
}  // namespace zn::user::testing
