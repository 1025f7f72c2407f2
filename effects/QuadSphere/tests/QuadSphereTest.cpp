// trans08 (Quad Sphere) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep of every installed plug-in, 16:9 with an
// underscan area; its scene on the recording stage (the balls at the end, hostile blocks);
// and the values its settings make (start points, start scale, the shadow's blur).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numbers>
#include <vector>

#include "effects/QuadSphere/FxQuadSphereLayout.h"
#include "effects/QuadSphere/FxQuadSphereParams.h"
#include "effects/QuadSphere/FxQuadSphereRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"
#include "scene/FxDrawContext.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::effects::testing;
using zn::testing::FxHostHarness;
using P = FxQuadSphereParams;

constexpr std::size_t kParamSize = 2092;
constexpr float kPi = std::numbers::pi_v<float>;

FxSweepPlugin Trans08() {
    FxSweepPlugin plugin;
    plugin.module = "trans08";
    plugin.min_presets = 8;
    // From Depth 100 (the default) the balls start at scale 0: at t = 0.25 four small
    // balls change a few tenths of a percent of the frame.
    plugin.least_change = 0.001;
    plugin.fields = FxSweepFieldsOf(kFxQuadSphereRows);
    return plugin;
}
const FxSweepPlugin kTrans08 = Trans08();

ZN_EFFECT_SWEEP_TESTS(Trans08, kTrans08)

std::vector<std::uint8_t> DefaultsImage() {
    std::vector<std::uint8_t> image(kParamSize, 0);
    const auto put = [&](std::size_t offset, auto value) { std::memcpy(image.data() + offset, &value, sizeof value); };
    const auto floats = [&](std::size_t offset, std::initializer_list<float> values) {
        for (float v : values) {
            put(offset, v);
            offset += 4;
        }
    };
    put(0, std::uint16_t{2092});
    put(2, std::uint16_t{96});
    floats(4, {100.0f, 0.7853982f});
    floats(40, {70.0f});
    // The shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    floats(48, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    return image;
}

std::vector<std::uint8_t> ParamsOf(const std::vector<std::uint8_t>& block) {
    return {block.begin() + kFxSettingsHeaderSize, block.end()};
}

P DefaultRecord() {
    P p;
    const std::vector<std::uint8_t> image = DefaultsImage();
    std::memcpy(&p, image.data(), sizeof p);
    return p;
}

FxVideoFormat Format43() {
    FxVideoFormat format = FxHostHarness::Format(720, 576, FX_PIXFMT_RGB32);
    format.display_aspect = 4.0f / 3.0f;
    return format;
}

class Trans08Deliverable : public ::testing::Test {
protected:
    Trans08Deliverable() : m_host(zn::testing::DistDir() / "Orvanta.so") {}
    void SetUp() override {
        fs::create_directories(m_host.DestDir() / "Presets");
        ASSERT_TRUE(m_host.Load(zn::testing::DistDir() / "Modules" / "trans08.so"));
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override {
        if (m_effect)
            m_host.Release(m_effect);
    }

    FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
};

TEST_F(Trans08Deliverable, IdentityAndDefaultsByteForByte) {
    FxEffectInfo info{};
    ASSERT_EQ(m_host.Universal(1, reinterpret_cast<std::intptr_t>(&info)), 1);
    EXPECT_STREQ(info.display_name, "空心铅球");
    EXPECT_STREQ(info.internal_name, "QuadSphere");
    EXPECT_STREQ(info.category, "标准");
    EXPECT_EQ(info.version_major, 3);
    EXPECT_EQ(info.version_minor, 1);
    EXPECT_EQ(info.flags, 62u);

    EXPECT_EQ(m_effect->GetSettingsSize(), kFxSettingsHeaderSize + kParamSize);
    const std::vector<std::uint8_t> params = ParamsOf(FxHostHarness::DefaultSettings(m_effect));
    const std::vector<std::uint8_t> expected = DefaultsImage();
    ASSERT_EQ(params.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(params[i], expected[i]) << "byte " << i;
    for (const std::string& fault : FxSettingRowFaults(kFxQuadSphereRows, params.data(), params.size()))
        ADD_FAILURE() << fault;
}

TEST_F(Trans08Deliverable, EveryFieldSurvivesAPreset) {
    std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
    P& p = FxParamsOf<P>(block);
    p.depth = 30.0f;
    p.direction = 0.0f;
    p.offset = 40.0f;
    p.y_direction = 1;
    p.z_direction = 1;
    p.centre_direction = 1;
    p.y_rotation = 3.0f;
    p.z_rotation = 2.0f;
    p.centre_rotation = 5.0f;
    p.specular = 20.0f;
    p.shadow.enable = 1;
    p.shadow.visible = 80.0f;
    p.shadow.border = 75.0f;
    // ShadowSize is on no page of this effect, so a preset does not carry it.
    p.shadow.color[0] = 0.25f;
    p.shadow.position[0] = 0.75f;
    p.shadow.position[1] = 0.125f;
    ASSERT_EQ(m_effect->SavePreset("All", reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr), 1);

    std::vector<std::uint8_t> loaded = FxHostHarness::DefaultSettings(m_effect);
    char name[64] = {};
    ASSERT_NE(m_effect->LoadPreset(0, name, reinterpret_cast<FxSettingsBlock*>(loaded.data()), nullptr), 0);
    EXPECT_STREQ(name, "All");
    const std::vector<std::uint8_t> expected = ParamsOf(block), got = ParamsOf(loaded);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "byte " << i;
}

TEST(Trans08Settings, HostileValuesAreHeldToTheRows) {
    for (const std::string& fault : FxHostileGuardFaults(kFxQuadSphereRows, DefaultRecord()))
        ADD_FAILURE() << fault;
    struct Case {
        float direction, held;
    };
    const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), kPi / 4},
                          {std::numeric_limits<float>::infinity(), kPi / 4},
                          {-1e30f, -kPi / 4},
                          {7.0f, 3 * kPi / 4},
                          {0.5f, 0.5f}};
    for (const Case& c : cases) {
        P host = DefaultRecord();
        host.direction = c.direction;
        const P held = FxGuardedCopy<P>(reinterpret_cast<const FxEffectParams*>(&host), kFxQuadSphereRows);
        EXPECT_NEAR(held.direction, c.held, 1e-6f) << c.direction;
    }
}

