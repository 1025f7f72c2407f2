// trans07 (Ball Bounce) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep of every installed plug-in, 16:9 with an
// underscan area, hostile bounce counts on the recording stage; and its bounce without
// drawing: the time table, the keys, the end of the path, the contact windows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "effects/BallBounce/CFxBounceTracks.h"
#include "effects/BallBounce/FxBallBounceParams.h"
#include "effects/BallBounce/FxBallBounceRows.h"
#include "effects/BallBounce/FxBounceTable.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxConstValues.h"

namespace {

using namespace zn::effects::testing;
using P = FxBallBounceParams;

// The record size is written out rather than taken from sizeof, so the image below checks the
// layout on its own. It must equal the static_assert beside FxBallBounceParams.
constexpr std::size_t kParamSize = 2072;
// A quiet NaN, one of the hostile values. Every comparison with NaN is false, so a guard that only
// clamps with < and > lets it through.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

FxSweepPlugin Trans07() {
    FxSweepPlugin plugin;
    plugin.module = "trans07";
    plugin.min_presets = 8;
    // A ball that starts far back (pDepth 100: a tenth of its size) changes a few percent
    // of the frame at t = 0.25.
    plugin.least_change = 0.01;
    // The swept fields come from the same rows that write the defaults and guard the record, so a
    // row added there needs no edit here.
    plugin.fields = FxSweepFieldsOf(kFxBallBounceRows);
    return plugin;
}
const FxSweepPlugin kTrans07 = Trans07();

ZN_EFFECT_SWEEP_TESTS(Trans07, kTrans07)

// The record InitSettings must write, from the offsets alone.
FxRecordImage DefaultsImage() {
    FxRecordImage image(kParamSize);
    // The header holds the record size 2072 at offset 0 and, at offset 2, the used length 76,
    // which is the offset of reserved (kFxBallBounceUsed).
    image.Put<std::uint16_t>(0, 2072);
    image.Put<std::uint16_t>(2, 76);
    // Offsets 4 to 23 in field order: Specular 70, Number of Bounces 2, Elasticity 0, pDepth 50,
    // Start Position 0, the defaults of kOwnRows.
    image.Floats(4, {70.0f, 2.0f, 0.0f, 50.0f, 0.0f});
    // The shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(28, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

const FxVideoFormat kFull = FxFrame43();
// A 4:3 frame with an inset active area, so the table is also checked where the active size and
// centre differ from those of the whole frame.
const FxVideoFormat kUnderscan = FxFrame43(36, 29, 648, 518);

TEST(Trans07Deliverable, IdentityAndDefaultsByteForByte) {
    // Identity and default bytes are checked together. The rows are then checked against the same
    // image, so a row default that disagrees with the offsets above also fails here.
    const FxEffectInfo want = FxIdentity("弹球", "BallBounce", "标准", 3, 1, 60);
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans07, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxBallBounceRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
}

TEST(Trans07Deliverable, EveryFieldSurvivesAPreset) {
    // Each field gets a value other than its default, so a field the preset drops cannot pass by
    // coming back as its default.
    FxExpectPresetKeeps(kTrans07, [](void* record) {
        P& p = *static_cast<P*>(record);
        p.specular = 30.0f;
        p.bounces = 4.0f;
        p.elasticity = 80.0f;
        p.depth = 20.0f;
        p.start_position = 65.0f;
        p.shadow.enable = 1;
        p.shadow.visible = 70.0f;
        p.shadow.border = 50.0f;
        // ShadowSize is on no page of this effect, so a preset does not carry it.
        p.shadow.color[1] = 0.25f;
        p.shadow.position[0] = 0.625f;
        p.shadow.position[1] = 0.125f;
    });
}

TEST(Trans07Settings, HostileValuesAreHeldToTheRows) {
    for (const std::string& fault : FxHostileGuardFaults(kFxBallBounceRows, DefaultRecord()))
        ADD_FAILURE() << fault;
    // At least one bounce: no division by nb = 0, no key before the table.
    for (float nb : {0.0f, -1.0f, kNan, 1e30f, -1e30f}) {
        P host = DefaultRecord();
        host.bounces = nb;
        host.elasticity = 1e30f;
        // The guard reads the record through its header pointer, the way the host passes it. Only
        // the returned copy is checked.
        const P held = FxGuardedCopy<P>(reinterpret_cast<const FxEffectParams*>(&host), kFxBallBounceRows);
        // For NaN these checks fail unless the guard replaces the value, because comparisons with
        // NaN are false. For ±1e30 they hold only if the guard clamps.
        EXPECT_GE(held.bounces, 1.0f) << nb;
        EXPECT_LE(held.bounces, 5.0f) << nb;
        EXPECT_EQ(held.elasticity, 100.0f);
    }
}

TEST(Trans07Bounce, TimeTableAndKeys) {
    for (float nb : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        for (float depth : {0.0f, 50.0f, 100.0f}) {
            for (const FxVideoFormat& format : {kFull, kUnderscan}) {
                SCOPED_TRACE(::testing::Message() << "nb " << nb << " pDepth " << depth << " area "
                                                  << format.active_width);
                P p = DefaultRecord();
                p.bounces = nb;
                p.depth = depth;
                const FxViewUnits u = FxFrameViewUnits(format);
                const FxBounceTable b = FxBounceTableOf(p, u);
                // The count is trunc(2 nb + 1): nb 1 gives 3 keys and nb 5 gives 11, so for
                // guarded counts the clamp in FxBounceTableOf never changes it.
                ASSERT_EQ(b.count, static_cast<int>(2 * nb + 1));
                EXPECT_EQ(b.times[0], 0.0f);
                EXPECT_FLOAT_EQ(b.times[b.count - 1], 1.0f);
                // Times must rise strictly. Each step adds a fall or rise height, so every height
                // must stay positive after its decrements, for each count and depth.
                for (int i = 1; i < b.count; ++i)
                    EXPECT_GT(b.times[i], b.times[i - 1]) << i;
                // t_end = 1 - 0.7071068 (1 - T[N-2]). The factor lies between 0 and 1, so t_end
                // falls strictly between T[N-2] and 1.
                EXPECT_GT(b.t_end, b.times[b.count - 2]);
                EXPECT_LT(b.t_end, 1.0f);
                EXPECT_FLOAT_EQ(b.r, u.active.y / std::numbers::pi_v<float>);
                // In from just above the top edge; every contact resting on the bottom edge.
                const float top = u.centre.y + u.active.y / 2, bottom = u.centre.y - u.active.y / 2;
                // The first key is at c.y + Sy/2 + r dd, so subtracting the scaled radius r dd
                // leaves exactly the top edge.
                EXPECT_FLOAT_EQ(b.path[0].y - b.r * b.dd, top);
                // Odd keys are the contacts, at c.y - Sy/2 + r, one radius above the bottom edge.
                for (int i = 1; i < b.count; i += 2)
                    EXPECT_FLOAT_EQ(b.path[i].y - b.r, bottom) << i;
                for (int i = 2; i < b.count; i += 2)
                    EXPECT_GT(b.path[i].y, b.path[1].y) << i;
            }
        }
    }
}

// The bounce's tracks as the scene makes them, with a scale of 1 and a base size of 0.
struct Tracks {
    explicit Tracks(const FxBounceTable& b) {
        std::vector<FxFloatKey> times(b.count);
        std::vector<FxVec2Key> sizes(b.count);
        for (int i = 0; i < b.count; ++i) {
            // Each time key maps its time to itself. The elasticity test below expects time to
            // stop only inside the contact windows.
            times[i] = {b.times[i], b.times[i]};
            // Every key has size zero, so any size the track returns comes from the squash.
            sizes[i] = {0.0f, 0.0f, b.times[i]};
        }
        time.Assign(new CFxBounceTimeTrack(b.count, times.data(), b.E));
        path.Assign(new CFxBounceTrack3(b.count, b.path.data(), b.E, new CFxConstFloat(1.0f)));
        size.Assign(new CFxBounceTrack2(b.count, sizes.data(), b.E, new CFxConstVec2(0.0f, 0.0f)));
    }
    FxElementRef<CFxBounceTimeTrack> time;
    FxElementRef<CFxBounceTrack3> path;
    FxElementRef<CFxBounceTrack2> size;
};

// At t = 1 and beyond, the ball must sit on the active centre at depth 0. The table's last key is
// a top at bottom + h, not the centre, so this checks how the track ends.
TEST(Trans07Bounce, PathEndsOnTheActiveAreaCentre) {
    for (float nb : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        for (float start : {0.0f, 25.0f, 50.0f, 100.0f}) {
            for (const FxVideoFormat& format : {kFull, kUnderscan}) {
                SCOPED_TRACE(::testing::Message() << "nb " << nb << " start " << start << " area "
                                                  << format.active_width);
                P p = DefaultRecord();
                p.bounces = nb;
                p.start_position = start;
                p.elasticity = 50.0f;
                const FxViewUnits u = FxFrameViewUnits(format);
                Tracks tracks(FxBounceTableOf(p, u));
                for (float t : {1.0f, 1.5f}) {
                    const FxVec3 end = tracks.path->Evaluate(t);
                    EXPECT_NEAR(end.x, u.centre.x, 1e-3f);
                    EXPECT_NEAR(end.y, u.centre.y, 1e-3f);
                    EXPECT_EQ(end.z, 0.0f);
                }
            }
        }
    }
}

TEST(Trans07Bounce, FullElasticityPausesTimeAndWidensTheBall) {
    P p = DefaultRecord();
    p.bounces = 5.0f;
    p.elasticity = 100.0f;
    const FxBounceTable b = FxBounceTableOf(p, FxFrameViewUnits(kFull));
    // E = Elasticity × 0.01 × 0.15, so 100 gives 0.15, the largest E the rows allow.
    ASSERT_FLOAT_EQ(b.E, 0.15f);
    Tracks tracks(b);
    constexpr float kWiden = 1047.1975f * 0.15f;
    // The contacts are the odd keys 1, 3, ... N-2. With 5 bounces N is 11, so the contacts are
    // keys 1 to 9.
    for (int contact = 1; contact < b.count - 1; contact += 2) {
        SCOPED_TRACE(contact);
        const float at = b.times[contact];
        // The window: the last E' of the fall before and the first E of the rise after
        // (segment 0 scales its E' by the first rise over the first fall).
        const float before = b.times[contact - 1], after = b.times[contact + 1];
        // Worked for contact 1: the fall part of the window is E × (T2 - T1) / (T1 - T0). If the
        // first rise is half as long as the first fall, that part is halved.
        const float e_fall = contact == 1 ? b.E * (b.times[2] - b.times[1]) / (b.times[1] - b.times[0]) : b.E;
        for (float w : {0.05f, 0.5f, 0.95f}) {
            EXPECT_FLOAT_EQ(tracks.time->Evaluate(at - w * e_fall * (at - before)), at);
            EXPECT_FLOAT_EQ(tracks.time->Evaluate(at + w * b.E * (after - at)), at);
        }
        const FxVec2 size = tracks.size->Evaluate(at);
        EXPECT_NEAR(size.x, kWiden, 1e-3f);
        EXPECT_NEAR(size.y, -kWiden, 1e-3f);
        // Outside the windows time moves again and the size is the base size.
        EXPECT_GT(tracks.time->Evaluate(at + 1.5f * b.E * (after - at)), at);
        EXPECT_EQ(tracks.size->Evaluate(at + 1.5f * b.E * (after - at)).x, 0.0f);
    }
}

// With Elasticity 0 each contact window has zero width. The tracks must stay finite at the exact
// key times and over a dense grid.
TEST(Trans07Bounce, NoElasticityStaysFinite) {
    for (float nb : {1.0f, 3.0f, 5.0f}) {
        P p = DefaultRecord();
        p.bounces = nb;
        const FxBounceTable b = FxBounceTableOf(p, FxFrameViewUnits(kUnderscan));
        ASSERT_EQ(b.E, 0.0f);
        Tracks tracks(b);
        std::vector<float> ts(b.times.begin(), b.times.begin() + b.count);
        // 10001 samples from -0.1 to 1.1 in steps of 0.00012, running before the first key and
        // past the last.
        for (int i = 0; i <= 10000; ++i)
            ts.push_back(-0.1f + 1.2f * static_cast<float>(i) / 10000.0f);
        for (float t : ts) {
            const FxVec3 at = tracks.path->Evaluate(t);
            const FxVec2 size = tracks.size->Evaluate(t);
            const float time = tracks.time->Evaluate(t);
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << nb << " t " << t;
            ASSERT_TRUE(std::isfinite(size.x) && std::isfinite(size.y)) << nb << " t " << t;
            ASSERT_TRUE(std::isfinite(time)) << nb << " t " << t;
        }
        // At a contact the ball rests on its key.
        const FxVec3 contact = tracks.path->Evaluate(b.times[1]);
        EXPECT_FLOAT_EQ(contact.y, b.path[1].y);
    }
}

// Sources that count their evaluations.
class CountingScale : public CFxFloatValue {
public:
    float Evaluate(float) override {
        ++calls;
        return 1.0f;
    }
    int calls = 0;
};
class CountingSize : public CFxVec2Value {
public:
    FxVec2 Evaluate(float) override {
        ++calls;
        return {10.0f, 5.0f};
    }
    int calls = 0;
};

// A track asked for the same t again must reuse its result, so three calls at one t reach each
// source only once.
TEST(Trans07Bounce, TheSameTTwiceEvaluatesOnce) {
    P p = DefaultRecord();
    p.elasticity = 100.0f;
    const FxBounceTable b = FxBounceTableOf(p, FxFrameViewUnits(kFull));
    const float in_window = b.times[1] + 0.5f * b.E * (b.times[2] - b.times[1]);
    std::vector<FxVec2Key> sizes(b.count);
    for (int i = 0; i < b.count; ++i)
        sizes[i] = {0.0f, 0.0f, b.times[i]};
    // Handed to the tracks the same way Tracks does. The raw pointers are used only to read the
    // counts while path and size are alive.
    auto* scale = new CountingScale;
    auto* base = new CountingSize;
    FxElementRef<CFxBounceTrack3> path(new CFxBounceTrack3(b.count, b.path.data(), b.E, scale));
    FxElementRef<CFxBounceTrack2> size(new CFxBounceTrack2(b.count, sizes.data(), b.E, base));
    for (int i = 0; i < 3; ++i) {
        path->Evaluate(in_window);
        size->Evaluate(in_window);
    }
    EXPECT_EQ(scale->calls, 1);
    EXPECT_EQ(base->calls, 1);
}

// Hostile bounce counts and elasticities, written straight into the block, must still prepare and
// render without a NaN vertex at each sampled t.
TEST(Trans07Scene, HostileBounceCountsDrawNoNanVertex) {
    FxRecordingHost plugin("trans07");
    ASSERT_TRUE(plugin.Load());
    for (float nb : {0.0f, -1.0f, kNan, 1e30f, -1e30f}) {
        for (float elasticity : {0.0f, 100.0f, kNan}) {
            SCOPED_TRACE(::testing::Message() << "nb " << nb << " elasticity " << elasticity);
            plugin.P<P>().bounces = nb;
            plugin.P<P>().elasticity = elasticity;
            const std::vector<std::uint8_t> before = plugin.Block();
            ASSERT_EQ(plugin.Prepare(), 0u);
            for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.95f, 1.0f}) {
                EXPECT_EQ(plugin.Render(t), 0u);
                EXPECT_FALSE(plugin.Stage().AnyNanVertex()) << t;
            }
        }
    }
}

TEST(Trans07Frames, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans07, kFxWideUnderscan); }

// The first contact of a bouncy ball, for a person to look at.
TEST(Trans07Frames, FirstContactOfAnElasticBall) {
    FxEffectHost host("trans07");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans07, host));
    std::vector<std::uint8_t> block = host.Defaults();
    P& p = FxParamsOf<P>(block);
    p.elasticity = 100.0f;
    p.bounces = 5.0f;
    FxReseal(block);
    // The table for the full 4:3 frame, matching the 720 × 576 pictures, supplies the first
    // contact time T[1] to render.
    const FxBounceTable b = FxBounceTableOf(p, FxFrameViewUnits(kFull));
    host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, b.times[1]), 0u);
    EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / "trans07" /
                                                          "first-contact.png"));
}

}  // namespace
