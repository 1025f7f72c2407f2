// trans01 (Mosaic) through its deliverable: identity, the defaults byte for byte, a preset
// keeping every field and both turn senses, the sweep of the installed plug-in, an
// underscan area; the tiles' turns and the depth move on the recording stage; and the
// frames: tiles edge-on show the background, a shadow darkens the frame, a fractional turn
// count still ends on B.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "effects/Mosaic/FxMosaicLayout.h"
#include "effects/Mosaic/FxMosaicParams.h"
#include "effects/Mosaic/FxMosaicRows.h"
#include "effects/shared/FxViewUnits.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/testing/TestEnv.h"
#include "scene/FxDrawContext.h"

namespace {

using namespace zn::effects::testing;
using P = FxMosaicParams;

FxSweepPlugin Trans01() {
    FxSweepPlugin plugin;
    plugin.module = "trans01";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFxMosaicRows);
    return plugin;
}
const FxSweepPlugin kTrans01 = Trans01();

ZN_EFFECT_SWEEP_TESTS(Trans01, kTrans01)

// The record InitSettings must write, from the offsets alone.
FxRecordImage DefaultsImage() {
    FxRecordImage image(2640);
    image.Put<std::uint16_t>(0, 2640);
    image.Put<std::uint16_t>(2, 744);
    image.Floats(4, {9.0f, 6.0f, 0.0f});
    image.Floats(24, {90.0f});
    // The background: a colour, the page's default picture and dark grey.
    image.Text(48, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(44 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    // The light: ambient 50, on, white, at (1/3, 2/3), highlight 50.
    image.Floats(592, {50.0f});
    image.Put<std::uint32_t>(596, 1);
    image.Floats(600, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    image.Floats(628, {50.0f});
    // The shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(644, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    // The tilt: off, 72 and 11.25 degrees, at (0.5, 0.33), from 20 to 80 %.
    image.Floats(696, {1.2566371f, 0.0f, 0.19634955f, 0.5f, 0.33f});
    image.Floats(724, {20.0f, 80.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

TEST(Trans01Deliverable, IdentityAndDefaultsByteForByte) {
    FxEffectInfo want{};
    std::strcpy(want.display_name, "马赛克");
    std::strcpy(want.internal_name, "Mosaic");
    std::strcpy(want.category, "标准");
    want.version_major = 4;
    want.version_minor = 1;
    want.flags = 60;
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans01, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxMosaicRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxMosaicRows, DefaultRecord()))
        ADD_FAILURE() << fault;
}

// Both senses, different, survive a preset: each has its own key.
TEST(Trans01Deliverable, EveryFieldSurvivesAPreset) {
    for (std::uint16_t vertical : {0, 1}) {
        SCOPED_TRACE(vertical);
        FxExpectPresetKeeps(kTrans01, [vertical](void* record) {
            P& p = *static_cast<P*>(record);
            p.tiles_x = 12.0f;
            p.tiles_y = 7.0f;
            p.rotations = 3.0f;
            p.sense_vertical = vertical;
            p.sense_horizontal = static_cast<std::uint16_t>(1 - vertical);
            p.first_axis = 1;
            p.perspective = 40.0f;
            p.depth = 60.0f;
            p.background.contents = FX_BKG_SOURCE_B;
            p.background.color[0] = 0.5f;
            p.light.ambient = 30.0f;
            p.light.specular = 20.0f;
            p.light.position[0] = 0.75f;
            p.shadow.enable = 1;
            p.shadow.visible = 60.0f;
            p.shadow.border = 40.0f;
            p.shadow.color[2] = 0.5f;
            p.shadow.position[0] = 0.25f;
            p.tilt.enable = 1;
            p.tilt.angle[1] = 0.5f;
            p.tilt.depth = 40.0f;
            p.tilt.timing[0] = 30.0f;
            p.tilt.timing[1] = 70.0f;
            p.tilt.pause = 2;
        });
    }
}

// The tiles of a frame, drawn in batches of pre-transformed unit squares in the opaque
// pass (four vertices and two triangles each, corners top left, top right, bottom left,
// bottom right; the ring's and the background's squares are larger): each tile's world
// matrix read back from its corners.
using TileMatrix = std::array<float, 16>;
std::vector<TileMatrix> TileDraws(const CFxRecordingStage& stage) {
    std::vector<TileMatrix> tiles;
    for (const FxRecordedDraw& d : stage.Draws()) {
        if (d.pass != FX_PASS_OPAQUE || d.vertex_count % 4 != 0 || d.indices.size() != d.vertex_count / 4 * 6 ||
            !d.HasVertices())
            continue;
        for (std::size_t k = 0; k < d.vertex_count; k += 4) {
            const auto v0 = d.WorldPosition(k), v1 = d.WorldPosition(k + 1), v2 = d.WorldPosition(k + 2),
                       v3 = d.WorldPosition(k + 3);
            TileMatrix m{};
            for (int c = 0; c < 3; ++c) {
                m[c] = v1[c] - v0[c];
                m[4 + c] = v0[c] - v2[c];
                m[12 + c] = (v0[c] + v1[c] + v2[c] + v3[c]) / 4.0f;
            }
            m[8] = m[1] * m[6] - m[2] * m[5];
            m[9] = m[2] * m[4] - m[0] * m[6];
            m[10] = m[0] * m[5] - m[1] * m[4];
            m[15] = 1.0f;
            const auto length = [&](int row) { return std::hypot(m[row], m[row + 1], m[row + 2]); };
            if (std::fabs(length(0) - 1.0f) < 1e-3f && std::fabs(length(4) - 1.0f) < 1e-3f)
                tiles.push_back(m);
        }
    }
    return tiles;
}

// Half way with Rotations 0 every tile stands edge-on: turned exactly a quarter about the
// axis its parity and FirstAxis give (x keeps its direction about x, y about y), the other
// way round with the axis' sense reversed.
TEST(Trans01Scene, EveryTileTurnedAQuarterHalfWay) {
    FxRecordingHost host("trans01");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    for (std::uint16_t first : {0, 1, 7}) {
        std::map<std::pair<int, int>, float> plain;  // the turned component with both senses 0
        for (std::uint16_t senses : {0, 3}) {
            SCOPED_TRACE(::testing::Message() << "first " << first << " senses " << senses);
            p.tiles_x = 5.0f;
            p.tiles_y = 4.0f;
            p.first_axis = first;
            p.sense_vertical = senses & 1;
            p.sense_horizontal = senses >> 1;
            ASSERT_EQ(host.Prepare(), 0u);
            ASSERT_EQ(host.Render(0.5f), 0u);
            const FxViewUnits u = FxActiveViewUnits(host.Format(), {5.0f, 4.0f});
            std::map<std::pair<int, int>, int> seen;
            for (const TileMatrix& m : TileDraws(host.Stage())) {
                const int j = static_cast<int>(std::floor(m[12] - (u.centre.x - 2.5f)));
                const int i = static_cast<int>(std::floor(m[13] - (u.centre.y - 2.0f)));
                SCOPED_TRACE(::testing::Message() << "row " << i << " column " << j);
                ++seen[{i, j}];
                const bool about_x = static_cast<std::uint32_t>((i + j) % 2) == (first == 1 ? 1u : 0u);
                const float turned = about_x ? m[6] : m[2];
                EXPECT_NEAR(about_x ? m[0] : m[5], 1.0f, 1e-5f);
                EXPECT_NEAR(about_x ? m[5] : m[0], 0.0f, 1e-5f);
                EXPECT_NEAR(m[10], 0.0f, 1e-5f);
                EXPECT_NEAR(std::fabs(turned), 1.0f, 1e-5f);
                const std::pair<int, int> at{i, j};
                if (senses == 0)
                    plain[at] = turned;
                else
                    EXPECT_EQ(turned, -plain[at]);
            }
            EXPECT_EQ(seen.size(), 20u);
        }
    }
}

// A single tile builds slot 0 only: about x, or about y with FirstAxis 1.
TEST(Trans01Scene, ASingleTileTurnsOnSlotZero) {
    FxRecordingHost host("trans01");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    p.tiles_x = p.tiles_y = 1.0f;
    for (std::uint16_t first : {0, 1}) {
        p.first_axis = first;
        ASSERT_EQ(host.Prepare(), 0u);
        ASSERT_EQ(host.Render(0.5f), 0u);
        const auto tiles = TileDraws(host.Stage());
        ASSERT_FALSE(tiles.empty());
        for (const TileMatrix& m : tiles)
            EXPECT_NEAR(first == 0 ? m[0] : m[5], 1.0f, 1e-5f) << first;
    }
}

// The grid moves back by q x Depth % at t = 0.5 and stays put with the tilt on.
TEST(Trans01Scene, DepthHalfWayOrConstantWithTheTilt) {
    FxRecordingHost host("trans01");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    p.depth = 100.0f;
    for (std::uint32_t tilt : {0u, 1u}) {
        SCOPED_TRACE(tilt);
        p.tilt.enable = tilt;
        p.tilt.angle[0] = p.tilt.angle[1] = p.tilt.angle[2] = 0.0f;
        p.tilt.depth = 0.0f;
        ASSERT_EQ(host.Prepare(), 0u);
        for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
            ASSERT_EQ(host.Render(t), 0u);
            const auto tiles = TileDraws(host.Stage());
            ASSERT_FALSE(tiles.empty());
            const float want = tilt ? 0.0f : FxMosaicCameraDistance(90.0f) * (t <= 0.5f ? 2.0f * t : 2.0f - 2.0f * t);
            for (const TileMatrix& m : tiles)
                EXPECT_NEAR(m[14], want, 1e-3f) << t;
        }
    }
}

// A centred area, and one in the top-left corner (C' off the centre on both axes).
TEST(Trans01Frames, DefaultsWithAnUnderscanArea) {
    FxSweepUnderscan(kTrans01);
    FxSweepUnderscan(kTrans01, {720, 576, 4.0f / 3.0f, 0, 0, 600, 480});
}

std::uint8_t Channel(const FxPackedFrame& f, int x, int y, int c) {
    return f.bytes[(static_cast<std::size_t>(y) * f.width + x) * f.channels + c];
}

// An active area in the top-left corner of 720 x 576 (600 x 480): at t = 0.1 the ring still
// covers the outer half of the margins, so the bottom rows of the frame show A, while the
// tiles over the active area have begun to move away from it.
TEST(Trans01Frames, AnOffCentreAreaKeepsItsMarginsOnTheRing) {
    FxEffectHost host("trans01");
    std::vector<std::uint8_t> block;
    ASSERT_NO_FATAL_FAILURE(FxPrepareUnderscan(kTrans01, host, {720, 576, 4.0f / 3.0f, 0, 0, 600, 480}, block));
    ASSERT_EQ(host.Render(block, 0.1f), 0u);
    const FxPackedFrame a = FxPack(host.A()), out = FxPack(host.Out());
    EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / "trans01" /
                                                          "corner-area-t10.png"));
    const auto bottom_rows = [](int, int y) { return y >= 536; };
    const auto top_rows = [](int, int y) { return y < 40; };
    // The ring's picture is A as the scene's lights show it.
    EXPECT_TRUE(FxShowsSame(FxCompareLit(out, a, bottom_rows))) << "the margin below the area";
    EXPECT_TRUE(FxShowsOther(FxCompare(out, a, top_rows))) << "the top of the area";
}

// Perspective 0 (the camera far away), a half turn: half way every tile is edge-on and the colour background
// fills the frame.
TEST(Trans01Frames, TilesEdgeOnShowTheBackground) {
    FxEffectHost host("trans01");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans01, host));
    std::vector<std::uint8_t> block = host.Defaults();
    P& p = FxParamsOf<P>(block);
    p.perspective = 0.0f;
    p.background.contents = FX_BKG_COLOR;
    p.background.color[0] = 1.0f;
    p.background.color[1] = 0.0f;
    p.background.color[2] = 1.0f;
    FxReseal(block);
    FxSweepBlock(kTrans01, host, block, FX_PIXFMT_RGB24, "edge-on", {50});
    host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, 0.5f), 0u);
    const FxPackedFrame f = FxPack(host.Out());
    int background = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            background += Channel(f, x, y, 0) > 235 && Channel(f, x, y, 1) < 20 && Channel(f, x, y, 2) > 235;
    EXPECT_GE(background, 0.9 * f.width * f.height);
}