TEST(Trans08Layout, StartPointsPerQuarter) {
    // Quarter 0 (lower left) leaves by these sides (in units of ax, ay) for each direction;
    // quarter 1 mirrors it left to right, quarter 2 top to bottom, quarter 3 both ways.
    struct Case {
        float direction;
        float x, y;
    };
    const Case cases[] = {
        {-kPi / 4, -1, 1}, {0.0f, -1, 0}, {kPi / 4, -1, -1}, {kPi / 2, 0, -1}, {3 * kPi / 4, 1, -1},
    };
    const FxViewUnits units = FxFrameViewUnits(Format43());
    const FxVec2 mirror[kFxQuadSphereQuarters] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    const FxVec2 centres[kFxQuadSphereQuarters] = {{-160, -120}, {160, -120}, {-160, 120}, {160, 120}};
    constexpr float ax = 100.0f, ay = 50.0f;
    for (const Case& c : cases) {
        P p = DefaultRecord();
        p.direction = c.direction;
        const FxQuadSphereLayout l = FxQuadSphereLayoutOf(p, units);
        for (int i = 0; i < kFxQuadSphereQuarters; ++i) {
            SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " quarter " << i);
            const FxVec2 q = l.quarters[i].centre;
            EXPECT_NEAR(q.x, centres[i].x, 1e-3f);
            EXPECT_NEAR(q.y, centres[i].y, 1e-3f);
            const FxVec2 e = FxQuadSphereStart(q, l.quarters[i].theta, ax, ay);
            EXPECT_NEAR(e.x, q.x + mirror[i].x * c.x * ax, 0.01f);
            EXPECT_NEAR(e.y, q.y + mirror[i].y * c.y * ay, 0.01f);
        }
    }
    // Off the axes the other coordinate spreads by sqrt 2 times the sine.
    const FxVec2 e = FxQuadSphereStart({0, 0}, kPi + 0.3f, ax, ay);
    EXPECT_NEAR(e.x, -ax, 1e-4f);
    EXPECT_NEAR(e.y, 1.414214f * std::sin(kPi + 0.3f) * ay, 1e-3f);
}

TEST(Trans08Layout, StartScaleAndShadowBlur) {
    const FxViewUnits units = FxFrameViewUnits(Format43());
    P p = DefaultRecord();
    for (auto [depth, kd] : {std::pair{0.0f, 0.6f}, {50.0f, 0.3f}, {100.0f, 0.0f}}) {
        p.depth = depth;
        const FxQuadSphereLayout l = FxQuadSphereLayoutOf(p, units);
        EXPECT_NEAR(l.kd, kd, 1e-6f) << depth;
        EXPECT_FLOAT_EQ(l.R, 480.0f / (2 * kPi));
    }
    struct Blur {
        float border;
        int rings;
        float spacing;
    };
    const Blur blurs[] = {{0, 0, 0}, {24.9f, 0, 0}, {25, 0, 0}, {49, 0, 0}, {50, 1, 3.0f}, {75, 1, 4.5f}, {100, 2, 3.0f}};
    for (const Blur& b : blurs) {
        const FxQuadSphereBlur got = FxQuadSphereBlurOf(b.border);
        EXPECT_EQ(got.rings, b.rings) << b.border;
        EXPECT_FLOAT_EQ(got.spacing, b.spacing) << b.border;
    }
}

