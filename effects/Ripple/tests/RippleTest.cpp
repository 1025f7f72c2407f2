// Ripple (trans09): the wave surface and the building steps on their own, the scene on the
// recording stage through the installed plug-in, the sweep of the installed plug-in and
// its configuration dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "effects/Ripple/CFxRipple.h"
#include "effects/Ripple/CFxRippleSurface.h"
#include "effects/Ripple/FxRippleIds.h"
#include "effects/Ripple/FxRippleRows.h"
#include "effects/Ripple/FxRippleTracks.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/FxElementRef.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"
#include "ui/CFxPage.h"
#include "ui/testing/DialogInput.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::effects::testing;

constexpr float kPi = std::numbers::pi_v<float>;

// --- The wave surface -------------------------------------------------------------------

struct Vertex {
    // The six floats GetPoint writes: the position, then the normal.
    float x, y, z, nx, ny, nz;
};

// A surface of constant inputs, shaped for t.
class Surface {
public:
    // The default size is 6400 by 4800, a 4:3 picture, and the surface has no material.
    Surface(float front, float amplitude, float cx, float cy, float limit, float k,
            CFxVec2Value* size = new CFxConstVec2(6400.0f, 4800.0f))
        : m_surface(new CFxRippleSurface(size, nullptr)) {
        m_surface->SetWave(new CFxConstFloat(front), new CFxConstFloat(amplitude), cx, cy, limit, k);
        // Has the surface read its constant size, front and amplitude before any point is asked
        // for.
        m_surface->ShapeReset(0.0f);
    }
    Vertex At(float u, float v) const {
        float out[6];
        m_surface->GetPoint(u, v, out);
        return {out[0], out[1], out[2], out[3], out[4], out[5]};
    }
    // Gives the tests the surface's getters, ShapeReset and SharePointsOf.
    CFxRippleSurface* operator->() const { return m_surface.Get(); }

private:
    FxElementRef<CFxRippleSurface> m_surface;
};

// The normal of the surface's points about (u, v) by central differences, facing -z.
std::array<double, 3> DifferenceNormal(const Surface& s, float u, float v, float h) {
    // Neighbours h away on each side in u and in v; the two spans between them lie in the
    // surface's tangent plane.
    const Vertex l = s.At(u - h, v), r = s.At(u + h, v), d = s.At(u, v - h), t = s.At(u, v + h);
    const double a[3] = {r.x - l.x, r.y - l.y, r.z - l.z};
    const double b[3] = {t.x - d.x, t.y - d.y, t.z - d.z};
    // The cross product a × b, which is perpendicular to both spans.
    std::array<double, 3> n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Flips the normal so its z is never positive and scales it to unit length, matching the
    // surface's own normals, which are (0, 0, −1) where the surface is flat.
    const double sign = n[2] > 0 ? -1.0 : 1.0;
    for (double& c : n)
        c *= sign / length;
    return n;
}

