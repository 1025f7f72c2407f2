// The shared scene elements drawn through the real deliverables: the host harness loads
// the scene test plug-in on build/dist/Orvanta.so, which loads Stages/hwstage.so
// (llvmpipe without a GPU). Frames are saved in build/screens/ for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/shared/tests/SharedSceneEffect.h"
#include "fxcore/CFxEffect.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/testing/TestEnv.h"

namespace {

using zn::testing::FxHostHarness;
using zn::testing::OwnedFrame;

constexpr int kW = 640, kH = 480;

struct Rgb {
    int r, g, b;
};

// Smooth, distinct pictures: A rises in red to the right and in green downwards; B is
// bluish with red falling to the right.
Rgb SourceA(int x, int y) { return {40 + x * 200 / (kW - 1), 30 + y * 200 / (kH - 1), 60}; }
Rgb SourceB(int x, int y) { return {220 - x * 200 / (kW - 1), 40, 200 - y * 100 / (kH - 1)}; }

void Paint(OwnedFrame& frame, Rgb (*source)(int, int)) {
    FxFrameDesc& desc = frame.Desc();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb c = source(x, y);
            std::uint8_t* p = desc.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(c.b);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.r);
        }
}

Rgb At(OwnedFrame& frame, int x, int y) {
    const std::uint8_t* p = frame.Desc().Row(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

int Distance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool IsWhite(const Rgb& c) { return Distance(c, {255, 255, 255}) <= 2; }

void SavePng(OwnedFrame& frame, const std::string& name) {
    const std::filesystem::path dir = zn::testing::DistDir().parent_path() / "screens";
    std::filesystem::create_directories(dir);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kW;
    info.bmiHeader.biHeight = -kH;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(picture, nullptr);
    auto* rgb32 = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            std::copy_n(frame.Desc().Row(y) + 3 * x, 3, rgb32 + (static_cast<std::size_t>(y) * kW + x) * 4);
    EXPECT_TRUE(zn::gdi::SavePng(picture, dir / name).Ok());
    DeleteObject(picture);
}

class SharedSceneTest : public ::testing::Test {
protected:
    SharedSceneTest()
        : m_host(zn::testing::DistDir() / "Orvanta.so"), m_a(kW, kH, FX_PIXFMT_RGB24), m_b(kW, kH, FX_PIXFMT_RGB24),
          m_out(kW, kH, FX_PIXFMT_RGB24) {
        std::filesystem::create_directory_symlink(zn::testing::DistDir() / "Stages", m_host.DestDir() / "Stages");
        Paint(m_a, SourceA);
        Paint(m_b, SourceB);
    }
    ~SharedSceneTest() override {
        if (m_effect) {
            m_effect->Unprepare();
            m_host.Release(m_effect);
        }
        m_host.Unload();
    }

    void Open(SharedScene scene) {
        ASSERT_TRUE(m_host.Load(ZN_SHARED_SCENE_EFFECT));
        auto select = reinterpret_cast<FxSelectSharedScene>(m_host.Symbol(kSelectSharedScene));
        ASSERT_NE(select, nullptr);
        select(static_cast<int>(scene));
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
        m_settings = FxHostHarness::DefaultSettings(m_effect);
        const FxVideoFormat format = FxHostHarness::Format(kW, kH, FX_PIXFMT_RGB24);
        ASSERT_EQ(m_effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(m_settings.data())), 0u);
    }
    void Render(float t, const std::string& png) {
        m_out.Fill(0);
        FxFrameSet frames{m_a.Desc(), m_b.Desc(), m_out.Desc()};
        FxRenderRequest request{t, 0, reinterpret_cast<FxSettingsBlock*>(m_settings.data())};
        ASSERT_EQ(m_effect->RenderFrame(&request, &frames), 0u);
        SavePng(m_out, png);
    }

    FxHostHarness m_host;
    OwnedFrame m_a, m_b, m_out;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_settings;
};

TEST_F(SharedSceneTest, CardFillsTheFrameToItsOutermostPixels) {
    Open(SharedScene::kCard);
    Render(0.0f, "shared-card.png");
    // Every pixel of the border rows and columns shows A (no antialiasing, one texel per
    // pixel up to the rasteriser's rounding).
    int worst = 0;
    for (int x = 0; x < kW; ++x)
        for (int y : {0, 1, kH - 2, kH - 1})
            worst = std::max(worst, Distance(At(m_out, x, y), SourceA(x, y)));
    for (int y = 0; y < kH; ++y)
        for (int x : {0, 1, kW - 2, kW - 1})
            worst = std::max(worst, Distance(At(m_out, x, y), SourceA(x, y)));
    EXPECT_LE(worst, 2);
    EXPECT_LE(Distance(At(m_out, kW / 2, kH / 2), SourceA(kW / 2, kH / 2)), 2);
}

TEST_F(SharedSceneTest, NearerCardHidesTheFartherOne) {
    Open(SharedScene::kNearFar);
    Render(0.0f, "shared-near-far.png");
    // The half-size card at 200 units nearer shows B around the centre, A outside it.
    const Rgb centre = At(m_out, kW / 2, kH / 2);
    EXPECT_LE(Distance(centre, SourceB(kW / 2, kH / 2)), 6);
    EXPECT_LE(Distance(At(m_out, 5, 5), SourceA(5, 5)), 2);
}

TEST_F(SharedSceneTest, OneSidedCardIsCulledFromBehind) {
    Open(SharedScene::kOneSided);
    Render(0.0f, "shared-one-sided-0.png");
    EXPECT_LE(Distance(At(m_out, kW / 2, kH / 2), SourceA(kW / 2, kH / 2)), 2);
    Render(1.0f, "shared-one-sided-100.png");
    for (int x : {5, kW / 4, kW / 2, 3 * kW / 4, kW - 5})
        EXPECT_TRUE(IsWhite(At(m_out, x, kH / 2))) << x;
}

TEST_F(SharedSceneTest, QuadMeshStaysVisibleTurnedAround) {
    Open(SharedScene::kQuadMesh);
    Render(0.0f, "shared-quad-mesh-0.png");
    EXPECT_LE(Distance(At(m_out, kW / 2, kH / 2), SourceA(kW / 2, kH / 2)), 2);
    Render(1.0f, "shared-quad-mesh-100.png");
    // Seen from behind the picture is mirrored, but there.
    EXPECT_FALSE(IsWhite(At(m_out, kW / 2, kH / 2)));
    EXPECT_LE(Distance(At(m_out, 10, kH / 2), SourceA(kW - 1 - 10, kH / 2)), 4);
}

TEST_F(SharedSceneTest, TwoSidedCardShowsBUnmirroredFromBehind) {
    Open(SharedScene::kTwoSided);
    Render(0.25f, "shared-two-sided-25.png");
    const Rgb front = At(m_out, kW / 2, kH / 2);
    EXPECT_LE(Distance(front, SourceA(kW / 2, kH / 2)), 6);
    Render(0.75f, "shared-two-sided-75.png");
    // B's red falls to the right: its left half must be on the left.
    const Rgb left = At(m_out, kW / 2 - 60, kH / 2), right = At(m_out, kW / 2 + 60, kH / 2);
    EXPECT_GT(left.r, right.r + 20);
    EXPECT_GT(left.b, 100);  // B, not A
}

TEST_F(SharedSceneTest, BorderRampsOutToTheBackground) {
    Open(SharedScene::kBorder);
    Render(0.0f, "shared-border.png");
    EXPECT_LE(Distance(At(m_out, kW / 2, kH / 2), SourceA(kW / 2, kH / 2)), 3);
    // Along the middle row, from the centre to the left edge: A fading to white, never
    // farther from white on the way out.
    int previous = 0;
    for (int x = kW / 2; x >= 0; x -= 4) {
        const Rgb c = At(m_out, x, kH / 2);
        const int whiteness = std::min({c.r, c.g, c.b});
        if (x < kW / 2 - kW * 3 / 10) {
            EXPECT_GE(whiteness + 3, previous) << x;
        }
        previous = whiteness;
    }
    EXPECT_GE(std::min({At(m_out, 0, kH / 2).r, At(m_out, 0, kH / 2).g, At(m_out, 0, kH / 2).b}), 240);
}

}  // namespace
