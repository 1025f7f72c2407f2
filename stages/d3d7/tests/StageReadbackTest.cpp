// Read-back through the stage: plain copies, the half-size doubling, the supersample
// resolve, YUV 4:2:2 conversion and the edge pass on a rendered slanted quad.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "runtime/FxTexConverterSet.h"
#include "runtime/Zrl.h"
#include "stages/d3d7/FxAreaResolve.h"
#include "stages/d3d7/tests/StageFixture.h"
#include "stages/d3d7/tests/StageRenderKit.h"

namespace zn::stage::testing {
namespace {

// Adds one material that is created on the first Render, reused by every later Render in the test,
// and deleted in TearDown.
class StageReadbackTest : public StageTest {
protected:
    void TearDown() override {
        // The material is deleted through m_stage, so this has to run before StageTest::TearDown.
        if (m_material)
            m_stage->DeleteMaterial(m_material);
        StageTest::TearDown();
    }
    // A frame: background colour, and an unlit quad of `quad` colour over x0..x1, y0..y1.
    void Render(Bgra background, Bgra quad, const std::vector<float>& vertices, bool antialias = false) {
        // This is created once only; later frames just recolour the same material. An ASSERT
        // failure here returns from Render alone, and the test goes on from its caller.
        if (!m_material) {
            ASSERT_EQ(m_stage->CreateMaterial(&m_material), 0);
        }
        // The colour comes only from the emissive term. Ambient is black and no texture stages are
        // set, so quad pixels carry the quad's b, g, r bytes. Channels are scaled to 0..1; for
        // example kYellow's r of 240 gives 0.941.
        m_material->SetEmissive(quad.r / 255.0f, quad.g / 255.0f, quad.b / 255.0f, 1.0f);
        ASSERT_EQ(m_stage->BeginFrame(nullptr), 0);
        // The antialias flag is set on every frame, so a frame without it turns supersampling off
        // again after one that used it.
        m_stage->SetAntialiasing(antialias ? 1 : 0, 0);
        m_stage->SetPass(0);
        m_stage->SetPass(1);
        PlainTransforms(*m_stage);
        m_stage->Clear(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1.0f);
        m_stage->SetAmbientColor(0, 0, 0, 1);
        m_stage->SetTextureStageCount(0);
        m_stage->SetOpacity(1.0f);
        m_material->Apply(m_stage.get());
        // Each vertex is 6 floats (position and normal), because the callers' quads have no
        // texture layers. A Quad gives 36 floats, which is 6 vertices or two triangles.
        ASSERT_EQ(m_stage->DrawTriangles(0, static_cast<std::uint32_t>(vertices.size() / 6), vertices.data()), 0);
        ASSERT_EQ(m_stage->EndFrame(), 0);
    }

