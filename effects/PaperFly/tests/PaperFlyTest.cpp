// Paper Fly (trans04): its value sources, record and rows, the scene it builds read from
// the elements and drawn on the recording stage, and the installed plug-in on the real
// stage (the shared sweep).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/PaperFly/CFxPaperFly.h"
#include "effects/PaperFly/CFxProductTrack.h"
#include "effects/PaperFly/CFxSineTrack.h"
#include "effects/PaperFly/CFxSumTrack.h"
#include "effects/PaperFly/FxPaperFlyParams.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxHostileBlocks.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"

namespace {

using namespace zn::effects::testing;

// Describes trans04 to the shared sweep: its module name, a preset minimum of 6, the middle frames
// to check and one field per setting row.
FxSweepPlugin Trans04() {
    FxSweepPlugin plugin;
    plugin.module = "trans04";
    plugin.min_presets = 6;
    // The sheet turns edge-on when it starts to fly (t = 0.51 for the defaults) and is a
    // speck or gone soon after: the frames while it rises are the ones that show it.
    plugin.middles = {20, 30, 40};
    plugin.fields = FxSweepFieldsOf(CFxPaperFly::Rows());
    return plugin;
}
// Built once at start-up and used by the sweep tests near the end.
const FxSweepPlugin kTrans04 = Trans04();

constexpr float kPi = 3.14159265f;

// The driver's default record; tests edit copies of it.
FxPaperFlyParams Defaults() { return FxDriverDefaults<FxPaperFlyParams, CFxPaperFly>(); }

// A constant that counts the events it is given.
class CountingValue : public CFxConstFloat {
public:
    using CFxConstFloat::CFxConstFloat;
    // Answers 0 so the test can show the sum track returns 1 whatever its children answer.
    int Notify(std::uint32_t, void*) override {
        ++events;
        return 0;
    }
    int events = 0;
};

// Covers the three value sources and that the combining tracks take and release references to
// their children.
TEST(Trans04ValueSources, SineSumAndProduct) {
    CFxSineTrack sine(0.5f, 2.0f, kPi);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_NEAR(sine.Evaluate(t), 0.5f + 2.0f * std::sin(kPi * t), 1e-6f) << t;

    // The test's own references make each count 1 before any track exists.
    FxElementRef<CountingValue> two(new CountingValue(2.0f));
    FxElementRef<CountingValue> three(new CountingValue(3.0f));
    {
        FxElementRef<CFxSumTrack> sum(new CFxSumTrack({two.Get(), three.Get()}));
        FxElementRef<CFxProductTrack> product(new CFxProductTrack({two.Get(), three.Get(), nullptr}));
        // 3 is the test's reference plus one from each of sum and product; the product's null slot
        // holds nothing.
        EXPECT_EQ(two->m_ref_count, 3);
        EXPECT_EQ(three->m_ref_count, 3);
        EXPECT_EQ(sum->Evaluate(0.3f), 5.0f);
        // The null slot is skipped, so the product is 2 x 3 = 6 over three slots.
        EXPECT_EQ(product->Evaluate(0.3f), 6.0f);
        // Every child hears the event, whatever it answers.
        EXPECT_EQ(sum->Notify(FX_EVENT_FRAME, nullptr), 1);
        EXPECT_EQ(two->events, 1);
        EXPECT_EQ(three->events, 1);
    }
    // Leaving the scope destroys both tracks, which release their references.
    EXPECT_EQ(two->m_ref_count, 1);
    EXPECT_EQ(three->m_ref_count, 1);

    // With empty lists the sum gives its identity 0 and the product its identity 1.
    CFxSumTrack no_sum({});
    CFxProductTrack no_product({});
    EXPECT_EQ(no_sum.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(no_product.Evaluate(0.5f), 1.0f);
}

// Checks every default field, then the rows against that record, the driver's size and page count,
// and the installed module's identity.
TEST(Trans04Settings, RecordDefaultsAndRows) {
    const FxPaperFlyParams p = Defaults();
    EXPECT_EQ(p.header.size, 2352);
    EXPECT_EQ(p.header.used, 404);
    EXPECT_FLOAT_EQ(p.direction, -0.785398f);
    EXPECT_EQ(p.depth, 50.0f);
    EXPECT_EQ(p.holding, 20.0f);
    EXPECT_EQ(p.intensity, 10.0f);
    EXPECT_EQ(p.frequency, 0u);
    EXPECT_EQ(p.unused, 0u);
    EXPECT_EQ(p.back_side.select, 0u);
    EXPECT_STREQ(p.back_side.bitmap, ".\\Artwork\\Backgrounds\\default.bmp");
    EXPECT_EQ(p.back_side.color[0], 0.5f);
    EXPECT_EQ(p.back_side.color[3], 1.0f);
    FxLightParams light{};
    FxInitLightParams(&light);
    // The light and shadow groups must match their own initializers byte for byte.
    EXPECT_EQ(std::memcmp(&p.light, &light, sizeof light), 0);
    FxShadowParams shadow{};
    FxShadowParams::SetDefaults(&shadow);
    EXPECT_EQ(std::memcmp(&p.shadow, &shadow, sizeof shadow), 0);
    // Every byte from offset 404 to the end stays zero.
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);

    // Both checks must report no faults for these rows and this record.
    EXPECT_EQ(FxSettingRowFaults(CFxPaperFly::Rows(), &p, sizeof p), std::vector<std::string>{});
    EXPECT_EQ(FxHostileGuardFaults(CFxPaperFly::Rows(), p), std::vector<std::string>{});
    CFxPaperFly driver;
    EXPECT_EQ(driver.GetParamSize(), 2352u);
    // A null dialog returns the page count without building pages.
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 5);


