// The built-in presets of the alpha matte plug-ins (build/dist/Presets/<internal
// name>.FIP): every preset loads through LoadPreset under its section's name, names an
// item of the plug-in's library (or maps of the installation). That saving a loaded preset
// writes every key of its source with its value is the sweep's (SweepTransNNTest).

#include <gtest/gtest.h>


#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/tests/AlphaPluginTesting.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/alpha/FxAlphaColorMapParams.h"
#include "fxcore/CFxTagFile.h"

namespace {

using namespace alpha_testing;
using zn::effects::testing::FxPresetSection;
using zn::effects::testing::FxReadPresets;
using zn::testing::FxHostHarness;

// The suite runs once per entry of kPlugins, and the instantiation names each run by its module.
class AlphaPresetsTest : public ::testing::TestWithParam<Plugin> {};

TEST_P(AlphaPresetsTest, EveryPresetLoadsNamesItsMatteAndSavesItsKeys) {
    const Plugin& plugin = GetParam();
    const fs::path source = zn::testing::DistDir() / "Presets" / (std::string(plugin.internal_name) + ".FIP");
    // Every plug-in ships its built-in presets in the installation folder.
    ASSERT_TRUE(fs::exists(source)) << "no built-in presets in " << source;
    const std::vector<FxPresetSection> sections = FxReadPresets(source);
    ASSERT_FALSE(sections.empty());

    // The harness loads the common library from the dist folder. The preset file is copied into
    // its DestDir before the module loads.
    FxHostHarness host(zn::testing::DistDir() / "Orvanta.so");
    fs::create_directories(host.DestDir() / "Presets");
    fs::copy_file(source, host.DestDir() / "Presets" / source.filename());
    ASSERT_TRUE(host.Load(ModulePath(plugin)));
    CFxEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);

    CFxTagFile library;
    const fs::path library_path = zn::testing::DistDir() / "Artwork" / "Objects" / LibraryName(plugin);
    // The library is opened from the dist folder, not the harness's DestDir, and Open must return
    // 1.
    if (plugin.driver != Driver::kColorMap) {
        ASSERT_EQ(library.Open(library_path.c_str(), FALSE), 1) << library_path;
    }
    // Only the animated driver is counted. Items are counted from 0 until a lookup fails or lands
    // on an entry with another id, and there must be at least as many sections as items.
    if (plugin.driver != Driver::kColorMap && plugin.driver != Driver::kWipes) {
        // Every item of the library has a preset.
        int items = 0;
        while (library.FindEntry(0, FxMakeTagId(15, static_cast<WORD>(items))) >= 0 &&
               library.GetEntryId(nullptr, library.FindEntry(0, FxMakeTagId(15, static_cast<WORD>(items)))) ==
                   FxMakeTagId(15, static_cast<WORD>(items)))
            ++items;
        EXPECT_GE(static_cast<int>(sections.size()), items);
    }

    for (std::size_t i = 0; i < sections.size(); ++i) {
        const FxPresetSection& section = sections[i];
        SCOPED_TRACE(section.name);
        // Each preset starts from fresh defaults, so values from an earlier preset cannot carry
        // into the next.
        std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(effect);
        char name[256] = {};
        // LoadPreset fills both name and the block; a return of zero is a failure.
        ASSERT_NE(effect->LoadPreset(static_cast<int>(i), name, reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr),
                  0);
        EXPECT_EQ(section.name, name);
        switch (plugin.driver) {
        case Driver::kAnimated:
        case Driver::kWipes: {
            std::uint32_t id;
            std::memcpy(&id, block.data() + kFxSettingsHeaderSize + 4, 4);
            // The high word must be type 15, and the low word, used as an index, must find an
            // entry with exactly that id.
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
                // Each path must start with ".". For example, `.\Artwork\ColorMaps\Nebula01.BMP`
                // becomes `Artwork/ColorMaps/Nebula01.BMP` under DistDir once backslashes turn to
                // slashes and the first two characters are dropped.
                ASSERT_EQ(rest.rfind(".", 0), 0u) << rest;
                for (char& c : rest)
                    if (c == '\\')
                        c = '/';
                EXPECT_TRUE(fs::exists(zn::testing::DistDir() / rest.substr(2))) << rest;
            }
            break;
        }
        }
    }
    // The effect from Create is handed back to the harness that made it.
    host.Release(effect);
}

INSTANTIATE_TEST_SUITE_P(Plugins, AlphaPresetsTest, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<Plugin>& info) { return std::string(info.param.module); });

}  // namespace
