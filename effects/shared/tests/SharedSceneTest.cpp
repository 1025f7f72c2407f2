// The shared scene elements drawn through the real deliverables: the host harness loads
// the scene test plug-in on build/dist/Orvanta.so, which loads Stages/hwstage.so
// (llvmpipe without a GPU). Frames are saved in build/screens/ for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "effects/shared/tests/SharedSceneEffect.h"
#include "scene/FxMeshBuffers.h"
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

// Pixels as 0xRRGGBB, top row first.
void SavePixels(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& name) {
    const std::filesystem::path dir = zn::testing::DistDir().parent_path() / "screens";
    std::filesystem::create_directories(dir);
    void* bits = nullptr;
    HBITMAP picture = zn::gdi::CreateTopDownDib32(width, height, &bits);
    ASSERT_NE(picture, nullptr);
    std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    EXPECT_TRUE(zn::gdi::SavePng(picture, dir / name).Ok());
    DeleteObject(picture);
}

std::vector<std::uint32_t> Pixels(OwnedFrame& frame) {
    const FxFrameDesc& desc = frame.Desc();
    const int step = desc.format == FX_PIXFMT_RGB24 ? 3 : 4;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desc.width) * desc.height);
    for (int y = 0; y < desc.height; ++y)
        for (int x = 0; x < desc.width; ++x) {
            const std::uint8_t* p = desc.Row(y) + step * x;
            pixels[static_cast<std::size_t>(y) * desc.width + x] = p[2] << 16 | p[1] << 8 | p[0];
        }
    return pixels;
}

void SavePng(OwnedFrame& frame, const std::string& name) {
    SavePixels(Pixels(frame), frame.Desc().width, frame.Desc().height, name);
}

// The scene plug-in on the real common library and stage, drawing frames of one size
// and format.
class SceneHost : public ::testing::Test {
protected:
    SceneHost(int width, int height, int format)
        : m_host(zn::testing::DistDir() / "Orvanta.so"), m_a(width, height, format), m_b(width, height, format),
          m_out(width, height, format) {
        std::filesystem::create_directory_symlink(zn::testing::DistDir() / "Stages", m_host.DestDir() / "Stages");
    }
    ~SceneHost() override {
        if (m_effect) {
            m_effect->Unprepare();
            m_host.Release(m_effect);
        }
        m_host.Unload();
    }

    // Loaded and prepared for frames of `format` (its size that of m_out).
    void Open(SharedScene scene, float curl_progress = 0.0f, float curl_direction = 0.0f) {
        if (!m_host.Module()) {
            ASSERT_TRUE(m_host.Load(zn::testing::BinaryDir() / ZN_SHARED_SCENE_EFFECT));
        }
        auto select = reinterpret_cast<FxSelectSharedScene>(m_host.Symbol(kSelectSharedScene));
        auto curl = reinterpret_cast<FxSetSharedSceneCurl>(m_host.Symbol(kSetSharedSceneCurl));
        ASSERT_TRUE(select && curl);
        select(static_cast<int>(scene));
        curl(curl_progress, curl_direction);
        if (m_effect) {
            m_effect->Unprepare();
        } else {
            m_effect = m_host.Create();
            ASSERT_NE(m_effect, nullptr);
            m_settings = FxHostHarness::DefaultSettings(m_effect);
        }
        FxFrameDesc& out = m_out.Desc();
        const FxVideoFormat format = FxHostHarness::Format(out.width, out.height, out.format);
        ASSERT_EQ(m_effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(m_settings.data())), 0u);
    }
    void Render(float t, const std::string& png, std::uint32_t flags = 0) {
        m_out.Fill(0);
        FxFrameSet frames{m_a.Desc(), m_b.Desc(), m_out.Desc()};
        FxRenderRequest request{t, flags, reinterpret_cast<FxSettingsBlock*>(m_settings.data())};
        ASSERT_EQ(m_effect->RenderFrame(&request, &frames), 0u);
        SavePng(m_out, png);
    }

    FxHostHarness m_host;
    OwnedFrame m_a, m_b, m_out;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_settings;
};

