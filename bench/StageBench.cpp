// One end-to-end frame of the render stage at 720 x 576 as the render driver runs it for
// an RGB24 host: both sources uploaded, source A on a full-frame quad, source B over it
// at half opacity (the translucent pass), the picture read back into an RGB32 working
// frame and converted to RGB24. Counters: fps, and readback_share, the part of the frame
// spent in the read-back and the conversion. Run with --benchmark_filter=Frame to see it
// beside BM_DirectGLFrame (the same kind of frame written directly in OpenGL).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxTexCoordRect.h"
#include "runtime/Zrl.h"
#include "stages/d3d7/CFxD3D7DeviceList.h"
#include "stages/d3d7/CFxD3D7Stage.h"
#include "stages/d3d7/CFxD3D7SystemProvider.h"

namespace {

// The frame size of every picture, texture and quad here; each is the same 720 x 576.
constexpr int kWidthStageBench = 720;
constexpr int kHeightStageBench = 576;
// Distance from the camera to the quad's plane; the projection scales by it so the quad fills the
// view exactly: x = 360 gives 2 * 1500 / 720 * 360 = 1500, divided by w = 1500 (the view moves z =
// 0 to 1500), which is 1.
constexpr float kEye = 1500.0f;

// Stubs handed to the stage; each returns 1 and does nothing else.
int Register(FxRegisterStageRoutine, void*, int) { return 1; }
int Release(void*) { return 1; }

struct PictureStageBench {
    std::vector<std::uint8_t> bytes;
    FxFrameDesc desc;
    // The seed shifts the hash fill so each picture holds different bytes. Rows are packed with no
    // padding: stride is exactly width times bytes per pixel.
    PictureStageBench(int format, std::uint32_t seed) {
        const int bpp = FxFrameDesc::BitsPerPixel(format) / 8;
        bytes.resize(static_cast<std::size_t>(kWidthStageBench) * kHeightStageBench * bpp);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 2654435761u + seed) >> 11);
        desc.format = format;
        desc.width = kWidthStageBench;
        desc.height = kHeightStageBench;
        desc.bpp = bpp * 8;
        desc.stride = kWidthStageBench * bpp;
        desc.pixels = bytes.data();
    }
};

void BM_StageFrame(benchmark::State& state) {
    // Device list, stage and init record are built in this order because the stage takes the list
    // and Init runs with the record already set.
    CFxD3D7DeviceList devices(std::make_unique<CFxD3D7SystemProvider>(), "QDSTGMPF_bench");
    CFxD3D7Stage stage(devices, &Release);
    FxStageInitRecord record{};
    record.size = sizeof(record);
    record.registerStage = &Register;
    stage.SetInitRecord(record);
    FxVideoFormat format{};
    format.width = kWidthStageBench;
    format.height = kHeightStageBench;
    format.pixel_format = FX_PIXFMT_RGB24;
    if (stage.Init(&format) != 0) {
        state.SkipWithError("the stage does not initialise");
        return;
    }
    std::uint16_t size[2] = {kWidthStageBench, kHeightStageBench};
    FxStageTexture* textures[2] = {};
    FxTexCoordRect rect{};
    // Only the first texture reports its coordinate rectangle; both textures are the same size, so
    // the quad uses that rectangle for both.
    stage.CreateTexture(size, 32, 0, nullptr, 0, &textures[0], &rect);
    size[0] = kWidthStageBench;
    size[1] = kHeightStageBench;
    stage.CreateTexture(size, 32, 0, nullptr, 0, &textures[1], nullptr);
    CFxD3D7Material* material = nullptr;
    stage.CreateMaterial(&material);
    material->SetAmbient(1, 1, 1, 1);

    const float x = kWidthStageBench / 2.0f, y = kHeightStageBench / 2.0f;
    // The far corner's texture coordinates, which can be below 1 when the texture is larger than
    // the picture.
    const float u = rect.corner[3].u, v = rect.corner[3].v;
    // Two triangles covering the frame; each vertex is position, the vector (0, 0, -1), then u and
    // v.
    const float quad[6][8] = {{-x, y, 0, 0, 0, -1, 0, 0}, {x, y, 0, 0, 0, -1, u, 0}, {-x, -y, 0, 0, 0, -1, 0, v},
                              {-x, -y, 0, 0, 0, -1, 0, v}, {x, y, 0, 0, 0, -1, u, 0}, {x, -y, 0, 0, 0, -1, u, v}};
    float projection[16] = {};
    projection[0] = 2 * kEye / kWidthStageBench;
    projection[5] = 2 * kEye / kHeightStageBench;
    projection[10] = 1.0f;
    projection[11] = 1.0f;
    // With projection[10] and projection[11] both 1, depth becomes (z - 10) / z and w becomes the
    // view-space z.
    projection[14] = -10.0f;
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, kEye, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    PictureStageBench a(FX_PIXFMT_RGB24, 1), b(FX_PIXFMT_RGB24, 2), out(FX_PIXFMT_RGB24, 3), working(FX_PIXFMT_RGB32, 4);
    // Each draw uploads its source again, so every iteration pays for both uploads.
    auto draw = [&](int source, float opacity) {
        stage.SetWorldMatrix(identity);
        stage.UploadTexture(textures[source], source == 0 ? &a.desc : &b.desc);
        stage.SetTextureStageCount(1);
        stage.SetTextureBlend(0, 0, 0.0f, 1);
        stage.SetOpacity(opacity);
        stage.SetTexture(0, textures[source]);
        material->Apply(&stage);
        stage.DrawTriangles(1, 6, &quad[0][0]);
    };
    double readback_seconds = 0.0;
    const auto loop_start = std::chrono::steady_clock::now();
    // Pass 1 draws A opaque, then pass 2 draws B at half opacity over it; EndFrame must come
    // before Download reads the picture back.
    for (auto _ : state) {
        stage.BeginFrame(&format);
        stage.SetAntialiasing(0, 0);
        stage.SetProjectionMatrix(projection);
        stage.Clear(0, 0, 0, 1);
        stage.SetAmbientColor(1, 1, 1, 1);
        stage.SetViewMatrix(view);
        stage.SetPass(0);
        stage.SetPass(1);
        draw(0, 1.0f);
        stage.SetPass(2);
        draw(1, 0.5f);
        stage.EndFrame();
        // Only the read-back and the RGB32 to RGB24 conversion are timed here.
        const auto start = std::chrono::steady_clock::now();
        stage.Download(&working.desc);
        ZrlConvertImage(&out.desc, &working.desc);
        readback_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.bytes.data());
    }
    // kIsRate divides the iteration count by the elapsed time, giving frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const double loop_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loop_start).count();
    // The loop's wall time also includes benchmark bookkeeping; the guard avoids dividing by zero.
    state.counters["readback_share"] = loop_seconds > 0 ? readback_seconds / loop_seconds : 0.0;
    stage.DeleteMaterial(material);
    stage.DeleteTexture(&textures[0], &textures[1]);
    stage.Close();
}

}  // namespace

// Real time, not this thread's CPU time, so that work the stage does outside the calling thread is
// counted.
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