// Checks three kinds of point: beyond the front (p < 0), at the centre inside the band, and behind
// the band (p ≥ Y).
TEST(RippleSurface, FlatOutsideTheBandAndAtTheCentre) {
    // 4:3, centred: D = sqrt((4/3 x 0.5)^2 + 0.5^2) = 5/6.
    const Surface s(0.3f, 100.0f, 0.5f, 0.5f, 0.5f, 2.0f * kPi);
    EXPECT_NEAR(s->GetRadiusScale(), 5.0f / 6.0f, 1e-6f);
    struct Case {
        const char* name;
        float u, v;
    };
    // Beyond the front (p < 0): the corners and the edges' middles.
    for (const Case& c : {Case{"corner", 0.0f, 0.0f}, Case{"top right", 1.0f, 1.0f}, Case{"left", 0.0f, 0.5f},
                          Case{"top", 0.5f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        // At the corner r = D, so p = 0.3 − 1 < 0. At the left middle r = 2/3, so p = 0.3 − 0.8 =
        // −0.5. At the top middle r = 0.5, so p = 0.3 − 0.6 = −0.3.
        const Vertex p = s.At(c.u, c.v);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(p.nx, 0.0f);
        EXPECT_EQ(p.ny, 0.0f);
        EXPECT_EQ(p.nz, -1.0f);
        // Flat points keep the plane position (u − 0.5) W, (v − 0.5) H, centred on the picture.
        EXPECT_FLOAT_EQ(p.x, (c.u - 0.5f) * 6400.0f);
        EXPECT_FLOAT_EQ(p.y, (c.v - 0.5f) * 4800.0f);
    }
    // At r = 0 inside the band: the crest has no slope.
    const Vertex centre = s.At(0.5f, 0.5f);
    // At r = 0, p = F = 0.3, which lies inside 0..0.5, so z = −sin²(0.6π) × 100 ≈ −90.5.
    EXPECT_NEAR(centre.z, -std::pow(std::sin(0.3f * 2.0f * kPi), 2.0f) * 100.0f, 1e-3f);
    EXPECT_EQ(centre.nx, 0.0f);
    EXPECT_EQ(centre.ny, 0.0f);
    EXPECT_EQ(centre.nz, -1.0f);
    // Behind the band (p >= Y): the front has passed and the plane is flat again.
    const Surface passed(0.9f, 100.0f, 0.5f, 0.5f, 0.5f, 2.0f * kPi);
    const Vertex after = passed.At(0.5f, 0.5f);
    EXPECT_EQ(after.z, 0.0f);
    EXPECT_EQ(after.nz, -1.0f);
}

// Compares z with the header's formula, and the written normal with one taken from neighbouring
// points, at each point whose phase falls inside the band.
TEST(RippleSurface, HeightAndNormalInsideTheBandAreThoseOfTheShape) {
    struct Case {
        const char* name;
        float front, amplitude, cx, cy, limit, k;
    };
    // The second case uses the default density: k = 6π and an amplitude of 2w = 2 × 350 / 6 ≈
    // 116.7.
    const Case cases[] = {
        {"wide rings centred", 0.8f, 350.0f, 0.5f, 0.5f, 2.0f, kPi},
        {"default density", 0.9f, 116.7f, 0.5f, 0.5f, 2.0f, 6.0f * kPi},
        {"off centre", 1.2f, 200.0f, 0.2f, 0.7f, 3.0f, 2.0f * kPi},
    };
    const float points[][2] = {{0.3f, 0.4f}, {0.62f, 0.55f}, {0.45f, 0.8f}, {0.7f, 0.2f}, {0.52f, 0.47f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Surface s(c.front, c.amplitude, c.cx, c.cy, c.limit, c.k);
        // D: the distance to the farthest corner, x measured in heights.
        const float aspect = 4.0f / 3.0f;
        // The far corner lies max(cx, 1 − cx) across and max(cy, 1 − cy) up. For the centre (0.2,
        // 0.7): lx = 0.8 × 4/3 ≈ 1.067, ly = 0.7, so D ≈ 1.276.
        const float lx = std::max(c.cx, 1.0f - c.cx) * aspect, ly = std::max(c.cy, 1.0f - c.cy);
        const float d = std::sqrt(lx * lx + ly * ly);
        int inside = 0;
        for (const auto& pt : points) {
            const float u = pt[0], v = pt[1];
            const float r = std::hypot((u - c.cx) * aspect, v - c.cy);
            const float p = c.front - r / d;
            // Points within 0.01 of the band's edges are skipped, so every neighbour used for the
            // difference normal lies on the same side of an edge.
            if (p <= 0.01f || p >= c.limit - 0.01f)
                continue;
            ++inside;
            SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
            const Vertex at = s.At(u, v);
            EXPECT_NEAR(at.z, -std::pow(std::sin(p * c.k), 2.0f) * c.amplitude, 1e-2f);
            // A step of 2e-4 of the picture in u and v.
            const auto n = DifferenceNormal(s, u, v, 2e-4f);
            EXPECT_NEAR(at.nx, n[0], 1e-3);
            EXPECT_NEAR(at.ny, n[1], 1e-3);
            EXPECT_NEAR(at.nz, n[2], 1e-3);
            // The written normal must have unit length.
            EXPECT_NEAR(at.nx * at.nx + at.ny * at.ny + at.nz * at.nz, 1.0f, 1e-5f);
        }
        // At least three of the five points must fall in the band in each case, so the case cannot
        // pass by skipping them all.
        EXPECT_GE(inside, 3);
    }
}

TEST(RippleSurface, ShapeResetRebuildsOnlyWhenAnInputChanged) {
    // The size stays 6400 by 4800 until t = 0.5, then narrows linearly to 2400 by 4800 at t = 1.
    const FxVec2Key sizes[] = {{6400.0f, 4800.0f, 0.0f}, {6400.0f, 4800.0f, 0.5f}, {2400.0f, 4800.0f, 1.0f}};
    FxElementRef<CFxRippleSurface> s(new CFxRippleSurface(new CFxVec2LinearTrack(3, sizes), nullptr));
    s->SetWave(new CFxConstFloat(0.5f), new CFxConstFloat(10.0f), 0.25f, 0.5f, 1.0f, 4.0f * kPi);
    EXPECT_EQ(s->ShapeReset(0.0f), 1) << "the first call builds";
    // Centre (0.25, 0.5) at 4:3: the far corner is 0.75 × 4/3 = 1 across and 0.5 up, so D = √1.25
    // ≈ 1.118.
    const float d43 = std::sqrt(std::pow(0.75f * 4.0f / 3.0f, 2.0f) + 0.25f);
    EXPECT_NEAR(s->GetRadiusScale(), d43, 1e-6f);
    // q = D H / k = 1.118 × 4800 / 4π ≈ 427.
    EXPECT_NEAR(s->GetNormalDepth(), d43 * 4800.0f / (4.0f * kPi), 1e-3f);
    EXPECT_EQ(s->ShapeReset(0.0f), 0) << "a repeated t";
    EXPECT_EQ(s->ShapeReset(0.25f), 0) << "another t, the same size, amplitude and front";
    EXPECT_EQ(s->ShapeReset(1.0f), 1) << "the size changed";
    // At t = 1 the aspect is 2400 / 4800 = 0.5, so the far corner is 0.375 across and D =
    // √(0.140625 + 0.25) = 0.625.
    const float d12 = std::sqrt(std::pow(0.75f * 0.5f, 2.0f) + 0.25f);
    EXPECT_NEAR(s->GetAspect(), 0.5f, 1e-6f);
    EXPECT_NEAR(s->GetRadiusScale(), d12, 1e-6f);
    EXPECT_NEAR(s->GetNormalDepth(), d12 * 4800.0f / (4.0f * kPi), 1e-3f);

    // A new amplitude or front at the same size also rebuilds.
    const FxFloatKey amplitudes[] = {{0.0f, 0.0f}, {10.0f, 1.0f}};
    FxElementRef<CFxRippleSurface> moving(new CFxRippleSurface(new CFxConstVec2(6400.0f, 4800.0f), nullptr));
    moving->SetWave(new CFxConstFloat(0.5f), new CFxFloatLinearTrack(2, amplitudes), 0.5f, 0.5f, 1.0f, kPi);
    // The amplitude runs linearly from 0 to 10, so t = 0.5 reads 5, a change from the 0 read at t
    // = 0.
    EXPECT_EQ(moving->ShapeReset(0.0f), 1);
    // A repeated t reads the same 5 again, so nothing changed.
    EXPECT_EQ(moving->ShapeReset(0.5f), 1);
    EXPECT_EQ(moving->ShapeReset(0.5f), 0);
}

// Surfaces with buffers on a recording stage, shaped as a frame's first pass shapes them.
class RippleSharingTest : public ::testing::Test {
protected:
    // Each surface gets FX_EVENT_STAGE_LOST for m_stage before its reference is dropped; members
    // such as m_stage are destroyed only after this body has run.
    ~RippleSharingTest() override {
        for (CFxRippleSurface* surface : m_surfaces) {
            surface->Notify(FX_EVENT_STAGE_LOST, &m_stage);
            FxReleaseRef(surface);
        }
    }
    CFxRippleSurface* Ready(CFxFloatValue* front, CFxFloatValue* amplitude) {
        // All surfaces share the fixture's size source, m_size.
        auto* surface = new CFxRippleSurface(m_size.Get(), nullptr);
        // Kept in m_surfaces, whose entries the destructor notifies and releases.
        m_surfaces.push_back(FxAssignRef<CFxRippleSurface>(nullptr, surface));
        surface->SetComplexity(8, 6);
        // Every surface gets the same centre (0.4, 0.6), limit 3 and k = 3π, so only the front and
        // amplitude sources can make two shapes differ.
        surface->SetWave(front, amplitude, 0.4f, 0.6f, 3.0f, 3.0f * kPi);
        FxStageReadyArgs args{&m_stage, nullptr, nullptr};
        EXPECT_EQ(surface->Notify(FX_EVENT_STAGE_READY, &args), 1);
        return surface;
    }
    // BeginFrame, then SetTime, on a setup-pass context at t; m_requests is the context's request
    // counter.
    void Frame(CFxRippleSurface* surface, float t) {
        const FxDrawContext context{t, 0, nullptr, FX_PASS_SETUP, &m_stage, nullptr, 1500.0f, &m_requests};
        surface->BeginFrame(context);
        surface->SetTime(context);
    }
    // Positions and normals, byte for byte.
    static bool SamePoints(CFxRippleSurface* a, CFxRippleSurface* b) {
        // Compares the first six floats of each vertex, stepping by the stride counted in floats,
        // so anything after the normal is ignored.
        const FxMeshBuffers &x = a->GetBuffers(), &y = b->GetBuffers();
        for (std::uint32_t k = 0; k < x.vertex_count; ++k)
            if (std::memcmp(x.vertices + k * (x.stride / 4), y.vertices + k * (y.stride / 4), 6 * sizeof(float)))
                return false;
        return x.vertex_count == y.vertex_count;
    }

    SharedTestClient m_client;
    CFxRecordingStage m_stage;
    std::uint32_t m_requests = 0;
    FxElementRef<CFxVec2Value> m_size{new CFxConstVec2(6400.0f, 4800.0f)};
    std::vector<CFxRippleSurface*> m_surfaces;
};

// A surface sharing the points of a leader of the same wave has the points it would write
// itself, and takes them from the leader only while they are the leader's points of its own
// shape: not before the leader is shaped at the frame's t, nor from a leader of another wave.
TEST_F(RippleSharingTest, AFollowerTakesOnlyPointsOfItsOwnShape) {
    // The same two-key form FxNewRippleFront builds: straight from 0 at t = 0 to 3 at t = 1.
    const FxFloatSplineKey keys[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 0.0f, 0.0f}};
    CFxFloatValue* front = new CFxBezierTrack1(2, keys);
    CFxFloatValue* amplitude = new CFxConstFloat(120.0f);
    // The leader, the follower and alone share one front source and one amplitude source.
    CFxRippleSurface* leader = Ready(front, amplitude);
    CFxRippleSurface* follower = Ready(front, amplitude);
    CFxRippleSurface* alone = Ready(front, amplitude);
    // Differs from the others only in its amplitude, 80 instead of 120.
    CFxRippleSurface* other = Ready(front, new CFxConstFloat(80.0f));
    follower->SharePointsOf(leader);
    for (float t : {0.3f, 0.5f}) {
        SCOPED_TRACE(t);
        // alone always writes its own points and is the reference in every comparison.
        Frame(alone, t);
        // Shaped before its leader: the leader still holds the last frame's points.
        Frame(follower, t);
        EXPECT_TRUE(SamePoints(follower, alone));
        Frame(leader, t);
        EXPECT_TRUE(SamePoints(leader, alone));
    }
    // Shaped after its leader: the leader's points, copied (a mark in them shows it).
    Frame(alone, 0.7f);
    Frame(leader, 0.7f);
    // Index 2 is vertex 0's z. The mark is written after the leader is shaped, so only a copy can
    // carry it to the follower.
    const_cast<float*>(leader->GetBuffers().vertices)[2] = 12345.0f;
    Frame(follower, 0.7f);
    EXPECT_EQ(follower->GetBuffers().vertices[2], 12345.0f);
    // At 0.8 the follower is shaped after both. It must match alone again, which shows the leader
    // rewrote the marked point.
    Frame(leader, 0.8f);
    Frame(alone, 0.8f);
    Frame(follower, 0.8f);
    EXPECT_TRUE(SamePoints(follower, alone));
    // A leader of another wave lends nothing.
    follower->SharePointsOf(other);
    Frame(other, 0.9f);
    Frame(alone, 0.9f);
    Frame(follower, 0.9f);
    EXPECT_TRUE(SamePoints(follower, alone));
    // Confirms that other's points really differ from alone's, without which the check above would
    // prove nothing.
    EXPECT_FALSE(SamePoints(other, alone));
}

TEST(RippleSurface, IndicesSplitEachQuarterAcrossTheWayToTheCentre) {
    FxElementRef<CFxRippleSurface> s(new CFxRippleSurface(new CFxConstVec2(4.0f, 4.0f), nullptr));
    s->SetComplexity(4, 4);
    // 4 by 4 cells of two triangles, with three indices each: 96 indices per layer.
    std::vector<std::uint16_t> front(96), back(96);
    s->BuildIndices(front.data(), back.data(), 1);
    // f per cell, rows from the top: 0 splits from top right to bottom left.
    const int f[4][4] = {{0, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 0, 0}, {1, 1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
            // Points are numbered in rows of 5, one more than the columns, from the top.
            const int tl = i * 5 + j, tr = tl + 1, bl = tl + 5, br = bl + 1;
            const std::vector<int> want = f[i][j] ? std::vector<int>{tr, br, tl, bl, tl, br}
                                                  : std::vector<int>{tr, bl, tl, bl, tr, br};
            const std::size_t at = static_cast<std::size_t>(i * 4 + j) * 6;
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(front[at + k], want[k]) << k;
            // Each back triangle is the front one with its second and third indices swapped, which
            // reverses its winding.
            for (int k = 0; k < 6; k += 3) {
                EXPECT_EQ(back[at + k], want[k]);
                EXPECT_EQ(back[at + k + 1], want[k + 2]);
                EXPECT_EQ(back[at + k + 2], want[k + 1]);
            }
        }
    }
    // Without a back layer only the front is written.
    std::vector<std::uint16_t> only(96);
    // Diagonal 0 with a null back layer gives the same front indices as diagonal 1 did.
    s->BuildIndices(only.data(), nullptr, 0);
    EXPECT_EQ(only, front);
}

// --- The building steps -------------------------------------------------------------------

TEST(RippleTracks, DensityFrontAndAmplitude) {
    // At the two ends of RippleDense: u = (0 + 10) × 0.1 = 1 and (100 + 10) × 0.1 = 11, with w =
    // 350 / u.
    const FxRippleDensity sparse = FxRippleDensityOf(0.0f), dense = FxRippleDensityOf(100.0f);
    EXPECT_FLOAT_EQ(sparse.u, 1.0f);
    EXPECT_FLOAT_EQ(sparse.k, kPi);
    EXPECT_FLOAT_EQ(sparse.w, 350.0f);
    EXPECT_FLOAT_EQ(dense.u, 11.0f);
    EXPECT_FLOAT_EQ(dense.k, 11.0f * kPi);
    EXPECT_FLOAT_EQ(dense.w, 350.0f / 11.0f);

    constexpr float w = 100.0f;
    struct Case {
        bool spread, extinct;
        float start, end, limit;
        float amplitude[3];  // at t = 0, 0.5, 1
    };
    const Case cases[] = {
        {true, true, 0.0f, 3.0f, 2.0f, {2 * w, 2 * w, 2 * w}},
        {true, false, 0.0f, 2.0f, 2.0f, {2 * w, w, 0.0f}},
        {false, true, 1.0f, 3.0f, 2.0f, {0.0f, w, 2 * w}},
        {false, false, 1.0f, 3.0f, 3.0f, {0.0f, 2 * w, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spread " << c.spread << " extinct " << c.extinct);
        // All four cases use frequency 2. For example, Spread off with Extinct on starts at 1,
        // ends at 2 + 1 = 3 and has Y = 3 − 1 = 2.
        const FxRippleFront front = FxRippleFrontOf(c.spread, c.extinct, 2.0f);
        EXPECT_EQ(front.start, c.start);
        EXPECT_EQ(front.end, c.end);
        EXPECT_EQ(front.limit, c.limit);
        FxElementRef<CFxFloatValue> track(FxNewRippleFront(front));
        EXPECT_FLOAT_EQ(track->Evaluate(0.0f), c.start);
        EXPECT_NEAR(track->Evaluate(0.25f), c.start + 0.25f * (c.end - c.start), 1e-5f) << "uniform speed";
        EXPECT_FLOAT_EQ(track->Evaluate(1.0f), c.end);
        FxElementRef<CFxFloatValue> amplitude(FxNewRippleAmplitude(c.spread, c.extinct, w));
        const float times[3] = {0.0f, 0.5f, 1.0f};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(amplitude->Evaluate(times[i]), c.amplitude[i], 1e-3f) << times[i];
    }
}

TEST(RippleTracks, DissolveCourses) {
    struct Case {
        const char* name;
        float start, end;  // as stored
        float s, e;        // as used
        float at[5];       // opacity at t = 0, s, 0.5, e, 1
    };
    // The cosine course at t = 0.5, cos(π/4) ≈ 0.707.
    const float c50 = std::cos(kPi / 4.0f);
    // A NaN marks a time inside a ramp, where only the bounds below are checked. The times are the
    // stored ends as fractions, so equal ends are tested at their widened range.
    const Case cases[] = {
        {"whole transition: cosine", 0, 100, 0, 100, {1, 1, c50, 0, 0}},
        {"to 40", 0, 40, 0, 40, {1, 1, 0, 0, 0}},
        {"from 60", 60, 100, 60, 100, {1, 1, 1, 0, 0}},
        {"20 to 80", 20, 80, 20, 80, {1, 1, NAN, 0, 0}},
        {"reversed ends", 80, 20, 20, 80, {1, 1, NAN, 0, 0}},
        {"equal ends", 50, 50, 50, 50.001f, {1, 1, 1, 0, 0}},
        {"equal ends at the end", 100, 100, 99.999f, 100, {1, 1, 1, 0, 0}},
        {"equal ends at the start", 0, 0, 0, 0.001f, {1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FxRippleDissolve d = FxRippleDissolveOf(c.start, c.end);
        EXPECT_FLOAT_EQ(d.start, c.s);
        EXPECT_FLOAT_EQ(d.end, c.e);
        FxElementRef<CFxFloatValue> track(FxNewRippleDissolve(d));
        const float times[5] = {0.0f, c.s / 100.0f, 0.5f, c.e / 100.0f, 1.0f};
        // Keys with tension 0 overshoot between them (the stage holds opacity to 0..1).
        for (int i = 0; i < 5; ++i) {
            if (!std::isnan(c.at[i])) {
                const float seen = std::clamp(track->Evaluate(times[i]), 0.0f, 1.0f);
                EXPECT_NEAR(seen, c.at[i], 1e-4f) << times[i];
            }
        }
        // Inside the ramp, the unclamped track at 0.5 must lie strictly between 0 and 1.
        if (std::isnan(c.at[2])) {
            EXPECT_GT(track->Evaluate(0.5f), 0.0f) << "between the ends";
            EXPECT_LT(track->Evaluate(0.5f), 1.0f) << "between the ends";
        }
    }
}

// --- Settings --------------------------------------------------------------------------------

FxRippleParams Defaults() {
    // Left unset here; InitParams fills the whole record through its header.
    FxRippleParams p;
    CFxRipple driver;
    std::uint32_t flags = 0xFF;
    // Starting from 0xFF, only bit 0x04 of the flags is expected to be cleared.
    driver.InitParams(&p.header, &flags);
    EXPECT_EQ(flags, 0xFBu) << "antialiasing off";
    return p;
}

TEST(RippleSettings, DefaultsRowsAndHostileValues) {
    const FxRippleParams p = Defaults();
    EXPECT_EQ(p.header.size, 2096);
    EXPECT_EQ(p.header.used, 48);
    EXPECT_EQ(p.spread, 1u);
    EXPECT_EQ(p.extinct, 1u);
    EXPECT_EQ(p.ripple_dense, 50.0f);
    EXPECT_EQ(p.ripple_frequency, 2.0f);
    EXPECT_EQ(p.center[0], 0.5f);
    EXPECT_EQ(p.center[1], 0.5f);
    EXPECT_EQ(p.shade_enable, 0u);
    EXPECT_EQ(p.specular_enable, 1u);
    EXPECT_EQ(p.light_direction, -0.7853982f);
    EXPECT_EQ(p.disolve[0], 0.0f);
    EXPECT_EQ(p.disolve[1], 100.0f);
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);
    // Each fault string returned becomes a separate test failure.
    for (const std::string& fault : FxSettingRowFaults(kFxRippleRows, &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxRippleRows, p))
        ADD_FAILURE() << fault;
    CFxRipple driver;
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 2);

    // An older record (40 bytes used) loses its stored 30..60 dissolve on upgrade.
    FxRippleParams old = p;
    old.header.used = 40;
    old.disolve[0] = 30.0f;
    old.disolve[1] = 60.0f;
    FxUpgradeRippleParams(&old);
    EXPECT_EQ(old.header.used, 48);
    EXPECT_EQ(old.disolve[0], 0.0f);
    EXPECT_EQ(old.disolve[1], 100.0f);
}

// --- The scene on the recording stage -----------------------------------------------------

class RippleStageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.Load()); }
    FxRippleParams& P() { return m_host.P<FxRippleParams>(); }

    FxRecordingHost m_host{"trans09"};
};

TEST_F(RippleStageTest, DefaultsLieFlatAtBothEnds) {
    ASSERT_EQ(m_host.Prepare(), 0u);
    const CFxRecordingStage& stage = m_host.Stage();
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(m_host.Render(t), 0u);
        // B, then A (gone once its opacity reaches 0).
        ASSERT_GE(stage.Draws().size(), 1u);
        ASSERT_LE(stage.Draws().size(), 2u);
        EXPECT_FALSE(stage.AnyNanVertex());
        int raised = 0;
        for (const FxRecordedDraw& draw : stage.Draws()) {
            ASSERT_TRUE(draw.HasVertices());
            // Each draw holds a grid of 67 by 51 points.
            EXPECT_EQ(draw.vertex_count, 67u * 51u);
            for (std::size_t i = 0; i < draw.vertex_count; ++i)
                raised += draw.Position(i)[2] != 0.0f;
        }
        // With the defaults, F runs from 0 to 3 and Y = 2. At t = 0, p ≤ 0, and even r = 0 gives
        // sin²(0) = 0. At t = 1, p = 3 − r/D ≥ 2 = Y. So both ends are flat.
        if (t == 0.5f)
            EXPECT_GT(raised, 1000);
        else
            EXPECT_EQ(raised, 0);
    }
    // B lies 700 behind, scaled by 2200 / 1500.
    ASSERT_EQ(m_host.Render(0.5f), 0u);
    // Element 14 is the world matrix's z translation and element 0 its x scale.
    EXPECT_FLOAT_EQ(stage.WorldMatrix(0)[14], 700.0f);
    EXPECT_NEAR(stage.WorldMatrix(0)[0], 2200.0f / 1500.0f, 1e-6f);
    // A, drawn second, sits in the plane unscaled.
    EXPECT_FLOAT_EQ(stage.WorldMatrix(1)[14], 0.0f);
    EXPECT_FLOAT_EQ(stage.WorldMatrix(1)[0], 1.0f);
}

