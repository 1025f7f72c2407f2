// Every effect plug-in keeps the host contract: the sample beside the tests and each
// installed Modules/*.so, loaded by absolute path on the real common library. The guide for
// plug-ins shows its model's code as it stands.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/base/Utf8.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/User.h"
#include "platform/testing/UserTest.h"

namespace {

namespace fs = std::filesystem;
using zn::testing::FxHostHarness;

// The sample plug-in from the binary directory comes first. Then every .so directly inside the
// installation's Modules folder is added; subfolders are not searched, and a missing folder adds
// nothing.
std::vector<fs::path> Plugins() {
    std::vector<fs::path> plugins{zn::testing::BinaryDir() / ZN_SAMPLE_EFFECT};
    const fs::path modules = zn::testing::DistDir() / "Modules";
    if (fs::is_directory(modules)) {
        for (const auto& entry : fs::directory_iterator(modules))
            if (entry.path().extension() == ".so")
                plugins.push_back(entry.path());
    }
    return plugins;
}

bool WholeUtf8(const char* text) { return zn::IsValidUtf8(text); }

TEST(PluginContractTest, EveryPluginKeepsTheHostContract) {
    for (const fs::path& plugin : Plugins()) {
        SCOPED_TRACE(plugin.string());
        // A new harness on the common library for each plug-in, so no state carries between
        // plug-ins.
        FxHostHarness host(zn::testing::DistDir() / "Orvanta.so");
        ASSERT_TRUE(host.Load(plugin));
        EXPECT_EQ(host.Universal(0), 0x30000);
        FxEffectInfo info;
        // Filled with 0x7F first, so a name field the plug-in never writes has no terminator
        // within 80 bytes and fails the memchr check.
        std::memset(&info, 0x7F, sizeof(info));
        EXPECT_EQ(host.Universal(1, reinterpret_cast<std::intptr_t>(&info)), 1);
        // Each of the three names must end within its first 80 bytes, be non-empty and be valid
        // UTF-8.
        for (const char* field : {info.display_name, info.internal_name, info.category}) {
            const void* end = std::memchr(field, 0, 80);
            ASSERT_NE(end, nullptr);
            EXPECT_GT(std::strlen(field), 0u);
            EXPECT_TRUE(WholeUtf8(field)) << field;
        }
        EXPECT_EQ(host.Universal(4), 0);
        EXPECT_EQ(host.Universal(99), 0);
        CFxEffect* effect = host.Create();
        ASSERT_NE(effect, nullptr);
        // The block is a header of kFxSettingsHeaderSize bytes followed by the parameters. size
        // counts only the parameters, and every byte past used must be zero.
        const std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(effect);
        const auto* params = reinterpret_cast<const FxEffectParams*>(block.data() + kFxSettingsHeaderSize);
        EXPECT_EQ(params->size + kFxSettingsHeaderSize, block.size());
        EXPECT_LE(params->used, params->size);
        for (std::size_t i = kFxSettingsHeaderSize + params->used; i < block.size(); ++i)
            ASSERT_EQ(block[i], 0) << "reserved byte " << i - kFxSettingsHeaderSize;
        host.Release(effect);
        // Op 3 with argument 0 is called only after the effect is released, and is expected to
        // return 1.
        EXPECT_EQ(host.Universal(3, 0), 1);
        host.Unload();
    }
}

TEST(PluginContractTest, LongNamesAreCutAtWholeCharacters) {
    FxHostHarness host(zn::testing::DistDir() / "Orvanta.so");
    ASSERT_TRUE(host.Load(zn::testing::BinaryDir() / ZN_SAMPLE_EFFECT));
    FxEffectInfo info{};
    ASSERT_EQ(host.Universal(1, reinterpret_cast<std::intptr_t>(&info)), 1);
    // String 200 is longer than the field: 79 bytes at most, never half a character.
    EXPECT_LE(std::strlen(info.display_name), 79u);
    // Between 71 and 79 bytes: the cut is short of the field by less than one multi-byte
    // character.
    EXPECT_GT(std::strlen(info.display_name), 70u);
    EXPECT_TRUE(WholeUtf8(info.display_name));
    EXPECT_STREQ(info.category, "标准");
    EXPECT_STREQ(info.internal_name, "SampleEffect");
    host.Unload();
}

TEST(PluginContractTest, SampleDialogShowsTheFourGroupPages) {
    FxHostHarness host(zn::testing::DistDir() / "Orvanta.so");
    // The dialog's preview draws through the installation's stage.
    fs::create_directory_symlink(zn::testing::DistDir() / "Stages", host.DestDir() / "Stages");
    ASSERT_TRUE(host.Load(zn::testing::BinaryDir() / ZN_SAMPLE_EFFECT));
    CFxEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(effect);
    // Copy kept to show that cancelling leaves the settings block byte-identical.
    const std::vector<std::uint8_t> before = block;
    int tabs = 0;
    // Runs when the dialog opens. It records the tab count of item 3180, saves a screenshot and
    // then cancels, so Configure returns without user input.
    zn::user::SetDialogScript([&](HWND dialog) {
        tabs = static_cast<int>(SendDlgItemMessage(dialog, 3180, TCM_GETITEMCOUNT, 0, 0));
        const fs::path screens = zn::testing::DistDir().parent_path() / "screens";
        fs::create_directories(screens);
        zn::user::SaveWindowPng(dialog, screens / "shared-sample-dialog.png");
        zn::user::ClickDlgItem(dialog, 3002);  // Cancel
    });
    FxDialogRequest request{};
    request.preview_rate = 30;
    request.preview_duration = 1.0f;
    EXPECT_EQ(effect->Configure(&request, reinterpret_cast<FxSettingsBlock*>(block.data())), 0);
    // The four group pages, one tab each.
    EXPECT_GE(tabs, 4);
    EXPECT_EQ(block, before);
    host.Release(effect);
    host.Unload();
}

// Reads the file as raw bytes. A file that cannot be opened yields an empty string, which the
// guide test asserts against.
std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Number of leading spaces. A blank or all-space line counts its whole length, so the block loop
// keeps it inside the block.
std::size_t IndentOf(const std::string& line) {
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? line.size() : at;
}

// A code block of effects/README.md whose paragraph ends naming a file ("... `path`:") is that
// file's text word for word, so that it is code the build compiles.
TEST(PluginGuide, CodeShownIsTheModelsOwn) {
    std::istringstream guide(TextOf(zn::testing::SourceDir() / "effects" / "README.md"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(guide, line);)
        lines.push_back(line);
    int blocks = 0;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        const std::string& intro = lines[i];
        // An intro line ends in "`:" and must be followed by one empty line. The block starts on
        // the line after that.
        if (intro.size() < 3 || intro.compare(intro.size() - 2, 2, "`:") != 0 || !lines[i + 1].empty())
            continue;
        const std::size_t open = intro.rfind('`', intro.size() - 3);
        ASSERT_NE(open, std::string::npos) << intro;
        // Worked: for "see `a/b.cpp`:", open is the first backtick, and the length size - open - 3
        // drops the closing backtick and colon, leaving a/b.cpp.
        const std::string file = intro.substr(open + 1, intro.size() - open - 3);
        const std::size_t indent = IndentOf(lines[i + 2]);
        std::string block;
        std::size_t j = i + 2;
        // The block runs while lines are empty or indented at least as deeply as its first line.
        // That indent is removed and each line ends with a newline.
        for (; j < lines.size() && (lines[j].empty() || IndentOf(lines[j]) >= indent); ++j)
            block += (lines[j].empty() ? std::string() : lines[j].substr(indent)) + "\n";
        // Trailing blank lines are reduced to one final newline, so the text can match a file's
        // body.
        while (block.size() >= 2 && block.compare(block.size() - 2, 2, "\n\n") == 0)
            block.pop_back();
        SCOPED_TRACE(file);
        const std::string source = TextOf(zn::testing::SourceDir() / file);
        ASSERT_FALSE(source.empty());
        EXPECT_NE(source.find(block), std::string::npos) << block;
        ++blocks;
        // Resumes scanning after the block, so its own lines are never read as intros.
        i = j - 1;
    }
    EXPECT_GE(blocks, 3);
}

}  // namespace