    // The identity the host reads, checked on the installed module together with the default
    // record's bytes.
    const FxEffectInfo want = FxIdentity("飘动的纸片", "PaperFly", "标准", 3, 1, 62);
    FxExpectIdentityAndDefaults(kTrans04, want, FxRecordBytes(p));
}

// Pins the timing, the exit point and the flutter envelope with hand-worked numbers.
TEST(Trans04Motion, TimingExitPointsAndEnvelope) {
    struct Timing {
        float holding, intensity, h, f;
    };
    // All four cases fit h = holding / 200 and f = h + (1 - h) / (2 + intensity / 50); for 20 and
    // 10, h = 0.1 and f = 0.1 + 0.9 / 2.2 = 0.509091.
    for (const Timing& c : {Timing{100, 0, 0.5f, 0.75f}, Timing{100, 100, 0.5f, 0.625f}, Timing{20, 10, 0.1f, 0.509091f},
                            Timing{0, 0, 0.0f, 0.5f}}) {
        const FxPaperFlyTimes times = FxPaperFlyTiming(c.holding, c.intensity);
        EXPECT_NEAR(times.hold, c.h, 1e-5f) << c.holding;
        EXPECT_NEAR(times.flight, c.f, 1e-5f) << c.holding << " " << c.intensity;
    }

    // 640 x 400 at (16, 20), k = 2: the centre leaves (k + 1) half sizes away.
    FxViewUnits u{};
    u.view = {640, 480};
    u.active = {640, 400};
    u.centre = {16, 20};
    struct Exit {
        const char* name;
        float direction;
        FxVec2 want;
    };
    // Each expected point is the centre minus r (cos d, sin d), r being the least that puts x at 3
    // x 320 or y at 3 x 200 off centre; at -pi/4 y gets there first, so both offsets are 600.
    const Exit exits[] = {
        {"0", 0.0f, {16 - 960, 20}},
        {"pi/2", kPi / 2, {16, 20 - 600}},
        {"-pi/4 (steeper than the diagonal)", -kPi / 4, {16 - 600, 20 + 600}},
        {"pi", kPi, {16 + 960, 20}},
    };
    for (const Exit& c : exits) {
        const FxVec2 got = FxPaperFlyExit(u, c.direction, 2.0f);
        EXPECT_NEAR(got.x, c.want.x, 1e-2f) << c.name;
        EXPECT_NEAR(got.y, c.want.y, 1e-2f) << c.name;
    }

    struct Envelope {
        float intensity, rise;
    };
    // Key 1 ends the rise: at 0.9 for intensities 0, 5 and 10, at 0 for 100, where the envelope is
    // full from the start.
    for (const Envelope& c : {Envelope{0, 0.9f}, Envelope{5, 0.9f}, Envelope{10, 0.9f}, Envelope{100, 0.0f}}) {
        SCOPED_TRACE(c.intensity);
        const auto keys = FxPaperFlyEnvelope(c.intensity);
        // Key times must never decrease.
        for (std::size_t i = 1; i < keys.size(); ++i)
            EXPECT_LE(keys[i - 1].time, keys[i].time) << i;
        EXPECT_NEAR(keys[1].time, c.rise, 1e-6f);
        EXPECT_EQ(keys[0].value, 0.0f);
        EXPECT_EQ(keys[1].value, 1.0f);
        EXPECT_EQ(keys[2].value, 1.0f);
        EXPECT_EQ(keys[2].time, 0.9f);
        EXPECT_EQ(keys[3].value, 0.0f);
        EXPECT_EQ(keys[3].time, 1.0f);
    }
}

