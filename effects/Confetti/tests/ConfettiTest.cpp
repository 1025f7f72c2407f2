// Confetti (trans13): the table, the grid and the tiles' motions on their own, the scene on
// the recording stage through the installed plug-in, and the sweep of the installed plug-in.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "effects/Confetti/CFxConfetti.h"
#include "effects/Confetti/CFxExplosionTrack.h"
#include "effects/Confetti/FxConfettiGrid.h"
#include "effects/Confetti/FxConfettiRows.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/testing/FxHostHarness.h"

namespace {

using namespace zn::effects::testing;

FxConfettiParams Defaults() {
    FxConfettiParams p;
    std::memset(&p, 0xCD, sizeof p);
    CFxConfetti driver;
    std::uint32_t flags = 0x1F;
    driver.InitParams(&p.header, &flags);
    EXPECT_EQ(flags, 0x1Fu);
    return p;
}

FxVideoFormat Format(float aspect, float duration = 0.0f) {
    FxVideoFormat f = zn::testing::FxHostHarness::Format(720, 576, FX_PIXFMT_RGB32);
    f.display_aspect = aspect;
    f.duration = duration;
    return f;
}

TEST(ConfettiSettings, DefaultsRowsAndHostileValues) {
    const FxConfettiParams p = Defaults();
    EXPECT_EQ(p.header.size, 2092);
    EXPECT_EQ(p.header.used, 44);
    EXPECT_EQ(p.granularity, 6.0f);
    EXPECT_EQ(p.shape, 50.0f);
    EXPECT_EQ(p.spreading_delay, 100.0f);
    EXPECT_EQ(p.no_rotation, 0u);
    EXPECT_EQ(p.rotation_speedup, 5.0f);
    EXPECT_EQ(p.tiles_backside, 0u);
    EXPECT_EQ(p.color[3], 1.0f);
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);
    for (const std::string& fault : FxSettingRowFaults(kFxConfettiRows, &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxConfettiRows, p))
        ADD_FAILURE() << fault;
    CFxConfetti driver;
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 1);
}

TEST(ConfettiTable, EveryValueIsTheGeneratorsToSixDigits) {
    const CFxLcgTable table(1, 1024, 6);
    ASSERT_EQ(table.Size(), 1024u);
    std::uint32_t x = 1;
    for (std::uint32_t i = 0; i < 1024; ++i) {
        x = x * 214013u + 2531011u;
        const float r = static_cast<float>((x >> 16) & 0x7FFF) / 32767.0f;
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", r);
        ASSERT_EQ(table.At(i), std::strtof(text, nullptr)) << i;
    }
    EXPECT_EQ(table.At(0), 0.00125126f);
    EXPECT_EQ(table.At(1), 0.563585f);
    EXPECT_EQ(table.At(2), 0.193304f);
    EXPECT_EQ(table.At(3), 0.80874f);
}