    CFxD3D7Material* m_material = nullptr;
};

// Bytes are in b, g, r, a order. kBlue is mostly blue (b 200); kYellow is mostly red and green (r
// 240, g 220).
constexpr Bgra kBlue{200, 30, 10, 255};
constexpr Bgra kYellow{20, 220, 240, 255};

// Alpha is ignored; only the three colour bytes are compared.
bool Same(Bgra a, Bgra b) { return a.b == b.b && a.g == b.g && a.r == b.r; }

TEST_F(StageReadbackTest, PlainModesCopyTheFrameTopRowFirst) {
    ASSERT_EQ(Init(96, 80, FX_STAGE_MODE_FULL), 0);
    // In device coordinates y points up, so y 0..1 is the upper half: rows 0..39 of the 80.
    Render(kBlue, kYellow, Quad(0, -1, 0, 1, 1, 0.5f));  // top half
    OwnedDesc out(FX_PIXFMT_RGB32, 96, 80);
    ASSERT_EQ(m_stage->Download(&out.desc), 0);
    // Yellow in row 0 and blue in row 79 show the download writes the top row at the lowest
    // address. Rows 39 and 40 sit on either side of the edge at y = 0.
    EXPECT_TRUE(Same(out.At(5, 0), kYellow));
    EXPECT_TRUE(Same(out.At(95, 39), kYellow));
    EXPECT_TRUE(Same(out.At(5, 40), kBlue));
    EXPECT_TRUE(Same(out.At(95, 79), kBlue));

    // The YUV frame is the conversion routine's picture of the RGB32 one.
    OwnedDesc yuv(FX_PIXFMT_YUV422, 96, 80);
    ASSERT_EQ(m_stage->Download(&yuv.desc), 0);
    OwnedDesc expected(FX_PIXFMT_YUV422, 96, 80);
    // The expected YUV frame is built from the downloaded RGB32 frame with the same routine, so
    // the two must match byte for byte.
    ZrlLiveTable.ZrlRgb32ToYuv422(96, 80, expected.desc.pixels, expected.desc.stride, out.desc.pixels,
                                  out.desc.stride);
    EXPECT_EQ(yuv.bytes, expected.bytes);

    // Other formats, short frames and missing pixels are refused and left alone.
    OwnedDesc rgb24(FX_PIXFMT_RGB24, 96, 80);
    // Each refused download returns kFailed. The all-zero check on the 95-wide frame shows nothing
    // was written into it.
    EXPECT_EQ(m_stage->Download(&rgb24.desc), kFailed);
    OwnedDesc small(FX_PIXFMT_RGB32, 95, 80);
    EXPECT_EQ(m_stage->Download(&small.desc), kFailed);
    EXPECT_EQ(small.bytes, std::vector<std::uint8_t>(small.bytes.size(), 0));
}

TEST_F(StageReadbackTest, HalfSizeModesDoubleEveryPixel) {
    ASSERT_EQ(Init(160, 120, FX_STAGE_MODE_HALF), 0);
    // The half-size mode renders into a target half as wide as the requested frame: 160 becomes
    // 80.
    ASSERT_EQ(m_stage->TargetSize().width, 80);
    // A quad over the left third: its edge falls inside the half-size picture.
    Render(kBlue, kYellow, Quad(0, -1, -1, -0.3f, 1, 0.5f));
    OwnedDesc out(FX_PIXFMT_RGB32, 160, 120);
    ASSERT_EQ(m_stage->Download(&out.desc), 0);
    // Each 2×2 block must hold one colour, which shows every target pixel was written four times.
    for (int y = 0; y < 120; y += 2)
        for (int x = 0; x < 160; x += 2) {
            const Bgra p = out.At(x, y);
            ASSERT_TRUE(Same(p, out.At(x + 1, y)) && Same(p, out.At(x, y + 1)) && Same(p, out.At(x + 1, y + 1)))
                << x << "," << y;
        }
    EXPECT_TRUE(Same(out.At(0, 0), kYellow));
    EXPECT_TRUE(Same(out.At(159, 119), kBlue));

    // YUV: the doubling converter over the half-size picture.
    OwnedDesc yuv(FX_PIXFMT_YUV422, 160, 120);
    ASSERT_EQ(m_stage->Download(&yuv.desc), 0);
    OwnedDesc half(FX_PIXFMT_RGB32, 80, 60);
    // The half picture is rebuilt from the top-left pixel of each 2×2 block. That is the input the
    // doubling converter needs to reproduce the YUV download.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            half.Set(x, y, out.At(2 * x, 2 * y));
    OwnedDesc expected(FX_PIXFMT_YUV422, 160, 120);
    FxTexConverters.FxRgb32ToYuv422Doubled(80, 60, half.desc.pixels, half.desc.stride, expected.desc.pixels,
                                           expected.desc.stride);
    EXPECT_EQ(yuv.bytes, expected.bytes);
}

TEST_F(StageReadbackTest, SupersampledTargetIsResolvedByAreaAveraging) {
    ASSERT_EQ(Init(96, 80, FX_STAGE_MODE_FULL), 0);
    // With antialiasing the target is twice the frame in each direction: 96×80 becomes 192×160.
    ASSERT_EQ(m_stage->TargetSize().width, 192);
    // A slanted quad, so the resolve has partial pixels to average.
    std::vector<float> quad = Quad(0, -0.6f, -0.5f, 0.4f, 0.7f, 0.5f);
    // Only the first vertex is corner (x0, y1). Moving its x from -0.6 to -0.3 tilts two edges of
    // the first triangle, which leaves pixels partly covered.
    quad[0] += 0.3f;
    Render(kBlue, kYellow, quad, true);
    ASSERT_TRUE(m_stage->SupersampleActive());
    OwnedDesc out(FX_PIXFMT_RGB32, 96, 80);
    ASSERT_EQ(m_stage->Download(&out.desc), 0);

    // The supersampled target is read directly and averaged with FxAreaAverage. This gives the
    // frame the download should have produced. The lock is released before the comparison loop.
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(m_stage->RenderTarget()->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    OwnedDesc expected(FX_PIXFMT_RGB32, 96, 80);
    FxAreaAverage(static_cast<const std::uint8_t*>(desc.lpSurface), desc.lPitch, 192, 160, expected.desc.pixels,
                  expected.desc.stride, 96, 80);
    m_stage->RenderTarget()->Unlock(nullptr);
    int mixed = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x) {
            ASSERT_TRUE(Same(out.At(x, y), expected.At(x, y))) << x << "," << y;
            mixed += !Same(out.At(x, y), kBlue) && !Same(out.At(x, y), kYellow);
        }
    // More than 10 pixels that are neither colour show the resolve really averaged edges. A plain
    // copy of two solid areas would not pass this check.
    EXPECT_GT(mixed, 10);
}

// The render driver's outline pass: the border of a slanted quad is captured, and the
// download softens the pixels along it while inside and outside stay as rendered.
TEST_F(StageReadbackTest, EdgePassSoftensTheEdgeOfASlantedQuadOnly) {
    // Both formats run through a fresh Init, and Close at the end of each pass, so the second pass
    // starts from an unused stage.
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_YUV422}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(Init(96, 80, FX_STAGE_MODE_FULL), 0);
        const float corners[4][2] = {{-0.5f, -0.6f}, {0.55f, -0.35f}, {0.3f, 0.6f}, {-0.7f, 0.4f}};
        std::vector<float> vertices;
        for (int k : {0, 1, 2, 0, 2, 3})
            vertices.insert(vertices.end(), {corners[k][0], corners[k][1], 0.5f, 0, 0, -1});
        // These index the six vertices. Vertex 5 is corner 3, so the path goes 0→1→2→3 and back to
        // 0, giving the five points checked below.
        const std::uint16_t outline[] = {0, 1, 2, 5, 0};

