// Page Peel (trans02): its record and rows, the scene it builds read from the elements,
// and the installed plug-in on the real stage (the shared sweep and cases of its own).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/PagePeel/CFxPagePeel.h"
#include "effects/PagePeel/FxPagePeelParams.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxSharedTexture.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxHostileBlocks.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxErrors.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxImageTexture.h"
#include "scene/CFxQuadGridSurface.h"
#include "scene/CFxVideoTexture.h"
#include "scene/FxDrawContext.h"

namespace {

using namespace zn::effects::testing;

// Describes the module to the shared sweep: its name, at least 8 presets, and the fields taken
// from the driver's own rows.
FxSweepPlugin Trans02() {
    FxSweepPlugin plugin;
    plugin.module = "trans02";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(CFxPagePeel::Rows());
    return plugin;
}
const FxSweepPlugin kTrans02 = Trans02();

constexpr float kPi = 3.14159265f;

FxPagePeelParams Defaults() { return FxDriverDefaults<FxPagePeelParams, CFxPagePeel>(); }

TEST(Trans02Settings, RecordDefaultsAndRows) {
    const FxPagePeelParams p = Defaults();
    // 2348 is the full record size, and 356 is the offset where the reserved bytes begin.
    EXPECT_EQ(p.header.size, 2348);
    EXPECT_EQ(p.header.used, 356);
    EXPECT_EQ(p.accelerate, 0u);
    EXPECT_EQ(p.roll, 0u);
    EXPECT_FLOAT_EQ(p.direction, -0.785398f);
    EXPECT_EQ(p.radius, 50.0f);
    EXPECT_EQ(p.light, 1u);
    EXPECT_EQ(p.back_side.select, 0u);
    EXPECT_STREQ(p.back_side.bitmap, ".\\Artwork\\Backgrounds\\default.bmp");
    // Every byte after the default path must be zero so that whole-record byte comparisons hold.
    for (std::size_t i = std::strlen(p.back_side.bitmap); i < sizeof p.back_side.bitmap; ++i)
        ASSERT_EQ(p.back_side.bitmap[i], 0) << i;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_EQ(std::memcmp(p.back_side.color, grey, sizeof grey), 0);
    EXPECT_EQ(p.border, 20.0f);
    FxShadowParams shadow;
    FxShadowParams::SetDefaults(&shadow);
    // The shared shadow defaults, except size, which this plug-in's rows set to 20.
    shadow.size = 20.0f;
    EXPECT_EQ(std::memcmp(&p.shadow, &shadow, sizeof shadow), 0);
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);

    // Checks the defaults against the rows, and that out-of-range values are held by the guard,
    // expecting no faults from either.
    EXPECT_EQ(FxSettingRowFaults(CFxPagePeel::Rows(), &p, sizeof p), std::vector<std::string>{});
    EXPECT_EQ(FxHostileGuardFaults(CFxPagePeel::Rows(), p), std::vector<std::string>{});
    CFxPagePeel driver;
    EXPECT_EQ(driver.GetParamSize(), 2348u);
    // A null dialog must only report the page count.
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 3);
}

TEST(Trans02Settings, IdentityAndDefaultsOfTheInstalledPlugIn) {
    const FxEffectInfo want = FxIdentity("翻页", "PagePeel", "标准", 3, 1, 62);
    const FxPagePeelParams p = Defaults();
    // Compares the loaded module's reported identity and default block with the record built in
    // this process.
    FxExpectIdentityAndDefaults(kTrans02, want, FxRecordBytes(p));
}