TEST(ConfettiGrid, RowsColumnsAndTheFrame) {
    FxConfettiParams p = Defaults();
    for (auto [granularity, rows] : {std::pair{1.0f, 14.0f}, {6.0f, 24.0f}, {15.0f, 42.0f}}) {
        p.granularity = granularity;
        EXPECT_EQ(FxConfettiGridOf(Format(4.0f / 3.0f), p).rows_height / 2.0f, rows) << granularity;
    }
    // Shape 100 takes half the columns of shape 0 before the even rounding: 4:3, R = 48 gives
    // S = 32 and 16, so 64 and 32 units (32 and 16 columns).
    p.granularity = 6.0f;
    p.shape = 0.0f;
    const FxConfettiGrid narrow = FxConfettiGridOf(Format(4.0f / 3.0f), p);
    p.shape = 100.0f;
    const FxConfettiGrid wide = FxConfettiGridOf(Format(4.0f / 3.0f), p);
    EXPECT_EQ(narrow.cols_width, 64.0f);
    EXPECT_EQ(wide.cols_width, 32.0f);
    // An odd ceiling goes up to the next even count.
    p.shape = 50.0f;
    EXPECT_EQ(FxConfettiGridOf(Format(1.0f), p).cols_width, 36.0f);  // S = 18 -> 18 -> 36
    p.granularity = 1.0f;
    EXPECT_EQ(FxConfettiGridOf(Format(1.0f), p).cols_width, 24.0f);  // S = 10.5 -> 11 -> 12 -> 24

    // Full frame: the frame is the grid, centred.
    const FxConfettiGrid full = FxConfettiGridOf(Format(4.0f / 3.0f), Defaults());
    EXPECT_EQ(full.frame_w, full.cols_width);
    EXPECT_EQ(full.frame_h, full.rows_height);
    EXPECT_EQ(full.cx, 0.0f);
    EXPECT_EQ(full.cy, 0.0f);
    // A hostile aspect builds no more than an aspect of 4; no aspect is the frame's own.
    const FxConfettiGrid four = FxConfettiGridOf(Format(4.0f), Defaults());
    for (float aspect : {5.0f, 1000.0f})
        EXPECT_EQ(FxConfettiGridOf(Format(aspect), Defaults()).cols_width, four.cols_width) << aspect;
    for (float aspect : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(FxConfettiGridOf(Format(aspect), Defaults()).cols_width,
                  FxConfettiGridOf(Format(720.0f / 576.0f), Defaults()).cols_width)
            << aspect;
}

TEST(ConfettiGrid, ExplosionDistance) {
    struct Case {
        float x, y, w, h, want;
    };
    const Case cases[] = {
        // On the diagonal of a square grid: to the corner and one unit past it in x and y.
        {1, 1, 10, 10, std::sqrt(11.0f * 11.0f * 2.0f) - std::sqrt(2.0f)},
        // Along x the edge is reached first: b = 10 / 3.
        {3, 1, 10, 10, std::sqrt((10.0f / 3.0f + 1.0f) * (10.0f / 3.0f + 1.0f) + 11.0f * 11.0f) - std::sqrt(10.0f)},
        // At the corner tile of a wide grid.
        {23, 11, 24, 12, std::sqrt((11.0f * 24.0f / 23.0f + 1.0f) * (11.0f * 24.0f / 23.0f + 1.0f) + 25.0f * 25.0f) -
                             std::sqrt(23.0f * 23.0f + 11.0f * 11.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FxExplosionDistance(c.x, c.y, c.w, c.h), c.want, 1e-4f) << c.x << " " << c.y;
}

TEST(ConfettiTiles, OrderStartsAndTheCounter) {
    const FxConfettiParams p = Defaults();
    const FxConfettiGrid grid = FxConfettiGridOf(Format(4.0f / 3.0f), p);
    CFxLcgTable table(1, 1024, 6);
    const std::vector<FxConfettiTile> spinning = FxConfettiTiles(grid, p, 0.0f, table);
    ASSERT_EQ(spinning.size(), 24u * 24u);
    EXPECT_EQ(table.Counter(), 5u * 576u) << "five values a spinning tile";
    // The four centre tiles first, (1, 1), (-1, 1), (1, -1), (-1, -1): delay 0, start -0.06,
    // which the tiles' time reaches at t = 0.0254.
    const float xs[4] = {1, -1, 1, -1}, ys[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(spinning[i].x, xs[i]);
        EXPECT_EQ(spinning[i].y, ys[i]);
        EXPECT_FLOAT_EQ(spinning[i].start, -0.06f);
    }
    CFxConfettiTimeCurve time;
    EXPECT_NEAR(time.Evaluate(0.0254f), -0.06f, 2e-4f);
    EXPECT_NEAR(time.Evaluate(0.0f), -0.0998f, 1e-4f);
    EXPECT_NEAR(time.Evaluate(1.0f), 0.995f, 1e-3f);

    FxConfettiParams still = p;
    still.no_rotation = 1;
    table.SetCounter(0);
    const std::vector<FxConfettiTile> resting = FxConfettiTiles(grid, still, 0.0f, table);
    EXPECT_EQ(table.Counter(), 3u * 576u) << "three values a still tile";
    // The centre tiles start alike whatever the table says; the next tile (3, 1) reads from
    // 12 without rotation and from 20 with it.
    EXPECT_EQ(resting[4].x, 3.0f);
    EXPECT_NE(resting[4].start, spinning[4].start);
    EXPECT_EQ(resting[1].spin, 0.0f);
    EXPECT_NE(spinning[1].spin, 0.0f);
    // A tile stays at its origin until its start, then flies.
    CFxExplosionTrack track(0.2f, {3.0f, 1.0f, 0.0f}, {30.0f, 10.0f, -5.0f});
    EXPECT_EQ(track.Evaluate(0.1f).x, 3.0f);
    EXPECT_FLOAT_EQ(track.Evaluate(0.4f).x, 9.0f);
    EXPECT_FLOAT_EQ(track.Evaluate(0.4f).z, -1.0f);
}

// --- The scene on the recording stage --------------------------------------------------

TEST(ConfettiStage, TwoBuildsDrawTheSameConfetti) {
    std::vector<std::vector<float>> runs[2];
    for (auto& run : runs) {
        FxRecordingHost host("trans13");
        ASSERT_TRUE(host.Load());
        ASSERT_EQ(host.Prepare(), 0u);
        for (int repeat = 0; repeat < 2; ++repeat) {
            ASSERT_EQ(host.Prepare(), 0u) << "the counter restarts with every build";
            ASSERT_EQ(host.Render(0.4f), 0u);
            std::vector<float> frame;
            for (const FxRecordedDraw& draw : host.Stage().Draws()) {
                frame.insert(frame.end(), draw.world.begin(), draw.world.end());
                frame.insert(frame.end(), draw.vertices.begin(), draw.vertices.end());
            }
            EXPECT_FALSE(host.Stage().AnyNanVertex());
            run.push_back(frame);
        }
        // B's backdrop, every tile (four corners each, the tiles drawn in batches) and the ring.
        std::size_t corners = 0;
        for (const FxRecordedDraw& draw : host.Stage().Draws())
            corners += draw.vertex_count;
        EXPECT_GE(corners, 4u * 576u);
    }
    EXPECT_EQ(runs[0][0], runs[0][1]);
    EXPECT_EQ(runs[0][0], runs[1][0]);
}

// --- The installed plug-in ---------------------------------------------------------------

FxSweepPlugin Trans13() {
    FxSweepPlugin plugin;
    plugin.module = "trans13";
    plugin.min_presets = 9;
    plugin.reverse = true;
    // The tiles fly off toward the viewer: in the middle frames few are left over B.
    plugin.least_change = 0.0015;
    plugin.fields = FxSweepFieldsOf(kFxConfettiRows);
    return plugin;
}
const FxSweepPlugin kTrans13 = Trans13();

ZN_EFFECT_SWEEP_TESTS(Trans13, kTrans13)

TEST(Trans13Identity, NameCategoryVersionAndFlags) {
    FxExpectIdentity(kTrans13, FxIdentity("五彩纸屑", "Confetti", "标准", 1, 1, 62u));
}

TEST(Trans13Render, DefaultsWithAnUnderscanAreaGoFromAToB) { FxSweepUnderscan(kTrans13); }

}  // namespace
