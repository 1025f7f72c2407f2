// Shuffle (trans14): the motion table and its conditions, the twenty motions on the
// recording stage through the installed plug-in, the sweep of the installed plug-in and its
// options page.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/Shuffle/CFxShuffle.h"
#include "effects/Shuffle/CFxShuffleConditions.h"
#include "effects/Shuffle/FxShuffleIds.h"
#include "effects/Shuffle/FxShuffleMotion.h"
#include "effects/Shuffle/FxShuffleRows.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "platform/testing/TestEnv.h"
#include "scene/FxMath.h"
#include "ui/CFxPage.h"
#include "ui/testing/DialogInput.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::effects::testing;

// Filling with 0xCD first makes any byte that InitParams leaves unwritten show up in the checks.
FxShuffleParams Defaults() {
    FxShuffleParams p;
    std::memset(&p, 0xCD, sizeof p);
    CFxShuffle driver;
    // A nonzero flags value shows whether InitParams writes through the pointer.
    std::uint32_t flags = 0x1F;
    driver.InitParams(&p.header, &flags);
    EXPECT_EQ(flags, 0x1Fu) << "the settings flags stay as they are";
    return p;
}

// Checks the header sizes, the row defaults, the background defaults, the zeroed reserved bytes,
// the consistency of the rows and the guard against hostile values, and the page count reported
// without a dialog.
TEST(ShuffleSettings, DefaultsRowsAndHostileValues) {
    const FxShuffleParams p = Defaults();
    EXPECT_EQ(p.header.size, 2616);
    EXPECT_EQ(p.header.used, 568);
    EXPECT_EQ(p.kind, 0u);
    EXPECT_EQ(p.direction, 0u);
    EXPECT_EQ(p.dist_btwn_cards, 30.0f);
    EXPECT_EQ(p.light_specular, 50.0f);
    FxBackground background;
    std::memset(&background, 0, sizeof background);
    FxBackgroundSetDefaults(&background);
    EXPECT_EQ(std::memcmp(&p.background, &background, sizeof background), 0);
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);
    for (const std::string& fault : FxSettingRowFaults(kFxShuffleRows, &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxShuffleRows, p))
        ADD_FAILURE() << fault;
    CFxShuffle driver;
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 3);
}

// Per kind: the depth, the light, and the two sliders' conditions.
TEST(ShuffleMotion, DepthLightAndConditionsPerKind) {
    struct Case {
        std::uint32_t kind;
        float depths[4];  // per direction, DistBtwnCards 30
        bool light, distance, gloss;
    };
    // Depth 300 is the default DistBtwnCards of 30 times 10. Only kind 0 enables the distance
    // slider, and only kinds 1 and 2 enable the gloss slider.
    const Case cases[] = {
        {0, {300, 300, 300, 300}, false, true, false},
        {1, {400, 400, 450, 450}, true, false, true},
        {2, {400, 400, 450, 450}, true, false, true},
        {3, {10, 10, 10, 10}, false, false, false},
        {4, {10, 10, 10, 10}, false, false, false},
    };
    FxShuffleParams p = Defaults();
    FxSettingsView view;
    // The conditions read kind and direction through this view, so changing p inside the loop
    // changes what they see.
    view.base = reinterpret_cast<std::uint8_t*>(&p);
    FxElementRef<CFxCondition> distance(new CFxShuffleDistanceCondition), gloss(new CFxShuffleGlossCondition);
    for (const Case& c : cases) {
        for (std::uint32_t direction = 0; direction < 4; ++direction) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " direction " << direction);
            const FxShuffleMotion& m = FxShuffleMotionOf(c.kind, direction);
            EXPECT_EQ(&m, &kFxShuffleMotions[c.kind * 4 + direction]);
            EXPECT_EQ(FxShuffleDepth(m, 30.0f), c.depths[direction]);
            EXPECT_EQ(FxShuffleHasLight(m), c.light);
            p.kind = c.kind;
            p.direction = direction;
            EXPECT_EQ(distance->Test(&view), c.distance ? 1 : 0);
            EXPECT_EQ(gloss->Test(&view), c.gloss ? 1 : 0);
        }
    }
    // Kinds and directions past the table read record 0's row: the literal index would
    // read past the twenty records.
    for (auto [kind, direction, record] :
         {std::tuple{9u, 7u, 0}, {5u, 1u, 1}, {2u, 4u, 8}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0}}) {
        EXPECT_EQ(&FxShuffleMotionOf(kind, direction), &kFxShuffleMotions[record]) << kind << " " << direction;
        p.kind = kind;
        p.direction = direction;
        // Records 0 and 1 belong to kind 0, and record 8 to kind 2, the only one here with a
        // light.
        EXPECT_EQ(distance->Test(&view), record == 0 || record == 1 ? 1 : 0);
        EXPECT_EQ(gloss->Test(&view), record == 8 ? 1 : 0);
    }
    // With no record behind the view, both tests return 0.
    view.base = nullptr;
    EXPECT_EQ(distance->Test(&view), 0);
    EXPECT_EQ(gloss->Test(&view), 0);
}

