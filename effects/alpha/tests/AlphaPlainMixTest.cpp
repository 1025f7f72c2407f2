// Frames at t = 0.5 of trans50, trans53 and trans55 with the plain mixer pinned (the CPU
// level 0 override written before the plug-ins load), against the mixing formulas on
// mattes whose values are known: uniform library items, and a matte file of three bands
// that shows B, the colour map and A.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/tests/AlphaPluginTesting.h"
#include "effects/alpha/FxAlphaColorMapParams.h"
#include "effects/alpha/FxAlphaWipesParams.h"
#include "platform/registry/Registry.h"
#include "runtime/Zrl.h"

namespace {

using namespace alpha_testing;
using zn::testing::FxHostHarness;
using zn::testing::OwnedFrame;

// The same 160 x 120 size is used for every pixel format rendered.
constexpr int kWidthAlphaPlainMixTest = 160, kHeightAlphaPlainMixTest = 120;
constexpr int kFormats[] = {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24, FX_PIXFMT_YUV422};

class PlainMixTest : public ::testing::Test {
protected:
    PlainMixTest() : m_harness(zn::testing::DistDir() / "Orvanta.so") {}
    // Releases the effect only when Load managed to create it.
    void TearDown() override {
        if (m_effect)
            m_harness.Release(m_effect);
    }

    void Load(const Plugin& plugin) {
        // Level 0, one processor: the plain mixer.
        zn::registry::WriteDword(HKEY_LOCAL_MACHINE, kZrlRegistryKey, "CPU", 0x10000);
        ASSERT_TRUE(m_harness.Load(ModulePath(plugin)));
        m_effect = m_harness.Create();
        ASSERT_NE(m_effect, nullptr);
    }

    // The frame at t of the block in a format; pictures A and B kept for the formulas.
    void Render(std::vector<std::uint8_t>& block, int format, float t) {
        // New frames on each call, so A, B and out always match the format being rendered.
        m_a = std::make_unique<OwnedFrame>(kWidthAlphaPlainMixTest, kHeightAlphaPlainMixTest, format);
        m_b = std::make_unique<OwnedFrame>(kWidthAlphaPlainMixTest, kHeightAlphaPlainMixTest, format);
        m_out = std::make_unique<OwnedFrame>(kWidthAlphaPlainMixTest, kHeightAlphaPlainMixTest, format);
        Paint(m_a->Desc(), true);
        Paint(m_b->Desc(), false);
        const FxVideoFormat video = FxHostHarness::Format(kWidthAlphaPlainMixTest, kHeightAlphaPlainMixTest, format);
        // Here Prepare and RenderFrame return 0 on success. The settings block is read in place
        // from the byte vector.
        ASSERT_EQ(m_effect->Prepare(&video, reinterpret_cast<FxSettingsBlock*>(block.data())), 0u);
        FxFrameSet frames{m_a->Desc(), m_b->Desc(), m_out->Desc()};
        FxRenderRequest request{t, 0, reinterpret_cast<FxSettingsBlock*>(block.data())};
        ASSERT_EQ(m_effect->RenderFrame(&request, &frames), 0u);
        // Unprepared after each render, so the next format can be prepared again.
        m_effect->Unprepare();
    }

    // Every byte against the matte formula with one weight w for the whole frame.
    void ExpectUniformMix(int w) {
        const FxFrameDesc& a = m_a->Desc();
        const FxFrameDesc& b = m_b->Desc();
        const FxFrameDesc& out = m_out->Desc();
        int wrong = 0;
        for (int y = 0; y < out.height; ++y)
            for (int i = 0; i < out.width * BytesPerPixel(out.format); ++i) {
                // Weight w out of 256 goes to A. For example, w = 128 with A at 200 and B at 100
                // gives (25600 + 12800) >> 8 = 150.
                const int want = (w * a.Row(y)[i] + (256 - w) * b.Row(y)[i]) >> 8;
                // Only the first five mismatches are reported, but wrong still counts all of them.
                if (out.Row(y)[i] != want && wrong++ < 5)
                    ADD_FAILURE() << "row " << y << " byte " << i << ": " << int(out.Row(y)[i]) << " want " << want;
            }
        EXPECT_EQ(wrong, 0);
    }

