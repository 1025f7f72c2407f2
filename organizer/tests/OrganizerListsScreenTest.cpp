// The category tree and the preset list with real X input: the panes on an Xvfb of this
// test's own, clicks and drags made with xdotool, read back with import, the files and the
// lines the panes print after each change.

#include <chrono>
#include <fstream>
#include <optional>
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
using zn::user::testing::CurrentCursor;
using zn::user::testing::EnvironmentWith;
using zn::user::testing::ServerCursor;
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

class OrganizerListsScreenTest : public OrganizerFixture {
protected:
    void SetUp() override {
        std::string why;
        m_server = XServer::Start(1024, 768, &why);
        if (!m_server)
            GTEST_SKIP() << why;
    }

    // The library of the stand-in plug-ins fakes, with Alpha's user presets named names in 常用-1.
    void MakeLibrary(const std::vector<std::string>& fakes, const std::vector<std::string>& names) {
        for (const std::string& fake : fakes)
            Install(fake);
        m_library.Init(this);
        ASSERT_EQ(m_library.Generate(nullptr), 1);
        ASSERT_TRUE(m_host.Load("Alpha"));
        FxPresetRecord* record = NewRecord(40960);
        ASSERT_EQ(m_host.GetDefaults(record), 1);
        record->kind = FX_PRESET_USER;
        for (const std::string& name : names)
            ASSERT_EQ(m_library.SavePreset(record, "常用-1", name.c_str(), 1), 1);
        m_host.Unload();
    }

    // The panes program on the server with its arguments; box: where its window is.
    std::unique_ptr<Child> Launch(std::vector<std::string> args) const {
        args.insert(args.begin(), (zn::testing::BinaryDir() / ZN_ORGANIZER_SCREEN_FIXTURE).string());
        return std::make_unique<Child>(
            args, EnvironmentWith({"DISPLAY=" + m_server->Display(), "LC_ALL=C.UTF-8", "ZANTROP_HEADLESS"}));
    }

    int Xdo(std::vector<std::string> args) const {
        args.insert(args.begin(), "xdotool");
        return m_server->Run(args);
    }

    // The screen inside box (left, top, right, bottom) as screens/<folder>/<name>.
    int Shot(const std::vector<long>& box, const std::string& folder, const std::string& name) const {
        const fs::path screens = zn::testing::BinaryDir() / "screens" / folder;
        fs::create_directories(screens);
        const std::string crop = std::to_string(box[2] - box[0]) + "x" + std::to_string(box[3] - box[1]) + "+" +
                                 std::to_string(box[0]) + "+" + std::to_string(box[1]);
        return m_server->Run({"import", "-window", "root", "-crop", crop, (screens / name).string()});
    }

    // As Shot, with the server's cursor drawn where the pointer was.
    int ShotWithCursor(const std::vector<long>& box, const std::string& folder, const std::string& name,
                       const ServerCursor& cursor) const {
        if (const int status = Shot(box, folder, name))
            return status;
        const fs::path picture = zn::testing::BinaryDir() / "screens" / folder / name;
        const fs::path raw = picture.string() + ".rgba";
        {
            std::ofstream out(raw, std::ios::binary);
            for (const std::uint32_t p : cursor.pixels) {
                const char rgba[4] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p),
                                      static_cast<char>(p >> 24)};
                out.write(rgba, 4);
            }
        }
        const std::string size = std::to_string(cursor.width) + "x" + std::to_string(cursor.height);
        const std::string place = "+" + std::to_string(cursor.x - cursor.hot_x - box[0]) + "+" +
                                  std::to_string(cursor.y - cursor.hot_y - box[1]);
        const int status = m_server->Run({"convert", picture.string(), "(", "-size", size, "-depth", "8",
                                          "rgba:" + raw.string(), ")", "-geometry", place, "-composite",
                                          picture.string()});
        fs::remove(raw);
        return status;
    }

    std::unique_ptr<XServer> m_server;
    CFxPresetLibrary m_library;
};

std::string At(long v) { return std::to_string(v); }

TEST_F(OrganizerListsScreenTest, RightDragOfAPresetOntoACategoryCopiesItUnderRealInput) {
    MakeLibrary({"Alpha"}, {"mine"});
    const auto fixture_process = Launch({"常用-1", "mine", "常用-2"});
    Child& fixture = *fixture_process;
    ASSERT_TRUE(fixture.Started());
    const auto box = Numbers(fixture.WaitFor("box ", 20s));
    const auto preset = Numbers(fixture.WaitFor("preset "));
    const auto target = Numbers(fixture.WaitFor("target "));
    ASSERT_FALSE(fixture.WaitFor("window ", 20s).empty()) << fixture.Errors();
    ASSERT_EQ(box.size(), 4u);
    ASSERT_EQ(preset.size(), 2u);
    ASSERT_EQ(target.size(), 2u);
    auto shot = [&](const std::string& name) { return Shot(box, "organizer", name); };
    auto xdo = [&](std::vector<std::string> args) { return Xdo(std::move(args)); };
    auto at = At;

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

    const fs::path copy = m_library.GetRoot() / "常用-2" / "mine.FBP";
    for (auto until = std::chrono::steady_clock::now() + 30s; !fs::exists(copy) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(m_library.GetRoot() / "常用-1" / "mine.FBP"));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(m_library.GetRoot() / "常用-1" / "mine.FBP"));

    xdo({"key", "Escape"});
    EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
}

std::string Shape(const std::optional<ServerCursor>& c) {
    return c ? std::to_string(c->width) + "x" + std::to_string(c->height) + " hot " + std::to_string(c->hot_x) + "," +
                   std::to_string(c->hot_y)
             : "none";
}