// --- The twenty motions on the recording stage --------------------------------------------

class ShuffleStageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.Load()); }
    FxShuffleParams& P() { return m_host.P<FxShuffleParams>(); }
    std::uint32_t Prepare() { return m_host.Prepare(); }
    // The world matrices of the frame's draws at t.
    std::vector<FxMatrix> Render(float t) {
        EXPECT_EQ(m_host.Render(t), 0u);
        std::vector<FxMatrix> out;
        for (const auto& world : m_host.WorldMatrices()) {
            FxMatrix m;
            std::copy(world.begin(), world.end(), m.m);
            out.push_back(m);
        }
        return out;
    }

    FxRecordingHost m_host{"trans14"};
};

// The translation is read from row 3, within 0.05 units.
void ExpectAt(const FxMatrix& world, const FxVec3& at, const char* what) {
    SCOPED_TRACE(what);
    FxMatrix m = world;
    EXPECT_NEAR(m(3, 0), at.x, 0.05f);
    EXPECT_NEAR(m(3, 1), at.y, 0.05f);
    EXPECT_NEAR(m(3, 2), at.z, 0.05f);
}

// Compares only the 3 by 3 rotation part against the matrix built from the Euler angles, within
// 1e-4.
void ExpectTurn(const FxMatrix& world, const FxVec3& turn, const char* what) {
    SCOPED_TRACE(what);
    FxMatrix m = world;
    FxMatrix r = FxMatrixFromEuler(turn.x, turn.y, turn.z, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m(i, j), r(i, j), 1e-4f) << i << " " << j;
}

