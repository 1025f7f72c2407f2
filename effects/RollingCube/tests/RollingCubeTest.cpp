// trans18 (Rolling Cube) through its deliverable: identity, the defaults byte for byte, the
// settings through a preset file, the sweep of the defaults and every preset, 16:9 with an
// underscan area, hostile sliders and an unterminated picture path; the random table, the
// roll sources, the neighbour picker, the start times and the timing as tables; two builds
// drawing the same on the recording stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <numbers>
#include <vector>

#include "effects/RollingCube/CFxCubeRoll.h"
#include "effects/RollingCube/CFxRollingCube.h"
#include "effects/RollingCube/FxCubeRollLayout.h"
#include "effects/RollingCube/FxRollingCubeParams.h"
#include "effects/RollingCube/FxRollingCubeRows.h"
#include "effects/cubes/FxRandomTable.h"
#include "effects/shared/testing/FxBoxFacesCheck.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxHostileBlocks.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxSettingsBlock.h"

namespace {

using namespace zn::effects::testing;
using P = FxRollingCubeParams;

constexpr std::size_t kParamSize = 2440;

FxSweepPlugin Trans18() {
    FxSweepPlugin plugin;
    plugin.module = "trans18";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFxRollingCubeRows);
    return plugin;
}
const FxSweepPlugin kTrans18 = Trans18();

ZN_EFFECT_SWEEP_TESTS(Trans18, kTrans18)

// The record InitSettings must write, from the offsets alone.
FxRecordImage DefaultsImage() {
    FxRecordImage image(kParamSize);
    image.Put<std::uint16_t>(0, 2440);
    image.Put<std::uint16_t>(2, 392);
    image.Floats(4, {7.0f, 5.0f});
    image.Put<std::uint16_t>(12, 2);
    image.Put<std::uint16_t>(14, 2);
    image.Put<std::uint16_t>(16, 1);
    image.Text(18, ".\\Artwork\\ColorMaps\\Nebula01.BMP");
    // The light: ambient 50, on, white, at (0.5, 1), highlight 50.
    image.Floats(276, {50.0f});
    image.Put<std::uint32_t>(280, 1);
    image.Floats(284, {1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f});
    image.Floats(312, {50.0f});
    // BorderColor stays zero. The tilt: on, 59 degrees about x, at the centre, no depth,
    // from 20 %.
    image.Put<std::uint32_t>(340, 1);
    image.Floats(344, {1.0297443f, 0.0f, 0.0f, 0.5f, 0.5f});
    image.Floats(372, {20.0f, 80.0f});
    return image;
}

P DefaultRecord() { return DefaultsImage().As<P>(); }

TEST(Trans18Deliverable, IdentityAndDefaultsByteForByte) {
    FxEffectInfo want{};
    std::strcpy(want.display_name, "旋转的立方体");
    std::strcpy(want.internal_name, "RollingCube");
    std::strcpy(want.category, "标准");
    want.version_major = 1;
    want.version_minor = 1;
    want.flags = 60;
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    FxExpectIdentityAndDefaults(kTrans18, want, image);
    for (const std::string& fault : FxSettingRowFaults(kFxRollingCubeRows, image.data(), image.size()))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxRollingCubeRows, DefaultRecord()))
        ADD_FAILURE() << fault;
}

TEST(Trans18Deliverable, EveryFieldSurvivesAPreset) {
    FxExpectPresetKeeps(kTrans18, [](void* record) {
        P& p = *static_cast<P*>(record);
        p.across = 3.0f;
        p.down = 9.0f;
        p.roll_direction = 1;
        p.border_type = 1;
        p.bitmap_type = 0;
        std::memset(p.bitmap, 0, sizeof p.bitmap);
        std::strcpy(p.bitmap, ".\\Artwork\\ColorMaps\\Fire.BMP");
        p.border_color[0] = 0.25f;
        p.border_color[3] = 1.0f;
        p.light.ambient = 30.0f;
        p.light.specular = 20.0f;
        p.light.position[0] = 0.75f;
        p.tilt.enable = 0;
        p.tilt.angle[1] = 0.5f;
        p.tilt.depth = 40.0f;
        p.tilt.timing[0] = 30.0f;
    });
}

