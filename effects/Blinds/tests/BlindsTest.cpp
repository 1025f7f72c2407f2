// trans12 (Blinds) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep (defaults and presets), every direction with and
// without Rotate Z ending on B unmirrored, 16:9 with an underscan area, every slat edge-on
// half way, every preset keeping some of A or B in view; the camera distance, the turn, the
// back's mirroring and the slats' timing; the checked copy BuildScene reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "effects/Blinds/CFxBlinds.h"
#include "effects/Blinds/FxBlindsParams.h"
#include "effects/Blinds/FxBlindsRows.h"
#include "effects/shared/FxStripBoard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"

namespace {

using namespace zn::effects::testing;
using P = FxBlindsParams;

constexpr float kPi = std::numbers::pi_v<float>;

FxSweepPlugin Trans12() {
    FxSweepPlugin plugin;
    plugin.module = "trans12";
    plugin.min_presets = 6;
    plugin.fields = FxSweepFieldsOf(kFxBlindsRows);
    return plugin;
}
const FxSweepPlugin kTrans12 = Trans12();

ZN_EFFECT_SWEEP_TESTS(Trans12, kTrans12)

// The record InitSettings must write, from the offsets alone.
FxRecordImage DefaultsImage() {
    FxRecordImage image(2680);
    image.Put<std::uint16_t>(0, 2680);
    image.Put<std::uint16_t>(2, 632);
    image.Floats(4, {12.0f, 0.0f});
    image.Floats(20, {60.0f, 0.0f, 100.0f});
    // The light: ambient 50, on, white, at (1/3, 2/3), highlight 50.
    image.Floats(36, {50.0f});
    image.Put<std::uint32_t>(40, 1);
    image.Floats(44, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    image.Floats(72, {50.0f});
    // The background: a colour, the page's default picture and dark grey.
    image.Text(88, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(84 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

TEST(Trans12Deliverable, IdentityAndDefaultsByteForByte) {
    const FxEffectInfo want = FxIdentity("百叶窗", "Blinds", "标准", 1, 1, 60);
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans12, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxBlindsRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxBlindsRows, DefaultRecord()))
        ADD_FAILURE() << fault;
}

TEST(Trans12Deliverable, EveryFieldSurvivesAPreset) {
    FxExpectPresetKeeps(kTrans12, [](void* record) {
        P& p = *static_cast<P*>(record);
        p.blinds = 7.0f;
        p.rotations = 3.0f;
        p.direction = 3;
        p.rotate_z = 1;
        p.perspective = 20.0f;
        p.movement = 40.0f;
        p.sequence = 30.0f;
        p.inv_seq_dir = 1;
        p.light.ambient = 30.0f;
        p.light.specular = 20.0f;
        p.light.position[1] = 0.25f;
        p.background.contents = FX_BKG_SOURCE_A;
        p.background.color[2] = 0.5f;
    });
}

TEST(Trans12View, CameraDistanceForEachPerspective) {
    struct Case {
        float perspective, q;
    };
    for (const Case& c : {Case{60, 104.3058f}, Case{100, 5.1322f}, Case{0, 501.0f}}) {
        SCOPED_TRACE(c.perspective);
        EXPECT_NEAR(FxBlindsEyeDistance(c.perspective), c.q, 1e-3f);
    }
    EXPECT_NEAR(10.0f * FxBlindsEyeDistance(60) + 100.0f, 1143.058f, 1e-2f);
}

TEST(Trans12Turn, HalfTurnAndExtraTurnsForEachDirection) {
    struct Case {
        float rotations, angle;
    };
    for (const Case& c : {Case{0, kPi}, Case{5, 11 * kPi}, Case{2, 5 * kPi}}) {
        for (std::uint32_t direction = 0; direction < 4; ++direction) {
            for (bool rotate_z : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "rotations " << c.rotations << " direction " << direction
                                                  << " rotate z " << rotate_z);
                const FxVec3 turn = FxBlindsTurnOf(c.rotations, direction, rotate_z);
                const float r = direction % 2 ? -c.angle : c.angle;
                EXPECT_NEAR(turn.x, direction < 2 ? r : 0.0f, 1e-5f);
                EXPECT_NEAR(turn.y, direction < 2 ? 0.0f : r, 1e-5f);
                EXPECT_NEAR(turn.z, rotate_z ? kPi : 0.0f, 1e-6f);
            }
        }
    }
}

TEST(Trans12Turn, BackMirroringForSlatsAndRotateZ) {
    using enum FxMirror;
    struct Case {
        std::uint32_t direction;
        bool rotate_z;
        FxMirror u, v;
    };
    const Case cases[] = {
        {0, false, kNone, kMirror}, {1, false, kNone, kMirror},  // horizontal slats: top to bottom
        {0, true, kMirror, kNone},  {1, true, kMirror, kNone},   // with the half turn about z: left to right
        {2, false, kMirror, kNone}, {3, false, kMirror, kNone},  // vertical slats: left to right
        {2, true, kNone, kMirror},  {3, true, kNone, kMirror},   // with the half turn: top to bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " rotate z " << c.rotate_z);
        const FxBlindsBackMirror m = FxBlindsBackMirrorOf(c.direction, c.rotate_z);
        EXPECT_EQ(m.u, c.u);
        EXPECT_EQ(m.v, c.v);
    }
}

TEST(Trans12Timing, TwelveSlatsOneAfterAnotherInBothOrders) {
    const FxStripSequence normal = FxStripSequenceOf(12, 0, false);
    EXPECT_NEAR(normal.span, 1.0f / 12, 1e-6f);
    EXPECT_NEAR(normal.delay, 11.0f / 144, 1e-6f);
    EXPECT_NEAR(normal.Start(0), 0.0f, 1e-6f);
    EXPECT_NEAR(normal.Start(11) + normal.span, 1.0f - 11.0f / 144, 1e-6f);
    const FxStripSequence inverted = FxStripSequenceOf(12, 0, true);
    EXPECT_NEAR(inverted.Start(0) + inverted.span, 1.0f, 1e-6f);
    EXPECT_NEAR(inverted.Start(11), 11.0f / 144, 1e-6f);
    // All together: every slat over the whole transition.
    const FxStripSequence together = FxStripSequenceOf(12, 100, true);
    EXPECT_NEAR(together.Start(0), 0.0f, 1e-6f);
    EXPECT_NEAR(together.span, 1.0f, 1e-6f);
}

TEST(Trans12Guard, BuildSceneReadsACheckedCopy) {
    struct Case {
        std::uint32_t direction;
        float blinds, rotations, perspective;
        std::uint32_t want_direction;
        float want_blinds, want_rotations, want_perspective;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0x20002, 12.9f, 1.5f, 60, 2, 12, 1, 60},  // the low 16 bits count; integer parts
        {4, 0.2f, 9, 140, 0, 1, 5, 100},           // beyond 3: the default; held to the range
        {0xFFFF0001, 31, -1, -10, 1, 30, 0, 0},
        {9, nan, inf, nan, 0, 12, 0, 60},          // non-finite: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.direction);
        P p = DefaultRecord();
        p.direction = c.direction;
        p.blinds = c.blinds;
        p.rotations = c.rotations;
        p.perspective = c.perspective;
        const P before = p;
        const P got = FxBlindsChecked(&p.header);
        EXPECT_EQ(got.direction, c.want_direction);
        EXPECT_EQ(got.blinds, c.want_blinds);
        EXPECT_EQ(got.rotations, c.want_rotations);
        EXPECT_EQ(got.perspective, c.want_perspective);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    }
}

TEST(Trans12Frames, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans12, kFxWideUnderscan); }

