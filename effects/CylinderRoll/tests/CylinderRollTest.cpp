// trans06 (Cylinder Roll) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep of every installed plug-in, 16:9 with an
// underscan area; its scene on the recording stage (where the half turn leaves the body,
// hostile blocks); and the values its settings make (border keys, the closing pc).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "effects/CylinderRoll/FxCylinderRollParams.h"
#include "effects/CylinderRoll/FxCylinderRollRows.h"
#include "effects/CylinderRoll/FxCylinderRollShape.h"
#include "effects/alpha/CFxRemappedTrack.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"
#include "scene/FxDrawContext.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxTrack.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::effects::testing;
using zn::testing::FxHostHarness;
using P = FxCylinderRollParams;

constexpr std::size_t kParamSize = 2632;

FxSweepPlugin Trans06() {
    FxSweepPlugin plugin;
    plugin.module = "trans06";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFxCylinderRollRows);
    return plugin;
}
const FxSweepPlugin kTrans06 = Trans06();

ZN_EFFECT_SWEEP_TESTS(Trans06, kTrans06)

// The record InitSettings must write, from the offsets alone.
std::vector<std::uint8_t> DefaultsImage() {
    std::vector<std::uint8_t> image(kParamSize, 0);
    const auto put = [&](std::size_t offset, auto value) { std::memcpy(image.data() + offset, &value, sizeof value); };
    const auto floats = [&](std::size_t offset, std::initializer_list<float> values) {
        for (float v : values) {
            put(offset, v);
            offset += 4;
        }
    };
    put(0, std::uint16_t{2632});
    put(2, std::uint16_t{688});
    floats(4, {0.0f, 0.0f, 100.0f, 0.0f});
    // The background: a colour, the page's default picture and dark grey.
    const char* bitmap = ".\\Artwork\\Backgrounds\\default.bmp";
    std::memcpy(image.data() + 40, bitmap, std::strlen(bitmap));
    floats(36 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    // The light: ambient 50, on, white, at (1/3, 2/3), no highlight.
    floats(588, {50.0f});
    put(592, std::uint32_t{1});
    floats(596, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    floats(624, {0.0f});
    // The shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    floats(640, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    return image;
}

std::vector<std::uint8_t> ParamsOf(const std::vector<std::uint8_t>& block) {
    return {block.begin() + kFxSettingsHeaderSize, block.end()};
}

P DefaultRecord() {
    P p;
    std::vector<std::uint8_t> image = DefaultsImage();
    std::memcpy(&p, image.data(), sizeof p);
    return p;
}

// The plug-in over the real common library with an empty preset folder.
class Trans06Deliverable : public ::testing::Test {
protected:
    Trans06Deliverable() : m_host(zn::testing::DistDir() / "Orvanta.so") {}
    void SetUp() override {
        fs::create_directories(m_host.DestDir() / "Presets");
        ASSERT_TRUE(m_host.Load(zn::testing::DistDir() / "Modules" / "trans06.so"));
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

TEST_F(Trans06Deliverable, IdentityAndDefaultsByteForByte) {
    FxEffectInfo info{};
    ASSERT_EQ(m_host.Universal(1, reinterpret_cast<std::intptr_t>(&info)), 1);
    EXPECT_STREQ(info.display_name, "圆柱体滚动");
    EXPECT_STREQ(info.internal_name, "CylinderRoll");
    EXPECT_STREQ(info.category, "标准");
    EXPECT_EQ(info.version_major, 3);
    EXPECT_EQ(info.version_minor, 1);
    EXPECT_EQ(info.flags, 63u);

    EXPECT_EQ(m_effect->GetSettingsSize(), kFxSettingsHeaderSize + kParamSize);
    const std::vector<std::uint8_t> params = ParamsOf(FxHostHarness::DefaultSettings(m_effect));
    const std::vector<std::uint8_t> expected = DefaultsImage();
    ASSERT_EQ(params.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(params[i], expected[i]) << "byte " << i;
    for (const std::string& fault : FxSettingRowFaults(kFxCylinderRollRows, params.data(), params.size()))
        ADD_FAILURE() << fault;
}

TEST_F(Trans06Deliverable, EveryFieldSurvivesAPreset) {
    std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
    P& p = FxParamsOf<P>(block);
    p.rotations = 3.0f;
    p.spin = 2.0f;
    p.percent_cylinder = 37.0f;
    p.depth = 64.0f;
    p.axis = 1;
    p.half_rotation = 1;
    p.flip_direction = 1;
    p.spin_direction = 1;
    p.background.contents = FX_BKG_BITMAP;
    std::memset(p.background.bitmap, 0, sizeof p.background.bitmap);
    std::snprintf(p.background.bitmap, sizeof p.background.bitmap, "%s", "/pictures/back.bmp");
    p.background.keep_aspect = 1;
    p.background.color[1] = 0.5f;
    p.background.animation = 3;
    p.background.speed = 20.0f;
    p.border = 45.0f;
    p.light = {35.0f, 0, {0.5f, 0.25f, 0.75f, 1.0f}, {0.2f, 0.9f}, 2, 70.0f, {}};
    p.shadow.enable = 1;
    p.shadow.visible = 80.0f;
    p.shadow.border = 75.0f;
    p.shadow.size = 150.0f;
    p.shadow.color[2] = 0.5f;
    // ShadowPos is on no page of this effect (the light's position places the shadow), so
    // a preset does not carry it.
    ASSERT_EQ(m_effect->SavePreset("All", reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr), 1);

    std::vector<std::uint8_t> loaded = FxHostHarness::DefaultSettings(m_effect);
    char name[64] = {};
    ASSERT_NE(m_effect->LoadPreset(0, name, reinterpret_cast<FxSettingsBlock*>(loaded.data()), nullptr), 0);
    EXPECT_STREQ(name, "All");
    const std::vector<std::uint8_t> expected = ParamsOf(block), got = ParamsOf(loaded);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "byte " << i;
}

TEST(Trans06Settings, HostileValuesAreHeldToTheRows) {
    for (const std::string& fault : FxHostileGuardFaults(kFxCylinderRollRows, DefaultRecord()))
        ADD_FAILURE() << fault;
    // Radio values other than 0 and 1 count as 0; a float out of its slider keeps pc in
    // [0.4, 1], so R = r / pc stays finite.
    const FxViewUnits units = FxFrameViewUnits(FxHostHarness::Format(720, 576, FX_PIXFMT_RGB24));
    for (float percent : {std::numeric_limits<float>::quiet_NaN(), -1e30f, 1e30f, -5.0f,
                          std::numeric_limits<float>::infinity()}) {
        P host = DefaultRecord();
        host.percent_cylinder = percent;
        host.axis = 7;
        host.half_rotation = 0xFFFFFFFF;
        const P held = FxGuardedCopy<P>(reinterpret_cast<const FxEffectParams*>(&host), kFxCylinderRollRows);
        EXPECT_EQ(held.axis, 0u);
        EXPECT_EQ(held.half_rotation, 0u);
        const FxCylinderShape s = FxCylinderShapeOf(held, units);
        EXPECT_GE(s.pc, 0.4f) << percent;
        EXPECT_LE(s.pc, 1.0f) << percent;
        EXPECT_TRUE(std::isfinite(s.R)) << percent;
    }
}

TEST(Trans06Shape, ClosingAxisAndBorderKeys) {
    const FxViewUnits units = FxFrameViewUnits(FxHostHarness::Format(720, 576, FX_PIXFMT_RGB24));
    P p = DefaultRecord();
    FxCylinderShape s = FxCylinderShapeOf(p, units);
    EXPECT_EQ(s.pc, 1.0f);  // Percent Cylinder 100 closes it exactly
    EXPECT_FLOAT_EQ(s.r, 480.0f * 1.25f / (2.0f * 3.14159265f));
    EXPECT_EQ(s.R, s.r);
    EXPECT_EQ(s.z0, -s.r);
    p.percent_cylinder = 0.0f;
    p.axis = 1;
    p.half_rotation = 1;
    s = FxCylinderShapeOf(p, units);
    EXPECT_FLOAT_EQ(s.pc, 0.4f);
    EXPECT_EQ(s.size.x, 480.0f);  // the axis horizontal swaps width and height
    EXPECT_EQ(s.size.y, 600.0f);
    EXPECT_FLOAT_EQ(s.R, s.r / 0.4f);
    EXPECT_EQ(s.z0, -s.R);

    struct Case {
        float percent, border;
        int keys;
    };
    for (const Case& c : {Case{100, 50, 8}, Case{99, 50, 4}, Case{0, 100, 4}, Case{100, 0, 0}}) {
        p.percent_cylinder = c.percent;
        p.border = c.border;
        FxElementRef<CFxVec2LinearTrack> track(FxCylinderBorderTrack(p, units, FxCylinderShapeOf(p, units).pc));
        SCOPED_TRACE(c.percent);
        if (c.keys == 0) {
            EXPECT_EQ(track.Get(), nullptr);
            continue;
        }
        ASSERT_NE(track.Get(), nullptr);
        EXPECT_EQ(track->GetKeyCount(), c.keys);
        const float b = 480.0f * c.border * 0.001f;
        EXPECT_FLOAT_EQ(track->Evaluate(0.5f).x, c.keys == 8 ? 0.0f : b);  // no side border while closed
        EXPECT_FLOAT_EQ(track->Evaluate(0.5f).y, b);
        EXPECT_EQ(track->Evaluate(1.0f).x, 0.0f);
    }
}

// A 3-float source that counts its evaluations, and a remap that counts its own.
class CountingVec3 : public CFxVec3Value {
public:
    FxVec3 Evaluate(float t) override {
        ++calls;
        return {t, 2.0f * t, 3.0f * t};
    }
    int calls = 0;
};
class CountingSquare : public CFxFloatValue {
public:
    float Evaluate(float x) override {
        ++calls;
        return x * x;
    }
    int calls = 0;
};

TEST(Trans06Shape, RemappedVec3TrackEvaluatesItsInputsOncePerT) {
    auto* source = new CountingVec3;
    auto* remap = new CountingSquare;
    FxElementRef<CFxRemappedTrack<FxVec3>> track(new CFxRemappedTrack<FxVec3>(source));
    track->SetRemap(remap);
    for (float t : {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.5f}) {
        const FxVec3 v = track->Evaluate(t);
        EXPECT_FLOAT_EQ(v.z, 3.0f * t * t);
    }
    EXPECT_EQ(source->calls, 3);
    EXPECT_EQ(remap->calls, 3);
}

// The plug-in over the fake common library, drawing into a recording stage.
class Trans06Scene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_host.Load(zn::testing::DistDir() / "Modules" / "trans06.so"));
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
    // Prepares for 720 x 576 4:3 and draws t; false when either fails.
    bool DrawAt(float t) {
        FxReseal(m_block);
        FxVideoFormat format = FxHostHarness::Format(720, 576, FX_PIXFMT_RGB32);
        format.display_aspect = 4.0f / 3.0f;
        if (m_effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(m_block.data())) != 0)
            return false;
        m_stage.ClearLog();
        FxFrameSet frames{m_a.Desc(), m_b.Desc(), m_out.Desc()};
        FxRenderRequest request{t, 0, reinterpret_cast<FxSettingsBlock*>(m_block.data())};
        return m_effect->RenderFrame(&request, &frames) == 0;
    }
    // The opaque draws of the cylinder (its 31 x 31 grid, front and back layer).
    std::vector<const FxRecordedDraw*> BodyDraws() const {
        std::vector<const FxRecordedDraw*> draws;
        for (const FxRecordedDraw& d : m_stage.Draws())
            if (d.pass == FX_PASS_OPAQUE && d.vertex_count == 31u * 31u)
                draws.push_back(&d);
        return draws;
    }

    CFxRecordingStage m_stage;
    FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_block;
    zn::testing::OwnedFrame m_a{720, 576, FX_PIXFMT_RGB32}, m_b{720, 576, FX_PIXFMT_RGB32},
        m_out{720, 576, FX_PIXFMT_RGB32};
};

TEST_F(Trans06Scene, HalfTurnLeavesTheBodyFlatInThePlaneAtTheEnd) {
    struct Case {
        std::uint32_t half, flip_dir, spin_dir;
        float rotations, spin;
        std::array<float, 3> diagonal;  // of the body's world matrix at t = 1
    };
    // The body starts turned by pi about y. A half flip adds pi about x: diag(-1, -1, 1);
    // a half spin adds pi about y: the identity. Whole extra turns change nothing.
    const Case cases[] = {
        {0, 0, 0, 0, 0, {-1, -1, 1}}, {0, 1, 0, 0, 0, {-1, -1, 1}}, {0, 0, 0, 2, 3, {-1, -1, 1}},
        {1, 0, 0, 0, 0, {1, 1, 1}},   {1, 0, 1, 0, 0, {1, 1, 1}},   {1, 1, 1, 4, 1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "half " << c.half << " flip " << c.flip_dir << " spin " << c.spin_dir
                                          << " turns " << c.rotations << "/" << c.spin);
        Params().half_rotation = c.half;
        Params().flip_direction = c.flip_dir;
        Params().spin_direction = c.spin_dir;
        Params().rotations = c.rotations;
        Params().spin = c.spin;
        ASSERT_TRUE(DrawAt(1.0f));
        const auto draws = BodyDraws();
        ASSERT_FALSE(draws.empty());
        for (const FxRecordedDraw* d : draws) {
            const auto& m = d->world;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(m[i * 4 + j], i == j ? c.diagonal[i] : 0.0f, 1e-4f) << i << "," << j;
            EXPECT_NEAR(m[12], 0.0f, 1e-2f);
            EXPECT_NEAR(m[13], 0.0f, 1e-2f);
            EXPECT_NEAR(m[14], 0.0f, 1e-2f);
            // Flat in the plane z = 0, as wide as the frame.
            float left = 1e9f, right = -1e9f;
            for (std::size_t i = 0; i < d->vertex_count; ++i) {
                const auto w = d->WorldPosition(i);
                EXPECT_NEAR(w[2], 0.0f, 1.0f);
                left = std::min(left, w[0]);
                right = std::max(right, w[0]);
            }
            EXPECT_NEAR(right - left, 640.0f, 0.5f);
        }
    }
}

TEST_F(Trans06Scene, HostileBlocksDrawNoNanVertex) {
    const std::vector<std::uint8_t> defaults = m_block;
    for (int variant = 0; variant < kFxHostileVariants; ++variant) {
        SCOPED_TRACE(variant);
        m_block = defaults;
        FxWriteHostileValues(kFxCylinderRollRows, &Params(), kParamSize, variant);
        for (float t : {0.0f, 0.3f, 0.5f, 0.85f, 1.0f}) {
            DrawAt(t);
            EXPECT_FALSE(m_stage.AnyNanVertex()) << t;
        }
    }
}

// Pixels outside the active area of 1024 x 576 with 16-pixel margins.
constexpr int kMargin = 16;
bool OutsideArea(int x, int y) { return x < kMargin || y < kMargin || x >= 1024 - kMargin || y >= 576 - kMargin; }

TEST(Trans06Frames, DefaultsAtSixteenNineWithAnUnderscanArea) {
    FxEffectHost host("trans06");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans06, host));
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
        EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / "trans06" / name));
        if (t == 0.5f) {
            EXPECT_TRUE(FxShowsOther(FxCompare(got, a)));
            EXPECT_TRUE(FxShowsOther(FxCompare(got, b)));
        } else {
            EXPECT_TRUE(FxShowsSame(FxCompare(got, t == 0.0f ? a : b)));
            EXPECT_TRUE(FxShowsSame(FxCompare(got, t == 0.0f ? a : b, OutsideArea)));
        }
    }
}

}  // namespace