TEST(Trans18Tables, RandomTableFromSeed112) {
    const CFxLcgTable table = FxRandomTable();
    ASSERT_EQ(table.Size(), 1024u);
    const int first[] = {404, 31893, 23177, 10552, 17207, 25607, 29280, 32110};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(table.At(i), first[i] / 32767.0f) << i;
    float least = 1.0f, most = 0.0f;
    double sum = 0.0;
    for (std::uint32_t i = 0; i < 1024; ++i) {
        least = std::min(least, table.At(i));
        most = std::max(most, table.At(i));
        sum += table.At(i);
    }
    EXPECT_FLOAT_EQ(least, 36 / 32767.0f);
    EXPECT_FLOAT_EQ(most, 32750 / 32767.0f);
    EXPECT_LT(most, 1.0f);
    EXPECT_NEAR(sum / 1024.0, 0.4991, 5e-5);
}

TEST(Trans18Tables, TenRollsAtTheEndOfTheTableWhicheverBranch) {
    int step = 0;
    const FxCubeRollPhase table_end = FxCubeRollPhaseAt(0.474f, 0.0f, &step);
    EXPECT_EQ(table_end.roll, 9);
    EXPECT_FLOAT_EQ(table_end.roll + table_end.r, 10.0f);
    const FxCubeRollPhase pace = FxCubeRollPhaseAt(std::nextafter(0.474f, 1.0f), 0.0f, &step);
    EXPECT_EQ(pace.roll, 10);
    EXPECT_NEAR(pace.roll + pace.r, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(FxCubeRollEnd(8), 0.459f);
    EXPECT_FLOAT_EQ(FxCubeRollEnd(12), 0.474f + 3 * 0.015f);
}

TEST(Trans18Tables, RollsLiftNothingAtTheEdgesAndSearchTheStepsLikeAFreshSource) {
    constexpr float kEdge = 100.0f;
    // With duration 1 from t = 0 the progress is t: the steps are the ends of the rolls.
    for (float end : {0.2f, 0.28f, 0.36f, 0.474f, 0.489f}) {
        CFxCubeRoll roll(kEdge, 0.0f, 10.0f, 20.0f, 30.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(roll.Evaluate(end).z, 30.0f, 1e-3f) << end;
    }
    CFxCubeRoll start(kEdge, 1.0f, 10.0f, 20.0f, 30.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(start.Evaluate(0.5f).z, 30.0f);
    EXPECT_EQ(start.Evaluate(0.2f).x, 10.0f);
    // Half way through roll 1 the centre swings towards the camera.
    CFxCubeRoll half(kEdge, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    const FxVec3 mid = half.Evaluate(0.24f);
    EXPECT_NEAR(mid.x, -1.5f * kEdge, 1e-2f);
    EXPECT_NEAR(mid.z, kEdge / 2 - kEdge / std::numbers::sqrt2_v<float>, 1e-2f);

    std::vector<float> times;
    for (int i = 0; i <= 100; ++i)
        times.push_back(0.1f + i * 0.0045f);
    for (bool backwards : {false, true}) {
        if (backwards)
            std::reverse(times.begin(), times.end());
        CFxCubeRoll walked(kEdge, 1.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.05f, 0.8f);
        CFxCubeRollTurn turned(1.0f, 0.1f, 0.05f, 0.8f);
        for (float t : times) {
            CFxCubeRoll fresh(kEdge, 1.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.05f, 0.8f);
            CFxCubeRollTurn fresh_turn(1.0f, 0.1f, 0.05f, 0.8f);
            const FxVec3 a = walked.Evaluate(t), b = fresh.Evaluate(t);
            EXPECT_EQ(a.x, b.x) << t;
            EXPECT_EQ(a.z, b.z) << t;
            EXPECT_EQ(turned.Evaluate(t).y, fresh_turn.Evaluate(t).y) << t;
        }
    }
}

TEST(Trans18Tables, NeighboursAreAlwaysCellsOfTheGrid) {
    CFxRollingCube driver;
    for (int nx = 1; nx <= 10; ++nx)
        for (int ny = 1; ny <= 10; ++ny)
            for (int c = 0; c < nx; ++c)
                for (int r = 0; r < ny; ++r)
                    for (int draw = 0; draw < 4; ++draw) {
                        const FxVec2 at = driver.PickNeighbour(c, r, nx, ny);
                        ASSERT_TRUE(at.x >= 0 && at.x < nx && at.y >= 0 && at.y < ny && std::fabs(at.x - c) <= 1 &&
                                    std::fabs(at.y - r) <= 1)
                            << nx << "x" << ny << " cell " << c << "," << r << " -> " << at.x << "," << at.y;
                    }
    // One column and one row draw nothing.
    driver.SetCounter(0);
    driver.PickNeighbour(0, 0, 1, 1);
    EXPECT_EQ(driver.Counter(), 0u);
}

TEST(Trans18Tables, StartTimesOfTheThreeDirections) {
    const FxCubeDraw half = [] { return 0.5f; };
    const float d = 0.5f * 0.45f / 3.0f;  // every delta
    const float gap = 0.00125f;
    struct Case {
        std::uint16_t direction;
        float row[3];
    };
    const Case cases[] = {
        {0, {d, 2 * d + gap, 3 * d + 2 * gap}},
        {1, {3 * d + 2 * gap, 2 * d + gap, d}},
        // From both sides: the left run takes the middle, the right run keeps its end.
        {7, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const FxCubeStartTable t = FxCubeStartTimes(c.direction, 3, 2, 3.0f, 0.45f, half);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(t[col][r], c.row[col], 1e-6f) << "direction " << c.direction << " column " << col;
        EXPECT_EQ(t[3][0], 0.0f);
        EXPECT_EQ(t[0][2], 0.0f);
    }
    // From both sides over four columns: each run takes the two boxes on its side.
    const float d4 = 0.5f * 0.45f / 4.0f;
    const FxCubeStartTable four = FxCubeStartTimes(2, 4, 1, 4.0f, 0.45f, half);
    const float want[] = {d4, 2 * d4 + gap, 2 * d4 + gap + 5.0f, d4 + 5.0f};
    for (int col = 0; col < 4; ++col)
        EXPECT_NEAR(four[col][0], want[col], 1e-5f) << col;
    const FxCubeLatestStart both = FxCubeLatestStarts(four, 2, 4, 1);
    EXPECT_NEAR(both.first, 2 * d4 + gap, 1e-5f);
    EXPECT_NEAR(both.second, 2 * d4 + gap + 5.0f, 1e-5f);
    EXPECT_NEAR(FxCubeLatestStarts(FxCubeStartTimes(0, 3, 2, 3.0f, 0.45f, half), 0, 3, 2).first, 3 * d + 2 * gap,
                1e-6f);
    // One column from both sides: the right-hand run takes it over.
    const FxCubeStartTable one = FxCubeStartTimes(2, 1, 1, 1.0f, 0.45f, half);
    EXPECT_NEAR(one[0][0], 0.5f * 0.45f + 5.0f, 1e-6f);
}

// A face in world coordinates: its centre and its z axis (into the box).
struct FaceFrame {
    std::array<float, 3> centre, z;
    bool operator==(const FaceFrame&) const = default;
};

// The faces of the first draw of faces in the opaque pass (the cells of A), in order: a
// box's faces in the order it adds them, its front first.
std::vector<FaceFrame> FirstQuads(const CFxRecordingStage& stage) {
    std::vector<FaceFrame> faces;
    for (const FxRecordedDraw& d : stage.Draws()) {
        if (d.pass != FX_PASS_OPAQUE || !FxDrawsBoxFaces(d))
            continue;
        for (std::uint32_t q = 0; q < d.vertex_count; q += 4) {
            std::array<std::array<float, 3>, 4> at;
            for (std::uint32_t i = 0; i < 4; ++i)
                at[i] = d.WorldPosition(q + i);
            FaceFrame f{};
            for (int k = 0; k < 3; ++k)
                f.centre[k] = (at[0][k] + at[1][k] + at[2][k] + at[3][k]) / 4.0f;
            // Corners top left, top right, bottom left: (bottom left - top left) x (top right - top left).
            const std::array<float, 3> down{at[2][0] - at[0][0], at[2][1] - at[0][1], at[2][2] - at[0][2]};
            const std::array<float, 3> across{at[1][0] - at[0][0], at[1][1] - at[0][1], at[1][2] - at[0][2]};
            const std::array<float, 3> z{down[1] * across[2] - down[2] * across[1],
                                         down[2] * across[0] - down[0] * across[2],
                                         down[0] * across[1] - down[1] * across[0]};
            const float length = std::hypot(z[0], z[1], z[2]);
            for (int k = 0; k < 3; ++k)
                f.z[k] = length > 0.0f ? z[k] / length : 0.0f;
            faces.push_back(f);
        }
        break;
    }
    return faces;
}

// One box from both sides is a right-hand run starting late: it starts at p + 0.05.
TEST(Trans18Scene, ALateLoneBoxStartsAtFivePercent) {
    FxRecordingHost host("trans18");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    p.across = p.down = 1.0f;
    p.roll_direction = 2;
    p.tilt.enable = 0;
    ASSERT_EQ(host.Prepare(), 0u);
    ASSERT_EQ(host.Render(0.0f), 0u);
    const auto still = FirstQuads(host.Stage());
    ASSERT_FALSE(still.empty());
    ASSERT_EQ(host.Render(0.049f), 0u);
    EXPECT_EQ(FirstQuads(host.Stage()), still);
    ASSERT_EQ(host.Render(0.06f), 0u);
    const auto moved = FirstQuads(host.Stage());
    ASSERT_EQ(moved.size(), still.size());
    bool right = false;
    for (std::size_t i = 0; i < moved.size(); ++i)
        right = right || moved[i].centre[0] > still[i].centre[0] + 1e-3f;
    EXPECT_TRUE(right);
}

// A box rolling to the left tips over its left edge: its front turns to the left as it
// moves left, and its centre swings towards the camera.
TEST(Trans18Scene, ABoxRollingLeftTurnsItsFrontToTheLeft) {
    FxRecordingHost host("trans18");
    ASSERT_TRUE(host.Load());
    P& p = host.P<P>();
    p.across = p.down = 1.0f;
    p.roll_direction = 0;
    p.tilt.enable = 0;
    ASSERT_EQ(host.Prepare(), 0u);
    const auto front = [&](float t) {
        EXPECT_EQ(host.Render(t), 0u);
        const auto faces = FirstQuads(host.Stage());
        return faces.empty() ? FaceFrame{} : faces[0];
    };
    const FaceFrame still = front(0.0f);
    const FaceFrame tipping = front(0.25f);
    EXPECT_NEAR(still.z[2], 1.0f, 1e-5f);
    EXPECT_LT(tipping.centre[0], still.centre[0] - 1.0f);
    // The box's z axis (into the box from its front) turns towards +x: the front faces -x.
    EXPECT_GT(tipping.z[0], 0.1f);
    EXPECT_LT(tipping.centre[2], still.centre[2]);
}

TEST(Trans18Tables, SevenBoxesWithoutTiltEndAtProgress0489) {
    const FxCubeRollView view{{640.0f, 480.0f}, {0.0f, 0.0f}, 800.0f, 640.0f / 7.0f};
    FxTiltParams no_tilt{};
    const FxCubeReach reach = FxCubeRollReach(view, no_tilt, 2, false);
    EXPECT_FLOAT_EQ(reach.widths, 7.0f);
    EXPECT_FALSE(reach.fade);
    const float latest = 0.3f;
    const FxCubeRollTiming timing = FxCubeTiming(latest, reach.widths, 7.0f, 7);
    EXPECT_EQ(timing.rolls, 8);
    EXPECT_FLOAT_EQ(timing.end, 0.459f);
    // The box farthest from its exit, starting last, ends 0.03 past roll 8: eleven widths.
    const float offset = 0.2f * 6.0f / 17.0f;
    EXPECT_NEAR((1.0f - latest) / timing.Duration() + offset, 0.489f, 1e-5f);
    CFxCubeRoll last(view.width, 0.0f, 0.0f, 0.0f, 0.0f, latest, offset, timing.Duration());
    EXPECT_NEAR(last.Evaluate(1.0f).x, -11.0f * view.width, 1e-2f);
}

TEST(Trans18Tables, TiltedReachesAreFiniteAndCapped) {
    const FxCubeRollView view{{640.0f, 480.0f}, {0.0f, 0.0f}, 800.0f, 64.0f};
    FxTiltParams tilt{};
    tilt.enable = 1;
    tilt.position[0] = tilt.position[1] = 0.5f;
    for (float y : {0.0f, 0.4f, 1.2f, 1.5707964f})
        for (float z : {0.0f, 0.3f, 1.5707964f})
            for (float depth : {0.0f, 50.0f, 100.0f})
                for (std::uint16_t direction : {0, 1, 2, 9})
                    for (bool opposite : {false, true}) {
                        tilt.angle[1] = y;
                        tilt.angle[2] = z;
                        tilt.depth = depth;
                        const FxCubeReach reach = FxCubeRollReach(view, tilt, direction, opposite);
                        EXPECT_TRUE(reach.widths >= 0.0f && reach.widths <= 3000.0f / 64.0f)
                            << y << " " << z << " " << depth << " " << direction << ": " << reach.widths;
                    }
}

// The log with the stage's texture numbers (new ones at every build) renumbered in the
// order they first appear.
std::vector<std::string> Renumbered(std::vector<std::string> log) {
    std::map<std::string, int> numbers;
    for (std::string& line : log) {
        std::istringstream in(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        const bool first = !words.empty() && (words[0] == "PrefetchTexture" || words[0] == "UploadTexture" ||
                                              words[0] == "RestoreTexture");
        const bool second = !words.empty() && (words[0] == "SetTexture" || words[0] == "SetFieldTexture");
        const std::size_t at = first ? 1 : (second ? 2 : 0);
        if (!at || at >= words.size())
            continue;
        words[at] = std::to_string(numbers.emplace(words[at], static_cast<int>(numbers.size())).first->second);
        line.clear();
        for (const std::string& word : words)
            line += word + " ";
    }
    return log;
}

TEST(Trans18Scene, TwoBuildsDrawTheSame) {
    FxRecordingHost host("trans18");
    ASSERT_TRUE(host.Load());
    std::vector<std::string> logs[2];
    std::vector<float> vertices[2];
    std::uint32_t quads = 0;
    for (int build = 0; build < 2; ++build) {
        ASSERT_EQ(host.Prepare(), 0u);
        ASSERT_EQ(host.Render(0.5f), 0u);
        for (const FxRecordedDraw& d : host.Stage().Draws()) {
            vertices[build].insert(vertices[build].end(), d.vertices.begin(), d.vertices.end());
            if (build == 0 && FxDrawsBoxFaces(d))
                quads += d.vertex_count / 4;
        }
        logs[build] = Renumbered(host.Stage().TakeLog());
    }
    // Every face of the 35 boxes is sent.
    EXPECT_GE(quads, 35u * 6u);
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(vertices[0], vertices[1]);
}

TEST(Trans18Frames, DefaultsAtSixteenNineWithAnUnderscanArea) { FxSweepUnderscan(kTrans18, kFxWideUnderscan); }

// Sliders out of their range and a path without its end: every call returns and the
// host's block stays as it was.
TEST(Trans18Frames, HostileSlidersAndAnUnterminatedPath) {
    FxEffectHost host("trans18");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans18, host));
    host.Pictures(FX_PIXFMT_RGB24, 720, 576);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float across : {0.0f, 11.0f, 1e30f, nan, -3.0f}) {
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
