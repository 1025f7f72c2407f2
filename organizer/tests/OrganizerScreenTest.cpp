// The customizer as a real program on an X server of its own (Xvfb), driven through XTest
// and read back with import: one window for two quick starts, the progress dialog, the
// window, the configuration dialog of the first effect opened with the configure button,
// and Escape closing the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "organizer/CFxOrganizerHost.h"
#include "organizer/CFxOrganizerPanes.h"
#include "organizer/FxOrganizerIds.h"
#include "organizer/FxPresetRecord.h"
#include "fxcore/FxCommonClient.h"
#include "organizer/tests/OrganizerInstallation.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/User.h"
#include "platform/user/tests/ScreenHarness.h"
#include "platform/user/tests/XClient.h"
#include "ui/CFxPreview.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zn::user::testing::Child;
using zn::user::testing::XClient;
using zn::user::testing::XServer;
using Geometry = XClient::Geometry;
using WindowId = unsigned long;

class OrganizerScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_server = XServer::Start(1280, 1024, &why);
        if (!m_server)
            GTEST_SKIP() << why;
        m_x = std::make_unique<XClient>(m_server->Display());
        ASSERT_TRUE(m_x->Connected());
        // The programs share this test's private registry (ZANTROP_REGISTRY is inherited).
        m_dest = CopyInstallation(m_temp.Path(), std::nullopt, zn::testing::Libraries::kLinked);
        // The one-time help messages were seen before: nothing modal comes between.
        const std::string messages = std::string(kFxProductKey) + "\\GUI\\Messages";
        for (unsigned topic = FX_TOPIC_WELCOME; topic <= FX_TOPIC_CONFIGURED; ++topic) {
            char name[16];
            std::snprintf(name, sizeof(name), "%04x", topic);
            zn::registry::WriteDword(HKEY_CURRENT_USER, messages, name, 1);
        }
    }

    std::vector<std::string> Env() const {
        return zn::user::testing::EnvironmentWith(
            {"DISPLAY=" + m_server->Display(), "LC_ALL=C.UTF-8", "ZANTROP_HEADLESS"});
    }

    std::string Run(const std::vector<std::string>& argv) const {
        std::string out;
        m_server->Run(argv, &out);
        return out;
    }

    // The visible X windows of a process.
    std::vector<WindowId> Windows(pid_t pid) const { return m_x->VisibleWindows(pid); }

    Geometry GeometryOf(WindowId id) const { return m_x->GeometryOf(id); }

    // A click of the first button at a root position.
    void ClickAt(int x, int y) const {
        m_x->MoveTo(x, y);
        m_x->Click(1);
    }

    // A key pressed on a window given the focus first.
    void KeyOn(WindowId id, const std::string& key) const {
        m_x->Focus(id);
        m_x->Key(key);
    }

    // The first visible window of pid for which accept holds, waiting up to timeout.
    template <class Accept>
    WindowId WaitForWindow(pid_t pid, Accept accept, std::chrono::milliseconds timeout = 60s) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            for (const WindowId id : Windows(pid))
                if (accept(id, GeometryOf(id)))
                    return id;
            std::this_thread::sleep_for(20ms);
        }
        return 0;
    }

    // Whether window id of pid went away within the timeout.
    bool WaitGone(pid_t pid, WindowId id, std::chrono::milliseconds timeout = 30s) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            const std::vector<WindowId> ids = Windows(pid);
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The one-time message of a topic not seen yet: it shows when its time comes.
    static void Unseen(unsigned topic) {
        char name[16];
        std::snprintf(name, sizeof(name), "%04x", topic);
        zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\GUI\\Messages", name, 0);
    }

    // The organizer's window, after the first generation of the preset library (slow under
    // the sanitizers).
    WindowId OrganizerWindow(pid_t pid) const {
        return WaitForWindow(pid, [](WindowId, const Geometry& g) { return g.width >= 800; }, 300s);
    }

    bool Shot(WindowId id, const std::string& file) const {
        return m_server->Run({"import", "-window", std::to_string(id), (OrganizerScreens() / file).string()}) == 0;
    }

    std::unique_ptr<XServer> m_server;
    std::unique_ptr<XClient> m_x;
    zn::testing::ScopedTempDir m_temp;
    fs::path m_dest;
};

