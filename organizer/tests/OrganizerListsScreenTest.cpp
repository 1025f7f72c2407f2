// The preset list's drag onto the category tree with real X input: the panes on an Xvfb
// of this test's own, a right-button drag made with xdotool, read back with import.

#include <chrono>
#include <sstream>
#include <thread>

#include "organizer/tests/OrganizerTestKit.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/tests/ScreenHarness.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zn::user::testing::Child;
using zn::user::testing::EnvironmentWith;
using zn::user::testing::XServer;

std::vector<long> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<long> out;
    for (long v; in >> v;)
        out.push_back(v);
    return out;
}

class OrganizerListsScreenTest : public OrganizerFixture {};

TEST_F(OrganizerListsScreenTest, RightDragOfAPresetOntoACategoryCopiesItUnderRealInput) {
    std::string why;
    auto server = XServer::Start(1024, 768, &why);
    if (!server)
        GTEST_SKIP() << why;
    Install("Alpha");
    CFxPresetLibrary library;
    library.Init(this);
    ASSERT_EQ(library.Generate(nullptr), 1);
    ASSERT_TRUE(m_host.Load("Alpha"));
    FxPresetRecord* record = NewRecord(40960);
    ASSERT_EQ(m_host.GetDefaults(record), 1);
    record->kind = FX_PRESET_USER;
    ASSERT_EQ(library.SavePreset(record, "常用-1", "mine", 1), 1);
    m_host.Unload();

    Child fixture({ZN_ORGANIZER_SCREEN_FIXTURE, "常用-1", "mine", "常用-2"},
                  EnvironmentWith({"DISPLAY=" + server->Display(), "LC_ALL=C.UTF-8", "ZANTROP_HEADLESS"}));
    ASSERT_TRUE(fixture.Started());
    const auto box = Numbers(fixture.WaitFor("box ", 20s));
    const auto preset = Numbers(fixture.WaitFor("preset "));
    const auto target = Numbers(fixture.WaitFor("target "));
    ASSERT_FALSE(fixture.WaitFor("window ", 20s).empty()) << fixture.Errors();
    ASSERT_EQ(box.size(), 4u);
    ASSERT_EQ(preset.size(), 2u);
    ASSERT_EQ(target.size(), 2u);

    const fs::path screens = zn::testing::BinaryDir() / "screens" / "organizer";
    fs::create_directories(screens);
    const std::string crop = std::to_string(box[2] - box[0]) + "x" + std::to_string(box[3] - box[1]) + "+" +
                             std::to_string(box[0]) + "+" + std::to_string(box[1]);
    auto shot = [&](const std::string& name) {
        return server->Run({"import", "-window", "root", "-crop", crop, (screens / name).string()});
    };
    auto xdo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return server->Run(args);
    };
    auto at = [](long v) { return std::to_string(v); };

    // Pressed on the icon, dragged in steps onto the category, held there for the picture.
    ASSERT_EQ(xdo({"mousemove", at(preset[0]), at(preset[1]), "sleep", "0.2", "mousedown", "3"}), 0);
    for (int step = 1; step <= 8; ++step) {
        const long x = preset[0] + (target[0] - preset[0]) * step / 8;
        const long y = preset[1] + (target[1] - preset[1]) * step / 8;
        ASSERT_EQ(xdo({"mousemove", at(x), at(y), "sleep", "0.05"}), 0);
    }
    ASSERT_EQ(xdo({"mousemove", at(target[0]), at(target[1]), "sleep", "0.4"}), 0);
    EXPECT_EQ(shot("xvfb-drop-highlight.png"), 0);
    ASSERT_EQ(xdo({"mouseup", "3", "sleep", "0.6"}), 0);
    EXPECT_EQ(shot("xvfb-drop-menu.png"), 0);
    // The drop menu at the cursor: its first item is 复制 (Copy).
    ASSERT_EQ(xdo({"key", "Down", "sleep", "0.1", "key", "Return"}), 0);

    const fs::path copy = library.GetRoot() / "常用-2" / "mine.FBP";
    for (auto until = std::chrono::steady_clock::now() + 30s; !fs::exists(copy) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(library.GetRoot() / "常用-1" / "mine.FBP"));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(library.GetRoot() / "常用-1" / "mine.FBP"));

    xdo({"key", "Escape"});
    EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
}

}  // namespace
}  // namespace zn::organizer::testing