    FxHostHarness m_harness;
    CFxEffect* m_effect = nullptr;
    std::unique_ptr<OwnedFrame> m_a, m_b, m_out;
};

// Sharp -50 gives q = 0.75; T(0.5) = 1 - 0.5 (1 + q) = 0.125: offset 32, gain 192.
constexpr float kSharp = -50.0f;
// m = 200 gives 32 + (38400 >> 8) = 182; m = 50 gives 32 + (9600 >> 8) = 69. The clamp keeps the
// weight within 0..256.
int WeightAlphaPlainMixTest(int m) { return std::clamp(32 + (192 * m >> 8), 0, 256); }

// Two uniform 40 x 30 items, of values 50 and 200, so a whole matte has a single weight.
std::vector<MatteItem> UniformItems() {
    return {{40, 30, [](int, int) { return 50; }}, {40, 30, [](int, int) { return 200; }}};
}

TEST_F(PlainMixTest, AnimatedMatteOfTheSecondItem) {
    const Plugin& plugin = kPlugins[0];
    ASSERT_NO_FATAL_FAILURE(
        WriteLibrary(m_harness.DestDir() / "Artwork" / "Objects" / LibraryName(plugin), UniformItems()));
    ASSERT_NO_FATAL_FAILURE(Load(plugin));
    for (int format : kFormats) {
        SCOPED_TRACE(format);
        std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
        auto& p = ParamsOf<FxAlphaAnimatedParams>(block);
        p.alpha_id = 0x000F0001;
        p.sharp = kSharp;
        Reseal(block);
        ASSERT_NO_FATAL_FAILURE(Render(block, format, 0.5f));
        // The expected weight comes from 200, the second item's value.
        ExpectUniformMix(WeightAlphaPlainMixTest(200));
    }
}

TEST_F(PlainMixTest, StillMatte) {
    const Plugin& plugin = kPlugins[3];
    ASSERT_NO_FATAL_FAILURE(
        WriteLibrary(m_harness.DestDir() / "Artwork" / "Objects" / LibraryName(plugin), UniformItems()));
    ASSERT_NO_FATAL_FAILURE(Load(plugin));
    for (int format : kFormats) {
        SCOPED_TRACE(format);
        std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
        ParamsOf<FxAlphaWipesParams>(block).sharp = kSharp;
        Reseal(block);
        ASSERT_NO_FATAL_FAILURE(Render(block, format, 0.5f));
        // The still matte is expected to show the first item, of value 50.
        ExpectUniformMix(WeightAlphaPlainMixTest(50));
    }
}

// Sharp 60 gives q = 37: at t = 0.5 the level is -4608 + 37 m, so matte 0 shows B, 128
// exactly the colour map and 255 A.
TEST_F(PlainMixTest, ColourMapBetweenBAndA) {
    const Plugin& plugin = kPlugins[5];
    const fs::path folder = m_harness.DestDir() / "Artwork" / "Maps";
    // Three 32-column bands of 0, 128 and 255. Stretched to 160 columns, each band spans about 53
    // columns.
    WriteBmp(folder / "bands.bmp", 96, 64, [](int x, int) {
        const std::uint32_t v = x < 32 ? 0 : (x < 64 ? 128 : 255);
        return v | v << 8 | v << 16;
    });
    constexpr std::uint32_t kMap = 0x3080D0;  // RGB
    WriteBmp(folder / "map.bmp", 50, 50, [](int, int) { return kMap; });
    ASSERT_NO_FATAL_FAILURE(Load(plugin));
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24}) {
        SCOPED_TRACE(format);
        std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
        auto& p = ParamsOf<FxAlphaColorMapParams>(block);
        std::snprintf(p.alpha_bmp, sizeof p.alpha_bmp, ".\\Artwork\\Maps\\bands.bmp");
        std::snprintf(p.color_bmp, sizeof p.color_bmp, ".\\Artwork\\Maps\\map.bmp");
        p.sharp = 60.0f;
        p.alpha_aspect = 0;
        Reseal(block);
        ASSERT_NO_FATAL_FAILURE(Render(block, format, 0.5f));
        const int n = BytesPerPixel(format);
        // Bytes in memory order blue, green, red: 0xD0, 0x80 and 0x30.
        const std::uint8_t map[3] = {kMap & 0xFF, (kMap >> 8) & 0xFF, kMap >> 16};
        // Every seventh row at nine columns; columns 50..60 and 100..109 near the band edges are
        // left unchecked.
        for (int y = 0; y < kHeightAlphaPlainMixTest; y += 7)
            for (int x : {5, 30, 45, 65, 80, 95, 115, 130, 155}) {
                const std::uint8_t* o = m_out->Desc().Row(y) + n * x;
                if (x < 50) {
                    EXPECT_EQ(std::memcmp(o, m_b->Desc().Row(y) + n * x, n), 0) << x << "," << y << " is B";
                } else if (x >= 110) {
                    EXPECT_EQ(std::memcmp(o, m_a->Desc().Row(y) + n * x, n), 0) << x << "," << y << " is A";
                } else if (x > 60 && x < 100) {
                    // Only three bytes are compared, so the fourth byte of an RGB32 pixel is not
                    // checked.
                    EXPECT_EQ(std::memcmp(o, map, 3), 0) << x << "," << y << " is the map";
                }
            }
    }
}

}  // namespace
