// trans31 drawn through the real deliverables: the sweep of every installed plug-in
// (frames of the defaults and every preset, preset round trip, hostile blocks, pages), then
// the frame shapes and failures of its own: 16:9, an underscan active area, an object
// file or library that does not open, and the lit card that shows its lights.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsRows.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "fxcore/FxErrors.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::effects::testing;

FxSweepPlugin Trans31() {
    FxSweepPlugin plugin;
    plugin.module = "trans31";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFx3dObjectTransitionsRows);
    // A replaced texture slot opens the material page's side page.
    plugin.page_block = [](std::vector<std::uint8_t>& block) {
        FxParamsOf<Fx3dObjectTransitionsParams>(block).slots[0].replace = 1;
    };
    return plugin;
}
const FxSweepPlugin kTrans31 = Trans31();

ZN_EFFECT_SWEEP_TESTS(Trans31, kTrans31)

class Trans31RenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans31, m_host)); }

    void Save(const char* stem, float t) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-t%02d.png", stem, static_cast<int>(t * 100));
        EXPECT_TRUE(zn::testing::SaveFramePng(m_host.Out(), zn::testing::BinaryDir() / "screens" / "trans31" / name));
    }

    FxEffectHost m_host{"trans31"};
};

// The defaults with the installed preset of that name loaded; empty when there is none.
std::vector<std::uint8_t> PresetNamed(FxEffectHost& host, const std::string& wanted) {
    std::string name;
    for (int n = 0;; ++n) {
        std::vector<std::uint8_t> block = host.Preset(n, &name);
        if (block.empty() || name == wanted)
            return block;
    }
}

// The middle of the card's face at t = 0.5 (720 x 576), clear of its edge below.
bool CardFace(int x, int y) { return x >= 200 && x < 520 && y >= 260 && y < 320; }

// Pixels outside the centred active area of the underscan case.
constexpr int kAreaX = 36, kAreaY = 29, kAreaW = 648, kAreaH = 518;
bool OutsideArea(int x, int y) { return x < kAreaX || y < kAreaY || x >= kAreaX + kAreaW || y >= kAreaY + kAreaH; }

TEST_F(Trans31RenderTest, DefaultObjectAtSixteenNineAndWithAnUnderscanArea) {
    std::vector<std::uint8_t> block = m_host.Defaults();
    m_host.Pictures(FX_PIXFMT_RGB24, 1024, 576, 16.0f / 9.0f);
    ASSERT_EQ(m_host.Prepare(block), 0u);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(m_host.Render(block, t), 0u);
        Save("wide", t);
        if (t != 0.5f) {
            EXPECT_TRUE(FxShowsSame(FxCompare(FxPack(m_host.Out()), FxPack(t == 0.0f ? m_host.A() : m_host.B()))));
        }
    }
    // A and B fill the frame outside the active area at the ends.
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    FxVideoFormat format = m_host.Format();
    format.active_x = kAreaX;
    format.active_y = kAreaY;
    format.active_width = kAreaW;
    format.active_height = kAreaH;
    m_host.SetFormat(format);
    ASSERT_EQ(m_host.Prepare(block), 0u);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(m_host.Render(block, t), 0u);
        Save("underscan", t);
        if (t != 0.5f) {
            EXPECT_TRUE(FxShowsSame(
                FxCompare(FxPack(m_host.Out()), FxPack(t == 0.0f ? m_host.A() : m_host.B()), OutsideArea)));
        }
    }
}

// The card with lights shows them on its faces mid-turn, where the plain card shows A as
// it is; both still start on A and end on B.
TEST_F(Trans31RenderTest, TheLitCardShowsItsLightsOnTheFaces) {
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    FxPackedFrame middle[2];
    const char* const names[2] = {"翻转卡片", "翻转卡片 灯光"};
    const char* const stems[2] = {"card", "card-lit"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        std::vector<std::uint8_t> block = PresetNamed(m_host, names[i]);
        ASSERT_FALSE(block.empty());
        ASSERT_EQ(m_host.Prepare(block), 0u);
        for (float t : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(t);
            ASSERT_EQ(m_host.Render(block, t), 0u);
            if (t == 0.5f)
                middle[i] = FxPack(m_host.Out());
            else
                EXPECT_TRUE(FxShowsSame(FxCompare(FxPack(m_host.Out()), FxPack(t == 0.0f ? m_host.A() : m_host.B()))));
        }
        // B's face lit, for a person to compare.
        ASSERT_EQ(m_host.Render(block, 0.75f), 0u);
        Save(stems[i], 0.75f);
    }
    const FxDifference faces = FxCompare(middle[1], middle[0], CardFace);
    EXPECT_TRUE(FxShowsOther(faces, 0.5)) << "mean " << faces.mean << ", within 10: " << faces.within;
}

TEST_F(Trans31RenderTest, PrepareFailsWhenTheObjectFileDoesNotOpen) {
    std::vector<std::uint8_t> block = m_host.Defaults();
    auto& p = FxParamsOf<Fx3dObjectTransitionsParams>(block);
    p.use_custom_object = 1;
    std::snprintf(p.custom_object, sizeof p.custom_object, "%s", "./Artwork/Objects/missing.x3d");
    FxReseal(block);
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    EXPECT_EQ(m_host.Prepare(block), FX_ERR_FAILED);
}

TEST_F(Trans31RenderTest, PrepareFailsWithoutTheLibrary) {
    ASSERT_TRUE(fs::remove(m_host.DestDir() / "Artwork" / "Objects"));
    std::vector<std::uint8_t> block = m_host.Defaults();
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    EXPECT_EQ(m_host.Prepare(block), FX_ERR_FAILED);
}

}  // namespace