class SharedSceneTest : public SceneHost {
protected:
    SharedSceneTest() : SceneHost(kW, kH, FX_PIXFMT_RGB24) {
        Paint(m_a, SourceA);
        Paint(m_b, SourceB);
    }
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

// Mean of the three channels over a square around (x, y).
double Brightness(OwnedFrame& frame, int cx, int cy) {
    double sum = 0;
    int count = 0;
    for (int y = cy - 10; y <= cy + 10; ++y)
        for (int x = cx - 10; x <= cx + 10; ++x) {
            const Rgb c = At(frame, x, y);
            sum += (c.r + c.g + c.b) / 3.0;
            ++count;
        }
    return sum / count;
}

TEST_F(SharedSceneTest, LightFromTheRightLightsTheCardFacingRight) {
    ASSERT_TRUE(m_host.Load(zn::testing::BinaryDir() / ZN_SHARED_SCENE_EFFECT));
    auto light = reinterpret_cast<FxSetSharedSceneLight>(m_host.Symbol(kSetSharedSceneLight));
    ASSERT_NE(light, nullptr);
    struct Case {
        float x;
        const char* png;
        bool right_brighter;
    };
    for (const Case& c : {Case{1.0f, "shared-light-right.png", true}, Case{0.0f, "shared-light-left.png", false}}) {
        light(c.x, 0.5f);
        Open(SharedScene::kLitCards);
        Render(0.5f, c.png);
        const double left = Brightness(m_out, kW / 4, kH / 2), right = Brightness(m_out, 3 * kW / 4, kH / 2);
        if (c.right_brighter)
            EXPECT_GT(right, left + 30) << left << " " << right;
        else
            EXPECT_GT(left, right + 30) << left << " " << right;
    }
}

// The first column and one past the last that differ from the white clear colour in a row.
std::pair<int, int> InkSpan(OwnedFrame& frame, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < kW; ++x)
        if (!IsWhite(At(frame, x, y))) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last + 1};
}

TEST_F(SharedSceneTest, TiltTurnsTheTopAwayAndComesBack) {
    Open(SharedScene::kTiltCard);
    Render(0.5f, "shared-tilt-50.png");
    int top = -1, bottom = -1;
    for (int y = 0; y < kH; ++y)
        if (InkSpan(m_out, y).first >= 0) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    ASSERT_GE(top, 0);
    ASSERT_GT(bottom - top, 10);
    const auto top_span = InkSpan(m_out, top + 2), bottom_span = InkSpan(m_out, bottom - 2);
    EXPECT_LT(top_span.second - top_span.first, bottom_span.second - bottom_span.first);
    // Untilted at both ends: A, then B.
    using Source = Rgb (*)(int, int);
    for (const auto& [t, source, png] : {std::tuple<float, Source, const char*>{0.0f, SourceA, "shared-tilt-0.png"},
                                         std::tuple<float, Source, const char*>{1.0f, SourceB, "shared-tilt-100.png"}}) {
        Render(t, png);
        int worst = 0;
        for (int y = 0; y < kH; y += 7)
            for (int x = 0; x < kW; x += 7)
                worst = std::max(worst, Distance(At(m_out, x, y), source(x, y)));
        EXPECT_LE(worst, 2) << t;
    }
}

// The page curl as the page effects set it up, through the real stage at 720 x 576 RGB32
// with antialiasing, against a model drawn on the CPU from the body's own vertices.
class PageCurlStageTest : public SceneHost {
protected:
    static constexpr int kWidth = 720, kHeight = 576;
    PageCurlStageTest() : SceneHost(kWidth, kHeight, FX_PIXFMT_RGB32) {}