        // The same frame is rendered twice. The first download, with no capture, is the reference
        // for the second.
        Render({0, 0, 0, 255}, {255, 255, 255, 255}, vertices);
        OwnedDesc plain(format, 96, 80);
        ASSERT_EQ(m_stage->Download(&plain.desc), 0);

        Render({0, 0, 0, 255}, {255, 255, 255, 255}, vertices);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m_stage->SetWorldMatrix(identity);
        ASSERT_EQ(m_stage->CaptureOutline(0, 6, vertices.data(), 5, outline, 0), 0);
        EXPECT_EQ(m_stage->Outline().PointCount(), 5u);
        OwnedDesc smooth(format, 96, 80);
        ASSERT_EQ(m_stage->Download(&smooth.desc), 0);
        // The download uses up the captured outline: it is empty afterwards and back in mode 1.
        EXPECT_TRUE(m_stage->Outline().Empty());
        EXPECT_EQ(m_stage->Outline().Mode(), 1);

        // Pixels of the quad's interior (tested by its pixel centre being 3 pixels inside
        // every edge) and of the far background keep their values.
        auto inside_by = [&](float px, float py) {
            float nearest = 1e9f;
            for (int e = 0; e < 4; ++e) {
                const float ax = (corners[e][0] + 1) * 48, ay = (1 - corners[e][1]) * 40;
                const float bx = (corners[(e + 1) % 4][0] + 1) * 48, by = (1 - corners[(e + 1) % 4][1]) * 40;
                const float nx = -(by - ay), ny = bx - ax;
                const float d = ((px - ax) * nx + (py - ay) * ny) / std::sqrt(nx * nx + ny * ny);
                nearest = std::min(nearest, -d);
            }
            return nearest;
        };
        // A YUV 4:2:2 pixel is 2 bytes, so each comparison covers half of a Y U Y V pair.
        const int bytes = format == FX_PIXFMT_RGB32 ? 4 : 2;
        int softened = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 96; ++x) {
                const bool differs = std::memcmp(plain.desc.Row(y) + bytes * x, smooth.desc.Row(y) + bytes * x,
                                                 static_cast<std::size_t>(bytes)) != 0;
                const float depth_inside = inside_by(x + 0.5f, y + 0.5f);
                // Pixels within 3 pixels of an edge may change, and other pixels must not.
                if (std::abs(depth_inside) > 3.0f) {
                    EXPECT_FALSE(differs) << x << "," << y << " at " << depth_inside;
                }
                softened += differs;
            }
        // Without this lower bound, an edge pass that changed nothing would also pass.
        EXPECT_GT(softened, 40);
        m_stage->Close();
    }
}

