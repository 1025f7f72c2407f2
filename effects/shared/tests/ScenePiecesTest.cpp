// The pieces 3D effects build their scenes from: view units, the ring, the sine eases and
// the pseudo-random table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numeric>
#include <tuple>
#include <vector>

#include "effects/shared/CFxLcgTable.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxSineEase.h"
#include "effects/shared/FxViewUnits.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "scene/CFxMaterialColors.h"
#include "scene/FxDrawContext.h"

namespace {

// Builds a format with a frame of w x h pixels, an active area of aw x ah at (ax, ay) from the top
// left, the given display aspect and square pixels. Each size is narrowed to 16 bits, so a value
// above 65535 wraps before the code under test sees it.
FxVideoFormat Format(int w, int h, float aspect, int ax, int ay, int aw, int ah) {
    FxVideoFormat f{};
    f.width = static_cast<std::uint16_t>(w);
    f.height = static_cast<std::uint16_t>(h);
    f.active_x = static_cast<std::uint16_t>(ax);
    f.active_y = static_cast<std::uint16_t>(ay);
    f.active_width = static_cast<std::uint16_t>(aw);
    f.active_height = static_cast<std::uint16_t>(ah);
    f.display_aspect = aspect;
    f.pixel_aspect = 1.0f;
    return f;
}

// Display aspects. FxFrameViewUnits makes the view 480 units high in every case below, so 4:3
// gives a 640 x 480 view and 16:9 gives kW169 x 480.
constexpr float k43 = 4.0f / 3.0f;
constexpr float k169 = 16.0f / 9.0f;
constexpr float kW169 = 480.0f * k169;  // 853.333
// Non-finite aspects. The units must reject these and fall back to the frame's own width over
// height.
constexpr float kNanScenePiecesTest = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfScenePiecesTest = std::numeric_limits<float>::infinity();

// Expected units for one format. V is the whole view and S the active area. O is the active area's
// offset from the bottom-left corner, and C is its centre relative to the view's centre. The
// texture origin and size are fractions of the frame.
struct UnitsCase {
    const char* name;
    FxVideoFormat format;
    FxVec2 view, active, offset, centre, tex_origin, tex_size;
};

// Compares each vector within 1e-3 units and names the case and vector on failure. It then checks
// the centre relation on the result itself, so C cannot be set apart from O and still pass. For
// 4:3 underscan: 80 + (512 − 640) / 2 = 16 and 20 + (400 − 480) / 2 = −20.
void ExpectUnits(const FxViewUnits& u, const UnitsCase& c) {
    SCOPED_TRACE(c.name);
    const auto near = [](const FxVec2& got, const FxVec2& want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    };
    near(u.view, c.view, "V");
    near(u.active, c.active, "S");
    near(u.offset, c.offset, "O");
    near(u.centre, c.centre, "C");
    near(u.tex_origin, c.tex_origin, "texture origin");
    near(u.tex_size, c.tex_size, "texture size");
    // C = O + (S - V) / 2 whichever way the units were fixed.
    EXPECT_NEAR(u.centre.x, u.offset.x + (u.active.x - u.view.x) / 2, 1e-3f);
    EXPECT_NEAR(u.centre.y, u.offset.y + (u.active.y - u.view.y) / 2, 1e-3f);
}

// The frame is 480 units high and 480 x aspect wide, and the active area scales by the same units
// per pixel. In underscan, 576 of 720 px gives 576 / 720 x 640 = 512. The 24 px bottom margin (576
// − 72 − 480) gives O.y = 24 / 576 x 480 = 20. An empty active area counts as the whole frame. An
// aspect that is zero, negative, NaN or infinite gives 720 / 576 x 480 = 600 units wide.
TEST(ViewUnitsTest, FrameFixedAt480Units) {
    const UnitsCase cases[] = {
        {"4:3 full", Format(720, 576, k43, 0, 0, 720, 576), {640, 480}, {640, 480}, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
        // Off centre: 90 px from the left, 72 from the top (24 from the bottom), 576 x 480. The
        // scene is y up: O and the texture origin from the bottom left, C below the centre.
        {"4:3 underscan", Format(720, 576, k43, 90, 72, 576, 480), {640, 480}, {512, 400}, {80, 20}, {16, -20},
         {0.125f, 24.0f / 576}, {0.8f, 480.0f / 576}},
        // In the top-left corner: C above and left of the centre.
        {"4:3 top left", Format(720, 576, k43, 0, 0, 600, 480), {640, 480}, {1600.0f / 3, 400}, {0, 80},
         {-160.0f / 3, 40}, {0, 96.0f / 576}, {600.0f / 720, 480.0f / 576}},
        {"4:3 zero area", Format(720, 576, k43, 10, 10, 0, 0), {640, 480}, {640, 480}, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
        {"16:9 full", Format(1920, 1080, k169, 0, 0, 1920, 1080), {kW169, 480}, {kW169, 480}, {0, 0}, {0, 0},
         {0, 0}, {1, 1}},
        {"16:9 underscan", Format(1920, 1080, k169, 96, 54, 1728, 972), {kW169, 480}, {768, 432}, {42.6667f, 24},
         {0, 0}, {0.05f, 0.05f}, {0.9f, 0.9f}},
        {"16:9 zero area", Format(1920, 1080, k169, 0, 0, 1920, 0), {kW169, 480}, {kW169, 480}, {0, 0}, {0, 0},
         {0, 0}, {1, 1}},
        // Anamorphic 16:9 in 720 x 576 pixels, the left half active.
        {"16:9 left half", Format(720, 576, k169, 0, 0, 360, 576), {kW169, 480}, {kW169 / 2, 480}, {0, 0},
         {-kW169 / 4, 0}, {0, 0}, {0.5f, 1}},
        // No usable display aspect: the frame's own 5:4.
        {"aspect 0", Format(720, 576, 0.0f, 0, 0, 720, 576), {600, 480}, {600, 480}, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
        {"aspect -1", Format(720, 576, -1.0f, 0, 0, 720, 576), {600, 480}, {600, 480}, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
        {"aspect NaN", Format(720, 576, kNanScenePiecesTest, 0, 0, 720, 576), {600, 480}, {600, 480}, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
        {"aspect inf", Format(720, 576, kInfScenePiecesTest, 0, 0, 720, 576), {600, 480}, {600, 480}, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
    };
    // Every case goes through FxFrameViewUnits, which takes only the format.
    for (const UnitsCase& c : cases)
        ExpectUnits(FxFrameViewUnits(c.format), c);
}

// Uses EXPECT_EQ rather than EXPECT_NEAR. With the whole frame active, S must equal V bit for bit
// and C must be exactly zero, which scaling w pixels by V / w would not give.
TEST(ViewUnitsTest, WholeFrameActiveAreaGivesSEqualToVExactly) {
    // Widths at which w x W / w does not round back to W; the ring must still have no gap.
    for (int w : {704, 800, 176, 1920}) {
        // The whole frame, and a zero-size area that must take the same whole-frame path.
        for (auto [aw, ah] : {std::pair{w, 576}, std::pair{0, 0}}) {
            const FxVideoFormat f = Format(w, 576, k169, 0, 0, aw, ah);
            const FxViewUnits frame = FxFrameViewUnits(f);
            EXPECT_EQ(frame.active.x, frame.view.x) << w;
            EXPECT_EQ(frame.active.y, frame.view.y) << w;
            EXPECT_EQ(frame.centre.x, 0.0f);
            EXPECT_EQ(frame.centre.y, 0.0f);
            // Fixing the active area at the frame's own view must give that view back, with a
            // pixel rectangle covering all w x 576 pixels.
            const FxViewUnits enlarged = FxActiveViewUnits(f, frame.view);
            EXPECT_EQ(enlarged.view.x, frame.view.x) << w;
            EXPECT_EQ(enlarged.view.y, frame.view.y) << w;
            const FxPixelRect all{0, 0, static_cast<std::uint16_t>(w), 576};
            EXPECT_EQ(std::tie(enlarged.pixels.x, enlarged.pixels.y, enlarged.pixels.width, enlarged.pixels.height),
                      std::tie(all.x, all.y, all.width, all.height));
        }
    }
}

// FxActiveViewUnits fixes the active area at the given size and grows the view around it at the
// same units per pixel. In underscan, 640 units over 576 px is 10 / 9 per px, so V = 720 x 10 / 9
// = 800 and O.x = 90 x 10 / 9 = 100. O.y = 24 px x 1 = 24, and C = (100 − 80, 24 − 48) = (20,
// −24). Tiles use the same ratio on each axis: 720 / 576 x 8 = 10 and 576 / 480 x 6 = 7.2.
TEST(ViewUnitsTest, ActiveAreaFixed) {
    const FxVideoFormat underscan = Format(720, 576, k43, 90, 72, 576, 480);
    const FxVideoFormat full = Format(720, 576, k43, 0, 0, 720, 576);
    const FxVideoFormat wide = Format(1920, 1080, k169, 96, 54, 1728, 972);
    struct Case {
        UnitsCase want;
        FxVec2 fixed;
    };
    const Case cases[] = {
        // The enlarged view: the active area is W x 480, the frame V2 around it, C2 its centre.
        {{"enlarged underscan", underscan, {800, 576}, {640, 480}, {100, 24}, {20, -24}, {0.125f, 24.0f / 576},
          {0.8f, 480.0f / 576}},
         {640, 480}},
        {{"enlarged full", full, {640, 480}, {640, 480}, {0, 0}, {0, 0}, {0, 0}, {1, 1}}, {640, 480}},
        {{"enlarged 16:9", wide, {kW169 / 0.9f, 480 / 0.9f}, {kW169, 480}, {47.4074f, 26.6667f}, {0, 0},
          {0.05f, 0.05f}, {0.9f, 0.9f}},
         {kW169, 480}},
        // Eight by six tiles over the active area: V' and C'.
        {{"tiles", underscan, {10, 7.2f}, {8, 6}, {1.25f, 0.3f}, {0.25f, -0.3f}, {0.125f, 24.0f / 576},
          {0.8f, 480.0f / 576}},
         {8, 6}},
        // One column of five strips, whole frame.
        {{"strips", full, {1, 5}, {1, 5}, {0, 0}, {0, 0}, {0, 0}, {1, 1}}, {1, 5}},
    };
    for (const Case& c : cases)
        ExpectUnits(FxActiveViewUnits(c.want.format, c.fixed), c.want);
}

// Draws one node as the render driver does (ready, frame event, setup and opaque passes)
// into a recording stage, and gives back the draw.
class RingTest : public ::testing::Test {
protected:
    // Sends stage-lost to every kept ring before dropping the references, then expects the
    // recording stage to hold no live material. A ring that keeps a material after losing its
    // stage therefore fails the test that built it.
    ~RingTest() override {
        for (auto& ring : m_rings)
            ring->Notify(FX_EVENT_STAGE_LOST, &m_stage);
        m_rings.clear();
        EXPECT_EQ(m_stage.LiveMaterials(), 0);
    }
    // Holds the ring in m_rings for the fixture's life and sends stage-ready with the recording
    // stage. This must come before any DrawAt on that ring.
    CFxQuadGridSurface* Keep(CFxQuadGridSurface* ring) {
        m_rings.emplace_back(ring);
        FxStageReadyArgs args{&m_stage, nullptr, nullptr};
        ring->Notify(FX_EVENT_STAGE_READY, &args);
        return ring;
    }
    // Clears the log and sends the frame event at time t. It then draws the setup and opaque
    // passes with an identity matrix, setting both the stage's pass and the context's pass each
    // time. Exactly one draw must be recorded across both passes. With none, an empty draw is
    // returned instead of reading past the log, and the caller's vertex assertion reports it.
    FxRecordedDraw DrawAt(CFxQuadGridSurface* ring, float t) {
        m_stage.ClearLog();
        std::uint32_t requests = 0;
        FxDrawContext context{t, 0, nullptr, FX_PASS_SETUP, &m_stage, nullptr, 1500.0f, &requests};
        ring->Notify(FX_EVENT_FRAME, &context);
        for (std::uint32_t pass : {FX_PASS_SETUP, FX_PASS_OPAQUE}) {
            m_stage.SetPass(pass);
            context.pass = pass;
            ring->Draw(context, FxIdentityMatrix(), 1.0f);
        }
        EXPECT_EQ(m_stage.Draws().size(), 1u);
        return m_stage.Draws().empty() ? FxRecordedDraw{} : m_stage.Draw(0);
    }

    SharedTestClient m_client;
    CFxRecordingStage m_stage;
    // Every ring Keep has taken, in order, for the destructor to notify.
    std::deque<FxElementRef<CFxQuadGridSurface>> m_rings;
};

// A new emissive white material for each ring built below.
CFxMaterial* White() { return new CFxMaterial(CFxMaterialColors::Emissive(kFxWhite)); }

// The window the ring leaves open: the rectangle bounded by the vertices nearest the centre
// on each side, {left, bottom, right, top}; the outer rectangle is the vertices' extent.
struct Rect {
    float left, bottom, right, top;
};

// Starts from an inverted infinite rectangle, so the first vertex sets all four sides. A draw with
// no vertices gives that inverted rectangle back.
Rect Extent(const FxRecordedDraw& d) {
    Rect r{kInfScenePiecesTest, kInfScenePiecesTest, -kInfScenePiecesTest, -kInfScenePiecesTest};
    for (std::size_t i = 0; i < d.vertex_count; ++i) {
        const auto p = d.Position(i);
        r = {std::min(r.left, p[0]), std::min(r.bottom, p[1]), std::max(r.right, p[0]), std::max(r.top, p[1])};
    }
    return r;
}

// Matches within 1e-3 in x and y; z is not looked at.
bool HasVertexAt(const FxRecordedDraw& d, float x, float y) {
    for (std::size_t i = 0; i < d.vertex_count; ++i) {
        const auto p = d.Position(i);
        if (std::abs(p[0] - x) < 1e-3f && std::abs(p[1] - y) < 1e-3f)
            return true;
    }
    return false;
}

// Counts only vertices strictly inside, with a 1e-3 margin, so vertices lying on the window's own
// edges do not count.
bool VertexInside(const FxRecordedDraw& d, const Rect& r) {
    for (std::size_t i = 0; i < d.vertex_count; ++i) {
        const auto p = d.Position(i);
        if (p[0] > r.left + 1e-3f && p[0] < r.right - 1e-3f && p[1] > r.bottom + 1e-3f && p[1] < r.top - 1e-3f)
            return true;
    }
    return false;
}

// The active area sits 24 px from the top, so O = (80, 72 / 576 x 480 = 60). That makes C = (80 −
// 64, 60 − 40) = (16, 20), so the window is off centre on both axes.
TEST_F(RingTest, WindowOpensOnTheActiveAreaAndClosesOverIt) {
    // V = (640, 480), S = (512, 400), C = (16, 20): the area 24 px from the top, 72 from the bottom.
    const FxViewUnits u = FxFrameViewUnits(Format(720, 576, k43, 90, 24, 576, 480));
    using enum FxRingWindow;
    // Built from the units with window keys: open at 0, closed from 0.2 to 0.8, and open again at
    // 1.
    CFxQuadGridSurface* body = Keep(FxBuildRing(u, {{0, kOpen}, {0.2f, kClosed}, {0.8f, kClosed}, {1, kOpen}}, White()));
    // The same first half given as explicit keys: window sizes as (width, height, t) and centres
    // as (x, y, t). They go from S at C to V at the origin, then back.
    CFxQuadGridSurface* keyed = Keep(FxBuildRing(u.view, {{512, 400, 0}, {640, 480, 0.2f}, {640, 480, 0.8f}, {512, 400, 1}},
                                                 {{16, 20, 0}, {0, 0, 0.2f}, {0, 0, 0.8f}, {16, 20, 1}}, White()));
    // Only two keys, so past 0.3 the window must stay closed.
    CFxQuadGridSurface* page = Keep(FxBuildRing(u, {{0, kOpen}, {0.3f, kClosed}}, White()));
    struct Case {
        const char* name;
        CFxQuadGridSurface* ring;
        float t;
        Rect window;  // closed: the whole outer rectangle
    };
    // Open window: C ± S / 2, that is 16 ± 256 by 20 ± 200.
    const Rect open{16 - 256, 20 - 200, 16 + 256, 20 + 200};
    const Rect half{8 - 288, 10 - 220, 8 + 288, 10 + 220};  // half way: S + (V - S) / 2 at C / 2
    // Closed window: the whole view, ±V / 2.
    const Rect closed{-320, -240, 320, 240};
    const Case cases[] = {
        {"body t 0", body, 0.0f, open},      {"body t 0.1", body, 0.1f, half},   {"body t 0.5", body, 0.5f, closed},
        {"body t 0.9", body, 0.9f, half},    {"body t 1", body, 1.0f, open},     {"keys t 0", keyed, 0.0f, open},
        {"keys t 0.1", keyed, 0.1f, half},   {"keys t 0.5", keyed, 0.5f, closed}, {"page t 0.15", page, 0.15f, half},
        {"page t 0.6", page, 0.6f, closed},
    };
    // At every t, the outer edge stays on the view's border and the window's bottom-left and
    // top-right corners are vertices. No vertex may lie inside the window, and the ring stays flat
    // at z = 0. When closed, the window is the whole view, so no vertex may lie inside the frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FxRecordedDraw d = DrawAt(c.ring, c.t);
        ASSERT_TRUE(d.HasVertices());
        EXPECT_FALSE(d.HasNanVertex());
        const Rect outer = Extent(d);
        EXPECT_NEAR(outer.left, -320, 1e-3f);
        EXPECT_NEAR(outer.right, 320, 1e-3f);
        EXPECT_NEAR(outer.bottom, -240, 1e-3f);
        EXPECT_NEAR(outer.top, 240, 1e-3f);
        EXPECT_TRUE(HasVertexAt(d, c.window.left, c.window.bottom));
        EXPECT_TRUE(HasVertexAt(d, c.window.right, c.window.top));
        EXPECT_FALSE(VertexInside(d, c.window));
        for (std::size_t i = 0; i < d.vertex_count; ++i)
            EXPECT_EQ(d.Position(i)[2], 0.0f);
    }
}

// The expected value of a vector track at time t.
struct Vec3Case {
    float t;
    FxVec3 want;
};

// Evaluates the track at each time and compares each component within 1e-5, tagging failures with
// t.
void ExpectTrack(CFxVec3Value& track, std::initializer_list<Vec3Case> cases) {
    for (const Vec3Case& c : cases) {
        const FxVec3 got = track.Evaluate(c.t);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.t;
        EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.t;
        EXPECT_NEAR(got.z, c.want.z, 1e-5f) << c.t;
    }
}

// The listed values fit (1 − cos πx) / 2; for example, x = 0.25 gives (1 − 0.7071) / 2 = 0.1464.
// The curve object must return exactly FxEaseSin's value, not just a near one.
TEST(SineEaseTest, EaseAndCurveAtEdgesAndMiddle) {
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.25f, 0.14644661f}, {0.5f, 0.5f}, {0.75f, 0.85355339f},
                                             {1.0f, 1.0f}};
    FxElementRef<CFxEaseSinCurve> curve(new CFxEaseSinCurve);
    for (auto [x, want] : cases) {
        EXPECT_NEAR(FxEaseSin(x), want, 1e-6f) << x;
        EXPECT_EQ(curve->Evaluate(x), FxEaseSin(x)) << x;
    }
    // The ends are exact, so eased turns end on whole quarter turns.
    EXPECT_EQ(FxEaseSin(0.0f), 0.0f);
    EXPECT_EQ(FxEaseSin(1.0f), 1.0f);
}

// The values fit an eased fraction (t − 0.2) / 0.4. At t = 0.3 that fraction is 0.25, eased to
// 0.1464, giving x = 1 + 2 x 0.1464 = 1.2929, y = 2 − 4 x 0.1464 = 1.4142 and z = 3 + 8 x 0.1464 =
// 4.1716. Before the span the track holds the start. After it, the track holds start plus delta,
// (3, −2, 11).
TEST(SineEaseTest, TimedEaseHoldsOutsideItsSpan) {
    // From (1, 2, 3) by (2, -4, 8) over [0.2, 0.6].
    FxElementRef<CFxTimedEaseVec3> timed(new CFxTimedEaseVec3(0.2f, 0.6f, {1, 2, 3}, {2, -4, 8}));
    ExpectTrack(*timed.Get(), {{-1.0f, {1, 2, 3}},
                         {0.0f, {1, 2, 3}},
                         {0.2f, {1, 2, 3}},
                         {0.3f, {1.2928932f, 1.4142136f, 4.1715729f}},
                         {0.4f, {2, 0, 7}},
                         {0.6f, {3, -2, 11}},
                         {1.0f, {3, -2, 11}},
                         {2.0f, {3, -2, 11}}});
    // A span of no length (or reversed) steps at t0 instead of dividing by zero.
    for (auto [t0, t1] : {std::pair{0.5f, 0.5f}, std::pair{0.5f, 0.3f}}) {
        SCOPED_TRACE(t1);
        FxElementRef<CFxTimedEaseVec3> step(new CFxTimedEaseVec3(t0, t1, {0, 0, 0}, {1, 1, 1}));
        ExpectTrack(*step.Get(), {{0.49f, {0, 0, 0}}, {0.5f, {1, 1, 1}}, {0.51f, {1, 1, 1}}});
    }
}

TEST(SineEaseTest, EasedVec3RunsOverTheWholeTransition) {
    // Runs over t in [0, 1] and holds the end value past 1; at 0.5 it is exactly half way.
    FxElementRef<CFxEasedVec3> turn(new CFxEasedVec3({0, 0, 0}, {1.5707964f, -3.1415927f, 0}));
    ExpectTrack(*turn.Get(), {{0.0f, {0, 0, 0}},
                        {0.5f, {0.7853982f, -1.5707964f, 0}},
                        {1.0f, {1.5707964f, -3.1415927f, 0}},
                        {1.5f, {1.5707964f, -3.1415927f, 0}}});
    // The move adds its second vector to the first. At 1 it reaches (1, 1, 1) + (2, 0, 0), and at
    // 0.25 x = 1 + 2 x 0.1464.
    FxElementRef<CFxEasedMove3> move(new CFxEasedMove3({1, 1, 1}, {2, 0, 0}));
    ExpectTrack(*move.Get(), {{0.25f, {1.2928932f, 1, 1}}, {1.0f, {3, 1, 1}}});
}

TEST(LcgTableTest, SeedOneIsTheConfettiTable) {
    // Seed 1 with 1024 entries. The first values are compared exactly against the literals, so the
    // table must produce these floats bit for bit.
    CFxLcgTable table(1, 1024, 6);
    ASSERT_EQ(table.Size(), 1024u);
    const float first[] = {0.00125126f, 0.563585f, 0.193304f, 0.80874f};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(table.At(i), first[i]) << i;
    // Blocks takes the first 128 values of the same table.
    CFxLcgTable blocks(1, 128, 6);
    for (std::uint32_t i = 0; i < 128; ++i)
        ASSERT_EQ(blocks.At(i), table.At(i)) << i;
    // At wraps: index 128 in a 128-entry table reads entry 0.
    EXPECT_EQ(blocks.At(128), blocks.At(0));
    // Without rounding each value is the float quotient itself.
    EXPECT_EQ(CFxLcgTable(1, 4).At(3), 26500.0f / 32767.0f);
}

TEST(LcgTableTest, SeedOneHundredTwelveIsTheRollingCubeTable) {
    // FxLcgValues gives the raw integers. The extremes must be 36 and 32750, and the mean of all
    // 1024 over 32767 must come within 5e-6 of 0.49912.
    const std::vector<std::uint16_t> r = FxLcgValues(112, 1024);
    const std::vector<std::uint16_t> first(r.begin(), r.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::uint16_t>{404, 31893, 23177, 10552, 17207, 25607, 29280, 32110}));
    EXPECT_EQ(*std::min_element(r.begin(), r.end()), 36);
    EXPECT_EQ(*std::max_element(r.begin(), r.end()), 32750);
    EXPECT_NEAR(std::accumulate(r.begin(), r.end(), 0.0) / 1024 / 32767, 0.49912, 5e-6);

    CFxLcgTable table(112, 1024);
    // With two arguments, each entry is the raw value over 32767: 404 / 32767, and 31893 / 32767 =
    // 0.973327.
    EXPECT_EQ(table.At(0), 404.0f / 32767.0f);
    EXPECT_FLOAT_EQ(table.At(1), 0.973327f);
    // Reads go through the counter and wrap at the table's end.
    EXPECT_EQ(table.Next(), table.At(0));
    EXPECT_EQ(table.Next(), table.At(1));
    EXPECT_EQ(table.Counter(), 2u);
    // From 1023, one Next reads the last entry and the next call wraps to entry 0.
    table.SetCounter(1023);
    EXPECT_EQ(table.Next(), table.At(1023));
    EXPECT_EQ(table.Next(), table.At(0));
}

}  // namespace