// The driver built in this process; children: light, sheet, ring, backdrop.
class Trans04SceneTest : public ::testing::Test {
protected:
    // Makes a fresh driver on each call and fails if BuildScene changed the record it was handed.
    int Build(const FxVideoFormat& format = FxFrame43()) {
        m_driver = std::make_unique<CFxPaperFly>();
        const FxPaperFlyParams before = m_params;
        const int built = m_driver->BuildScene(&format, &m_params.header);
        EXPECT_EQ(std::memcmp(&before, &m_params, sizeof before), 0) << "the host's record changed";
        return built;
    }
    // Children by index are 0 light, 1 sheet, 2 ring, 3 backdrop; Sheet gives null if child 1 is
    // not a page curl.
    CFxGroupNode* Scene() const { return static_cast<CFxGroupNode*>(m_driver->GetScene()); }
    CFxBodyPageCurl* Sheet() const { return dynamic_cast<CFxBodyPageCurl*>(Scene()->GetChild(1)); }
    CFxGridSurface* Backdrop() const { return static_cast<CFxGridSurface*>(Scene()->GetChild(3)); }

    SharedTestClient m_client;
    FxPaperFlyParams m_params = Defaults();
    std::unique_ptr<CFxPaperFly> m_driver;
};

TEST_F(Trans04SceneTest, DepthHoldingAndTheSheetsPath) {
    // Depth 0 puts the backdrop at distance 2010, and holding 100 gives h = 0.5.
    m_params.depth = 0.0f;
    m_params.holding = 100.0f;
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(Scene()->GetChildCount(), 4);
    ASSERT_NE(Sheet(), nullptr);
    // Width 640, height 480, eye 1500, near 500 and far 2020, which is 10 past the backdrop's
    // 2010; the matrices are compared bytewise.
    const CFxProjection want(640.0f, 480.0f, 1500.0f, 500.0f, 2020.0f);
    EXPECT_EQ(std::memcmp(&static_cast<CFxProjection*>(m_driver->GetProjection())->GetMatrix(), &want.GetMatrix(),
                          sizeof(FxMatrix)),
              0);
    // z = 2010 - 1500 = 510, and the scale equals k = 2010 / 1500 = 1.34.
    EXPECT_NEAR(Backdrop()->GetPosition()->Evaluate(0.5f).z, 510.0f, 1e-3f);
    EXPECT_NEAR(Backdrop()->GetScale()->Evaluate(0.5f), 1.34f, 1e-5f);

    // Still until h = 0.5; at t = 1 the exit point at the backdrop's depth.
    for (float t : {0.0f, 0.25f, 0.5f}) {
        const FxVec3 at = Sheet()->GetPosition()->Evaluate(t);
        EXPECT_NEAR(at.x, 0.0f, 1e-4f) << t;
        EXPECT_NEAR(at.y, 0.0f, 1e-4f) << t;
        EXPECT_NEAR(at.z, 0.0f, 1e-4f) << t;
        const FxVec3 turn = Sheet()->GetRotation()->Evaluate(t);
        // No tilt about x or y while the sheet is held.
        EXPECT_EQ(turn.x, 0.0f);
        EXPECT_EQ(turn.y, 0.0f);
    }
    const FxVec3 end = Sheet()->GetPosition()->Evaluate(1.0f);
    // k is the backdrop distance over 1500, the same ratio as the scale above; the frame's half
    // height is 240.
    const float k = 2010.0f / 1500.0f;
    // Steeper than the frame's diagonal: out through the bottom edge (y down), x along.
    EXPECT_NEAR(end.x, -(k + 1) * 240, 0.05f);
    EXPECT_NEAR(end.y, (k + 1) * 240, 0.05f);
    EXPECT_NEAR(end.z, 510.0f, 1e-3f);
    // The sheet's curl is eased and swings about the flight direction.
    EXPECT_FALSE(Sheet()->IsProgressLinear());
    EXPECT_NEAR(Sheet()->GetDirection()->Evaluate(0.25f), -kPi / 4 + kPi, 1e-5f);
    // The curl has not begun at t = 0.
    EXPECT_NEAR(Sheet()->GetProgress()->Evaluate(0.0f), 0.0f, 1e-6f);
}

