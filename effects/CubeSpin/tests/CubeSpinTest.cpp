// trans20 (Cube Spin) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep of the defaults and every preset, 16:9 with an
// underscan area, hostile sliders and an unterminated picture path; the shuffle over every
// grid and axis, the hop; and, on the recording stage, every box's B face at the end:
// facing the camera, upright and unmirrored, for every axis and sense.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "effects/CubeSpin/CFxCubeSpin.h"
#include "effects/CubeSpin/CFxEasedHop.h"
#include "effects/CubeSpin/FxCubeSpinParams.h"
#include "effects/CubeSpin/FxCubeSpinRows.h"
#include "effects/CubeSpin/FxCubeSpinShuffle.h"
#include "effects/cubes/FxRandomTable.h"
#include "effects/shared/testing/FxBoxFacesCheck.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxHostileBlocks.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"
#include "scene/FxDrawContext.h"

namespace {

using namespace zn::effects::testing;
using P = FxCubeSpinParams;

constexpr std::size_t kParamSize = 2968;

FxSweepPlugin Trans20() {
    FxSweepPlugin plugin;
    plugin.module = "trans20";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFxCubeSpinRows);
    return plugin;
}
const FxSweepPlugin kTrans20 = Trans20();

ZN_EFFECT_SWEEP_TESTS(Trans20, kTrans20)