int PresetFiles(const fs::path& folder) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        n += entry.path().extension() == ".FBP" ? 1 : 0;
    return n;
}

// Browsing two effects' presets as a user does: a category click shows the category's first
// presets and gives the record the category's effect; a press and drag on a preset that is
// not selected moves it; a left drag of a factory preset shows the "no" cursor wherever it
// goes and drops nothing.
TEST_F(OrganizerListsScreenTest, CategoryClicksFollowTheEffectAndDragsStartOnAnyPreset) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("p" + std::to_string(100 + i));
    MakeLibrary({"Alpha", "Gamma"}, names);
    const fs::path root = m_library.GetRoot();

    const auto fixture_process = Launch({"常用-1", "p100", "常用-2", "Tests\\Gamma", "常用-1"});
    Child& fixture = *fixture_process;
    ASSERT_TRUE(fixture.Started());
    const auto box = Numbers(fixture.WaitFor("box ", 20s));
    const auto target = Numbers(fixture.WaitFor("target "));
    const auto gamma = Numbers(fixture.WaitFor("item "));
    const auto common = Numbers(fixture.WaitFor("item "));
    const auto cells = Numbers(fixture.WaitFor("cells "));
    ASSERT_FALSE(fixture.WaitFor("window ", 20s).empty()) << fixture.Errors();
    ASSERT_EQ(box.size(), 4u);
    ASSERT_EQ(target.size(), 2u);
    ASSERT_EQ(gamma.size(), 2u);
    ASSERT_EQ(common.size(), 2u);
    ASSERT_EQ(cells.size(), 4u);
    auto shot = [&](const std::string& name) { return Shot(box, "usable", name); };
    auto xdo = [&](std::vector<std::string> args) { return Xdo(std::move(args)); };
    auto at = At;
    auto click = [&](const std::vector<long>& p) {
        fixture.Pending();
        return xdo({"mousemove", at(p[0]), at(p[1]), "sleep", "0.2", "click", "1", "sleep", "0.3"});
    };
    // A left press at from, moved in steps to to; cursor_on_the_way is read half-way.
    std::optional<ServerCursor> on_the_way, at_target;
    auto drag = [&](long fx, long fy, long tx, long ty, const std::string& picture) {
        ASSERT_EQ(xdo({"mousemove", at(fx), at(fy), "sleep", "0.3", "mousedown", "1"}), 0);
        for (int step = 1; step <= 8; ++step) {
            ASSERT_EQ(xdo({"mousemove", at(fx + (tx - fx) * step / 8), at(fy + (ty - fy) * step / 8), "sleep", "0.05"}),
                      0);
            if (step == 1) {
                std::this_thread::sleep_for(300ms);
                on_the_way = CurrentCursor(m_server->Display());
            }
        }
        ASSERT_EQ(xdo({"mousemove", at(tx), at(ty), "sleep", "0.4"}), 0);
        at_target = CurrentCursor(m_server->Display());
        ASSERT_TRUE(at_target);
        EXPECT_EQ(ShotWithCursor(box, "usable", picture, *at_target), 0);
        ASSERT_EQ(xdo({"mouseup", "1", "sleep", "0.5"}), 0);
    };

    // The pointer at rest over the list.
    ASSERT_EQ(xdo({"mousemove", at(cells[0] + 40), at(cells[1] + 40), "sleep", "0.4"}), 0);
    const auto arrow = CurrentCursor(m_server->Display());
    ASSERT_TRUE(arrow);

    // A category of the other effect: its effect, the list at its top.
    ASSERT_EQ(click(gamma), 0);
    EXPECT_FALSE(fixture.WaitFor("texts Gamma top 0 ", 10s).empty()) << "the record keeps the previous effect";
    EXPECT_EQ(shot("category-of-another-effect.png"), 0);
    // Back to the 40 presets of the first effect: their first ones shown, the unsaved item
    // at the end selected.
    ASSERT_EQ(click(common), 0);
    EXPECT_FALSE(fixture.WaitFor("texts Alpha top 0 selected 40", 10s).empty());

    // A press and drag on the second preset, not selected: it moves into the target.
    drag(cells[2], cells[3], target[0], target[1], "drag-of-a-preset-not-selected.png");
    const auto accepted = at_target;
    for (auto until = std::chrono::steady_clock::now() + 20s;
         !fs::exists(root / "常用-2" / "p101.FBP") && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(fs::exists(root / "常用-2" / "p101.FBP"));
    EXPECT_FALSE(fs::exists(root / "常用-1" / "p101.FBP"));
    EXPECT_EQ(PresetFiles(root / "常用-1"), 39);
    // Over its own list a left drag has nowhere to drop.
    const auto no_over_list = on_the_way;

    // A factory preset dragged with the left button onto a user category: the "no" cursor
    // all the way, and nothing dropped.
    ASSERT_EQ(click(gamma), 0);
    ASSERT_FALSE(fixture.WaitFor("texts Gamma top 0 ", 10s).empty());
    drag(cells[0], cells[1], target[0], target[1], "refused-drag-of-a-factory-preset.png");
    const auto refused = at_target;
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(PresetFiles(root / "常用-2"), 1);
    EXPECT_EQ(PresetFiles(root / "Tests" / "Gamma"), 2);
    ASSERT_TRUE(refused);
    EXPECT_NE(Shape(refused), Shape(arrow)) << "a refused drag shows the arrow";
    EXPECT_NE(Shape(refused), Shape(accepted)) << "a refused drag shows the drag cursor";
    EXPECT_EQ(Shape(refused), Shape(no_over_list));
    EXPECT_EQ(Shape(on_the_way), Shape(refused));

    xdo({"key", "Escape"});
    EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
}

}  // namespace
}  // namespace zn::organizer::testing
