// Four Pages (trans03): its record and rows, the curl track, the scene it builds read from
// the elements and drawn on the recording stage, and the installed plug-in on the real
// stage (the shared sweep and a picture of four quadrants).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/FourPages/CFxAccelTrack.h"
#include "effects/FourPages/CFxFourPages.h"
#include "effects/FourPages/FxFourPagesParams.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxHostileBlocks.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxTrack.h"

namespace {

using namespace zn::effects::testing;

// Describes trans03 to the shared sweep. Its fields come from the driver's own rows, so the sweep
// covers the same fields the record declares.
FxSweepPlugin Trans03() {
    FxSweepPlugin plugin;
    plugin.module = "trans03";
    plugin.min_presets = 6;
    plugin.fields = FxSweepFieldsOf(CFxFourPages::Rows());
    // Accelerated, the quarters have curled only a little by t = 0.25.
    plugin.least_change = 0.01;
    return plugin;
}
// Built once at namespace scope, and used both by the identity test and by the sweep tests
// generated further down.
const FxSweepPlugin kTrans03 = Trans03();

// Single-precision pi for the expected angles; the 1e-5 tolerances below absorb its rounding.
constexpr float kPi = 3.14159265f;

FxFourPagesParams Defaults() { return FxDriverDefaults<FxFourPagesParams, CFxFourPages>(); }

TEST(Trans03Settings, RecordDefaultsRowsAndIdentity) {
    const FxFourPagesParams p = Defaults();
    // The header's size must agree with GetParamSize, which is checked further down.
    EXPECT_EQ(p.header.size, 2352);
    EXPECT_EQ(p.header.used, 360);
    EXPECT_EQ(p.roll, 0u);
    EXPECT_EQ(p.radius, 50.0f);
    EXPECT_EQ(p.acceleration, 0.0f);
    // 0.785398 is π/4, which is also the first direction of the quarter table below.
    EXPECT_FLOAT_EQ(p.direction, 0.785398f);
    EXPECT_EQ(p.symmetric, 1u);
    EXPECT_EQ(p.light, 1u);
    EXPECT_EQ(p.back_side.select, 0u);
    EXPECT_STREQ(p.back_side.bitmap, ".\\Artwork\\Backgrounds\\default.bmp");
    EXPECT_EQ(p.back_side.color[2], 0.5f);
    EXPECT_EQ(p.border, 5.0f);
    FxShadowParams shadow{};
    FxShadowParams::SetDefaults(&shadow);
    // Compared byte by byte, padding included, against a freshly defaulted shadow group.
    EXPECT_EQ(std::memcmp(&p.shadow, &shadow, sizeof shadow), 0);
    // Every reserved byte must stay zero; ASSERT stops at the first one that isn't.
    for (std::uint8_t byte : p.reserved)
        ASSERT_EQ(byte, 0);
    // Each checker returns descriptions of its faults, so comparing with an empty vector prints
    // all of them on failure.
    EXPECT_EQ(FxSettingRowFaults(CFxFourPages::Rows(), &p, sizeof p), std::vector<std::string>{});
    EXPECT_EQ(FxHostileGuardFaults(CFxFourPages::Rows(), p), std::vector<std::string>{});
    CFxFourPages driver;
    EXPECT_EQ(driver.GetParamSize(), 2352u);
    // With no dialog, DeclareParams only reports its page count, which is expected to be 3.
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 3);

    const FxEffectInfo want = FxIdentity("四页", "FourPages", "标准", 3, 1, 62);
    // The installed module must report this identity and write default bytes equal to p.
    FxExpectIdentityAndDefaults(kTrans03, want, FxRecordBytes(p));
}