class Trans08Scene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_host.Load(zn::testing::DistDir() / "Modules" / "trans08.so"));
        m_host.SetStage(&m_stage);
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
        m_block = FxHostHarness::DefaultSettings(m_effect);
    }
    void TearDown() override {
        if (m_effect) {
            m_effect->Unprepare();
            m_host.Release(m_effect);
        }
    }
    P& Params() { return FxParamsOf<P>(m_block); }
    bool DrawAt(float t) {
        FxReseal(m_block);
        const FxVideoFormat format = Format43();
        if (m_effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(m_block.data())) != 0)
            return false;
        m_stage.ClearLog();
        FxFrameSet frames{m_a.Desc(), m_b.Desc(), m_out.Desc()};
        FxRenderRequest request{t, 0, reinterpret_cast<FxSettingsBlock*>(m_block.data())};
        return m_effect->RenderFrame(&request, &frames) == 0;
    }

    CFxRecordingStage m_stage;
    FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_block;
    zn::testing::OwnedFrame m_a{720, 576, FX_PIXFMT_RGB32}, m_b{720, 576, FX_PIXFMT_RGB32},
        m_out{720, 576, FX_PIXFMT_RGB32};
};

TEST_F(Trans08Scene, EveryBallEndsFlatOnItsQuarterTurnedWholeTurns) {
    Params().y_rotation = 2.0f;
    Params().z_rotation = 3.0f;
    Params().centre_rotation = 5.0f;
    Params().depth = 0.0f;
    ASSERT_TRUE(DrawAt(1.0f));
    const FxVec2 centres[kFxQuadSphereQuarters] = {{-160, -120}, {160, -120}, {-160, 120}, {160, 120}};
    int seen[kFxQuadSphereQuarters] = {};
    for (const FxRecordedDraw& d : m_stage.Draws()) {
        if (d.pass != FX_PASS_OPAQUE || d.vertex_count != 51u * 31u)
            continue;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(d.world[i * 4 + j], i == j ? 1.0f : 0.0f, 1e-4f) << i << "," << j;
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (std::size_t i = 0; i < d.vertex_count; ++i) {
            const auto w = d.WorldPosition(i);
            EXPECT_NEAR(w[2], 0.0f, 1.0f);
            left = std::min(left, w[0]);
            right = std::max(right, w[0]);
            bottom = std::min(bottom, w[1]);
            top = std::max(top, w[1]);
        }
        EXPECT_NEAR(right - left, 320.0f, 0.5f);
        EXPECT_NEAR(top - bottom, 240.0f, 0.5f);
        const FxVec2 middle{(left + right) / 2, (bottom + top) / 2};
        for (int q = 0; q < kFxQuadSphereQuarters; ++q)
            if (std::hypot(middle.x - centres[q].x, middle.y - centres[q].y) < 0.5f)
                ++seen[q];
    }
    // Each ball draws its front and its back layer.
    for (int q = 0; q < kFxQuadSphereQuarters; ++q)
        EXPECT_EQ(seen[q], 2) << "quarter " << q;
}

TEST_F(Trans08Scene, HostileBlocksDrawNoNanVertex) {
    const std::vector<std::uint8_t> defaults = m_block;
    for (int variant = 0; variant < kFxHostileVariants; ++variant) {
        SCOPED_TRACE(variant);
        m_block = defaults;
        FxWriteHostileValues(kFxQuadSphereRows, &Params(), kParamSize, variant);
        for (float t : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f}) {
            DrawAt(t);
            EXPECT_FALSE(m_stage.AnyNanVertex()) << t;
        }
    }
}

constexpr int kMargin = 16;
bool OutsideArea(int x, int y) { return x < kMargin || y < kMargin || x >= 1024 - kMargin || y >= 576 - kMargin; }

TEST(Trans08Frames, DefaultsAtSixteenNineWithAnUnderscanArea) {
    FxEffectHost host("trans08");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans08, host));
    std::vector<std::uint8_t> block = host.Defaults();
    host.Pictures(FX_PIXFMT_RGB24, 1024, 576, 16.0f / 9.0f);
    FxVideoFormat format = host.Format();
    format.active_x = kMargin;
    format.active_y = kMargin;
    format.active_width = 1024 - 2 * kMargin;
    format.active_height = 576 - 2 * kMargin;
    host.SetFormat(format);
    ASSERT_EQ(host.Prepare(block), 0u);
    const FxPackedFrame a = FxPack(host.A()), b = FxPack(host.B());
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(host.Render(block, t), 0u);
        const FxPackedFrame got = FxPack(host.Out());
        char name[32];
        std::snprintf(name, sizeof name, "underscan-t%02d.png", static_cast<int>(t * 100));
        EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / "trans08" / name));
        if (t == 0.5f) {
            // Four balls at a quarter of their size over A.
            EXPECT_GT(1.0 - FxCompare(got, a).within, kTrans08.least_change);
            EXPECT_TRUE(FxShowsOther(FxCompare(got, b)));
        } else {
            EXPECT_TRUE(FxShowsSame(FxCompare(got, t == 0.0f ? a : b)));
            EXPECT_TRUE(FxShowsSame(FxCompare(got, t == 0.0f ? a : b, OutsideArea)));
        }
    }
}

}  // namespace
