// trans10 (Billboard) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep (defaults and presets), every direction ending on
// B unmirrored, 16:9 with an underscan area; the prism and the strips' timing; the checked
// copy BuildScene reads; and the scene on the recording stage: A's faces in the picture
// plane at t = 0, B's at t = 1, each strip with its window, the board's move into the depth.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "effects/Billboard/CFxBillboard.h"
#include "effects/Billboard/FxBillboardParams.h"
#include "effects/Billboard/FxBillboardRows.h"
#include "effects/shared/FxSineEase.h"
#include "effects/shared/FxStripBoard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"
#include "scene/FxDrawContext.h"

namespace {

using namespace zn::effects::testing;
using P = FxBillboardParams;

constexpr float kPi = std::numbers::pi_v<float>;

FxSweepPlugin Trans10() {
    FxSweepPlugin plugin;
    plugin.module = "trans10";
    plugin.min_presets = 6;
    plugin.fields = FxSweepFieldsOf(kFxBillboardRows);
    return plugin;
}
const FxSweepPlugin kTrans10 = Trans10();

ZN_EFFECT_SWEEP_TESTS(Trans10, kTrans10)

// The record InitSettings must write, from the offsets alone.
FxRecordImage DefaultsImage() {
    FxRecordImage image(2672);
    image.Put<std::uint16_t>(0, 2672);
    image.Put<std::uint16_t>(2, 624);
    image.Floats(4, {1.0f, 85.0f});
    image.Put<std::uint32_t>(12, 2);
    image.Floats(16, {0.0f, 100.0f});
    // The light: ambient 50, on, white, at (1/3, 2/3), highlight 50.
    image.Floats(28, {50.0f});
    image.Put<std::uint32_t>(32, 1);
    image.Floats(36, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    image.Floats(64, {50.0f});
    // The background: a colour, the page's default picture and dark grey.
    image.Text(80, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(76 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

TEST(Trans10Deliverable, IdentityAndDefaultsByteForByte) {
    const FxEffectInfo want = FxIdentity("广告牌", "Billboard", "标准", 1, 1, 60);
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans10, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxBillboardRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxBillboardRows, DefaultRecord()))
        ADD_FAILURE() << fault;
}

TEST(Trans10Deliverable, EveryFieldSurvivesAPreset) {
    FxExpectPresetKeeps(kTrans10, [](void* record) {
        P& p = *static_cast<P*>(record);
        p.panes = 7.0f;
        p.angle = 45.0f;
        p.direction = 1;
        p.movement = 35.0f;
        p.sequence = 20.0f;
        p.inv_seq_dir = 1;
        p.light.ambient = 30.0f;
        p.light.specular = 20.0f;
        p.light.position[0] = 0.75f;
        p.background.contents = FX_BKG_SOURCE_B;
        p.background.color[0] = 0.5f;
    });
}

TEST(Trans10Prism, DepthOfTheAxisAndTurnForEachAngleAndDirection) {
    struct Case {
        float angle, h, phi;
    };
    const Case cases[] = {{85, 0.458166f, 1.658063f}, {90, 0.5f, kPi / 2}, {60, 0.288675f, 2 * kPi / 3}, {0, 0, kPi}};
    for (const Case& c : cases) {
        for (std::uint32_t direction = 0; direction < 4; ++direction) {
            SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " direction " << direction);
            const FxBillboardPrism prism = FxBillboardPrismOf(c.angle, direction);
            EXPECT_NEAR(prism.h, c.h, 1e-5f);
            EXPECT_NEAR(prism.phi, direction % 2 ? -c.phi : c.phi, 1e-5f);
        }
    }
}

TEST(Trans10Timing, SpansOfEachStripInBothOrders) {
    struct Case {
        float count, sequence;
        bool inverted;
        float first_start, first_end, last_start, last_end;
    };
    const Case cases[] = {
        {5, 0, false, 0.0f, 0.2f, 0.64f, 0.84f},
        {5, 0, true, 0.8f, 1.0f, 0.16f, 0.36f},
        {5, 100, false, 0.0f, 1.0f, 0.0f, 1.0f},
        {5, 100, true, 0.0f, 1.0f, 0.0f, 1.0f},
        {1, 0, false, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " strips, sequence " << c.sequence << " inverted "
                                          << c.inverted);
        const FxStripSequence q = FxStripSequenceOf(c.count, c.sequence, c.inverted);
        const int last = static_cast<int>(c.count) - 1;
        EXPECT_NEAR(q.Start(0), c.first_start, 1e-6f);
        EXPECT_NEAR(q.Start(0) + q.span, c.first_end, 1e-6f);
        EXPECT_NEAR(q.Start(last), c.last_start, 1e-6f);
        EXPECT_NEAR(q.Start(last) + q.span, c.last_end, 1e-6f);
    }
    // Panes 5, Sequence 0: every strip in turn, 0.16 apart.
    const FxStripSequence q = FxStripSequenceOf(5, 0, false);
    for (int n = 0; n < 5; ++n)
        EXPECT_NEAR(q.Start(n), 0.16f * n, 1e-6f);
}

TEST(Trans10Timing, TimedEaseBeforeInsideAndAfterItsSpan) {
    CFxTimedEaseVec3 ease(0.2f, 0.6f, {1.0f, 2.0f, 3.0f}, {4.0f, -2.0f, 2.0f});
    struct Case {
        float t;
        FxVec3 want;
    };
    const Case cases[] = {{0.0f, {1, 2, 3}}, {0.2f, {1, 2, 3}}, {0.4f, {3, 1, 4}}, {0.6f, {5, 0, 5}}, {0.9f, {5, 0, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const FxVec3 got = ease.Evaluate(c.t);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f);
        EXPECT_NEAR(got.y, c.want.y, 1e-5f);
        EXPECT_NEAR(got.z, c.want.z, 1e-5f);
    }
}

TEST(Trans10Guard, BuildSceneReadsACheckedCopy) {
    struct Case {
        std::uint32_t direction;
        float panes, angle;
        std::uint32_t want_direction;
        float want_panes, want_angle;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0x10001, 3.7f, 60, 1, 3, 60},   // the low 16 bits count; the integer part of Panes
        {4, 0.5f, 120, 2, 1, 90},        // beyond 3: the default; Panes and Angle held to their range
        {0xFFFF0003, 25, -5, 3, 10, 0},
        {7, nan, nan, 2, 1, 85},         // non-finite: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.direction);
        P p = DefaultRecord();
        p.direction = c.direction;
        p.panes = c.panes;
        p.angle = c.angle;
        const P before = p;
        const P got = FxBillboardChecked(&p.header);
        EXPECT_EQ(got.direction, c.want_direction);
        EXPECT_EQ(got.panes, c.want_panes);
        EXPECT_EQ(got.angle, c.want_angle);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    }
}

// Each strip's faces in the order built: A, then B.
std::vector<const FxRecordedDraw*> Faces(const CFxRecordingStage& stage) {
    std::vector<const FxRecordedDraw*> faces;
    for (const FxRecordedDraw& d : stage.Draws())
        if (d.vertex_count == 4 && d.HasVertices())
            faces.push_back(&d);
    return faces;
}

// The face lies in the plane z = 0 unturned, centred on cell (i, j) of the board, and shows
// that cell's window of the picture (v runs down the picture, j up the board).
void ExpectFaceInPlane(const FxRecordedDraw& d, const FxVec2& cells, int i, int j) {
    SCOPED_TRACE(::testing::Message() << "cell " << i << ", " << j);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(d.world[r * 4 + c], r == c ? 1.0f : 0.0f, 1e-5f);
    EXPECT_NEAR(d.world[12], i + 0.5f - cells.x / 2, 1e-5f);
    EXPECT_NEAR(d.world[13], j + 0.5f - cells.y / 2, 1e-5f);
    for (std::size_t v = 0; v < 4; ++v)
        EXPECT_NEAR(d.WorldPosition(v)[2], 0.0f, 1e-5f);
    const std::array<float, 4> window = d.TexWindow(0);
    EXPECT_NEAR(window[0], i / cells.x, 1e-5f);
    EXPECT_NEAR(window[2], (i + 1) / cells.x, 1e-5f);
    EXPECT_NEAR(window[1], 1.0f - (j + 1) / cells.y, 1e-5f);
    EXPECT_NEAR(window[3], 1.0f - j / cells.y, 1e-5f);
}

TEST(Trans10Scene, AFacesInThePlaneAtTheStartAndBFacesAtTheEnd) {
    FxRecordingHost host("trans10");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    for (float panes : {1.0f, 3.0f}) {
        for (std::uint32_t direction = 0; direction < 4; ++direction) {
            SCOPED_TRACE(::testing::Message() << panes << " strips, direction " << direction);
            p.panes = panes;
            p.direction = direction;
            p.sequence = 0.0f;
            const FxVec2 cells = direction >= 2 ? FxVec2{panes, 1} : FxVec2{1, panes};
            ASSERT_EQ(host.Prepare(), 0u);
            for (int end = 0; end < 2; ++end) {
                SCOPED_TRACE(end ? "t = 1, B" : "t = 0, A");
                ASSERT_EQ(host.Render(static_cast<float>(end)), 0u);
                const std::vector<const FxRecordedDraw*> faces = Faces(host.Stage());
                ASSERT_EQ(faces.size(), 2 * static_cast<std::size_t>(panes));
                for (std::size_t n = 0; n < faces.size() / 2; ++n) {
                    const int k = static_cast<int>(n);
                    ExpectFaceInPlane(*faces[2 * n + end], cells, direction >= 2 ? k : 0, direction >= 2 ? 0 : k);
                    EXPECT_FALSE(faces[2 * n]->HasNanVertex());
                    EXPECT_FALSE(faces[2 * n + 1]->HasNanVertex());
                }
            }
        }
    }
}

TEST(Trans10Scene, MovementMovesTheBoardBackAtMidTransition) {
    FxRecordingHost host("trans10");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    const auto depth = [&](float movement, float t) {
        p.movement = movement;
        EXPECT_EQ(host.Prepare(), 0u);
        EXPECT_EQ(host.Render(t), 0u);
        return Faces(host.Stage()).at(0)->world[14];
    };
    EXPECT_NEAR(depth(100.0f, 0.5f) - depth(0.0f, 0.5f), 40.0f, 1e-4f);
    EXPECT_NEAR(depth(100.0f, 0.25f) - depth(0.0f, 0.25f), 20.0f, 1e-4f);
    EXPECT_NEAR(depth(100.0f, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(depth(100.0f, 1.0f) - depth(0.0f, 1.0f), 0.0f, 1e-5f);
}

TEST(Trans10Frames, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans10, kFxWideUnderscan); }

// Every direction ends on B as it is (A and B differ in every corner), with three strips
// turning one after another so that the middle frame shows strips of both.
TEST(Trans10Frames, EveryDirectionEndsOnBUnmirrored) {
    FxEffectHost host("trans10");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans10, host));
    for (std::uint32_t direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        std::vector<std::uint8_t> block = host.Defaults();
        FxParamsOf<P>(block).direction = direction;
        FxParamsOf<P>(block).panes = 3.0f;
        FxParamsOf<P>(block).sequence = 0.0f;
        FxReseal(block);
        FxSweepBlock(kTrans10, host, block, FX_PIXFMT_RGB24, "direction" + std::to_string(direction), {50});
    }
}

}  // namespace