TEST(Trans03Curl, AccelTrackValues) {
    struct Case {
        float b, k, t, want;
    };
    // The cases fit k·(b·t² + (1 − b)·t). For example, b = 0.5, k = 2, t = 0.5 gives 2·(0.125 +
    // 0.25) = 0.75; b = 0 is the straight line k·t, and t = 1 always gives k.
    const Case cases[] = {{0.5f, 2.0f, 0.0f, 0.0f},  {0.5f, 2.0f, 0.5f, 0.75f}, {0.5f, 2.0f, 1.0f, 2.0f},
                          {0.0f, 1.0f, 0.3f, 0.3f},  {0.909f, 1.0f, 0.5f, 0.27275f}, {0.909f, 1.5f, 1.0f, 1.5f}};
    for (const Case& c : cases) {
        CFxAccelTrack track(c.b, c.k);
        EXPECT_NEAR(track.Evaluate(c.t), c.want, 1e-5f) << c.b << " " << c.k << " " << c.t;
    }
}

// The driver built in this process; children: light, backdrop, the four quarters, ring.
class Trans03SceneTest : public ::testing::Test {
protected:
    // A fresh driver is made for each call, so table cases never share a scene; the copy taken
    // before BuildScene shows it never writes into the host's record.
    int Build() {
        m_driver = std::make_unique<CFxFourPages>();
        const FxVideoFormat format = FxFrame43();
        const FxFourPagesParams before = m_params;
        const int built = m_driver->BuildScene(&format, &m_params.header);
        EXPECT_EQ(std::memcmp(&before, &m_params, sizeof before), 0) << "the host's record changed";
        return built;
    }
    // static_cast assumes the root is a group, as the child-count checks require.
    CFxGroupNode* Scene() const { return static_cast<CFxGroupNode*>(m_driver->GetScene()); }
    // Children 2 to 5 are the quarters; dynamic_cast gives null for any other node type, and the
    // tests assert against that.
    CFxBodyPageCurl* Quarter(int i) const { return dynamic_cast<CFxBodyPageCurl*>(Scene()->GetChild(2 + i)); }

    SharedTestClient m_client;
    // Each case resets this to Defaults before changing its few fields.
    FxFourPagesParams m_params = Defaults();
    std::unique_ptr<CFxFourPages> m_driver;
};

