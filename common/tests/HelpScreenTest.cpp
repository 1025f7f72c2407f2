// The help server in a program of its own (zn_help_fixture): a bubble on a real X server
// over a focused edit, typed into with xdotool; the message's sound on SDL's disk audio
// driver.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/help/CFxHelpBubble.h"
#include "common/tests/CommonTestSupport.h"
#include "fxcore/FxHelpFormat.h"
#include "platform/kernel/Library.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/tests/ScreenHarness.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace zn::common::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zn::user::testing::Child;
using zn::user::testing::EnvironmentWith;
using zn::user::testing::XServer;

// An installation folder with a general help file of the given topics, as DestDir.
struct FixtureInstall {
    explicit FixtureInstall(const std::vector<std::pair<int, std::string>>& topics) {
        fs::create_directories(dir.Path() / "Help");
        zn::tagwriter::TagFileWriter writer;
        for (const auto& [topic, body] : topics)
            writer.AddTag(FxHelpTopicTag(topic), body);
        ok = writer.Write(dir.Path() / "Help" / "FxHelp.KWH").Ok();
        SetDestDir(dir.Path());
    }
    ~FixtureInstall() { SetDestDir({}); }
    zn::testing::ScopedTempDir dir;
    bool ok = false;
};

std::vector<LONG> Numbers(const std::string& line, int skip) {
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i < skip; ++i)
        in >> word;
    std::vector<LONG> out;
    for (LONG n; in >> n;)
        out.push_back(n);
    return out;
}

class HelpScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = XServer::Start(1280, 1024, &s_why); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override {
        if (!s_server)
            GTEST_SKIP() << s_why;
    }
    static inline std::unique_ptr<XServer> s_server;
    static inline std::string s_why;
};

TEST_F(HelpScreenTest, BubbleOverAFocusedEditLeavesTypingToTheEdit) {
    // "在此输入名称，{\b\cf12 回车}确认。"
    FixtureInstall install({{1, "\\u22312?\\u27492?\\u-28781?\\u20837?\\u21517?\\u31216?\\u-244? "
                                "{\\b\\cf12 \\u22238?\\u-28826?}\\u30830?\\u-29788?\\u12290?"}});
    ASSERT_TRUE(install.ok);
    Child fixture({(zn::testing::BinaryDir() / ZN_HELP_FIXTURE).string(), OrvantaPath().string(), "bubble", "abc"},
                  EnvironmentWith({"DISPLAY=" + s_server->Display(), "LC_ALL=C.UTF-8", "ZANTROP_HEADLESS"}));
    ASSERT_TRUE(fixture.Started());
    const std::vector<LONG> anchor = Numbers(fixture.WaitFor("anchor ", 20s), 1);
    const std::string bubble_line = fixture.WaitFor("bubble ", 20s);
    ASSERT_EQ(anchor.size(), 2u) << fixture.Errors();
    const std::vector<LONG> bubble = Numbers(bubble_line, 2);
    ASSERT_EQ(bubble.size(), 4u) << bubble_line << fixture.Errors();
    EXPECT_EQ(fixture.WaitFor("bubbles "), "bubbles 1");

    // Its computed place: beside an anchor near the right edge, so to the left of it.
    const SIZE size{bubble[2] - bubble[0], bubble[3] - bubble[1]};
    const POINT at = FxPlaceHelpBubble({anchor[0], anchor[1]}, size, {0, 0, 1280, 1024}, false);
    EXPECT_EQ(at.x, bubble[0]);
    EXPECT_EQ(at.y, bubble[1]);
    EXPECT_EQ(at.x + size.cx, anchor[0]);

    // The screen shows the bubble's own picture there.
    const fs::path screens = zn::testing::BinaryDir() / "screens";
    fs::create_directories(screens);
    const fs::path shot = screens / "help-screen-bubble.png";
    const fs::path cut = install.dir.Path() / "cut.png";
    ASSERT_EQ(s_server->Run({"import", "-window", "root", shot.string()}), 0);
    const std::string geometry = std::to_string(size.cx) + "x" + std::to_string(size.cy) + "+" + std::to_string(at.x) +
                                 "+" + std::to_string(at.y);
    ASSERT_EQ(s_server->Run({"convert", shot.string(), "-crop", geometry, "+repage", cut.string()}), 0);
    std::string differing;
    EXPECT_EQ(s_server->Run({"compare", "-metric", "AE", cut.string(),
                             (install.dir.Path() / "bubble.png").string(), "null:"},
                            &differing),
              0)
        << "differing pixels: " << differing;

    // The desktop's keyboard focus stayed with the edit's window: typing lands in the edit,
    // and its first key closes the bubble.
    ASSERT_EQ(s_server->Run({"xdotool", "type", "--delay", "60", "abc"}), 0);
    EXPECT_EQ(fixture.Wait(), 0) << fixture.Errors();
    std::string text, bubbles;
    for (const std::string& line : fixture.Pending()) {
        if (line.rfind("text ", 0) == 0)
            text = line;
        if (line.rfind("bubbles ", 0) == 0)
            bubbles = line;
    }
    EXPECT_EQ(text, "text abc");
    EXPECT_EQ(bubbles, "bubbles 0");
}

// The samples of a wave resource: its data chunk.
std::string WaveSamples(const void* data, DWORD size) {
    const std::string wave(static_cast<const char*>(data), size);
    std::size_t at = 12;
    while (at + 8 <= wave.size()) {
        std::uint32_t length = 0;
        std::memcpy(&length, wave.data() + at + 4, 4);
        if (wave.compare(at, 4, "data") == 0)
            return wave.substr(at + 8, length);
        at += 8 + length + (length & 1);
    }
    return {};
}

TEST(HelpSoundTest, MessageSoundReachesTheAudioDevice) {
    HMODULE library = LoadLibrary(OrvantaPath().c_str());
    ASSERT_NE(library, nullptr);
    HRSRC found = FindResource(library, MAKEINTRESOURCE(900), "WAVE");
    ASSERT_NE(found, nullptr);
    const std::string samples = WaveSamples(LockResource(LoadResource(library, found)), SizeofResource(library, found));
    FreeLibrary(library);
    ASSERT_GT(samples.size(), 4000u);

    FixtureInstall install({{2, "第一次启动。"}});
    ASSERT_TRUE(install.ok);
    const fs::path out = install.dir.Path() / "audio.raw";
    Child fixture({(zn::testing::BinaryDir() / ZN_HELP_FIXTURE).string(), OrvantaPath().string(), "message"},
                  EnvironmentWith({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out.string()}));
    ASSERT_TRUE(fixture.Started());
    EXPECT_EQ(fixture.WaitFor("message "), "message 1") << fixture.Errors();
    // The disk driver writes at the pace of a real device: the whole chime within a second.
    std::string heard;
    for (int i = 0; i < 100 && heard.find(samples) == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        std::ifstream in(out, std::ios::binary);
        heard.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(heard.find(samples), std::string::npos) << heard.size() << " bytes written";
}

}  // namespace
}  // namespace zn::common::testing