    // Which triangles the viewer sees and which is nearest at each pixel centre: front
    // triangles red, back triangles blue, green where none is.
    std::vector<std::uint32_t> Model() {
        const FxMeshBuffers *front = nullptr, *back = nullptr;
        reinterpret_cast<FxSharedSceneCurlBuffers>(m_host.Symbol(kSharedSceneCurlBuffers))(&front, &back);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0x00FF00);
        std::vector<float> nearest(pixels.size(), 1e30f);
        const float frame_w = 480.0f * kWidth / kHeight, frame_h = 480.0f;
        const float d = kSharedSceneEye;
        // World is the identity, the camera moves everything d further away; the
        // projection maps frame_w x frame_h at z = 0 onto the picture.
        const auto project = [&](const float* v, float* x, float* y, float* depth) {
            const float w = v[2] + d;
            *x = (v[0] * 2 * d / frame_w / w + 1.0f) * 0.5f * kWidth;
            *y = (1.0f - v[1] * 2 * d / frame_h / w) * 0.5f * kHeight;
            *depth = w;
        };
        for (const auto& [buffers, colour] : {std::pair{front, 0xFF0000u}, std::pair{back, 0x0000FFu}}) {
            if (!buffers || !buffers->vertices)
                continue;
            const std::uint32_t floats = buffers->stride / 4;
            for (std::uint32_t k = 0; k + 2 < buffers->index_count; k += 3) {
                float x[3], y[3], z[3];
                for (int c = 0; c < 3; ++c)
                    project(buffers->vertices + buffers->indices[k + c] * floats, &x[c], &y[c], &z[c]);
                // Clockwise as the viewer sees it (y runs down in pixels).
                const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
                if (area <= 0.0f)
                    continue;
                const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
                const int x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
                const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
                const int y1 = std::min(kHeight - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
                for (int py = y0; py <= y1; ++py)
                    for (int px = x0; px <= x1; ++px) {
                        const float cx = px + 0.5f, cy = py + 0.5f;
                        float b[3];
                        for (int e = 0; e < 3; ++e) {
                            const int i = (e + 1) % 3, j = (e + 2) % 3;
                            b[e] = ((x[j] - x[i]) * (cy - y[i]) - (cx - x[i]) * (y[j] - y[i])) / area;
                        }
                        if (b[0] < 0 || b[1] < 0 || b[2] < 0)
                            continue;
                        const float depth = b[0] * z[0] + b[1] * z[1] + b[2] * z[2];
                        const std::size_t at = static_cast<std::size_t>(py) * kWidth + px;
                        if (depth < nearest[at]) {
                            nearest[at] = depth;
                            pixels[at] = colour;
                        }
                    }
            }
        }
        return pixels;
    }

    // The rendered frame's pixels that differ from the model: at most 0.5 %, and each
    // within 1.5 pixels of an edge of the model.
    void Compare(const std::vector<std::uint32_t>& model, const std::vector<std::uint32_t>& frame) {
        const auto close = [](std::uint32_t a, std::uint32_t b) {
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40)
                    return false;
            return true;
        };
        int differing = 0, far_from_edges = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
                if (close(model[at], frame[at]))
                    continue;
                ++differing;
                bool near_edge = false;
                for (int dy = -1; dy <= 1 && !near_edge; ++dy)
                    for (int dx = -1; dx <= 1 && !near_edge; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near_edge = nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight &&
                                    model[static_cast<std::size_t>(ny) * kWidth + nx] != model[at];
                    }
                far_from_edges += near_edge ? 0 : 1;
            }
        EXPECT_LE(differing, kWidth * kHeight / 200);
        EXPECT_EQ(far_from_edges, 0);
    }
};

TEST_F(PageCurlStageTest, FlatSheetIsRedEverywhere) {
    Open(SharedScene::kPageCurl, 0.0f, 0.0f);
    Render(0.5f, "bodies-pagecurl-0.png", FX_RENDER_ANTIALIAS);
    const std::vector<std::uint32_t> frame = Pixels(m_out);
    const auto reds = std::count_if(frame.begin(), frame.end(), [](std::uint32_t p) { return p == 0xFF0000; });
    EXPECT_EQ(reds, static_cast<long>(frame.size()));
}

TEST_F(PageCurlStageTest, CurlMatchesTheModelOnBothSides) {
    constexpr float kThirtyDegrees = 0.52359878f;
    for (const auto& [progress, name] : {std::pair{0.5f, "50"}, std::pair{-0.5f, "m50"}}) {
        SCOPED_TRACE(name);
        Open(SharedScene::kPageCurl, progress, kThirtyDegrees);
        Render(0.5f, std::string("bodies-pagecurl-") + name + ".png", FX_RENDER_ANTIALIAS);
        const std::vector<std::uint32_t> model = Model();
        SavePixels(model, kWidth, kHeight, std::string("bodies-pagecurl-") + name + "-model.png");
        const std::vector<std::uint32_t> frame = Pixels(m_out);
        // The sheet uncovers the background; rolled towards the camera its back shows,
        // rolled away it is hidden behind the sheet.
        EXPECT_GT(std::count(model.begin(), model.end(), 0x00FF00u), 1000);
        if (progress > 0)
            EXPECT_GT(std::count(model.begin(), model.end(), 0x0000FFu), 1000);
        else
            EXPECT_LT(std::count(model.begin(), model.end(), 0x0000FFu), 1000);
        Compare(model, frame);
    }
}

