// trans17 (Criss Cross) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep of every installed plug-in, 16:9 with an
// underscan area; the enlarged view; and every turn count and sense the sliders give, built
// by the real driver and drawn at t = 1 on the recording stage: card B ends facing the
// camera with picture B upright and unmirrored, W x 480 units large.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "effects/CrissCross/FxCrissCrossParams.h"
#include "effects/CrissCross/FxCrissCrossRows.h"
#include "effects/CrissCross/FxCrissCrossTurns.h"
#include "effects/shared/FxViewUnits.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"
#include "scene/FxDrawContext.h"

namespace {

using namespace zn::effects::testing;
using P = FxCrissCrossParams;

constexpr std::size_t kParamSize = 2776;
constexpr float kPi = std::numbers::pi_v<float>;

FxSweepPlugin Trans17() {
    FxSweepPlugin plugin;
    plugin.module = "trans17";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFxCrissCrossRows);
    return plugin;
}
const FxSweepPlugin kTrans17 = Trans17();

ZN_EFFECT_SWEEP_TESTS(Trans17, kTrans17)

// The record InitSettings must write, from the offsets alone.
FxRecordImage DefaultsImage() {
    FxRecordImage image(kParamSize);
    image.Put<std::uint16_t>(0, 2776);
    image.Put<std::uint16_t>(2, 728);
    image.Floats(16, {0.0f, 1.0f, 0.0f});
    // The background: a colour, the page's default picture and dark grey.
    image.Text(32, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(28 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    // The light: ambient 50, on, white, at (1/3, 2/3), highlight 50.
    image.Floats(576, {50.0f});
    image.Put<std::uint32_t>(580, 1);
    image.Floats(584, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    image.Floats(612, {50.0f});
    // The shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(628, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    // The tilt: off, 72 and 11.25 degrees, at (0.5, 0.33), from 20 to 80 %.
    image.Floats(680, {1.2566371f, 0.0f, 0.19634955f, 0.5f, 0.33f});
    image.Floats(708, {20.0f, 80.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

TEST(Trans17Deliverable, IdentityAndDefaultsByteForByte) {
    const FxEffectInfo want = FxIdentity("十字转变", "CrissCross", "标准", 1, 1, 61);
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans17, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxCrissCrossRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxCrissCrossRows, DefaultRecord()))
        ADD_FAILURE() << fault;
}

TEST(Trans17Deliverable, EveryFieldSurvivesAPreset) {
    FxExpectPresetKeeps(kTrans17, [](void* record) {
        P& p = *static_cast<P*>(record);
        p.orientation_x = p.orientation_y = p.orientation_z = 1;
        p.rotate_x = 3.0f;
        p.rotate_y = 5.0f;
        p.rotate_z = 7.0f;
        p.background.contents = FX_BKG_SOURCE_B;
        p.background.color[0] = 0.5f;
        p.light.ambient = 30.0f;
        p.light.specular = 20.0f;
        p.light.position[0] = 0.75f;
        p.shadow.enable = 1;
        p.shadow.visible = 60.0f;
        p.shadow.size = 150.0f;
        p.shadow.color[2] = 0.5f;
        // ShadowBorder and ShadowPos are on no page of this effect, so a preset does not
        // carry them.
        p.tilt.enable = 1;
        p.tilt.angle[1] = 0.5f;
        p.tilt.depth = 40.0f;
        p.tilt.timing[0] = 30.0f;
        p.tilt.timing[1] = 70.0f;
        p.tilt.pause = 2;
    });
}

TEST(Trans17Turns, CountsAnglesAndPictureBsTransform) {
    struct Case {
        float x, y, z;
        std::uint32_t ox, oy, oz;
        FxVec3 angles;
        FxCardBTurn turn;
        bool swap;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, {0, kPi / 2, 0}, FxCardBTurn::kNone, false},             // the defaults
        {0, 2, 0, 0, 0, 0, {0, 3 * kPi / 2, 0}, FxCardBTurn::kFlipLeftRight, false},  // back side to the camera
        {1, 1, 0, 0, 0, 0, {kPi / 2, kPi / 2, 0}, FxCardBTurn::kQuarter, true},       // k odd
        {0, 1, 0, 1, 0, 0, {0, kPi / 2, 0}, FxCardBTurn::kNone, false},             // a sense without turns
        {1, 1, 0, 1, 0, 0, {-kPi / 2, kPi / 2, 0}, FxCardBTurn::kThreeQuarters, true},
        {2, 3, 1, 0, 1, 0, {kPi, -5 * kPi / 2, kPi / 2}, FxCardBTurn::kQuarterFlipLeftRight, true},
        {2.7f, 1.9f, 12.5f, 0, 0, 0, {kPi, kPi / 2, 6 * kPi}, FxCardBTurn::kFlipBoth, false},  // integer parts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.z << " senses " << c.ox << c.oy << c.oz);
        P p = DefaultRecord();
        p.rotate_x = c.x;
        p.rotate_y = c.y;
        p.rotate_z = c.z;
        p.orientation_x = c.ox;
        p.orientation_y = c.oy;
        p.orientation_z = c.oz;
        const FxCrissCrossTurns t = FxCrissCrossTurnsOf(p);
        EXPECT_NEAR(t.angles.x, c.angles.x, 1e-5f);
        EXPECT_NEAR(t.angles.y, c.angles.y, 1e-5f);
        EXPECT_NEAR(t.angles.z, c.angles.z, 1e-5f);
        EXPECT_EQ(t.turn, c.turn);
        EXPECT_EQ(t.aspect_swap, c.swap);
    }
}

TEST(Trans17View, EnlargedForTheActiveArea) {
    struct Case {
        FxVideoFormat format;
        FxVec2 v2, c2;
        float d;
    };
    const Case cases[] = {
        {FxFrame43(0, 0, 720, 576), {640, 480}, {0, 0}, 900},
        {FxFrame43(36, 29, 648, 518), {711.111f, 533.745f}, {0, 0}, 1000.772f},
        // At the top of the frame: its centre above the frame's (y up).
        {FxFrame43(72, 0, 576, 480), {800, 576}, {0, 48}, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.active_width);
        const FxViewUnits e = FxActiveViewUnits(c.format, FxFrameViewUnits(c.format).view);
        EXPECT_NEAR(e.view.x, c.v2.x, 1e-2f);
        EXPECT_NEAR(e.view.y, c.v2.y, 1e-2f);
        EXPECT_NEAR(e.centre.x, c.c2.x, 1e-2f);
        EXPECT_NEAR(e.centre.y, c.c2.y, 1e-2f);
        EXPECT_NEAR(FxEnlargedViewDistance(e, 900.0f), c.d, 1e-2f);
    }
}

// Card B at t = 1 as the stage drew it: the texture coordinates at its top-left, top-right
// and bottom-left corners on the screen, and its size there.
struct CardOnScreen {
    std::array<std::array<float, 2>, 3> corners{};
    float width = 0.0f, height = 0.0f;
    bool found = false;
};

CardOnScreen CardB(const CFxRecordingStage& stage) {
    std::vector<const FxRecordedDraw*> cards;
    for (const FxRecordedDraw& d : stage.Draws())
        if (d.pass == FX_PASS_OPAQUE && d.vertex_count == 31u * 31u && d.HasVertices())
            cards.push_back(&d);
    CardOnScreen out;
    // Card A draws first, then card B; of a card seen from one side only that side is sent.
    if (cards.size() < 2)
        return out;
    const FxRecordedDraw& d = *cards.back();
    const std::size_t corners[4] = {0, 30, 930, 960};
    std::array<std::array<float, 3>, 4> at{};
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (int i = 0; i < 4; ++i) {
        at[i] = d.WorldPosition(corners[i]);
        left = std::min(left, at[i][0]);
        right = std::max(right, at[i][0]);
        bottom = std::min(bottom, at[i][1]);
        top = std::max(top, at[i][1]);
    }
    const auto pick = [&](float x, float y) {
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (std::hypot(at[i][0] - x, at[i][1] - y) < std::hypot(at[best][0] - x, at[best][1] - y))
                best = i;
        return d.TexCoord(corners[best], 0);
    };
    out.corners = {pick(left, top), pick(right, top), pick(left, bottom)};
    out.width = right - left;
    out.height = top - bottom;
    out.found = true;
    return out;
}

TEST(Trans17Scene, CardBEndsUprightUnmirroredAndWxHForEveryTurn) {
    FxRecordingHost host("trans17");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    // The defaults show B as it is: the reference for every other case.
    ASSERT_EQ(host.Prepare(), 0u);
    ASSERT_EQ(host.Render(1.0f), 0u);
    const CardOnScreen reference = CardB(host.Stage());
    ASSERT_TRUE(reference.found);
    EXPECT_NEAR(reference.width, 640.0f, 0.5f);
    EXPECT_NEAR(reference.height, 480.0f, 0.5f);
    int failures = 0;
    for (int flags = 0; flags < 8 && failures < 10; ++flags) {
        for (int x = 0; x <= 12; ++x) {
            for (int y = 1; y <= 12; ++y) {
                for (int z = 0; z <= 12; ++z) {
                    p.orientation_x = flags & 1;
                    p.orientation_y = (flags >> 1) & 1;
                    p.orientation_z = (flags >> 2) & 1;
                    p.rotate_x = static_cast<float>(x);
                    p.rotate_y = static_cast<float>(y);
                    p.rotate_z = static_cast<float>(z);
                    ASSERT_EQ(host.Prepare(), 0u);
                    ASSERT_EQ(host.Render(1.0f), 0u);
                    const CardOnScreen got = CardB(host.Stage());
                    bool good = got.found && std::fabs(got.width - 640.0f) < 0.5f &&
                                std::fabs(got.height - 480.0f) < 0.5f;
                    for (int c = 0; good && c < 3; ++c)
                        for (int k = 0; k < 2; ++k)
                            good = good && std::fabs(got.corners[c][k] - reference.corners[c][k]) < 1e-3f;
                    if (!good) {
                        ADD_FAILURE() << "x " << x << " y " << y << " z " << z << " senses " << flags << ": "
                                      << got.width << " x " << got.height;
                        ++failures;
                    }
                }
            }
        }
    }
}

TEST(Trans17Frames, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans17, kFxWideUnderscan); }

// Half way with the defaults, and the cases of a quarter turn in B's plane and of B's back
// side, from A to B.
TEST(Trans17Frames, QuarterTurnInThePlaneAndTheBackSide) {
    FxEffectHost host("trans17");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans17, host));
    for (auto [x, y, stem] : {std::tuple{1.0f, 1.0f, "rotatex1"}, std::tuple{0.0f, 2.0f, "rotatey2"}}) {
        std::vector<std::uint8_t> block = host.Defaults();
        FxParamsOf<P>(block).rotate_x = x;
        FxParamsOf<P>(block).rotate_y = y;
        FxReseal(block);
        FxSweepBlock(kTrans17, host, block, FX_PIXFMT_RGB24, stem, {50});
    }
}

}  // namespace