// A fractional turn count from a host's block or a hand-edited preset still ends every tile on
// its back: B at t = 1.
TEST(Trans01Frames, AFractionalTurnCountEndsOnB) {
    FxEffectHost host("trans01");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans01, host));
    host.Pictures(FX_PIXFMT_RGB24, 160, 120, 4.0f / 3.0f);
    const FxPackedFrame b = FxPack(host.B());
    for (float rotations : {0.5f, 1.75f}) {
        SCOPED_TRACE(rotations);
        std::vector<std::uint8_t> block = host.Defaults();
        FxParamsOf<P>(block).rotations = rotations;
        FxReseal(block);
        ASSERT_EQ(host.Prepare(block), 0u);
        ASSERT_EQ(host.Render(block, 1.0f), 0u);
        const FxDifference d = FxCompare(FxPack(host.Out()), b);
        EXPECT_TRUE(FxShowsSame(d)) << "mean " << d.mean << ", within 10: " << d.within;
    }
}

double MeanLevel(const FxPackedFrame& f) {
    double sum = 0.0;
    for (std::uint8_t b : f.bytes)
        sum += b;
    return sum / static_cast<double>(f.bytes.size());
}

// A black shadow at full visibility darkens the frame where the tiles are turning.
TEST(Trans01Frames, AShadowDarkensTheFrame) {
    FxEffectHost host("trans01");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans01, host));
    host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    double level[2] = {};
    for (std::uint32_t shadow : {0u, 1u}) {
        std::vector<std::uint8_t> block = host.Defaults();
        P& p = FxParamsOf<P>(block);
        p.shadow.enable = shadow;
        p.shadow.visible = 100.0f;
        p.background.contents = FX_BKG_COLOR;
        p.background.color[0] = p.background.color[1] = p.background.color[2] = 1.0f;
        FxReseal(block);
        if (shadow)
            FxSweepBlock(kTrans01, host, block, FX_PIXFMT_RGB24, "shadow", {25, 50});
        host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
        ASSERT_EQ(host.Prepare(block), 0u);
        ASSERT_EQ(host.Render(block, 0.3f), 0u);
        level[shadow] = MeanLevel(FxPack(host.Out()));
    }
    EXPECT_LT(level[1], level[0] - 1.0);
}

}  // namespace