// Every direction with and without the half turn about z ends on B as it is (A and B differ in
// every corner); the slats turn one after another so that the middle frame shows both. The
// last of four slats is done by t = 0.8125, so the middles checked are 0.25 and 0.5.
TEST(Trans12Frames, EveryDirectionAndRotateZEndsOnBUnmirrored) {
    FxSweepPlugin plugin = kTrans12;
    plugin.middles = {25, 50};
    FxEffectHost host("trans12");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    for (std::uint32_t direction = 0; direction < 4; ++direction) {
        for (std::uint32_t rotate_z = 0; rotate_z < 2; ++rotate_z) {
            SCOPED_TRACE(::testing::Message() << "direction " << direction << " rotate z " << rotate_z);
            std::vector<std::uint8_t> block = host.Defaults();
            FxParamsOf<P>(block).direction = direction;
            FxParamsOf<P>(block).rotate_z = rotate_z;
            FxParamsOf<P>(block).blinds = 4.0f;
            FxParamsOf<P>(block).sequence = 0.0f;
            FxReseal(block);
            FxSweepBlock(plugin, host, block, FX_PIXFMT_RGB24,
                         "direction" + std::to_string(direction) + (rotate_z ? "-z" : ""), {50});
        }
    }
}

// The block with a pure green colour background.
void GreenBackground(std::vector<std::uint8_t>& block) {
    FxBackground& background = FxParamsOf<P>(block).background;
    background.contents = FX_BKG_COLOR;
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    std::memcpy(background.color, green, sizeof green);
    FxReseal(block);
}

// The share of the output's pixels that show the green background.
double GreenShare(FxEffectHost& host) {
    const FxPackedFrame frame = FxPack(host.Out());
    std::size_t green_pixels = 0;
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * frame.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* c = &frame.bytes[i * frame.channels];
        green_pixels += c[0] <= 10 && c[1] >= 245 && c[2] <= 10;
    }
    return static_cast<double>(green_pixels) / pixels;
}

// Half way every slat stands edge-on: a pure colour background shows on nearly all the frame.
TEST(Trans12Frames, EverySlatEdgeOnHalfWay) {
    FxEffectHost host("trans12");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans12, host));
    host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    std::vector<std::uint8_t> block = host.Defaults();
    GreenBackground(block);
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, 0.5f), 0u);
    EXPECT_GE(GreenShare(host), 0.9);
    host.Unprepare();
}

// No built-in preset shows only the background half way, where slats that turn together stand
// edge-on: some of A or B stays in view.
TEST(Trans12Frames, EveryPresetKeepsAOrBInView) {
    FxEffectHost host("trans12");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans12, host));
    host.Pictures(FX_PIXFMT_RGB24, 360, 288, 4.0f / 3.0f);
    for (int n = 0;; ++n) {
        std::string name;
        std::vector<std::uint8_t> block = host.Preset(n, &name);
        if (block.empty())
            break;
        SCOPED_TRACE(name);
        GreenBackground(block);
        ASSERT_EQ(host.Prepare(block), 0u);
        ASSERT_EQ(host.Render(block, 0.5f), 0u);
        EXPECT_GE(1.0 - GreenShare(host), 0.005);
        host.Unprepare();
    }
}

}  // namespace