TEST_F(Trans04SceneTest, ShadowRingsOnlyWhenThereAreAny) {
    struct Case {
        float border;
        int rings;
        float spacing;
    };
    // Borders 0 and 24 give no rings; 50 gives 2, spaced by the default depth's k = 7010 / 1500.
    for (const Case& c : {Case{0, 0, 0.0f}, Case{24, 0, 0.0f}, Case{50, 2, 7010.0f / 1500.0f}}) {
        m_params.shadow.enable = 1;
        m_params.shadow.border = c.border;
        ASSERT_EQ(Build(), 1);
        auto* shadow = static_cast<CFxSoftShadowProjector*>(Sheet()->GetProjector());
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->GetRingCount(), c.rings) << c.border;
        EXPECT_NEAR(shadow->GetRingSpacing(), c.spacing, 1e-5f) << c.border;
    }
    // Zero visibility leaves the sheet with no projector at all, though the shadow stays enabled.
    m_params.shadow.visible = 0.0f;
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(Sheet()->GetProjector(), nullptr);
}

// The installed plug-in over the fake common library, whose stage records every draw.
TEST(Trans04Recorded, SheetHoldsAtTheCentreThenReachesTheExitPoint) {
    zn::testing::FxHostHarness harness;
    // Loads the built module, so the plug-in runs the way the host would run it.
    ASSERT_TRUE(harness.Load(zn::testing::DistDir() / "Modules" / "trans04.so"));
    CFxEffect* effect = harness.Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> block = zn::testing::FxHostHarness::DefaultSettings(effect);
    // Turns overscan on, then reseals the block after editing its header.
    reinterpret_cast<FxSettingsHeader*>(block.data())->flags |= FX_SETTINGS_OVERSCAN;
    FxReseal(block);
    // 640 x 400 units at (16, 20), y up: the active area 576 x 480 at (90, 24) of 720 x 576.
    FxVideoFormat format = FxFrame43(90, 24, 576, 480);
    zn::testing::OwnedFrame a(720, 576, FX_PIXFMT_RGB32), b(720, 576, FX_PIXFMT_RGB32),
        out(720, 576, FX_PIXFMT_RGB32);
    ASSERT_EQ(effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(block.data())), 0u);
    CFxRecordingStage* stage = harness.DefaultStage();
    ASSERT_NE(stage, nullptr);

    // The default depth 50 gives backdrop distance 7010; the exit uses these units with the
    // default direction -pi/4.
    const float k = 7010.0f / 1500.0f;
    FxViewUnits u{};
    u.active = {512, 400};
    u.centre = {16, 20};
    const FxVec2 exit = FxPaperFlyExit(u, -kPi / 4, k);
    struct Case {
        float t;
        float x, y, z;
    };
    // h = 20 x 0.005 = 0.1.
    for (const Case& c : {Case{0.0f, 16, 20, 0}, Case{0.05f, 16, 20, 0}, Case{0.1f, 16, 20, 0},
                          Case{1.0f, exit.x, exit.y, 5510}}) {
        SCOPED_TRACE(c.t);
        stage->ClearLog();
        FxFrameSet frames{a.Desc(), b.Desc(), out.Desc()};
        FxRenderRequest request{c.t, 0, reinterpret_cast<FxSettingsBlock*>(block.data())};
        ASSERT_EQ(effect->RenderFrame(&request, &frames), 0u);
        // No vertex drawn at any checked time may be NaN.
        EXPECT_FALSE(stage->AnyNanVertex());
        // The sheet draws first of the opaque pass (the light draws nothing; ring and backdrop follow).
        const FxRecordedDraw* sheet = nullptr;
        // The first opaque draw is taken as the sheet.
        for (const FxRecordedDraw& draw : stage->Draws())
            if (draw.pass == FX_PASS_OPAQUE && !sheet)
                sheet = &draw;
        ASSERT_NE(sheet, nullptr);
        // Elements 12 to 14 of the world matrix hold its translation.
        EXPECT_NEAR(sheet->world[12], c.x, 0.05f);
        EXPECT_NEAR(sheet->world[13], c.y, 0.05f);
        EXPECT_NEAR(sheet->world[14], c.z, 0.05f);
    }
    // Unprepare comes before the effect is released.
    effect->Unprepare();
    harness.Release(effect);
}

// Expands the shared sweep tests for kTrans04.
ZN_EFFECT_SWEEP_TESTS(Trans04, kTrans04)

TEST(Trans04Stage, UnderscanStartsOnAAndEndsOnB) { FxSweepUnderscan(kTrans04); }

}  // namespace
