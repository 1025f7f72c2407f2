/*
 * These tests check the twist, curved sphere, cylinder and page-curl mesh bodies by setting each
 * one's grid size, making it ready on a recording stage, running frames and reading positions and
 * normals straight from its vertex buffer against closed forms. Each frame is BeginFrame followed
 * by SetTime with the same context. Knob and Knob3 return whatever value the test last stored, so
 * an input can change between frames without a track. The fixture keeps one reference per body
 * and, when it is destroyed, sends each body a stage-lost event before releasing it. The last test
 * runs many extreme inputs to show that every vertex stays finite with unit normals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "effects/shared/CFxBodyCurvedSphere.h"
#include "effects/shared/CFxBodyCylinder.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxBodyTwist.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"

namespace {

constexpr float kPiBodyTest = std::numbers::pi_v<float>;
constexpr float kInfBodyTest = std::numeric_limits<float>::infinity();
constexpr float kNanBodyTest = std::numeric_limits<float>::quiet_NaN();

// A value that returns what the test last set.
class Knob : public CFxFloatValue {
public:
    explicit Knob(float value = 0.0f) : value(value) {}
    float Evaluate(float) override { return value; }
    float value;
};

class BodyTest : public ::testing::Test {
protected:
    // Stage lost is sent before the reference is released, so each body hears of the stage's end
    // while it is still held.
    ~BodyTest() override {
        for (CFxBody* body : m_bodies) {
            body->Notify(FX_EVENT_STAGE_LOST, &m_stage);
            FxReleaseRef(body);
        }
    }
    // Made ready (buffers allocated) at cols x rows.
    template <typename Body>
    Body* Ready(Body* body, int cols, int rows) {
        // The body is recorded before the ready check, so the destructor releases it even if
        // getting ready fails.
        m_bodies.push_back(FxAssignRef<CFxBody>(nullptr, body));
        // The grid size must be set before FX_EVENT_STAGE_READY, because the buffers are allocated
        // during that event at cols x rows. The casts narrow to 16 bits.
        body->SetComplexity(static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows));
        FxStageReadyArgs args{&m_stage, nullptr, nullptr};
        EXPECT_EQ(body->Notify(FX_EVENT_STAGE_READY, &args), 1);
        return body;
    }
    // The time is the only field the tests vary. The request counter is shared by every frame
    // through the pointer to m_requests.
    FxDrawContext Context(float t) { return {t, 0, nullptr, FX_PASS_SETUP, &m_stage, nullptr, 1500.0f, &m_requests}; }
    // Pass 0 of a frame at t, and the latch at its end.
    void Frame(CFxBody* body, float t) {
        const FxDrawContext context = Context(t);
        body->BeginFrame(context);
        body->SetTime(context);
    }
    // Vertex (column i, row n counted from the top) as position and normal.
    static const float* Vertex(CFxBody* body, int i, int n) {
        const FxMeshBuffers& b = body->GetBuffers();
        return b.vertices + static_cast<std::size_t>(n * (body->GetCols() + 1) + i) * (b.stride / 4);
    }

    SharedTestClient m_client;
    CFxRecordingStage m_stage;
    std::uint32_t m_requests = 0;
    std::vector<CFxBody*> m_bodies;
};

TEST_F(BodyTest, TwistClosedForms) {
    // Without inputs: flat rows slanted in depth, z = (u - 0.5) W.
    auto* plain = Ready(new CFxBodyTwist(new CFxConstVec2(400, 300), nullptr, {}), 4, 2);
    Frame(plain, 0.0f);
    for (int i = 0; i <= 4; ++i) {
        const float u = i / 4.0f;
        EXPECT_NEAR(Vertex(plain, i, 0)[0], (u - 0.5f) * 400, 1e-3f);
        EXPECT_NEAR(Vertex(plain, i, 0)[2], (u - 0.5f) * 400, 1e-3f);
        EXPECT_NEAR(Vertex(plain, i, 2)[1], -150.0f, 1e-3f);
    }
    // Offset 0, turn pi/2: the top row stands edge-on (x 0, z = -(u - 0.5) W), the bottom stays.
    FxTwistInputs inputs;
    inputs.turn = new CFxConstFloat(kPiBodyTest / 2);
    inputs.offset = new CFxConstVec3(0, 0, 0);
    // The same vertical assertions cover both rows, so any turn applied to the bottom row would
    // show as a mismatch against the flat closed form.
    auto* turned = Ready(new CFxBodyTwist(new CFxConstVec2(400, 300), nullptr, inputs), 4, 2);
    Frame(turned, 0.3f);
    for (int i = 0; i <= 4; ++i) {
        const float u = i / 4.0f;
        EXPECT_NEAR(Vertex(turned, i, 0)[0], 0.0f, 1e-3f);
        EXPECT_NEAR(Vertex(turned, i, 0)[2], -(u - 0.5f) * 400, 1e-3f);
        EXPECT_NEAR(Vertex(turned, i, 2)[0], (u - 0.5f) * 400, 1e-3f);
        EXPECT_NEAR(Vertex(turned, i, 2)[2], 0.0f, 1e-3f);
    }
    // A second update at the same time with constant inputs returns 0, showing that no geometry is
    // recomputed.
    EXPECT_EQ(turned->UpdateGeometry(Context(0.3f)), 0);  // same t, nothing changed
}

// Cells that follow the twist: the fewer the turn, the fewer the triangles, every grid
// vertex left out lies within the tolerances of the triangles drawn in its place, and the
// back runs the other way round.
TEST_F(BodyTest, TwistCellsFollowTheTurnWithinTheTolerance) {
    // The follow tolerances, read below as rows and columns, bound how far a skipped vertex may
    // lie from the triangles drawn in its place. A default FxFollowTwist has rows 0 and so draws
    // every one of the 60 x 60 cells.
    constexpr FxFollowTwist kFollow{0.005f, 0.1f};
    struct Case {
        float turn;                 // radians
        FxFollowTwist follow;
        std::uint32_t most_triangles;  // front, at most
        std::uint32_t least_triangles;
    };
    const Case cases[] = {
        {0.0f, kFollow, 2, 2},               // flat: one cell
        {0.2f, kFollow, 2 * 60 * 10, 2},     // a slight turn: a few bands and columns
        {4.7f, kFollow, 2 * 60 * 30, 2 * 60 * 10},  // the plateau of 1.5 half turns
        {4.7f, FxFollowTwist{}, 2 * 60 * 60, 2 * 60 * 60},  // without: every cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " tolerances " << c.follow.rows);
        FxTwistInputs inputs;
        inputs.turn = new CFxConstFloat(c.turn);
        inputs.offset = new CFxConstVec3(0, 0, 0);
        auto* strip = new CFxBodyTwist(new CFxConstVec2(80, 80), nullptr, inputs);
        // Setting a back material is what makes back buffers exist for the winding check.
        strip->SetBackMaterial(1, nullptr);
        strip->SetFollowTwist(c.follow);
        Ready(strip, 60, 60);
        Frame(strip, 0.5f);
        const FxMeshBuffers& front = strip->GetBuffers();
        const FxMeshBuffers& back = strip->GetBackBuffers();
        EXPECT_LE(front.index_count, 3 * c.most_triangles);
        EXPECT_GE(front.index_count, 3 * c.least_triangles);
        ASSERT_EQ(back.index_count, front.index_count);
        // Each back triangle keeps the first index and swaps the other two, which reverses its
        // winding.
        for (std::uint32_t k = 0; k < front.index_count; k += 3) {
            EXPECT_EQ(back.indices[k], front.indices[k]);
            EXPECT_EQ(back.indices[k + 1], front.indices[k + 2]);
            EXPECT_EQ(back.indices[k + 2], front.indices[k + 1]);
        }
        // Without tolerances there are no merged cells to measure.
        if (c.follow.rows == 0.0f)
            continue;
        // Each cell's two triangles in order, and every grid vertex inside it against them.
        const std::vector<std::uint32_t>& bands = strip->GetBandRows();
        const std::uint32_t step = strip->GetColumnStep();
        // Each band times each column step makes one cell of 6 indices. For example, bands {0, 30,
        // 60} with step 20 give 2 x 3 x 6 = 36.
        ASSERT_EQ(front.index_count, 6 * (bands.size() - 1) * (60 / step));
        const auto at = [&](int i, int n) { return Vertex(strip, i, n); };
        float worst = 0.0f;
        std::uint32_t k = 0;
        for (std::size_t b = 0; b + 1 < bands.size(); ++b)
            for (std::uint32_t c0 = 0; c0 < 60; c0 += step, k += 6) {
                const std::uint32_t r0 = bands[b], r1 = bands[b + 1], c1 = c0 + step;
                // A row of 60 columns holds 61 vertices.
                const auto index = [](std::uint32_t col, std::uint32_t row) { return row * 61 + col; };
                // A cell is the triangle (top right, bottom left, top left) followed by (bottom
                // left, top right, bottom right).
                const std::uint32_t expected[6] = {index(c1, r0), index(c0, r1), index(c0, r0),
                                                   index(c0, r1), index(c1, r0), index(c1, r1)};
                for (int e = 0; e < 6; ++e)
                    ASSERT_EQ(front.indices[k + e], expected[e]);
                const float *tl = at(c0, r0), *tr = at(c1, r0), *bl = at(c0, r1), *br = at(c1, r1);
                for (std::uint32_t n = r0; n <= r1; ++n)
                    for (std::uint32_t i = c0; i <= c1; ++i) {
                        // s and m are the vertex's place inside the cell, from 0 to 1. With s + m
                        // <= 1 it lies in the top-left triangle and is interpolated from tl;
                        // otherwise it is interpolated from br. The cell centre (0.5, 0.5) uses
                        // the first branch and lands on the midpoint of tr and bl.
                        const float s = static_cast<float>(i - c0) / step, m = static_cast<float>(n - r0) / (r1 - r0);
                        float d = 0.0f;
                        for (int x = 0; x < 3; ++x) {
                            const float drawn = s + m <= 1.0f ? tl[x] + s * (tr[x] - tl[x]) + m * (bl[x] - tl[x])
                                                              : br[x] + (1 - s) * (bl[x] - br[x]) +
                                                                    (1 - m) * (tr[x] - br[x]);
                            d += (drawn - at(i, n)[x]) * (drawn - at(i, n)[x]);
                        }
                        worst = std::max(worst, std::sqrt(d));
                    }
            }
        // The worst gap found in any cell may not exceed both tolerances added together, plus 1e-3
        // of float slack.
        EXPECT_LE(worst, c.follow.rows + c.follow.columns + 1e-3f);
    }
}

TEST_F(BodyTest, TwistStopRules) {
    struct Case {
        float turn, level, t;
        float fraction;
    };
    // Stop mode 1 is used for every case, and fractions are compared exactly. The first case gives
    // 0.5 for turn 1, level 2 at t = 0.25.
    const Case cases[] = {
        {1.0f, 2.0f, 0.25f, 0.5f},                 // |T| < |L| before half way: 1 - A / B
        {-1.5f, 2.0f, 0.75f, kFxTwistSecondHalf},  // after half way: the marker
        {2.0f, 2.0f, 0.5f, 0.0f},                  // T == L
        {3.0f, 2.0f, 0.5f, 1.0f},                  // beyond: kept
    };
    for (const Case& c : cases) {
        auto* turn = new Knob(c.turn);
        FxTwistInputs inputs;
        inputs.turn = turn;
        auto* body = Ready(new CFxBodyTwist(new CFxConstVec2(100, 100), nullptr, inputs), 2, 2);
        body->SetStop(1, c.level);
        Frame(body, c.t);
        EXPECT_EQ(body->GetStopFraction(), c.fraction) << c.turn << " " << c.t;
    }
}

TEST_F(BodyTest, SphereFlatAndCurved) {
    auto* flat = Ready(new CFxBodyCurvedSphere(new CFxConstVec2(640, 480), nullptr, new CFxConstFloat(0.0f),
                                               new CFxConstVec3(0, 0, 0)),
                       8, 8);
    Frame(flat, 0.5f);
    // Curvature 0 lays the grid flat across the whole size: the middle row spans 640 and the
    // middle column 480, each within half a unit.
    EXPECT_NEAR(Vertex(flat, 8, 4)[0] - Vertex(flat, 0, 4)[0], 640.0f, 0.5f);
    EXPECT_NEAR(Vertex(flat, 4, 0)[1] - Vertex(flat, 4, 8)[1], 480.0f, 0.5f);
    // With no curvature or offset inputs the centre vertex's normal is (0, 0, -1), the same facing
    // the cylinder test calls facing the camera.
    auto* round = Ready(new CFxBodyCurvedSphere(new CFxConstVec2(640, 480), nullptr, nullptr, nullptr), 8, 8);
    Frame(round, 0.5f);
    const float* centre = Vertex(round, 4, 4);
    EXPECT_NEAR(centre[3], 0.0f, 1e-6f);
    EXPECT_NEAR(centre[4], 0.0f, 1e-6f);
    EXPECT_NEAR(centre[5], -1.0f, 1e-6f);
}

// A 3-float value that returns what the test last set.
class Knob3 : public CFxVec3Value {
public:
    explicit Knob3(FxVec3 value) : value(value) {}
    FxVec3 Evaluate(float) override { return value; }
    FxVec3 value;
};

TEST_F(BodyTest, CylinderClosesFlattensAndKeepsArcLengths) {
    constexpr float kWidth = 640.0f, kHeight = 480.0f;
    constexpr int kCols = 64, kRows = 4;
    struct Case {
        const char* name;
        float c;
        float k;
    };
    // k is expected to be 1 / c: c = 0.5 gives 2, and -0.5 gives -2. The values 0, 0.0005 (whose
    // inverse 2000 would exceed the limit) and NaN all give 1000.
    const Case cases[] = {{"closed", 1.0f, 1.0f}, {"half", 0.5f, 2.0f},   {"other way", -0.5f, -2.0f},
                          {"flat", 0.0f, 1000.0f}, {"tiny", 0.0005f, 1000.0f}, {"NaN", kNanBodyTest, 1000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* body = Ready(new CFxBodyCylinder(new CFxConstVec2(kWidth, kHeight), nullptr, new CFxConstFloat(c.c), nullptr),
                           kCols, kRows);
        Frame(body, 0.5f);
        EXPECT_EQ(body->GetInverseCurvature(), c.k);
        // The radius depends only on the width: 640 / 2 pi = 101.86, whatever the curvature.
        EXPECT_FLOAT_EQ(body->GetRadius(), kWidth / (2.0f * kPiBodyTest));
        float arc = 0.0f, depth = 0.0f;
        for (int i = 0; i <= kCols; ++i) {
            // Row 2 is the middle of the 4 rows.
            const float* p = Vertex(body, i, 2);
            EXPECT_NEAR(std::hypot(p[3], p[5]), 1.0f, 1e-5f);  // unit normals in the xz plane
            EXPECT_EQ(p[4], 0.0f);
            depth = std::max(depth, std::fabs(p[2]));
            if (i > 0) {
                const float* q = Vertex(body, i - 1, 2);
                arc += std::hypot(p[0] - q[0], p[2] - q[2]);
            }
        }
        // The centre line stays at x = 0, z = 0, facing the camera (cos(-pi / 2) in float
        // times k r is some thousandths with k = 1000).
        const float* centre = Vertex(body, kCols / 2, 2);
        EXPECT_NEAR(centre[0], 0.0f, 1e-2f);
        EXPECT_NEAR(centre[2], 0.0f, 1e-2f);
        EXPECT_NEAR(centre[5], -1.0f, 1e-6f);
        // Rows run from v = 1 at the top to v = 0: y = (v - 0.5) h.
        EXPECT_NEAR(Vertex(body, 0, 0)[1], kHeight / 2, 1e-3f);
        EXPECT_NEAR(Vertex(body, 0, kRows)[1], -kHeight / 2, 1e-3f);
        // The width wraps without stretching (chords of 64 cells lose less than 0.1 %).
        EXPECT_NEAR(arc, kWidth, kWidth * 1e-3f);
        if (c.k == 1000.0f) {
            EXPECT_LT(depth, kWidth * 1e-3f);  // flat to float precision
        }
        if (c.c == 1.0f) {
            // Closed: the two side edges meet.
            EXPECT_NEAR(Vertex(body, 0, 2)[0], Vertex(body, kCols, 2)[0], 1e-2f);
            EXPECT_NEAR(Vertex(body, 0, 2)[2], Vertex(body, kCols, 2)[2], 1e-2f);
            // Closed, the deepest point is the diameter, 2r = 640 / pi = 203.7.
            EXPECT_NEAR(depth, kWidth / kPiBodyTest, 1e-2f);
        }
    }
}

TEST_F(BodyTest, CylinderResetsOnlyWhenAnInputChanged) {
    auto* curvature = new Knob(0.25f);
    auto* offset = new Knob3({0.0f, 0.0f, 1.0f});
    // The width track moves from 100 at t = 0 to 200 at t = 1, which drives the radius check after
    // the curvature and offset checks.
    auto* size = new CFxVec2LinearTrack({{100, 50, 0.0f}, {200, 50, 1.0f}});
    auto* body = Ready(new CFxBodyCylinder(size, nullptr, curvature, offset), 4, 4);
    Frame(body, 0.0f);
    // ShapeReset returns 1 once after an input changes and 0 while inputs stay the same, as the
    // repeated calls show.
    EXPECT_EQ(body->ShapeReset(0.0f), 0);  // nothing moved
    curvature->value = 0.5f;
    EXPECT_EQ(body->ShapeReset(0.0f), 1);
    EXPECT_EQ(body->GetInverseCurvature(), 2.0f);
    EXPECT_EQ(body->ShapeReset(0.0f), 0);
    offset->value = {0.0f, 0.1f, 1.0f};
    EXPECT_EQ(body->ShapeReset(0.0f), 1);
    EXPECT_EQ(body->ShapeReset(0.0f), 0);
    // A new size: the radius follows.
    const FxDrawContext context = Context(1.0f);
    body->BeginFrame(context);
    EXPECT_FLOAT_EQ(body->GetRadius(), 200.0f / (2.0f * kPiBodyTest));
    EXPECT_TRUE(body->GeometryChanged());
    // InitShape forgets the curvature, so that the next reset computes k again.
    body->SetTime(context);
    body->InitShape();
    EXPECT_EQ(body->ShapeReset(1.0f), 1);
}

TEST_F(BodyTest, PageCurlClosedForms) {
    // p = 0: flat, the curl line on the far edge (beta 0, aspect 0.75: L = 0.5).
    auto* progress = new Knob(0.0f);
    // At p = 0 every vertex has z exactly 0 and x evenly spaced over the 8 columns.
    auto* curl = Ready(new CFxBodyPageCurl(new CFxConstVec2(640, 480), nullptr, progress, nullptr, nullptr), 8, 6);
    Frame(curl, 0.0f);
    for (int n = 0; n <= 6; ++n)
        for (int i = 0; i <= 8; ++i) {
            EXPECT_EQ(Vertex(curl, i, n)[2], 0.0f);
            EXPECT_NEAR(Vertex(curl, i, n)[0], (i / 8.0f - 0.5f) * 640, 1e-3f);
        }
    // p = 1: every vertex on or behind the roll (none left flat at its place).
    progress->value = 1.0f;
    Frame(curl, 0.1f);
    for (int n = 0; n <= 6; ++n)
        for (int i = 0; i <= 8; ++i)
            EXPECT_LT(Vertex(curl, i, n)[2], 0.0f) << i << " " << n;

    // p = -0.5 mirrors +0.5 in depth.
    auto* ahead = new Knob(0.5f);
    auto* back = new Knob(-0.5f);
    auto* up = Ready(new CFxBodyPageCurl(new CFxConstVec2(640, 480), nullptr, ahead, new CFxConstFloat(0.5f), nullptr),
                     8, 6);
    auto* down = Ready(new CFxBodyPageCurl(new CFxConstVec2(640, 480), nullptr, back, new CFxConstFloat(0.5f), nullptr),
                       8, 6);
    Frame(up, 0.5f);
    Frame(down, 0.5f);
    // Negative progress makes the side -1. x and y then match the positive body, and z is negated.
    EXPECT_EQ(down->GetSide(), -1.0f);
    bool any_rolled = false;
    for (std::uint32_t k = 0; k < up->GetBuffers().vertex_count; ++k) {
        // The flat index k * 6 assumes a stride of six floats per vertex, the position and normal
        // read elsewhere.
        const float* a = up->GetBuffers().vertices + k * 6;
        const float* b = down->GetBuffers().vertices + k * 6;
        EXPECT_FLOAT_EQ(a[0], b[0]);
        EXPECT_FLOAT_EQ(a[1], b[1]);
        EXPECT_FLOAT_EQ(a[2], -b[2]);
        any_rolled = any_rolled || a[2] != 0.0f;
    }
    // At least one z must be non-zero, so that the mirror check is not passed by two flat sheets.
    EXPECT_TRUE(any_rolled);

    // Three turns: the spiral loses r / (20 pi) per radian and the radius is at least
    // the extent over the roll angle.
    auto* spiral = new CFxBodyPageCurl(new CFxConstVec2(640, 480), nullptr, new CFxConstFloat(0.5f), nullptr, nullptr);
    // Three turns make a roll angle of 3 x 2 pi = 6 pi, and with extent 1 at beta 0 the radius is
    // 1 / 6 pi.
    spiral->SetRoll(0.01f, 3.0f);
    Ready(spiral, 8, 6);
    Frame(spiral, 0.5f);
    EXPECT_FLOAT_EQ(spiral->GetRollAngle(), 6 * kPiBodyTest);
    EXPECT_FLOAT_EQ(spiral->GetRadius(), 1.0f / (6 * kPiBodyTest));  // extent 1 at beta 0
    EXPECT_NEAR(spiral->GetSpiralStep(), spiral->GetRadius() / (20 * kPiBodyTest), 1e-8f);
}

TEST_F(BodyTest, ChooseComplexityKeepsTheBudget) {
    struct Case {
        const char* name;
        int initial;  // initial cols = rows
        float beta;
        int cols, rows;
    };
    // Aspect 0.75: s = |tan beta| 0.75.
    const Case cases[] = {
        {"diagonal direction", 20, kPiBodyTest / 4, 22, 17},
        {"horizontal keeps the grid", 20, 0.0f, 20, 20},
        {"vertical keeps the grid", 20, kPiBodyTest / 2, 20, 20},
        {"too many vertices, then too few rows", 4, std::atan(0.101f / 0.75f), 7, 2},
        {"too few columns", 4, std::atan(9.5f / 0.75f), 7, 2},
    };
    for (const Case& c : cases) {
        auto* curl = new CFxBodyPageCurl(new CFxConstVec2(640, 480), nullptr, new CFxConstFloat(0.3f),
                                         new CFxConstFloat(c.beta), nullptr);
        Ready(curl, c.initial, c.initial);
        Frame(curl, 0.0f);
        EXPECT_EQ(curl->GetCols(), c.cols) << c.name;
        EXPECT_EQ(curl->GetRows(), c.rows) << c.name;
        // The index buffer must be sized to the chosen grid, at 6 indices per cell.
        EXPECT_EQ(curl->GetBuffers().index_count, 6u * curl->GetCols() * curl->GetRows()) << c.name;
        EXPECT_EQ(curl->GetComplexityRuns(), 1) << c.name;
        // A second frame with the same inputs leaves the run count at 1.
        Frame(curl, 0.5f);  // nothing new: not chosen again
        EXPECT_EQ(curl->GetComplexityRuns(), 1) << c.name;
    }
}

TEST_F(BodyTest, OutlineOfBorderAndSilhouette) {
    auto* one = Ready(new CFxBodyTwist(new CFxConstVec2(100, 100), nullptr, {}), 1, 1);
    Frame(one, 0.0f);
    FxMeshBuffers& buffers = const_cast<FxMeshBuffers&>(one->GetBuffers());
    // In the 1 x 1 grid, vertices 0 and 1 are the top row and 2 and 3 the bottom, so the border
    // loop 0, 1, 3, 2, 0 closes as one strip.
    ASSERT_EQ(one->BuildOutline(&buffers, Context(0.0f), FxIdentityMatrix()), 1);
    EXPECT_EQ(std::vector<int>(buffers.outline_indices, buffers.outline_indices + buffers.outline_index_count),
              (std::vector<int>{0, 1, 3, 2, 0}));
    EXPECT_EQ(buffers.outline_strip_count, 1u);

    // Two cells, the right one turned away from the camera: the shared edge (1, 4) twice.
    FxTwistInputs inputs;
    inputs.offset = new CFxConstVec3(0, 0, 0);
    auto* two = Ready(new CFxBodyTwist(new CFxConstVec2(100, 100), nullptr, inputs), 2, 1);
    Frame(two, 0.0f);
    FxMeshBuffers& b = const_cast<FxMeshBuffers&>(two->GetBuffers());
    // The right cell's corners (row 0, column 1) and (row 1, column 2) face away.
    const_cast<float*>(Vertex(two, 1, 0))[5] = 1.0f;
    const_cast<float*>(Vertex(two, 2, 1))[5] = 1.0f;
    ASSERT_EQ(two->BuildOutline(&b, Context(0.0f), FxIdentityMatrix()), 1);
    EXPECT_EQ(std::vector<int>(b.outline_indices, b.outline_indices + b.outline_index_count),
              (std::vector<int>{0, 1, 2, 5, 4, 3, 0, 1, 4, 1, 4}));
    EXPECT_EQ(b.outline_strip_count, 3u);
}

// Every shape over hostile and extreme inputs: finite positions, unit normals, cell
// counts inside the buffers.
void ExpectSane(CFxBody* body, const std::string& what) {
    const FxMeshBuffers& b = body->GetBuffers();
    // The index buffer must hold at least 6 indices per cell of the current grid, all six vertex
    // floats must be finite, and each normal must have length 1 to within 1e-3.
    ASSERT_LE(6u * body->GetCols() * body->GetRows(), b.index_count) << what;
    const std::uint32_t floats = b.stride / 4;
    for (std::uint32_t k = 0; k < b.vertex_count; ++k) {
        const float* v = b.vertices + k * floats;
        for (int c = 0; c < 6; ++c)
            ASSERT_TRUE(std::isfinite(v[c])) << what << " vertex " << k;
        ASSERT_NEAR(std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]), 1.0f, 1e-3f) << what << " vertex " << k;
    }
}

TEST_F(BodyTest, SweepStaysFiniteAndWithinBudget) {
    std::vector<float> progresses, directions;
    // Progress runs from -1.5 to 1.5 in steps of 0.05 (61 values), then 5 special values are
    // appended. Directions run from -3 pi to 3 pi in steps of pi / 12 (73 values), then 7
    // specials.
    for (int k = -30; k <= 30; ++k)
        progresses.push_back(k * 0.05f);
    progresses.insert(progresses.end(), {0.0f, 1.0f, -1.0f, kNanBodyTest, kInfBodyTest});
    for (int k = -36; k <= 36; ++k)
        directions.push_back(k * kPiBodyTest / 12);
    directions.insert(directions.end(), {0.0f, kPiBodyTest / 2, kPiBodyTest, -1e30f, kInfBodyTest, -kInfBodyTest, kNanBodyTest});
    const float radii[] = {0.0f, 0.01f, 0.1f, 1.0f};
    const float turns[] = {0.0f, 0.45f, 4.0f, 10.0f, 12.0f};
    const FxVec2 sizes[] = {{640, 360}, {640, 480}, {480, 480}, {640, 1139}, {0, 0}};
    // Every progress and direction in one configuration; a fifth of them (and all the
    // special values) in the others.
    const auto sampled = [](const std::vector<float>& values, std::size_t specials, bool every) {
        std::vector<float> out;
        for (std::size_t k = 0; k < values.size(); ++k)
            if (every || k % 5 == 0 || k + specials >= values.size())
                out.push_back(values[k]);
        return out;
    };
    for (const FxVec2& size : sizes) {
        for (float roll : turns) {
            for (FxCurlProgress curve : {FxCurlProgress::kLinear, FxCurlProgress::kEased}) {
                for (bool animated : {false, true}) {
                    for (float radius : radii) {
                        // every is true for the sizes with a height of 480 when roll, curve,
                        // animation and radius all match.
                        const bool every = size.y == 480 && roll == 0.45f && curve == FxCurlProgress::kLinear &&
                                           !animated && radius == 0.1f;
                        auto* progress = new Knob, *direction = new Knob;
                        // The animated radius runs from radius at t = 0 to radius + 0.2 at t = 1.
                        const FxFloatKey keys[] = {{radius, 0.0f}, {radius + 0.2f, 1.0f}};
                        CFxFloatValue* source = animated ? static_cast<CFxFloatValue*>(new CFxFloatLinearTrack(2, keys))
                                                         : new CFxConstFloat(radius);
                        auto* curl = new CFxBodyPageCurl(new CFxConstVec2(size.x, size.y), nullptr, progress,
                                                         direction, source);
                        curl->SetRoll(radius, roll);
                        curl->SetProgressCurve(curve);
                        Ready(curl, 12, 9);
                        int frame = 0;
                        for (float beta : sampled(directions, 7, every)) {
                            direction->value = beta;
                            const int runs = curl->GetComplexityRuns();
                            for (float p : sampled(progresses, 5, every)) {
                                progress->value = p;
                                // Each frame advances the time by 0.001, wrapping after 400
                                // frames, so times stay in [0.5, 0.899] and consecutive frames
                                // differ.
                                Frame(curl, 0.5f + 0.001f * (++frame % 400));
                                ExpectSane(curl, "curl p " + std::to_string(p) + " beta " + std::to_string(beta));
                            }
                            // A new direction may cause at most one new complexity choice across
                            // all its progress values.
                            EXPECT_LE(curl->GetComplexityRuns(), runs + 1);
                        }
                        // Each curl is released here, after its stage-lost event, and popped so
                        // the destructor does not release it again.
                        m_bodies.back()->Notify(FX_EVENT_STAGE_LOST, &m_stage);
                        FxReleaseRef(m_bodies.back());
                        m_bodies.pop_back();
                    }
                }
            }
        }
    }
    for (std::uint32_t mode : {0u, 1u, 7u}) {
        for (float level : {0.0f, 1.0f, -3.0f}) {
            auto* turn = new Knob;
            FxTwistInputs inputs;
            inputs.turn = turn;
            auto* twist = Ready(new CFxBodyTwist(new CFxConstVec2(320, 240), nullptr, inputs), 6, 6);
            // The stop is tried in modes 0, 1 and 7, at levels 0, 1 and -3. The turn then sweeps
            // from -4 pi to 4 pi in steps of pi / 4 while the time runs from 0 to 1.
            twist->SetStop(mode, level);
            for (int k = -16; k <= 16; ++k) {
                turn->value = k * kPiBodyTest / 4;
                Frame(twist, (k + 16) / 32.0f);
                ExpectSane(twist, "twist " + std::to_string(k));
            }
        }
    }
    auto* curvature = new Knob;
    auto* sphere = Ready(new CFxBodyCurvedSphere(new CFxConstVec2(320, 240), nullptr, curvature, nullptr), 6, 6);
    // The sphere's curvature sweeps from -1 to 2 in steps of 0.1, with the time rising by 0.01 per
    // frame.
    for (int k = -10; k <= 20; ++k) {
        curvature->value = k * 0.1f;
        Frame(sphere, k * 0.01f + 0.2f);
        ExpectSane(sphere, "sphere " + std::to_string(k));
    }
}

}  // namespace