// The background builder through the stage: a picture scrolling right at speed 50 (one
// loop every 2 transitions without a duration) at t = 0.5 stands a quarter of the width to
// the right; left of the seam the tile behind it continues the picture.
class BackgroundSceneTest : public SharedSceneTest {
protected:
    static constexpr int kTw = 320, kTh = 240;
    // A smooth picture, so that sampling differences stay small away from the seam.
    static Rgb Picture(double x, double y) {
        return {static_cast<int>(std::lround(40 + 180 * x / (kTw - 1))), static_cast<int>(std::lround(30 + 200 * y / (kTh - 1))),
                static_cast<int>(std::lround(90 + 60 * x / (kTw - 1)))};
    }
    // Bilinear at texel coordinates, clamped to the picture.
    static Rgb Sample(double u, double v) {
        const double x = std::clamp(u * kTw - 0.5, 0.0, kTw - 1.0);
        const double y = std::clamp(v * kTh - 0.5, 0.0, kTh - 1.0);
        return Picture(x, y);  // linear in x and y: bilinear sampling gives the same
    }
};

TEST_F(BackgroundSceneTest, ScrollingPictureMatchesTheCpuModelAwayFromTheSeam) {
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(kTw) * kTh);
    for (int y = 0; y < kTh; ++y)
        for (int x = 0; x < kTw; ++x) {
            const Rgb c = Picture(x, y);
            picture[static_cast<std::size_t>(y) * kTw + x] = static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
        }
    // The picture as PNG in the harness's installation folder, where the record names it.
    const std::filesystem::path folder = m_host.DestDir() / "Artwork" / "Backgrounds";
    std::filesystem::create_directories(folder);
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kTw;
        info.bmiHeader.biHeight = -kTh;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        std::copy(picture.begin(), picture.end(), static_cast<std::uint32_t*>(bits));
        ASSERT_TRUE(zn::gdi::SavePng(dib, folder / "scroll.png").Ok());
        DeleteObject(dib);
    }
    Open(SharedScene::kBackground);
    Render(0.5f, "shared-background-scroll.png");

    // The model: frac(0.5 x 0.5) = 0.25 of the width; tiles 1.003 times the frame, the
    // front one at z 0.75 and the one behind at z 2.25, seen from kSharedSceneEye.
    const double shift = 0.25 * kW, tile_w = 1.003 * kW, tile_h = 1.003 * kH;
    const double front_z = 0.75, back_z = 2.25;
    const double seam = kW / 2.0 + (shift - tile_w / 2) * kSharedSceneEye / (kSharedSceneEye + front_z);
    std::vector<std::uint32_t> model(static_cast<std::size_t>(kW) * kH);
    int worst = 0;
    for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px) {
            const double sx = px + 0.5 - kW / 2.0, sy = kH / 2.0 - (py + 0.5);
            const double front = (kSharedSceneEye + front_z) / kSharedSceneEye;
            const double back = (kSharedSceneEye + back_z) / kSharedSceneEye;
            double u = (sx * front - (shift - tile_w / 2)) / tile_w;
            double v = (tile_h / 2 - sy * front) / tile_h;
            if (u < 0) {
                u = (sx * back - (shift - 0.997 * kW - tile_w / 2)) / tile_w;
                v = (tile_h / 2 - sy * back) / tile_h;
            }
            const Rgb expected = Sample(u, v);
            model[static_cast<std::size_t>(py) * kW + px] =
                static_cast<std::uint32_t>(expected.r << 16 | expected.g << 8 | expected.b);
            if (std::abs(px + 0.5 - seam) > 3.0)
                worst = std::max(worst, Distance(At(m_out, px, py), expected));
        }
    SavePixels(model, kW, kH, "shared-background-scroll-model.png");
    EXPECT_LE(worst, 3);
    // Across the seam the picture's right edge meets its left edge.
    const int column = static_cast<int>(seam);
    EXPECT_GT(Distance(At(m_out, column - 3, kH / 2), At(m_out, column + 3, kH / 2)), 100);
}

}  // namespace
