// trans06 (Cylinder Roll) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep of every installed plug-in, 16:9 with an
// underscan area; its scene on the recording stage (where the half turn leaves the body,
// hostile blocks); and the values its settings make (border keys, the closing pc).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/CylinderRoll/FxCylinderRollParams.h"
#include "effects/CylinderRoll/FxCylinderRollRows.h"
#include "effects/CylinderRoll/FxCylinderRollShape.h"
#include "effects/alpha/CFxRemappedTrack.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"
#include "scene/CFxTrack.h"
#include "scene/FxDrawContext.h"

namespace {

using namespace zn::effects::testing;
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
FxRecordImage DefaultsImage() {
    FxRecordImage image(kParamSize);
    image.Put<std::uint16_t>(0, 2632);
    image.Put<std::uint16_t>(2, 688);
    image.Floats(4, {0.0f, 0.0f, 100.0f, 0.0f});
    // The background: a colour, the page's default picture and dark grey.
    image.Text(40, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(36 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    // The light: ambient 50, on, white, at (1/3, 2/3), no highlight.
    image.Floats(588, {50.0f});
    image.Put<std::uint32_t>(592, 1);
    image.Floats(596, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    image.Floats(624, {0.0f});
    // The shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(640, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

TEST(Trans06Deliverable, IdentityAndDefaultsByteForByte) {
    const FxEffectInfo want = FxIdentity("圆柱体滚动", "CylinderRoll", "标准", 3, 1, 63);
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans06, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxCylinderRollRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
}

TEST(Trans06Deliverable, EveryFieldSurvivesAPreset) {
    FxExpectPresetKeeps(kTrans06, [](void* record) {
        P& p = *static_cast<P*>(record);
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
        // ShadowPos is on no page of this effect (the light's position places the
        // shadow), so a preset does not carry it.
    });
}

TEST(Trans06Settings, HostileValuesAreHeldToTheRows) {
    for (const std::string& fault : FxHostileGuardFaults(kFxCylinderRollRows, DefaultRecord()))
        ADD_FAILURE() << fault;
    // Radio values other than 0 and 1 count as 0; a float out of its slider keeps pc in
    // [0.4, 1], so R = r / pc stays finite.
    const FxViewUnits units = FxFrameViewUnits(FxFrame43());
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
    const FxViewUnits units = FxFrameViewUnits(FxFrame43());
    P p = DefaultRecord();
    FxCylinderShape s = FxCylinderShapeOf(p, units);
    EXPECT_EQ(s.pc, 1.0f);  // Percent Cylinder 100 closes it exactly
    EXPECT_FLOAT_EQ(s.r, 640.0f / (2.0f * 3.14159265f));
    EXPECT_EQ(s.R, s.r);
    EXPECT_EQ(s.z0, -s.r);
    p.percent_cylinder = 0.0f;
    p.axis = 1;
    p.half_rotation = 1;
    s = FxCylinderShapeOf(p, units);
    EXPECT_FLOAT_EQ(s.pc, 0.4f);
    EXPECT_EQ(s.size.x, 480.0f);  // the axis horizontal swaps width and height
    EXPECT_EQ(s.size.y, 640.0f);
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

// The opaque draws of the cylinder (its 31 x 31 grid, front and back layer).
std::vector<const FxRecordedDraw*> BodyDraws(const CFxRecordingStage& stage) {
    std::vector<const FxRecordedDraw*> draws;
    for (const FxRecordedDraw& d : stage.Draws())
        if (d.pass == FX_PASS_OPAQUE && d.vertex_count == 31u * 31u)
            draws.push_back(&d);
    return draws;
}

TEST(Trans06Scene, HalfTurnLeavesTheBodyFlatInThePlaneAtTheEnd) {
    FxRecordingHost plugin("trans06");
    ASSERT_TRUE(plugin.Load());
    P& p = plugin.P<P>();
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
        p.half_rotation = c.half;
        p.flip_direction = c.flip_dir;
        p.spin_direction = c.spin_dir;
        p.rotations = c.rotations;
        p.spin = c.spin;
        ASSERT_EQ(plugin.Prepare(), 0u);
        ASSERT_EQ(plugin.Render(1.0f), 0u);
        const auto draws = BodyDraws(plugin.Stage());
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

TEST(Trans06Scene, HostileBlocksDrawNoNanVertex) {
    FxRecordingHost plugin("trans06");
    ASSERT_TRUE(plugin.Load());
    const std::vector<std::uint8_t> defaults = plugin.Block();
    for (int variant = 0; variant < kFxHostileVariants; ++variant) {
        SCOPED_TRACE(variant);
        plugin.Block() = defaults;
        FxWriteHostileValues(kFxCylinderRollRows, &plugin.P<P>(), kParamSize, variant);
        // The fake common library holds no ramp bitmap, which a border needs; the border's
        // values are held by its row, and the sweep's hostile blocks draw them over the
        // real common library.
        plugin.P<P>().border = 0.0f;
        ASSERT_EQ(plugin.Prepare(), 0u);
        for (float t : {0.0f, 0.3f, 0.5f, 0.85f, 1.0f}) {
            plugin.Render(t);
            EXPECT_FALSE(plugin.Stage().AnyNanVertex()) << t;
        }
    }
}

TEST(Trans06Frames, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans06, kFxWideUnderscan); }

}  // namespace