FxVec3 Add(const FxVec3& a, const FxVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
FxVec3 Turned(const FxVec3& turn, const FxVec3& point) {
    FxVec3 out;
    FxTransformPoint(&out, point, FxMatrixFromEuler(turn.x, turn.y, turn.z, 0.0f, 0.0f, 0.0f));
    return out;
}

TEST_F(ShuffleStageTest, EveryMotionSwapsTheCardsThroughItsMiddleKeys) {
    constexpr float w = 640.0f, h = 480.0f;
    for (int record = 0; record < kFxShuffleMotionCount; ++record) {
        SCOPED_TRACE(testing::Message() << "record " << record);
        const FxShuffleMotion& m = kFxShuffleMotions[record];
        // The record index gives its kind and direction: record 9 is kind 2, direction 1.
        P().kind = static_cast<std::uint32_t>(record / 4);
        P().direction = static_cast<std::uint32_t>(record % 4);
        ASSERT_EQ(Prepare(), 0u);
        // Depth-0 records take the default DistBtwnCards of 30, which gives 300.
        const float d = m.depth != 0.0f ? m.depth : 300.0f;
        const FxVec3 origin{0, 0, 0}, back{0, 0, d};

        // At t = 0, A must be at the origin and unturned, and B straight behind it at depth d.
        std::vector<FxMatrix> draws = Render(0.0f);
        ASSERT_EQ(draws.size(), 2u) << "card A, then card B";
        ExpectAt(draws[0], origin, "A at the start");
        ExpectTurn(draws[0], origin, "A unturned");
        ExpectAt(draws[1], back, "B behind at the start");
        draws = Render(1.0f);
        ASSERT_EQ(draws.size(), 2u);
        ExpectAt(draws[0], back, "A behind at the end");
        ExpectAt(draws[1], origin, "B at the end");
        ExpectTurn(draws[1], origin, "B unturned");

        // The middle position key at 0.5, the middle turn key at 0.5 - turn lead.
        const float tr = 0.5f - m.turn_lead;
        // A turn lead of 0.15 appears only in records 0 to 5, 8 and 9, so the turn key is at 0.35
        // just for them.
        EXPECT_TRUE(tr == 0.5f || (tr == 0.35f && (record <= 5 || record == 8 || record == 9)));
        const FxVec3 pivot{m.pivot.x * w, m.pivot.y * h, m.pivot.z * d};
        const FxVec3 qa{m.offset_a.x * w, m.offset_a.y * h, m.offset_a.z * d};
        const FxVec3 qb{m.offset_b.x * w, m.offset_b.y * h, m.offset_b.z * d};
        draws = Render(0.5f);
        ASSERT_EQ(draws.size(), 2u);
        // When the turn key shares t = 0.5 with the position key, the pivot's turned offset adds
        // in. The records with a turn lead all have a zero pivot, so their expected keys reduce to
        // qa and qb.
        if (tr == 0.5f) {
            // Card A turns about its point -P, card B about +P.
            ExpectAt(draws[0], Add(Add(qa, {-pivot.x, -pivot.y, -pivot.z}), Turned(m.turn_a, pivot)), "A's key");
            ExpectAt(draws[1], Add(Add(qb, pivot), Turned(m.turn_b, {-pivot.x, -pivot.y, -pivot.z})), "B's key");
        } else {
            ExpectAt(draws[0], qa, "A's key");
            ExpectAt(draws[1], Add(qb, pivot), "B's key");
        }
        draws = Render(tr);
        ASSERT_EQ(draws.size(), 2u);
        ExpectTurn(draws[0], m.turn_a, "A's turn key");
        ExpectTurn(draws[1], m.turn_b, "B's turn key");
        // At the default gloss of 50, only records 4 to 11 (kinds 1 and 2) build a light.
        EXPECT_EQ(m_host.Stage().LiveLights() > 0, record >= 4 && record < 12) << "a light for kinds 1 and 2";
    }
}

TEST_F(ShuffleStageTest, DepthFromTheSliderAndNoLightWithoutGloss) {
    // DistBtwnCards 55 should put A 550 units deep at the end.
    P().dist_btwn_cards = 55.0f;
    ASSERT_EQ(Prepare(), 0u);
    std::vector<FxMatrix> draws = Render(1.0f);
    ASSERT_EQ(draws.size(), 2u);
    ExpectAt(draws[0], {0, 0, 550.0f}, "kind 0 takes the slider's depth");

    P().kind = 1;
    P().light_specular = 0.0f;
    ASSERT_EQ(Prepare(), 0u);
    draws = Render(1.0f);
    ASSERT_EQ(draws.size(), 2u);
    ExpectAt(draws[0], {0, 0, 400.0f}, "kind 1 has its own depth");
    EXPECT_EQ(m_host.Stage().LiveLights(), 0);
}

// A kind of 9 and a direction of 7 must build exactly record 0's matrices without writing back
// into the host's block.
TEST_F(ShuffleStageTest, AKindAndDirectionPastTheTableBuildRecordZero) {
    ASSERT_EQ(Prepare(), 0u);
    const std::vector<FxMatrix> record0 = Render(0.5f);
    P().kind = 9;
    P().direction = 7;
    FxReseal(m_host.Block());
    const std::vector<std::uint8_t> hostile = m_host.Block();
    ASSERT_EQ(Prepare(), 0u);
    const std::vector<FxMatrix> built = Render(0.5f);
    ASSERT_EQ(built.size(), record0.size());
    for (std::size_t i = 0; i < built.size(); ++i)
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(built[i].m[k], record0[i].m[k]) << i << " " << k;
    EXPECT_EQ(m_host.Block(), hostile) << "the host's block stays as it was";
}

// --- The installed plug-in ---------------------------------------------------------------

FxSweepPlugin Trans14() {
    FxSweepPlugin plugin;
    plugin.module = "trans14";
    // The sweep also checks at least 22 presets and the reversed run, over the fields listed by
    // the rows.
    plugin.min_presets = 22;
    plugin.reverse = true;
    plugin.fields = FxSweepFieldsOf(kFxShuffleRows);
    return plugin;
}
const FxSweepPlugin kTrans14 = Trans14();

ZN_EFFECT_SWEEP_TESTS(Trans14, kTrans14)

TEST(Trans14Identity, NameCategoryVersionAndFlags) {
    // Checks the identity that the installed module reports: its names, category, version numbers
    // and flags.
    FxExpectIdentity(kTrans14, FxIdentity("洗纸牌", "Shuffle", "标准", 1, 1, 62u));
}

TEST(Trans14Render, DefaultsWithAnUnderscanAreaGoFromAToB) { FxSweepUnderscan(kTrans14); }

// Clicking each kind's radio must re-evaluate both conditions, so the sliders' enabled states
// follow the kind as in the motion test.
TEST(Trans14Dialog, TheSlidersFollowTheKind) {
    FxEffectHost host("trans14");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans14, host));
    std::vector<std::uint8_t> block = host.Defaults();
    bool ran = false;
    ScriptMainDialog([&](HWND dialog) {
        ran = true;
        ClickTab(dialog, 0);
        struct Step {
            int kind;
            bool distance, gloss;
        };
        for (const Step& s : {Step{0, true, false}, Step{1, false, true}, Step{2, false, true}, Step{3, false, false},
                              Step{4, false, false}}) {
            SCOPED_TRACE(s.kind);
            Click(dialog, IDC_TRANS14_KIND + s.kind);
            EXPECT_EQ(FxControlEnabled(dialog, IDC_TRANS14_DISTANCE), s.distance);
            EXPECT_EQ(FxControlEnabled(dialog, IDC_TRANS14_SPECULAR), s.gloss);
        }
        // Choosing kind 2 and direction 3, then OK, must store both in the block that Configure
        // fills.
        Click(dialog, IDC_TRANS14_KIND + 2);
        Click(dialog, IDC_TRANS14_DIRECTION + 3);
        Click(dialog, FX_ID_PAGE_OK);
    });
    EXPECT_EQ(host.Configure(block), 1);
    EXPECT_TRUE(ran);
    // Clears the dialog script so that it does not drive a dialog in a later test.
    zn::user::ClearDialogScripts();
    const auto& p = FxParamsOf<FxShuffleParams>(block);
    EXPECT_EQ(p.kind, 2u);
    EXPECT_EQ(p.direction, 3u);
}

}  // namespace
