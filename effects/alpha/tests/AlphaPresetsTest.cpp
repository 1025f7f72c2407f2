// The built-in presets of the alpha matte plug-ins (build/dist/Presets/<internal
// name>.FIP): every preset loads through LoadPreset under its section's name, names an
// item of the plug-in's library (or maps of the installation), and SavePreset of the
// loaded block writes every key of the preset's source with its value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/tests/AlphaPluginTesting.h"
#include "effects/alpha/FxAlphaColorMapParams.h"
#include "fxcore/CFxTagFile.h"

namespace {

using namespace alpha_testing;
using zn::testing::FxHostHarness;

struct Section {
    std::string name;
    std::map<std::string, std::string> keys;  // the preset's own keys, not the store's header
};

// The sections of an ini text after [SETTINGS].
std::vector<Section> ReadPresets(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Section> sections;
    std::string line;
    bool settings = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            settings = name == "SETTINGS";
            if (!settings)
                sections.push_back({name, {}});
            continue;
        }
        const auto equals = line.find('=');
        if (settings || sections.empty() || equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        if (key != "Application" && key != "Version" && key != "Saved")
            sections.back().keys[key] = line.substr(equals + 1);
    }
    return sections;
}

// Values compare as numbers where both read as numbers (floats, hex words), else as text.
bool SameValue(const std::string& x, const std::string& y) {
    if (x == y)
        return true;
    std::istringstream xs(x), ys(y);
    float a, b;
    if ((xs >> a) && (ys >> b)) {
        std::string rest_x, rest_y;
        std::getline(xs, rest_x);
        std::getline(ys, rest_y);
        // Angles in the sources are written to five or six digits and snap to whole degrees
        // computed in float when loaded.
        return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b)) && SameValue(rest_x, rest_y);
    }
    return std::strtoul(x.c_str(), nullptr, 16) == std::strtoul(y.c_str(), nullptr, 16) && !x.empty() &&
           x.find_first_not_of(" 0123456789abcdefABCDEF") == std::string::npos &&
           y.find_first_not_of(" 0123456789abcdefABCDEF") == std::string::npos;
}

class AlphaPresetsTest : public ::testing::TestWithParam<Plugin> {};

TEST_P(AlphaPresetsTest, EveryPresetLoadsNamesItsMatteAndSavesItsKeys) {
    const Plugin& plugin = GetParam();
    const fs::path source = zn::testing::DistDir() / "Presets" / (std::string(plugin.internal_name) + ".FIP");
    if (!fs::exists(source))
        GTEST_SKIP() << "no built-in presets in " << source;
    const std::vector<Section> sections = ReadPresets(source);
    ASSERT_FALSE(sections.empty());

    FxHostHarness host(zn::testing::DistDir() / "Orvanta.so");
    fs::create_directories(host.DestDir() / "Presets");
    fs::copy_file(source, host.DestDir() / "Presets" / source.filename());
    ASSERT_TRUE(host.Load(ModulePath(plugin)));
    CFxEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);

    CFxTagFile library;
    const fs::path library_path = zn::testing::DistDir() / "Artwork" / "Objects" / LibraryName(plugin);
    if (plugin.driver != Driver::kColorMap) {
        ASSERT_EQ(library.Open(library_path.c_str(), FALSE), 1) << library_path;
    }
    if (plugin.driver != Driver::kColorMap && plugin.driver != Driver::kWipes) {
        // Every item of the library has a preset.
        int items = 0;
        while (library.FindEntry(0, FxMakeTagId(15, static_cast<WORD>(items))) >= 0 &&
               library.GetEntryId(nullptr, library.FindEntry(0, FxMakeTagId(15, static_cast<WORD>(items)))) ==
                   FxMakeTagId(15, static_cast<WORD>(items)))
            ++items;
        EXPECT_GE(static_cast<int>(sections.size()), items);
    }

    const fs::path saved = host.DestDir() / "Saved.FIP";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& section = sections[i];
        SCOPED_TRACE(section.name);
        std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(effect);
        char name[256] = {};
        ASSERT_NE(effect->LoadPreset(static_cast<int>(i), name, reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr),
                  0);
        EXPECT_EQ(section.name, name);
        switch (plugin.driver) {
        case Driver::kAnimated:
        case Driver::kWipes: {
            std::uint32_t id;
            std::memcpy(&id, block.data() + kFxSettingsHeaderSize + 4, 4);
            EXPECT_EQ(id >> 16, 15u);
            const DWORD item = FxMakeTagId(15, static_cast<WORD>(id & 0xFFFF));
            const int index = library.FindEntry(0, item);
            ASSERT_GE(index, 0) << std::hex << id;
            EXPECT_EQ(library.GetEntryId(nullptr, index), item);
            break;
        }
        case Driver::kColorMap: {
            const auto& p = ParamsOf<FxAlphaColorMapParams>(block);
            for (const char* path : {p.alpha_bmp, p.color_bmp}) {
                std::string rest = path;
                ASSERT_EQ(rest.rfind(".", 0), 0u) << rest;
                for (char& c : rest)
                    if (c == '\\')
                        c = '/';
                EXPECT_TRUE(fs::exists(zn::testing::DistDir() / rest.substr(2))) << rest;
            }
            break;
        }
        }
        ASSERT_EQ(effect->SavePreset("Saved", reinterpret_cast<FxSettingsBlock*>(block.data()), saved.c_str()), 1);
        const std::vector<Section> written = ReadPresets(saved);
        ASSERT_EQ(written.size(), 1u);
        for (const auto& [key, value] : section.keys) {
            const auto found = written[0].keys.find(key);
            ASSERT_NE(found, written[0].keys.end()) << key;
            EXPECT_TRUE(SameValue(found->second, value)) << key << ": " << found->second << " for " << value;
        }
        fs::remove(saved);
    }
    host.Release(effect);
}

INSTANTIATE_TEST_SUITE_P(Plugins, AlphaPresetsTest, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<Plugin>& info) { return std::string(info.param.module); });

}  // namespace