// What look finds in the organizer window's template laid out here, headless, with the
// same fonts (its window rectangle given too); none when the template does not lay out.
template <class Result, class Look>
Result LookAtTheWindow(Result none, Look look) {
    // The preview's class, which the template names.
    struct PreviewClass {
        PreviewClass() { CFxPreview::AcquireClass(); }
        ~PreviewClass() { CFxPreview::ReleaseClass(); }
    } preview_class;
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kFxOrganizerTemplate), nullptr,
                                    [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
                                    0);
    if (!dialog)
        return none;
    RECT window{};
    GetWindowRect(dialog, &window);
    const Result found = look(dialog, window);
    DestroyWindow(dialog);
    return found;
}

// Where a control lies inside the organizer window. Empty when the control is not there.
RECT ControlInWindow(int id) {
    return LookAtTheWindow(RECT{}, [id](HWND dialog, const RECT& window) {
        RECT place{};
        if (HWND control = GetDlgItem(dialog, id)) {
            GetWindowRect(control, &place);
            place = {place.left - window.left, place.top - window.top, place.right - window.left,
                     place.bottom - window.top};
        }
        return place;
    });
}

// Where button 3621 lies inside the organizer window (its middle); -1 when it is not there.
POINT ConfigureButtonOffset() {
    const RECT button = ControlInWindow(FX_ID_CONFIGURE);
    if (button.right <= button.left)
        return {-1, -1};
    return {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
}

// The share of a grabbed rectangle's pixels that are black.
double BlackShare(const zn::user::testing::ScreenPixels& p) {
    if (p.pixels.empty())
        return 1.0;
    const auto black = std::count_if(p.pixels.begin(), p.pixels.end(), [](std::uint32_t c) {
        return (c & 0xf0f0f0) == 0;
    });
    return static_cast<double>(black) / static_cast<double>(p.pixels.size());
}

// Where the organizer window's caption answers HTCLOSE, inside the window; -1 when nowhere.
POINT CloseBoxOffset() {
    return LookAtTheWindow(POINT{-1, -1}, [](HWND dialog, const RECT& window) {
        const LONG y = window.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 1;
        for (LONG x = window.right - 1; x > window.left; --x)
            if (SendMessage(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                return POINT{x - 3 - window.left, y - window.top};
        return POINT{-1, -1};
    });
}

// The category kept in the program's Organizer.cfg.
std::string KeptCategory(const fs::path& dest) {
    std::ifstream in(dest / "Organizer.cfg", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kFxOrganizerRecordSize)
        return "?";
    const char* category = bytes.data() + offsetof(FxPresetRecord, category);
    return std::string(category, strnlen(category, sizeof(FxPresetRecord::category)));
}

// The unsaved flag kept in the program's Organizer.cfg.
std::uint32_t KeptUnsaved(const fs::path& dest) {
    std::ifstream in(dest / "Organizer.cfg", std::ios::binary);
    in.seekg(offsetof(FxPresetRecord, unsaved));
    std::uint32_t unsaved = 0;
    in.read(reinterpret_cast<char*>(&unsaved), sizeof(unsaved));
    return in ? unsaved : 0xFFFFFFFFu;
}

// Without a display, and not asked to run headless, the program says why and ends with 1
// (a display that cannot be opened counts as none).
TEST(OrganizerNoScreenTest, WithoutADisplayTheProgramSaysSoAndEnds) {
    zn::testing::ScopedTempDir temp;
    const fs::path dest = CopyInstallation(temp.Path(), std::nullopt, zn::testing::Libraries::kLinked);
    for (const char* display : {"DISPLAY", "DISPLAY=:4095"}) {
        SCOPED_TRACE(display);
        Child program({(dest / "customizer").string()},
                      zn::user::testing::EnvironmentWith({display, "WAYLAND_DISPLAY", "ZANTROP_HEADLESS"}));
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(program.Wait(30s), 1) << program.Errors();
        EXPECT_NE(program.Errors().find("customizer: no display"), std::string::npos) << program.Errors();
        EXPECT_FALSE(fs::exists(dest / "Organizer.cfg"));
    }
}

TEST_F(OrganizerScreenTest, OneWindowProgressConfigureAndEscape) {
    const std::string program = (m_dest / "customizer").string();
    // Two quick starts: whichever takes the instance runs the organizer (its progress dialog
    // is the first window on the screen), the other ends with 0.
    Child a({program}, Env());
    Child b({program}, Env());
    ASSERT_TRUE(a.Started());
    ASSERT_TRUE(b.Started());
    WindowId progress = 0;
    Child* runner = nullptr;
    for (auto until = std::chrono::steady_clock::now() + 60s; !runner && std::chrono::steady_clock::now() < until;) {
        for (Child* child : {&a, &b}) {
            const std::vector<WindowId> ids = Windows(child->Pid());
            if (!ids.empty()) {
                runner = child;
                progress = ids.front();
                break;
            }
        }
        if (!runner)
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(runner, nullptr) << a.Errors() << b.Errors();
    Child& first = *runner;
    Child& other = runner == &a ? b : a;
    EXPECT_TRUE(Shot(progress, "xvfb-progress.png"));
    EXPECT_LT(GeometryOf(progress).width, 600);
    EXPECT_EQ(other.Wait(60s), 0) << other.Errors();

    // The window follows the first generation of the preset library, which grows with every
    // installed plug-in and runs slowly under the sanitizers.
    const WindowId window = WaitForWindow(
        first.Pid(), [](WindowId, const Geometry& g) { return g.width >= 800; }, 300s);
    ASSERT_NE(window, 0u) << first.Errors();
    std::this_thread::sleep_for(300ms);  // the first frames of the preview

    // A start while the window is up raises it and ends with 0; still one window.
    Child second({program}, Env());
    EXPECT_EQ(second.Wait(60s), 0) << second.Errors();
    EXPECT_NE(second.Errors().find("brought the running one to the front"), std::string::npos) << second.Errors();
    int organizer_windows = 0;
    for (const WindowId id : Windows(first.Pid()))
        organizer_windows += GeometryOf(id).width >= 800 ? 1 : 0;
    EXPECT_EQ(organizer_windows, 1);
    EXPECT_TRUE(Shot(window, "xvfb-window.png"));

    // The configure button opens the first effect's configuration dialog.
    const POINT offset = ConfigureButtonOffset();
    ASSERT_GE(offset.x, 0);
    const Geometry g = GeometryOf(window);
    ClickAt(g.x + offset.x, g.y + offset.y);
    const WindowId dialog = WaitForWindow(first.Pid(), [&](WindowId id, const Geometry&) { return id != window; });
    ASSERT_NE(dialog, 0u) << first.Errors();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(Shot(dialog, "xvfb-trans31-dialog.png"));
    KeyOn(dialog, "Escape");
    EXPECT_TRUE(WaitGone(first.Pid(), dialog));

    // The category tree: clicked on its first row, the categories with effects opened with
    // the keyboard from the bottom up, and the first one of 标准 taken.
    const RECT tree = ControlInWindow(FX_ID_CATEGORY_TREE);
    ASSERT_GT(tree.bottom - tree.top, 40);
    ClickAt(g.x + tree.left + 60, g.y + tree.top + 9);
    for (const char* key : {"Down", "Right", "Up", "Right", "End", "Right", "Up", "Right", "Right"}) {
        m_x->Key(key);
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(500ms);
    // The wheel over the tree scrolls it, three rows a notch, and back.
    const fs::path usable = zn::testing::BinaryDir() / "screens" / "usable";
    fs::create_directories(usable);
    const RECT inside{g.x + tree.left + 2, g.y + tree.top + 2, g.x + tree.right - 2, g.y + tree.bottom - 2};
    auto grab_tree = [&] {
        return zn::user::testing::GrabScreen(m_server->Display(), inside.left, inside.top, inside.right - inside.left,
                                             inside.bottom - inside.top);
    };
    const auto unscrolled = grab_tree();
    ASSERT_TRUE(unscrolled);
    Run({"import", "-window", std::to_string(window), (usable / "organizer-tree-opened.png").string()});
    // Two notches of the wheel (button 5 down, 4 up); whether the tree then shows what it
    // showed before, once it settles (10 s at most).
    auto turn_shows_the_start = [&](int button, bool wanted) {
        for (int notch = 0; notch < 2; ++notch)
            m_x->Click(button);
        bool same = !wanted;
        for (auto until = std::chrono::steady_clock::now() + 10s;
             same != wanted && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(200ms);
            const auto now = grab_tree();
            same = now && now->pixels == unscrolled->pixels;
        }
        return same;
    };
    m_x->MoveTo((inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2);
    EXPECT_FALSE(turn_shows_the_start(5, false)) << "the wheel did not scroll the category tree";
    Run({"import", "-window", std::to_string(window), (usable / "organizer-tree-wheel.png").string()});
    EXPECT_TRUE(turn_shows_the_start(4, true)) << "the wheel did not scroll the category tree back";

    // Escape ends the organizer; Organizer.cfg is written and keeps the category taken.
    KeyOn(window, "Escape");
    EXPECT_EQ(first.Wait(60s), 0) << first.Errors();
    EXPECT_EQ(fs::file_size(m_dest / "Organizer.cfg"), kFxOrganizerRecordSize);
    const std::string kept = KeptCategory(m_dest);
    EXPECT_EQ(kept.rfind("标准\\", 0), 0u) << kept;
    const std::size_t cut = kept.find('\\');
    EXPECT_TRUE(cut != std::string::npos &&
                fs::is_directory(m_dest / "Effects" / kept.substr(0, cut) / kept.substr(cut + 1)))
        << kept;
}

// What stays on screen while the organizer opens a modal window: the help bubble shown for
// the button under the resting pointer closes when that button is clicked, and the preview
// keeps its last frame under the settings dialog and under the hint shown after it.
TEST_F(OrganizerScreenTest, NoBubbleOverTheDialogAndThePreviewKeepsItsFrame) {
    // The hint after the first accepted configuration is not seen yet.
    Unseen(FX_TOPIC_CONFIGURED);
    Child program({(m_dest / "customizer").string()}, Env());
    ASSERT_TRUE(program.Started());
    const WindowId window = OrganizerWindow(program.Pid());
    ASSERT_NE(window, 0u) << program.Errors();
    const Geometry g = GeometryOf(window);
    const RECT place = ControlInWindow(FX_ID_PREVIEW);
    ASSERT_GT(place.right - place.left, 4);
    // Inside the border.
    const RECT preview{g.x + place.left + 2, g.y + place.top + 2, g.x + place.right - 2, g.y + place.bottom - 2};
    auto grab_preview = [&] {
        return zn::user::testing::GrabScreen(m_server->Display(), preview.left, preview.top,
                                             preview.right - preview.left, preview.bottom - preview.top);
    };
    std::this_thread::sleep_for(1s);  // frames of the preview
    const auto playing = grab_preview();
    ASSERT_TRUE(playing);
    ASSERT_LT(BlackShare(*playing), 0.5) << "the preview shows no frame before the dialog";

    // The pointer rests on the configure button until its bubble shows.
    const POINT configure = ConfigureButtonOffset();
    ASSERT_GE(configure.x, 0);
    m_x->MoveTo(g.x + configure.x, g.y + configure.y);
    const WindowId bubble = WaitForWindow(
        program.Pid(), [&](WindowId id, const Geometry&) { return id != window; }, 10s);
    ASSERT_NE(bubble, 0u) << "no bubble over the resting pointer";
    std::this_thread::sleep_for(400ms);  // slid open
    const fs::path usable = zn::testing::BinaryDir() / "screens" / "usable";
    fs::create_directories(usable);
    Run({"import", "-window", "root", "-crop", std::to_string(g.width) + "x160+" + std::to_string(g.x) + "+" +
                                                     std::to_string(g.y),
         (usable / "toolbar-tooltip-configure.png").string()});

    // A click on the options button: its dialog opens, the bubble goes, and no bubble of the
    // button the pointer still rests on comes over the dialog.
    const RECT options = ControlInWindow(FX_ID_CUSTOMIZER);
    ClickAt(g.x + (options.left + options.right) / 2, g.y + (options.top + options.bottom) / 2);
    const WindowId options_dialog = WaitForWindow(
        program.Pid(), [&](WindowId id, const Geometry&) { return id != window && id != bubble; });
    ASSERT_NE(options_dialog, 0u) << program.Errors();
    EXPECT_TRUE(WaitGone(program.Pid(), bubble, 3s)) << "the bubble stays over the options dialog";
    std::this_thread::sleep_for(2s);
    for (const WindowId id : Windows(program.Pid()))
        EXPECT_TRUE(id == window || id == options_dialog) << "a bubble over the options dialog";
    Run({"import", "-window", "root", (OrganizerScreens() / "xvfb-options-no-bubble.png").string()});
    KeyOn(options_dialog, "Escape");
    ASSERT_TRUE(WaitGone(program.Pid(), options_dialog));

    // A click on the configure button opens the settings dialog: no bubble over it, and the
    // preview keeps its frame.
    ClickAt(g.x + configure.x, g.y + configure.y);
    const WindowId dialog = WaitForWindow(program.Pid(), [&](WindowId id, const Geometry& d) {
        return id != window && d.width > 300;
    });
    ASSERT_NE(dialog, 0u) << program.Errors();
    std::this_thread::sleep_for(2s);
    for (const WindowId id : Windows(program.Pid()))
        EXPECT_TRUE(id == window || id == dialog) << "a bubble over the settings dialog";
    const auto under_dialog = grab_preview();
    ASSERT_TRUE(under_dialog);
    EXPECT_LT(BlackShare(*under_dialog), 0.5) << "the preview turns black under the settings dialog";
    Run({"import", "-window", "root", (OrganizerScreens() / "xvfb-preview-under-dialog.png").string()});

    // Its OK button (bottom right, left of Cancel): the configuration is taken and its
    // one-time hint shows over the window.
    const Geometry d = GeometryOf(dialog);
    ClickAt(d.x + d.width - 158, d.y + d.height - 27);
    ASSERT_TRUE(WaitGone(program.Pid(), dialog));
    const WindowId hint = WaitForWindow(
        program.Pid(), [&](WindowId id, const Geometry&) { return id != window; }, 10s);
    ASSERT_NE(hint, 0u) << "no hint after the first configuration";
    std::this_thread::sleep_for(500ms);
    const auto under_hint = grab_preview();
    ASSERT_TRUE(under_hint);
    EXPECT_LT(BlackShare(*under_hint), 0.5) << "the preview turns black under the hint";
    Run({"import", "-window", "root", (OrganizerScreens() / "xvfb-preview-under-hint.png").string()});
    KeyOn(hint, "Return");
    EXPECT_TRUE(WaitGone(program.Pid(), hint));

    KeyOn(window, "Escape");
    EXPECT_EQ(program.Wait(60s), 0) << program.Errors();
}

// The one-time messages of a first start (the welcome, the window, the first category and the
// first preset) come one after another: never two of them on the screen at once.
TEST_F(OrganizerScreenTest, OneTimeMessagesComeOneAfterAnother) {
    const std::string messages = std::string(kFxProductKey) + "\\GUI\\Messages";
    for (unsigned topic = FX_TOPIC_WELCOME; topic <= FX_TOPIC_CONFIGURED; ++topic) {
        char name[16];
        std::snprintf(name, sizeof(name), "%04x", topic);
        zn::registry::WriteDword(HKEY_CURRENT_USER, messages, name, 0);
    }
    Child program({(m_dest / "customizer").string()}, Env());
    ASSERT_TRUE(program.Started());
    WindowId window = 0;
    int answered = 0;
    auto quiet_since = std::chrono::steady_clock::now();
    for (auto until = std::chrono::steady_clock::now() + 300s; std::chrono::steady_clock::now() < until;) {
        std::vector<WindowId> boxes;
        for (const WindowId id : Windows(program.Pid())) {
            const Geometry g = GeometryOf(id);
            if (g.width >= 800)
                window = id;
            else if (g.height > 60)  // not the progress bar's dialog only: it goes by itself
                boxes.push_back(id);
        }
        ASSERT_LE(boxes.size(), 1u) << "two modal windows at once, after " << answered << " answered";
        if (boxes.size() == 1) {
            std::this_thread::sleep_for(500ms);
            if (Windows(program.Pid()).size() > (window == 0 ? 1u : 2u)) {
                Run({"import", "-window", "root", (OrganizerScreens() / "xvfb-two-messages.png").string()});
                FAIL() << "two modal windows at once, after " << answered << " answered";
            }
            const fs::path usable = zn::testing::BinaryDir() / "screens" / "usable";
            fs::create_directories(usable);
            Run({"import", "-window", std::to_string(boxes.front()),
                 (usable / ("one-time-message-" + std::to_string(answered) + ".png")).string()});
            // A key sent before a slow (sanitized) box takes input is lost: press again.
            bool gone = false;
            for (int attempt = 0; attempt < 6 && !gone; ++attempt) {
                KeyOn(boxes.front(), "Return");
                gone = WaitGone(program.Pid(), boxes.front(), 10s);
            }
            EXPECT_TRUE(gone);
            ++answered;
            quiet_since = std::chrono::steady_clock::now();
        } else if (window != 0 && std::chrono::steady_clock::now() - quiet_since > 4s) {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_NE(window, 0u) << program.Errors();
    EXPECT_GE(answered, 2);
    KeyOn(window, "Escape");
    EXPECT_EQ(program.Wait(60s), 0) << program.Errors();
}

// Enter in the settings dialog opened with the configure button presses OK while the
// control with the focus takes no Enter of its own: the dialog closes with its settings
// taken, which the hint of the first accepted configuration shows (Cancel brings none).
// The hint's text lies on the tooltip background, inside its box. The window's close box
// then keeps the window's state as Close does.
TEST_F(OrganizerScreenTest, EnterInTheSettingsDialogPressesOk) {
    Unseen(FX_TOPIC_CONFIGURED);
    Child program({(m_dest / "customizer").string()}, Env());
    ASSERT_TRUE(program.Started());
    const WindowId window = OrganizerWindow(program.Pid());
    ASSERT_NE(window, 0u) << program.Errors();
    const Geometry g = GeometryOf(window);
    const POINT configure = ConfigureButtonOffset();
    ASSERT_GE(configure.x, 0);
    ClickAt(g.x + configure.x, g.y + configure.y);
    const WindowId dialog = WaitForWindow(program.Pid(), [&](WindowId id, const Geometry& d) {
        return id != window && d.width > 300;
    });
    ASSERT_NE(dialog, 0u) << program.Errors();
    std::this_thread::sleep_for(1s);
    KeyOn(dialog, "Return");
    ASSERT_TRUE(WaitGone(program.Pid(), dialog, 10s)) << "Enter left the settings dialog open";

    const WindowId hint = WaitForWindow(
        program.Pid(), [&](WindowId id, const Geometry& d) { return id != window && d.height > 60; }, 10s);
    ASSERT_NE(hint, 0u) << "no hint: Enter did not take the settings";
    std::this_thread::sleep_for(500ms);
    const fs::path usable = zn::testing::BinaryDir() / "screens" / "usable";
    fs::create_directories(usable);
    Run({"import", "-window", std::to_string(hint), (usable / "hint-configured.png").string()});
    const Geometry h = GeometryOf(hint);
    const auto box = zn::user::testing::GrabScreen(m_server->Display(), h.x, h.y, h.width, h.height);
    ASSERT_TRUE(box);
    // The tooltip background (light yellow) takes a good part of the box, and the text lies
    // on it: dark pixels inside the yellow area.
    const COLORREF info = GetSysColor(COLOR_INFOBK);
    const std::uint32_t yellow = static_cast<std::uint32_t>(GetRValue(info)) << 16 | GetGValue(info) << 8 | GetBValue(info);
    RECT area{h.width, h.height, 0, 0};
    int background = 0;
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            if ((box->pixels[static_cast<std::size_t>(y) * h.width + x] & 0xFFFFFF) == yellow) {
                ++background;
                area = {std::min<LONG>(area.left, x), std::min<LONG>(area.top, y), std::max<LONG>(area.right, x),
                        std::max<LONG>(area.bottom, y)};
            }
    EXPECT_GT(background, h.width * h.height / 12) << "the hint's text is not on the tooltip background";
    int text = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            text += (box->pixels[static_cast<std::size_t>(y) * h.width + x] & 0xC0C0C0) == 0;
    EXPECT_GT(text, 100) << "no text on the hint's background";
    KeyOn(hint, "Return");
    EXPECT_TRUE(WaitGone(program.Pid(), hint));

    // The window's close box ends the program keeping what Close keeps: the category shown
    // and the unsaved settings shown.
    const POINT close = CloseBoxOffset();
    ASSERT_GE(close.x, 0);
    ClickAt(g.x + close.x, g.y + close.y);
    EXPECT_EQ(program.Wait(60s), 0) << program.Errors();
    EXPECT_NE(KeptCategory(m_dest), "") << "the close box forgot the category";
    EXPECT_EQ(KeptUnsaved(m_dest), 1u) << "the close box forgot the unsaved settings";
}

}  // namespace
}  // namespace zn::organizer::testing