// The driver built in this process; its page is the first child after the light.
class Trans02SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // DestDir is pointed at the test distribution directory before any build.
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", zn::testing::DistDir().string());
        m_params = Defaults();
    }
    int Build() {
        // A fresh driver per build, so each scene is read from its own parameters.
        m_driver = std::make_unique<CFxPagePeel>();
        const FxVideoFormat format = FxFrame43();
        const FxPagePeelParams before = m_params;
        const int built = m_driver->BuildScene(&format, &m_params.header);
        // BuildScene works on a guarded copy, so the record handed in must come back byte for
        // byte.
        EXPECT_EQ(std::memcmp(&before, &m_params, sizeof before), 0) << "the host's record changed";
        return built;
    }
    CFxGroupNode* Scene() const { return static_cast<CFxGroupNode*>(m_driver->GetScene()); }
    CFxBodyPageCurl* Page() const {
        // The ring and the backdrop always follow the page, so it sits third from the end with or
        // without the light.
        return dynamic_cast<CFxBodyPageCurl*>(Scene()->GetChild(Scene()->GetChildCount() - 3));
    }
    CFxSharedTextureNode* Front() const { return static_cast<CFxSharedTextureNode*>(Page()->GetMaterial()); }
    CFxSharedTextureNode* Back() const { return static_cast<CFxSharedTextureNode*>(Page()->GetBackMaterial()); }
    CFxSoftShadowProjector* Shadow() const { return static_cast<CFxSoftShadowProjector*>(Page()->GetProjector()); }

    SharedTestClient m_client;
    FxPagePeelParams m_params;
    std::unique_ptr<CFxPagePeel> m_driver;
};

TEST_F(Trans02SceneTest, DefaultsBuildPageRingAndBackdropAfterTheLight) {
    ASSERT_EQ(Build(), 1);
    // Light, page, ring (the quad grid at index 2) and backdrop.
    ASSERT_EQ(Scene()->GetChildCount(), 4);
    ASSERT_NE(Page(), nullptr);
    EXPECT_NE(dynamic_cast<CFxQuadGridSurface*>(Scene()->GetChild(2)), nullptr);
    EXPECT_EQ(m_driver->GetAmbient()->Evaluate(0.0f).r, 0.0f);
    const FxVec3 at = Page()->GetPosition()->Evaluate(0.5f);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(Page()->GetDirection()->Evaluate(0.3f), -0.785398f);
    EXPECT_TRUE(Page()->IsComplexityAdaptive());
    EXPECT_EQ(Page()->GetCols(), 50);
    EXPECT_EQ(Page()->GetRows(), 50);
    // 0.45 turns when Roll is off.
    EXPECT_FLOAT_EQ(Page()->GetRollAngle(), 0.45f * 2.0f * kPi);
    // The back shows A through the crop; the border eases in to 480 x 20 x 0.001 by t = 0.1.
    EXPECT_NE(dynamic_cast<CFxVideoTexture*>(Back()->GetTexture(0)), nullptr);
    ASSERT_NE(Front()->GetBorder(), nullptr);
    EXPECT_EQ(Front()->GetBorder(), Back()->GetBorder());
    // 480 × 20 × 0.001 = 9.6, fully eased in at t = 0.1 and held afterwards.
    EXPECT_FLOAT_EQ(Front()->GetBorder()->Evaluate(0.1f).x, 9.6f);
    EXPECT_FLOAT_EQ(Front()->GetBorder()->Evaluate(0.7f).y, 9.6f);
    EXPECT_EQ(Front()->GetBorder()->Evaluate(0.0f).x, 0.0f);

    // Without the light the scene drops a child and the ambient rises from 0 to 1.
    m_params.light = 0;
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(Scene()->GetChildCount(), 3);
    EXPECT_EQ(m_driver->GetAmbient()->Evaluate(0.0f).r, 1.0f);
}

