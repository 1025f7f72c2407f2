// Configure of the six alpha matte plug-ins through the host harness: every page and
// every animation tab visited and saved as screens/alpha/<plug-in>-<page>.png; the edge
// colour follows its box, typed values and ticked boxes reach the block on OK.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/tests/AlphaPluginTesting.h"
#include "effects/alpha/FxAlphaColorMapParams.h"
#include "effects/alpha/FxAlphaWipesParams.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "ui/testing/DialogInput.h"
#include "ui/testing/FindControl.h"

namespace {

using namespace alpha_testing;
using zn::testing::FxHostHarness;

// Control id of the dialog's OK button; clicking it ends the script and lets Configure write the
// block.
constexpr WORD kIdOk = 3001;

void Save(HWND dialog, const std::string& name) {
    // On failure the test reports the file name that could not be written.
    EXPECT_TRUE(zn::user::SaveWindowPng(dialog, Screens() / name)) << name;
}

bool Enabled(HWND dialog, int id) {
    // A missing control counts as disabled, so a check expecting false cannot tell absence from a
    // greyed control.
    HWND control = FindControl(dialog, id);
    return control && IsWindowEnabled(control);
}

// Selects tab `index` of the animation page's tab control.
void ClickAnimationTab(HWND dialog, int index) {
    HWND tabs = FindControl(dialog, IDC_ALPHA_ANIMATION_TABS);
    ASSERT_NE(tabs, nullptr);
    ClickTabOf(tabs, index);
}

struct Page {
    const char* name;
    bool animation;  // holds the rotation, shake and static tabs
};

// Entry i is the main tab at index i. A driver outside the switch gets no pages, so only the edits
// after the loop would run.
std::vector<Page> PagesOf(Driver driver) {
    switch (driver) {
    case Driver::kAnimated:
        return {{"options", false}, {"animation", true}};
    case Driver::kWipes:
        return {{"options", false}, {"direction", false}};
    case Driver::kColorMap:
        return {{"options", false}, {"colormap", false}, {"animation", true}};
    }
    return {};
}

class AlphaDialogTest : public ::testing::TestWithParam<Plugin> {
protected:
    // The host module comes from the build's distribution folder; each plug-in module is loaded
    // into it in SetUp.
    AlphaDialogTest() : m_host(zn::testing::DistDir() / "Orvanta.so") {}
    void SetUp() override {
        fs::create_directories(Screens());
        fs::create_directories(m_host.DestDir() / "Presets");
        // The installed maps, where the build made them, for the colour map's previews.
        const fs::path artwork = zn::testing::DistDir() / "Artwork";
        // The link is made only when the build produced the artwork; without it the colour map
        // previews have no maps to show.
        if (fs::exists(artwork))
            fs::create_directory_symlink(artwork, m_host.DestDir() / "Artwork");
        ASSERT_TRUE(m_host.Load(ModulePath(GetParam())));
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
        // Configure edits these default bytes in place, and the checks read them back after OK.
        m_block = FxHostHarness::DefaultSettings(m_effect);
    }
    void TearDown() override {
        // Drops scripts that never ran, so they cannot fire in the next test's dialog.
        zn::user::ClearDialogScripts();
        if (m_effect)
            m_host.Release(m_effect);
    }
    int Configure() {
        FxDialogRequest request{};
        request.preview_rate = 30;
        request.preview_duration = 1.0f;
        // Preview at 30 frames per second for one second.
        return m_effect->Configure(&request, reinterpret_cast<FxSettingsBlock*>(m_block.data()));
    }

    FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_block;
};

TEST_P(AlphaDialogTest, EveryPageAndTabAndAnEdit) {
    const Plugin& plugin = GetParam();
    const std::string module = plugin.module;
    // Only the colour map driver is excluded from the edge colour checks below.
    const bool library = plugin.driver != Driver::kColorMap;
    bool ran = false;
    // Runs when the main dialog opens. `ran` proves the dialog actually appeared, because
    // Configure could return without ever showing it.
    ScriptMainDialog([&](HWND dialog) {
        ran = true;
        const std::vector<Page> pages = PagesOf(plugin.driver);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            ClickTab(dialog, static_cast<int>(i));
            if (!pages[i].animation) {
                Save(dialog, module + "-" + pages[i].name + ".png");
                continue;
            }
            int tab = 0;
            for (const char* name : {"rotation", "shake", "static"}) {
                // Visiting rotation, shake and static in that order leaves static selected, which
                // is why the Animated and ColorMap checks expect FX_ALPHA_STATIC.
                ClickAnimationTab(dialog, tab++);
                Save(dialog, module + "-animation-" + name + ".png");
            }
            // The tab chosen last is the animation type.
        }
        ClickTab(dialog, 0);
        if (library) {
            EXPECT_FALSE(Enabled(dialog, IDC_ALPHA_EDGE_COLOR)) << "the edge colour waits for its box";
            Click(dialog, IDC_ALPHA_USE_EDGE_COLOR);
            EXPECT_TRUE(Enabled(dialog, IDC_ALPHA_EDGE_COLOR));
            Save(dialog, module + "-options-edge.png");
        }
        // Typing 40 into the sharp box should store sharp as exactly 40.0f once OK is clicked.
        Type(dialog, IDC_ALPHA_SHARP_EDIT, "40");
        Click(dialog, kIdOk);
    });
    EXPECT_EQ(Configure(), 1);
    EXPECT_TRUE(ran);
    // Every queued dialog script was consumed.
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    // The dwords of the saved block must sum to zero, so OK must have resealed the checksum after
    // its edits.
    EXPECT_EQ(FxSumDwords(m_block.data(), static_cast<DWORD>(m_block.size())), 0u);
    switch (plugin.driver) {
    case Driver::kAnimated: {
        const auto& p = ParamsOf<FxAlphaAnimatedParams>(m_block);
        EXPECT_EQ(p.sharp, 40.0f);
        EXPECT_EQ(p.use_edge_color, 1u);
        EXPECT_EQ(p.motion.animation_type, FX_ALPHA_STATIC);
        break;
    }
    case Driver::kWipes: {
        const auto& p = ParamsOf<FxAlphaWipesParams>(m_block);
        EXPECT_EQ(p.sharp, 40.0f);
        EXPECT_EQ(p.use_edge_color, 1u);
        break;
    }
    case Driver::kColorMap: {
        const auto& p = ParamsOf<FxAlphaColorMapParams>(m_block);
        EXPECT_EQ(p.sharp, 40.0f);
        EXPECT_EQ(p.motion.animation_type, FX_ALPHA_STATIC);
        break;
    }
    }
}

// Each instance is named after its plug-in module.
INSTANTIATE_TEST_SUITE_P(Plugins, AlphaDialogTest, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<Plugin>& info) { return std::string(info.param.module); });

}  // namespace