TEST_F(Trans03SceneTest, DirectionsOfTheQuarters) {
    struct Case {
        const char* name;
        float direction;
        std::uint32_t symmetric;
        float want[4];
    };
    // Mirrored cases expect −d, π + d, d, π − d for quarters 0 to 3, so π/3 gives −π/3, 4π/3, π/3,
    // 2π/3. Quarter turns expect d − π/2, d + π, d, d + π/2. With symmetric set, −π/4 and 3π/4
    // still get the quarter-turn set.
    const Case cases[] = {
        {"pi/4 mirrored", kPi / 4, 1, {-kPi / 4, 5 * kPi / 4, kPi / 4, 3 * kPi / 4}},
        {"pi/3 mirrored", kPi / 3, 1, {-kPi / 3, 4 * kPi / 3, kPi / 3, 2 * kPi / 3}},
        {"pi/3 quarter turns", kPi / 3, 0, {-kPi / 6, 4 * kPi / 3, kPi / 3, 5 * kPi / 6}},
        {"0 mirrored", 0.0f, 1, {0.0f, kPi, 0.0f, kPi}},
        {"-pi/4 takes the quarter turns", -kPi / 4, 1, {-3 * kPi / 4, 3 * kPi / 4, -kPi / 4, kPi / 4}},
        {"3pi/4 takes the quarter turns", 3 * kPi / 4, 1, {kPi / 4, 7 * kPi / 4, 3 * kPi / 4, 5 * kPi / 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_params = Defaults();
        m_params.direction = c.direction;
        m_params.symmetric = c.symmetric;
        ASSERT_EQ(Build(), 1);  // and the record stays as it was
        ASSERT_EQ(Scene()->GetChildCount(), 7);
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(Quarter(i), nullptr);
            // Direction is a track, read here mid-way through the transition.
            EXPECT_NEAR(Quarter(i)->GetDirection()->Evaluate(0.5f), c.want[i], 1e-5f) << i;
        }
    }
}

TEST_F(Trans03SceneTest, TravelAccelerationAndShadowRings) {
    struct Travel {
        const char* name;
        float direction;
        std::uint32_t roll;
        float acceleration;
        float k;
        float at_half;
    };
    // With linear curl, the value at t = 0.5 is half the end value k. At −π/4, k rises to 1 +
    // (π/4)/16.8 ≈ 1.0468, and to 1.362857 when rolled. Accelerated, it is the acceleration track
    // with b = 0.909091 and k = 1: 0.2273 + 0.0455 ≈ 0.2727.
    const Travel travels[] = {
        {"inside", kPi / 4, 0, 0, 1.0f, 0.5f},
        {"-pi/4", -kPi / 4, 0, 0, 1.0f + (kPi / 4) / 16.8f, 0.5f * (1.0f + (kPi / 4) / 16.8f)},
        {"-pi/4 rolled", -kPi / 4, 1, 0, 1.362857f, 0.5f * 1.362857f},
        {"accelerated", kPi / 4, 0, 100, 1.0f, 0.25f * 0.909091f + 0.5f * (1 - 0.909091f)},
    };
    for (const Travel& c : travels) {
        SCOPED_TRACE(c.name);
        m_params = Defaults();
        m_params.direction = c.direction;
        m_params.roll = c.roll;
        m_params.acceleration = c.acceleration;
        ASSERT_EQ(Build(), 1);
        CFxFloatValue* curl = Quarter(0)->GetProgress();
        // All four quarters hold the same progress object, so one curl value drives them together.
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(Quarter(i)->GetProgress(), curl);
        // The track type follows the acceleration: the accelerated track for any non-zero value,
        // the linear one for zero.
        EXPECT_EQ(dynamic_cast<CFxAccelTrack*>(curl) != nullptr, c.acceleration != 0);
        EXPECT_EQ(dynamic_cast<CFxFloatLinearTrack*>(curl) != nullptr, c.acceleration == 0);
        EXPECT_NEAR(curl->Evaluate(1.0f), c.k, 1e-5f);
        EXPECT_NEAR(curl->Evaluate(0.5f), c.at_half, 1e-5f);
        // Roll is in radians: 10 whole turns when rolled (about 62.83), otherwise 0.45 of a turn
        // (about 2.827).
        EXPECT_FLOAT_EQ(Quarter(0)->GetRollAngle(), (c.roll ? 10.0f : 0.45f) * 2 * kPi);
    }

    struct Rings {
        float border;
        int rings;
    };
    // With size 50, the expected ring counts fit the integer part of border / size: 25 gives 0, 50
    // gives 1 and 100 gives 2. Spacing is 3 only when there are rings.
    for (const Rings& c : {Rings{0, 0}, Rings{25, 0}, Rings{50, 1}, Rings{100, 2}}) {
        m_params = Defaults();
        m_params.shadow.enable = 1;
        m_params.shadow.border = c.border;
        m_params.shadow.size = 50.0f;
        ASSERT_EQ(Build(), 1);
        for (int i = 0; i < 4; ++i) {
            auto* shadow = static_cast<CFxSoftShadowProjector*>(Quarter(i)->GetProjector());
            ASSERT_NE(shadow, nullptr);
            EXPECT_EQ(shadow->GetRingCount(), c.rings) << c.border;
            EXPECT_EQ(shadow->GetRingSpacing(), c.rings ? 3.0f : 0.0f) << c.border;
            // Offset d = 50 x 0.01 x 640 x 0.05 = 16 along the quarter's direction.
            const float a = Quarter(i)->GetDirection()->Evaluate(0.0f);
            EXPECT_NEAR(Quarter(i)->GetOffset().x, 16.0f * std::cos(a), 1e-4f);
            EXPECT_NEAR(Quarter(i)->GetOffset().y, 16.0f * std::sin(a), 1e-4f);
        }
    }
    // With the default record, the quarters carry no projector and no offset.
    m_params = Defaults();
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(Quarter(0)->GetProjector(), nullptr);
    EXPECT_EQ(Quarter(0)->GetOffset().x, 0.0f);
}

// The installed plug-in over the fake common library, whose stage records every draw.
TEST(Trans03Recorded, QuartersStandOnTheirQuadrantsAndShowThem) {
    FxRecordingHost host("trans03");
    ASSERT_TRUE(host.Load());
    // The overscan flag is set directly in the host's block header before Prepare runs.
    reinterpret_cast<FxSettingsHeader*>(host.Block().data())->flags |= FX_SETTINGS_OVERSCAN;
    // No border: the fake common library has no ramp bitmap for the border layer.
    host.P<FxFourPagesParams>().border = 0.0f;
    // S = (568.9, 426.7) at C = (0, 0): the active area 640 x 512 at (40, 32) of 720 x 576.
    host.Format().active_x = 40;
    host.Format().active_y = 32;
    host.Format().active_width = 640;
    host.Format().active_height = 512;
    // Each step must return 0.
    ASSERT_EQ(host.Prepare(), 0u);
    ASSERT_EQ(host.Render(0.0f), 0u);
    EXPECT_FALSE(host.Stage().AnyNanVertex());

    // The opaque pass draws the backdrop (B over the whole frame), then the quarters.
    std::vector<const FxRecordedDraw*> opaque;
    for (const FxRecordedDraw& draw : host.Stage().Draws())
        if (draw.pass == FX_PASS_OPAQUE && draw.texture_count > 0)
            opaque.push_back(&draw);
    // At least the backdrop and the four quarters.
    ASSERT_GE(opaque.size(), 5u);
    // opaque[0] is the backdrop; its window spans the whole frame, which gives the frame's extent
    // in texture coordinates.
    const std::array<float, 4> full = opaque[0]->TexWindow(0);
    const float w = full[2] - full[0], h = full[3] - full[1];
    // The active area's window on the frame's texture.
    const float u0 = full[0] + w * 40 / 720, v0 = full[1] + h * 32 / 576, aw = w * 640 / 720, ah = h * 512 / 576;
    // Each quarter's centre lies a quarter of S from C: qx ≈ 568.9 / 4 ≈ 142.2 and qy ≈ 426.7 / 4
    // ≈ 106.7.
    const float qx = 640.0f * 640 / 720 / 4, qy = 480.0f * 512 / 576 / 4;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // i = 0 is top left, 1 top right, 2 bottom left and 3 bottom right, with y pointing up.
        const float x = i % 2 ? qx : -qx, y = i < 2 ? qy : -qy;
        // Elements 12 and 13 of the world matrix are matched as its x and y translation; the
        // search skips the backdrop at index 0.
        const auto found = std::find_if(opaque.begin() + 1, opaque.end(), [&](const FxRecordedDraw* d) {
            return std::abs(d->world[12] - x) < 1e-3f && std::abs(d->world[13] - y) < 1e-3f;
        });
        ASSERT_NE(found, opaque.end());
        // At t = 0, each quarter lies flat in the picture plane.
        EXPECT_NEAR((*found)->world[14], 0.0f, 1e-4f);
        // Left or right half across; the top quarters take the top half (texture rows run down).
        const std::array<float, 4> window = (*found)->TexWindow(0);
        EXPECT_NEAR(window[0], u0 + (i % 2 ? aw / 2 : 0.0f), 1e-3f);
        EXPECT_NEAR(window[2] - window[0], aw / 2, 1e-3f);
        EXPECT_NEAR(window[1], v0 + (i < 2 ? 0.0f : ah / 2), 1e-3f);
        EXPECT_NEAR(window[3] - window[1], ah / 2, 1e-3f);
    }
}