TEST_F(Trans02SceneTest, BorderShadowAndTravel) {
    struct Case {
        const char* name;
        float border;
        std::uint32_t shadow_enable;
        float visible, shadow_border, offset;
        bool shadow;
        int rings;
        // Expected as (shadow size + 10) / 2 whenever a shadow is built, otherwise 0.
        float travel;  // along the direction
    };
    // Border 0 removes the border layers. Shadow disabled or visible 0 builds no projector. Shadow
    // border 24, 50 and 100 truncate to 0, 2 and 4 rings. Offsets 20 and 100 give travel 15 and
    // 55.
    const Case cases[] = {
        {"border 0", 0, 0, 50, 0, 20, false, 0, 0},
        {"shadow off", 20, 0, 50, 50, 20, false, 0, 0},
        {"visible 0", 20, 1, 0, 50, 20, false, 0, 0},
        {"shadow border 24", 20, 1, 50, 24, 20, true, 0, 15},
        {"shadow border 50", 20, 1, 50, 50, 20, true, 2, 15},
        {"shadow offset 100", 20, 1, 100, 100, 100, true, 4, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_params = Defaults();
        m_params.border = c.border;
        m_params.direction = kPi / 3;
        m_params.shadow.enable = c.shadow_enable;
        m_params.shadow.visible = c.visible;
        m_params.shadow.border = c.shadow_border;
        m_params.shadow.size = c.offset;
        ASSERT_EQ(Build(), 1);
        EXPECT_EQ(Front()->GetBorder() != nullptr, c.border != 0);
        EXPECT_EQ(Back()->GetBorder() != nullptr, c.border != 0);
        ASSERT_EQ(Shadow() != nullptr, c.shadow);
        if (c.shadow) {
            EXPECT_EQ(Shadow()->GetRingCount(), c.rings);
            // Spacing is 1 with any rings and 0 with none.
            EXPECT_EQ(Shadow()->GetRingSpacing(), c.rings ? 1.0f : 0.0f);
        }
        // At π/3 the cosine is 0.5, so x is half the travel.
        EXPECT_NEAR(Page()->GetOffset().x, c.travel * 0.5f, 1e-4f);
        EXPECT_NEAR(Page()->GetOffset().y, c.travel * std::sin(kPi / 3), 1e-4f);
    }
}

// Only select 2 with a path that loads gives an image texture. An empty path, a missing file or
// the colour choice leaves the back untextured.
TEST_F(Trans02SceneTest, BackSideBitmapLoadsFailsOrIsMissing) {
    struct Case {
        const char* name;
        std::uint32_t select;
        const char* path;
        bool bitmap;
    };
    const Case cases[] = {
        {"the default bitmap", 2, ".\\Artwork\\Backgrounds\\default.bmp", true},
        {"empty path", 2, "", false},
        {"a bitmap that fails", 2, ".\\Artwork\\Backgrounds\\missing.bmp", false},
        {"colour", 3, ".\\Artwork\\Backgrounds\\default.bmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_params = Defaults();
        m_params.back_side.select = c.select;
        // The field is cleared before copying, so its tail is zero as in the defaults.
        std::memset(m_params.back_side.bitmap, 0, sizeof m_params.back_side.bitmap);
        std::strcpy(m_params.back_side.bitmap, c.path);
        ASSERT_EQ(Build(), 1);
        CFxTexture* texture = Back()->GetTexture(0);
        EXPECT_EQ(dynamic_cast<CFxImageTexture*>(texture) != nullptr, c.bitmap);
        // Without a picture the back holds the border ramp alone (added when the stage is ready).
        EXPECT_EQ(Back()->GetTextureCount(), c.bitmap ? 1 : 0);
        if (c.bitmap) {
            // Seen from behind, the picture is mirrored left-right so that it reads the right
            // way round: each corner takes the u of the corner beside it, v kept.
            const FxTexCoordRect unit = FxMakeTexCoordRect(0.0f, 0.0f, 1.0f, 1.0f);
            FxTexCoordRect rect = unit;
            FxDrawContext context{};
            context.t = 0.5f;
            Back()->TransformLayer(context, 0, 0, &rect);
            for (int i = 0; i < 4; ++i) {
                // Corner i is expected at u = 1 − u, with v unchanged.
                EXPECT_EQ(rect.corner[i].u, 1.0f - unit.corner[i].u) << "corner " << i;
                EXPECT_EQ(rect.corner[i].v, unit.corner[i].v) << "corner " << i;
            }
        }
    }
}

TEST_F(Trans02SceneTest, CurlTrackAndRadius) {
    struct Track {
        bool accelerate;
        float at0, at_half, at1;
    };
    // Accelerating: the Bezier through (0, 0) and (1, 1) bent by the key (2.5, 1.1).
    for (const Track& c : {Track{false, 0.0f, 0.5f, 1.0f}, Track{true, 0.0f, 0.340909f, 1.0f}}) {
        SCOPED_TRACE(c.accelerate);
        m_params = Defaults();
        m_params.accelerate = c.accelerate;
        ASSERT_EQ(Build(), 1);
        CFxFloatValue* p = Page()->GetProgress();
        EXPECT_NEAR(p->Evaluate(0.0f), c.at0, 1e-5f);
        EXPECT_NEAR(p->Evaluate(0.5f), c.at_half, 1e-4f);
        EXPECT_NEAR(p->Evaluate(1.0f), c.at1, 1e-5f);
    }
    struct Radius {
        float radius, want;
    };
    // 0 × 0.0015015015 + 0.05 = 0.05, 50 gives 0.125075 and 100 gives 0.2001502.
    for (const Radius& c : {Radius{0, 0.05f}, Radius{50, 0.125075f}, Radius{100, 0.2001502f}}) {
        m_params = Defaults();
        m_params.radius = c.radius;
        m_params.roll = 1;
        ASSERT_EQ(Build(), 1);
        EXPECT_NEAR(Page()->GetRadius(), c.want, 1e-6f) << c.radius;
        // With Roll on the angle is 4 turns.
        EXPECT_FLOAT_EQ(Page()->GetRollAngle(), 4.0f * 2.0f * kPi);
    }
}

// Expands the shared sweep test cases over kTrans02.
ZN_EFFECT_SWEEP_TESTS(Trans02, kTrans02)

// ---- The installed plug-in on the real stage

// Every byte of a frame's rows set to value.
void Fill(FxFrameDesc& frame, std::uint8_t value) {
    // Only the pixel bytes of each row are written; stride padding beyond them is left alone.
    const int bytes = frame.width * (frame.format == FX_PIXFMT_RGB32 ? 4 : 3);
    for (int y = 0; y < frame.height; ++y)
        std::memset(frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride, value,
                    static_cast<std::size_t>(bytes));
}

// A bitmap that fails to load must not fail preparation, rendering or a second preparation, and
// must not alter the block.
TEST(Trans02Stage, BitmapThatFailsLeavesTheBlockAndPreparesAgain) {
    FxEffectHost host("trans02");
    host.Furnish();
    ASSERT_TRUE(host.Load());
    host.Pictures(FX_PIXFMT_RGB32, 360, 288, 4.0f / 3.0f);
    std::vector<std::uint8_t> block = host.Defaults();
    auto& p = FxParamsOf<FxPagePeelParams>(block);
    p.back_side.select = 2;
    std::strcpy(p.back_side.bitmap, ".\\Artwork\\Backgrounds\\missing.bmp");
    // The block is resealed after the edit, then copied so that later checks cover every byte.
    FxReseal(block);
    const std::vector<std::uint8_t> before = block;
    ASSERT_EQ(host.Prepare(block), 0u);
    EXPECT_EQ(block, before);
    ASSERT_EQ(host.Render(block, 0.5f), 0u);
    host.Unprepare();
    ASSERT_EQ(host.Prepare(block), 0u) << "a second preparation";
    // Only a bad-settings error is ruled out on the second render.
    EXPECT_NE(host.Render(block, 0.5f), FX_ERR_BAD_SETTINGS);
    EXPECT_EQ(block, before);
}

// Runs the shared underscan sweep.
TEST(Trans02Stage, UnderscanStartsOnAAndEndsOnB) { FxSweepUnderscan(kTrans02); }

TEST(Trans02Stage, ColourBackShowsWhereThePageTurnedOver) {
    FxEffectHost host("trans02");
    host.Furnish();
    ASSERT_TRUE(host.Load());
    host.Pictures(FX_PIXFMT_RGB32, 720, 576, 4.0f / 3.0f);
    // A and B are flat greys, 0x80 and 0x40, so strongly green pixels can only come from the
    // colour back.
    Fill(host.A(), 0x80);
    Fill(host.B(), 0x40);
    std::vector<std::uint8_t> block = host.Defaults();
    auto& p = FxParamsOf<FxPagePeelParams>(block);
    p.back_side.select = 3;
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    std::memcpy(p.back_side.color, green, sizeof green);
    FxReseal(block);
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, 0.5f), 0u);
    zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / "trans02" / "green-back-t50.png");
    const FxFrameDesc& out = host.Out();
    int green_pixels = 0;
    for (int y = 0; y < out.height; ++y) {
        const auto* row = out.pixels + static_cast<std::ptrdiff_t>(y) * out.stride;
        for (int x = 0; x < out.width; ++x) {
            // RGB32 stores blue, green, red. The thresholds keep pixels that are strongly green
            // with little blue or red.
            const std::uint8_t* px = row + x * 4;  // blue, green, red
            if (px[1] > 160 && px[0] < 60 && px[2] < 60)
                ++green_pixels;
        }
    }
    // The turned-over part of the page covers a good share of the frame half way.
    EXPECT_GT(green_pixels, out.width * out.height / 20);
}

}  // namespace