TEST_F(StageReadbackTest, CaptureNotUsedByTheModesDownloadEndsWithTheFrame) {
    ASSERT_EQ(Init(96, 80, FX_STAGE_MODE_PLAIN), 0);
    Render(kBlue, kYellow, Quad(0, -1, 0, 1, 1, 0.5f));
    const float vertices[] = {0.5f, 0.5f, 0.25f, 0, 0, 0, -0.5f, 0.5f, 0.25f, 0, 0, 0};
    const std::uint16_t indices[] = {0, 1};
    // The return value is not checked. The test only needs the outline to be set to mode 3, which
    // this mode's download does not use.
    m_stage->CaptureOutline(0, 2, vertices, 2, indices, 1);
    EXPECT_EQ(m_stage->Outline().Mode(), 3);
    OwnedDesc out(FX_PIXFMT_RGB32, 96, 80);
    ASSERT_EQ(m_stage->Download(&out.desc), 0);
    // The frame comes back as rendered: (10, 10) is in the yellow top half.
    EXPECT_TRUE(Same(out.At(10, 10), kYellow));
    EXPECT_TRUE(m_stage->Outline().Empty());
    // The download still clears the capture, just as in the mode that uses it.
    EXPECT_EQ(m_stage->Outline().Mode(), 1);
}

// A frame holds the renderer for its thread until its download ends, or until the stage
// is deactivated when no download follows: the next frame may come from another thread.
TEST_F(StageReadbackTest, FrameLetsAnotherThreadDrawOnceDownloadedOrDeactivated) {
    ASSERT_EQ(Init(96, 80, FX_STAGE_MODE_FULL), 0);
    // The thread is joined before the lambda returns, so the reference captures of quad and this
    // stay in scope. Inside the thread, an ASSERT ends only the thread's lambda.
    const auto frame_on_another_thread = [&](Bgra quad) {
        std::thread([&] {
            Render(kBlue, quad, Quad(0, -1, 0, 1, 1, 0.5f));
            OwnedDesc out(FX_PIXFMT_RGB32, 96, 80);
            ASSERT_EQ(m_stage->Download(&out.desc), 0);
            EXPECT_TRUE(Same(out.At(5, 0), quad));
            EXPECT_TRUE(Same(out.At(5, 79), kBlue));
        }).join();
    };
    Render(kBlue, kBlue, Quad(0, -1, 0, 1, 1, 0.5f));
    OwnedDesc out(FX_PIXFMT_RGB32, 96, 80);
    // This download ends the main thread's frame, so the other thread's frame can begin.
    ASSERT_EQ(m_stage->Download(&out.desc), 0);
    frame_on_another_thread(kYellow);

    Render(kYellow, kYellow, Quad(0, -1, 0, 1, 1, 0.5f));
    // This frame is never downloaded. Deactivate is what lets the next thread start a frame.
    m_stage->Deactivate();
    frame_on_another_thread(Bgra{90, 160, 30, 255});
}

}  // namespace
}  // namespace zn::stage::testing