TEST_F(RippleStageTest, AnOldRecordDissolvesOverTheWholeTransitionAndStaysAsItWas) {
    P().header.used = 40;
    P().disolve[0] = 30.0f;
    P().disolve[1] = 60.0f;
    // The block is resealed after the edits and kept, so the test can check that preparing and
    // rendering leave the stored bytes as they were.
    FxReseal(m_host.Block());
    const std::vector<std::uint8_t> stored = m_host.Block();
    ASSERT_EQ(m_host.Prepare(), 0u);
    ASSERT_EQ(m_host.Render(0.5f), 0u);
    // Some draw's opacity must equal cos(π/4), the whole-transition course the upgrade puts in
    // place.
    bool cosine = false;
    for (float opacity : m_host.Opacities())
        cosine = cosine || std::fabs(opacity - std::cos(kPi / 4.0f)) < 1e-4f;
    EXPECT_TRUE(cosine);
    // The upgrade reaches the scene only; the host's stored bytes are unchanged.
    EXPECT_EQ(m_host.Block(), stored);

    // The same record as current (48 used) takes its own range: A is still whole at 0.3.
    P().header.used = 48;
    ASSERT_EQ(m_host.Prepare(), 0u);
    ASSERT_EQ(m_host.Render(0.3f), 0u);
    // Every draw, B included, has opacity 1 at t = 0.3.
    for (float opacity : m_host.Opacities())
        EXPECT_NEAR(opacity, 1.0f, 1e-5f);
}