// Generates the shared sweep tests for kTrans03.
ZN_EFFECT_SWEEP_TESTS(Trans03, kTrans03)

// ---- The installed plug-in on the real stage

// Four quadrants, each its own colour with its own gradient.
void PaintQuadrants(FxFrameDesc& frame) {
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        for (int x = 0; x < frame.width; ++x) {
            // q is 0 top left, 1 top right, 2 bottom left and 3 bottom right.
            const int q = (x >= frame.width / 2 ? 1 : 0) + (y >= frame.height / 2 ? 2 : 0);
            // A ramp of 0 to 159 across each half: at width 720, x = 359 gives 359·160/360 = 159,
            // so every channel fits in a byte, the largest being 220.
            const int gx = x % (frame.width / 2) * 160 / (frame.width / 2);
            const int gy = y % (frame.height / 2) * 160 / (frame.height / 2);
            std::uint8_t* px = row + x * 4;
            const std::uint8_t pixel[4][3] = {{static_cast<std::uint8_t>(40 + gx), 20, 200},
                                              {30, static_cast<std::uint8_t>(60 + gy), 40},
                                              {210, 40, static_cast<std::uint8_t>(50 + gx)},
                                              {static_cast<std::uint8_t>(20 + gy), 220, static_cast<std::uint8_t>(30 + gx)}};
            px[0] = pixel[q][0];
            px[1] = pixel[q][1];
            px[2] = pixel[q][2];
            px[3] = 255;
        }
    }
}