// The record InitSettings must write, from the offsets alone.
FxRecordImage DefaultsImage() {
    FxRecordImage image(kParamSize);
    image.Put<std::uint16_t>(0, 2968);
    image.Put<std::uint16_t>(2, 920);
    image.Floats(4, {7.0f, 5.0f});
    image.Put<std::uint16_t>(12, 2);
    image.Text(14, ".\\Artwork\\ColorMaps\\Nebula01.BMP");
    // The light: ambient 50, on, white, at (1/3, 2/3), highlight 50.
    image.Floats(272, {50.0f});
    image.Put<std::uint32_t>(276, 1);
    image.Floats(280, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    image.Floats(308, {50.0f});
    // The background: a colour, the page's default picture and dark grey.
    image.Text(324, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(320 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    // The shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(872, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

TEST(Trans20Deliverable, IdentityAndDefaultsByteForByte) {
    FxEffectInfo want{};
    std::strcpy(want.display_name, "立方体旋转");
    std::strcpy(want.internal_name, "CubeSpin");
    std::strcpy(want.category, "标准");
    want.version_major = 1;
    want.version_minor = 2;
    want.flags = 61;
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans20, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxCubeSpinRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxCubeSpinRows, DefaultRecord()))
        ADD_FAILURE() << fault;
}

TEST(Trans20Deliverable, EveryFieldSurvivesAPreset) {
    FxExpectPresetKeeps(kTrans20, [](void* record) {
        P& p = *static_cast<P*>(record);
        p.across = 4.0f;
        p.down = 9.0f;
        p.axis = 1;
        std::memset(p.bitmap, 0, sizeof p.bitmap);
        std::strcpy(p.bitmap, ".\\Artwork\\ColorMaps\\Fire.BMP");
        p.light.ambient = 30.0f;
        p.light.specular = 20.0f;
        p.light.position[0] = 0.75f;
        p.background.contents = FX_BKG_SOURCE_B;
        p.background.color[0] = 0.5f;
        p.shadow.enable = 1;
        p.shadow.visible = 60.0f;
        p.shadow.size = 150.0f;
        p.shadow.color[2] = 0.5f;
        // ShadowBorder and ShadowPos are on no page of this effect, so a preset does not
        // carry them.
    });
}

TEST(Trans20Tables, ShufflesMoveEveryBoxAwayFromItsCellAndItsNeighbours) {
    const CFxLcgTable table = FxRandomTable();
    int most_passes = 0;
    for (int m : {0, 1}) {
        for (int nx = 3; nx <= 10; ++nx) {
            for (int ny = 3; ny <= 10; ++ny) {
                SCOPED_TRACE(::testing::Message() << "m " << m << " " << nx << " x " << ny);
                std::uint32_t counter = 0;
                const FxCubeDraw draw = [&] { return table.At(counter++); };
                const FxCubeShuffle s = FxCubeSpinShuffle(m, nx, ny, draw);
                counter = 0;
                EXPECT_EQ(FxCubeSpinShuffle(m, nx, ny, draw).landing, s.landing);
                most_passes = std::max(most_passes, s.passes);
                const int lines = m == 0 ? nx : ny, length = m == 0 ? ny : nx;
                const auto at = [&](int k, int n) { return m == 0 ? s.landing[k][n] : s.landing[n][k]; };
                for (int k = 0; k < lines; ++k) {
                    std::set<int> seen;
                    for (int n = 0; n < length; ++n) {
                        seen.insert(at(k, n));
                        EXPECT_NE(at(k, n), n) << "line " << k;
                        if (k > 0) {
                            EXPECT_NE(at(k, n), at(k - 1, n)) << "line " << k;
                        }
                    }
                    EXPECT_EQ(seen.size(), static_cast<std::size_t>(length));
                    EXPECT_EQ(*seen.begin(), 0);
                    EXPECT_EQ(*seen.rbegin(), length - 1);
                }
            }
        }
    }
    EXPECT_LE(most_passes, 30);
}

TEST(Trans20Tables, ThreeAcrossGivesTheTwoCyclicShifts) {
    const CFxLcgTable table = FxRandomTable();
    std::uint32_t counter = 0;
    const FxCubeShuffle s = FxCubeSpinShuffle(1, 3, 5, [&] { return table.At(counter++); });
    const std::array<int, 3> one{1, 2, 0}, two{2, 0, 1};
    for (int i = 0; i < 5; ++i) {
        const std::array<int, 3> row{s.landing[0][i], s.landing[1][i], s.landing[2][i]};
        EXPECT_TRUE(row == one || row == two) << "row " << i;
        if (i > 0) {
            EXPECT_NE(row[0], s.landing[0][i - 1]) << "row " << i;
        }
    }
}

// Two across, every row would have to repeat its neighbour: the fix-up stops at its cap
// and takes the cyclic shifts.
TEST(Trans20Tables, TheFixUpStopsWhereItCannotSettle) {
    const CFxLcgTable table = FxRandomTable();
    std::uint32_t counter = 0;
    const FxCubeShuffle s = FxCubeSpinShuffle(1, 2, 3, [&] { return table.At(counter++); });
    EXPECT_EQ(s.passes, kFxShuffleMaxPasses);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(s.landing[j][i], (j + (i % 2 == 0 ? 1 : 2)) % 2);
    EXPECT_EQ(FxCubeSpinShuffle(0, 1, 1, [] { return 0.5f; }).passes, kFxShuffleMaxPasses);
}

TEST(Trans20Tables, TheHopPeaksHalfWayAndLandsOnTheTarget) {
    struct Case {
        std::uint16_t kind;
        FxVec3 end;
    };
    const FxVec3 base{10.0f, 20.0f, 5.0f};
    const float a = 96.0f;
    const Case cases[] = {
        {0, {10.0f, 20.0f + a, 5.0f}},
        {1, {10.0f, 20.0f - a, 5.0f}},
        {2, {10.0f - a, 20.0f, 5.0f}},
        {3, {10.0f + a, 20.0f, 5.0f}},
        {7, base},
    };
    for (const Case& c : cases) {
        CFxEasedHop hop(c.kind, base, a);
        const FxVec3 start = hop.Evaluate(0.0f), mid = hop.Evaluate(0.5f), end = hop.Evaluate(1.0f);
        EXPECT_NEAR(start.x, base.x, 1e-4f);
        EXPECT_NEAR(start.y, base.y, 1e-4f);
        EXPECT_NEAR(start.z, base.z, 1e-4f);
        EXPECT_NEAR(mid.z, base.z - 0.8f * a, 1e-3f) << c.kind;
        EXPECT_NEAR(end.x, c.end.x, 1e-3f) << c.kind;
        EXPECT_NEAR(end.y, c.end.y, 1e-3f) << c.kind;
        EXPECT_NEAR(end.z, base.z, 1e-3f) << c.kind;
        // Half way the box is mostly still to travel: the move is eased twice.
        EXPECT_NEAR(mid.x + mid.y - base.x - base.y, (c.end.x + c.end.y - base.x - base.y) * (1.0f - std::sqrt(0.5f)),
                    1e-3f);
    }
    // A negative amount hops away from the camera.
    EXPECT_NEAR(CFxEasedHop(0, base, -a).Evaluate(0.5f).z, base.z + 0.8f * a, 1e-3f);
}

// The faces drawn in the plane of the front faces, each as its texture coordinates at its
// top-left, top-right and bottom-left corners on the screen. The boxes' faces come as
// quads, four vertices and two triangles each, several to a draw.
struct FrontFace {
    std::array<float, 2> top_left, top_right, bottom_left;
    float width, height;
};

std::vector<FrontFace> FrontFaces(const CFxRecordingStage& stage) {
    std::vector<FrontFace> faces;
    for (const FxRecordedDraw& d : stage.Draws()) {
        if (d.pass != FX_PASS_OPAQUE || !FxDrawsBoxFaces(d))
            continue;
        for (std::uint32_t q = 0; q < d.vertex_count; q += 4) {
            std::array<std::array<float, 3>, 4> at;
            bool flat = true;
            for (std::uint32_t i = 0; i < 4; ++i) {
                at[i] = d.WorldPosition(q + i);
                flat = flat && std::fabs(at[i][2]) < 0.05f;
            }
            if (!flat)
                continue;
            float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
            for (const auto& p : at) {
                left = std::min(left, p[0]);
                right = std::max(right, p[0]);
                bottom = std::min(bottom, p[1]);
                top = std::max(top, p[1]);
            }
            const auto corner = [&](float x, float y) {
                std::uint32_t best = 0;
                for (std::uint32_t i = 1; i < 4; ++i)
                    if (std::hypot(at[i][0] - x, at[i][1] - y) < std::hypot(at[best][0] - x, at[best][1] - y))
                        best = i;
                return d.TexCoord(q + best, 0);
            };
            faces.push_back({corner(left, top), corner(right, top), corner(left, bottom), right - left, top - bottom});
        }
    }
    return faces;
}

// At t = 1 every box shows its landing cell of B in front, turned and mirrored as the
// front faces of A are at t = 0, for every axis and both senses of the turn.
TEST(Trans20Scene, EveryBFaceEndsUprightAndUnmirrored) {
    FxRecordingHost host("trans20");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    p.across = 3.0f;
    p.down = 4.0f;
    // The senses the 12 boxes draw after the shuffle: both of them, for either direction.
    const CFxLcgTable table = FxRandomTable();
    for (int m : {0, 1}) {
        std::uint32_t counter = 0;
        FxCubeSpinShuffle(m, 3, 4, [&] { return table.At(counter++); });
        std::set<int> senses;
        for (std::uint32_t k = 0; k < 12; ++k)
            senses.insert(static_cast<int>(2.0f * table.At(counter + k)));
        EXPECT_EQ(senses.size(), 2u) << "m " << m;
    }
    for (std::uint16_t axis = 0; axis < 4; ++axis) {
        SCOPED_TRACE(axis);
        p.axis = axis;
        ASSERT_EQ(host.Prepare(), 0u);
        ASSERT_EQ(host.Render(0.0f), 0u);
        const std::vector<FrontFace> a = FrontFaces(host.Stage());
        ASSERT_EQ(a.size(), 12u);
        ASSERT_EQ(host.Render(1.0f), 0u);
        const std::vector<FrontFace> b = FrontFaces(host.Stage());
        ASSERT_EQ(b.size(), 12u);
        const FrontFace& ref = a[0];
        for (const FrontFace& f : b) {
            EXPECT_NEAR(f.width, ref.width, 0.05f);
            EXPECT_NEAR(f.height, ref.height, 0.05f);
            // u grows to the right and v downwards (or as A's front has them), nothing crosswise.
            EXPECT_GT((f.top_right[0] - f.top_left[0]) * (ref.top_right[0] - ref.top_left[0]), 0.0f);
            EXPECT_GT((f.bottom_left[1] - f.top_left[1]) * (ref.bottom_left[1] - ref.top_left[1]), 0.0f);
            EXPECT_NEAR(f.top_right[1], f.top_left[1], 1e-4f);
            EXPECT_NEAR(f.bottom_left[0], f.top_left[0], 1e-4f);
        }
    }
}

TEST(Trans20Scene, BothSensesOfEveryAxisAreDrawn) {
    // The draws give both senses of the turn in the default grid.
    int q[2] = {0, 0};
    const CFxLcgTable table = FxRandomTable();
    for (std::uint32_t i = 0; i < 35; ++i)
        ++q[static_cast<int>(2.0f * table.At(100 + i))];
    EXPECT_GT(q[0], 0);
    EXPECT_GT(q[1], 0);
    for (std::uint16_t axis = 0; axis < 4; ++axis)
        for (int sense = 0; sense < 2; ++sense) {
            const FxCubeSpinEnd end = FxCubeSpinEndOf(axis, sense);
            EXPECT_NE(end.side, FxCubeSide::kNone);
            EXPECT_NEAR(std::fabs(end.turn.x) + std::fabs(end.turn.y), 1.5f * 3.14159265f, 1e-5f);
        }
    EXPECT_EQ(FxCubeSpinEndOf(4, 0).side, FxCubeSide::kNone);
}

TEST(Trans20Frames, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans20, kFxWideUnderscan); }

// Sliders out of their range (one and two boxes included) and a path without its end:
// every call returns and the host's block stays as it was.
TEST(Trans20Frames, HostileSlidersAndAnUnterminatedPath) {
    FxEffectHost host("trans20");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans20, host));
    host.Pictures(FX_PIXFMT_RGB24, 720, 576);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float across : {0.0f, 1.0f, 2.0f, 11.0f, 1e30f, nan}) {
        std::vector<std::uint8_t> block = host.Defaults();
        FxParamsOf<P>(block).across = across;
        FxParamsOf<P>(block).down = across;
        std::memset(FxParamsOf<P>(block).bitmap, 'x', sizeof(P::bitmap));
        FxReseal(block);
        const std::vector<std::uint8_t> before = block;
        EXPECT_EQ(host.Prepare(block), 0u) << across;
        for (float t : {0.0f, 0.5f, 1.0f})
            EXPECT_EQ(host.Render(block, t), 0u) << across;
        host.Unprepare();
        EXPECT_EQ(block, before) << across;
    }
}

}  // namespace