// --- The installed plug-in ---------------------------------------------------------------

FxSweepPlugin Trans09() {
    FxSweepPlugin plugin;
    plugin.module = "trans09";
    plugin.min_presets = 9;
    // The sweep takes its fields from the same rows the settings guard uses.
    plugin.fields = FxSweepFieldsOf(kFxRippleRows);
    return plugin;
}
const FxSweepPlugin kTrans09 = Trans09();

ZN_EFFECT_SWEEP_TESTS(Trans09, kTrans09)

TEST(Trans09Identity, NameCategoryVersionAndFlags) {
    FxExpectIdentity(kTrans09, FxIdentity("波纹", "Ripple", "标准", 2, 1, 52u));
}

TEST(Trans09Render, DefaultsWithAnUnderscanAreaGoFromAToB) { FxSweepUnderscan(kTrans09); }

TEST(Trans09Dialog, PadDragStoresTheCentreAndTheLightTurnFollowsTheHighlights) {
    FxEffectHost host("trans09");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans09, host));
    std::vector<std::uint8_t> block = host.Defaults();
    bool ran = false;
    // The script's run is checked after Configure, through ran and through the count of scripts
    // still pending.
    ScriptMainDialog([&](HWND dialog) {
        ran = true;
        ClickTab(dialog, 0);
        HWND pad = FindControl(dialog, IDC_TRANS09_CENTER);
        ASSERT_NE(pad, nullptr);
        RECT client{};
        GetClientRect(pad, &client);
        // The pad's picture lies a tenth of its width inside the control.
        const int inset = (client.right - client.left) / 10;
        // w and h are the picture's size inside the inset; a client rectangle's left and top are
        // 0.
        const int w = client.right - 2 * inset, h = client.bottom - 2 * inset;
        // The drag goes from the picture's middle to a point 25% across and 75% up. Its y is
        // counted from the bottom because the pad's y runs up while window y runs down.
        const POINT from{inset + w / 2, inset + h / 2};
        const POINT to{inset + static_cast<int>(std::lround(0.25 * w)),
                       client.bottom - inset - static_cast<int>(std::lround(0.75 * h))};
        zn::user::InjectMouseDown(VK_LBUTTON, zn::user::ScreenPoint(pad, from));
        zn::user::PumpMessages();
        // Four moves, each a quarter of the way, with messages pumped after every input.
        for (int step = 1; step <= 4; ++step) {
            zn::user::InjectMouseMove(zn::user::ScreenPoint(
                pad, POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}));
            zn::user::PumpMessages();
        }
        zn::user::InjectMouseUp(VK_LBUTTON, zn::user::ScreenPoint(pad, to));
        zn::user::PumpMessages();
        char x_text[32] = {};
        GetWindowText(FindControl(dialog, IDC_TRANS09_CENTER_X), x_text, sizeof x_text);
        EXPECT_NEAR(std::atof(x_text), 25.0, 2.0) << "shown in percent";

        ClickTab(dialog, 1);
        // The light direction is enabled while the default highlights are on. Turning highlights
        // off greys it, and turning shading on does not enable it again.
        EXPECT_TRUE(FxControlEnabled(dialog, IDC_TRANS09_LIGHT_DIRECTION));
        Click(dialog, IDC_TRANS09_SPECULAR);
        EXPECT_FALSE(FxControlEnabled(dialog, IDC_TRANS09_LIGHT_DIRECTION)) << "greyed without highlights";
        Click(dialog, IDC_TRANS09_SHADE);
        EXPECT_FALSE(FxControlEnabled(dialog, IDC_TRANS09_LIGHT_DIRECTION)) << "shading alone does not enable it";
        Click(dialog, FX_ID_PAGE_OK);
    });
    // After OK, Configure writes the dialog's settings back into block.
    EXPECT_EQ(host.Configure(block), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    zn::user::ClearDialogScripts();
    const auto& p = FxParamsOf<FxRippleParams>(block);
    // The drag's end is stored within 0.02 of (0.25, 0.75), with y up as in the record.
    EXPECT_NEAR(p.center[0], 0.25f, 0.02f);
    EXPECT_NEAR(p.center[1], 0.75f, 0.02f);
    // Each checkbox was clicked once from its default (specular 1, shade 0).
    EXPECT_EQ(p.specular_enable, 0u);
    EXPECT_EQ(p.shade_enable, 1u);
}

}  // namespace