TEST(Trans03Stage, FourQuadrantsAreReproducedAtTheStart) {
    FxEffectHost host("trans03");
    host.Furnish();
    ASSERT_TRUE(host.Load());
    // RGB32, four bytes a pixel, as the comparison below assumes.
    host.Pictures(FX_PIXFMT_RGB32, 720, 576, 4.0f / 3.0f);
    PaintQuadrants(host.A());
    std::vector<std::uint8_t> block = host.Defaults();
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, 0.0f), 0u);
    // Saved for inspection; the check below doesn't depend on it.
    zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / "trans03" / "quadrants-t0.png");
    // off counts channels, not pixels, that differ by more than 2; worst is used only in the
    // failure message.
    int worst = 0, off = 0;
    for (int y = 0; y < 576; ++y) {
        for (int x = 0; x < 720; ++x) {
            const std::uint8_t* got = host.Out().pixels + y * host.Out().stride + x * 4;
            const std::uint8_t* want = host.A().pixels + y * host.A().stride + x * 4;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(got[c] - want[c]);
                worst = std::max(worst, d);
                off += d > 2 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(off, 0) << "worst difference " << worst;
}

// A centred 90 % active area: A over the whole frame at t = 0; at t = 1 B over the active
// area, while the rolled quarters may still lie in the margins.
TEST(Trans03Stage, UnderscanStartsOnAAndEndsOnBInTheActiveArea) {
    FxEffectHost host("trans03");
    host.Furnish();
    ASSERT_TRUE(host.Load());
    host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    FxVideoFormat format = host.Format();
    // Centred margins: 36 + 648 + 36 = 720 and 29 + 518 + 29 = 576.
    format.active_x = 36;
    format.active_y = 29;
    format.active_width = 648;
    format.active_height = 518;
    host.SetFormat(format);
    std::vector<std::uint8_t> block = host.Defaults();
    // The overscan flag is added to the defaults, and the block goes through FxReseal before
    // Prepare sees it.
    reinterpret_cast<FxSettingsHeader*>(block.data())->flags |= FX_SETTINGS_OVERSCAN;
    FxReseal(block);
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, 0.0f), 0u);
    // At t = 0 the whole frame must show A.
    EXPECT_TRUE(FxShowsSame(FxCompare(FxPack(host.Out()), FxPack(host.A()))));
    ASSERT_EQ(host.Render(block, 1.0f), 0u);
    // The same rectangle as the format's active area: x runs from 36 to 683 and y from 29 to 546.
    const auto active = [](int x, int y) { return x >= 36 && x < 684 && y >= 29 && y < 547; };
    // Only pixels inside the active area are compared.
    EXPECT_TRUE(FxShowsSame(FxCompare(FxPack(host.Out()), FxPack(host.B()), active)));
    EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / "trans03" /
                                                          "underscan-t100.png"));
}

}  // namespace
