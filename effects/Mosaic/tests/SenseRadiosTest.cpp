// The two turn senses in a preset: each under its own key, and a file of the older form,
// with only "RotationAxisX", gives its sense to both.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "effects/Mosaic/CFxSenseRadios.h"
#include "fxcore/CFxIniFile.h"
#include "platform/testing/TestEnv.h"

namespace fs = std::filesystem;

namespace {

struct Senses {
    std::uint16_t vertical = 0;
    std::uint16_t horizontal = 0;
};

class MosaicSenses : public testing::Test {
protected:
    MosaicSenses() {
        m_vertical.Init(1, 2, 0);
        m_horizontal.Init(3, 4, 0);
    }
    fs::path File(const std::string& text) {
        const fs::path path = m_dir.Path() / "MosaicSenses.FIP";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Save(Senses s, const fs::path& path) {
        CFxIniFile stream(path.string().c_str(), "P");
        m_vertical.SaveValue(&stream, &s.vertical);
        m_horizontal.SaveValue(&stream, &s.horizontal);
    }
    Senses Load(const fs::path& path, Senses s) {
        CFxIniFile stream(path.string().c_str(), "P");
        m_vertical.LoadValue(&stream, &s.vertical);
        m_horizontal.LoadValue(&stream, &s.horizontal);
        return s;
    }

    // A folder of this process: runs of other builds at the same time keep their own file.
    zn::testing::ScopedTempDir m_dir;
    CFxRadioGroup m_vertical{CFxSenseRadios::kOldKey, nullptr, 1, 0};
    CFxSenseRadios m_horizontal{nullptr, 3, 2};
};

TEST_F(MosaicSenses, DifferentSensesSurviveASaveAndLoad) {
    for (const Senses s : {Senses{0, 1}, Senses{1, 0}}) {
        const fs::path path = File("");
        Save(s, path);
        const Senses back = Load(path, Senses{7, 7});
        EXPECT_EQ(back.vertical, s.vertical);
        EXPECT_EQ(back.horizontal, s.horizontal);
    }
    const fs::path path = File("");
    Save(Senses{0, 1}, path);
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("RotationAxisX=0"), std::string::npos) << text;
    EXPECT_NE(text.find("RotationAxisY=1"), std::string::npos) << text;
}

TEST_F(MosaicSenses, AnOlderFileGivesItsOneSenseToBoth) {
    const struct {
        const char* text;
        Senses loaded;
    } cases[] = {
        {"[P]\r\nRotationAxisX=1\r\n", {1, 1}},
        {"[P]\r\nRotationAxisX=1\r\nRotationAxisY=0\r\n", {1, 0}},
        {"[P]\r\nRotationAxisY=1\r\n", {0, 1}},
        {"[P]\r\n", {0, 0}},  // neither key: both as they were
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Senses got = Load(File(c.text), Senses{});
        EXPECT_EQ(got.vertical, c.loaded.vertical);
        EXPECT_EQ(got.horizontal, c.loaded.horizontal);
    }
}

}  // namespace
