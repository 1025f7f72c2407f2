// The pixel runtime against libswscale and against plain memory traffic. Each benchmark
// times ours and its reference in the same iterations and reports both and their ratio:
// "speedup" = reference time / our time (>= 1: ours at least as fast); for the mixers
// "of_copy" = copy time / mix time (the share of the copy's bandwidth the mix reaches).

#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "runtime/CFxMixer.h"
#include "runtime/CFxMixers.h"
#include "runtime/Zrl.h"

namespace {

struct Buffer {
    std::vector<std::uint8_t> bytes;
    FxFrameDesc desc;
    Buffer(int format, int width, int height, int bytes_per_pixel) {
        const int stride = (width * bytes_per_pixel + 31) & ~31;
        bytes.resize(static_cast<std::size_t>(stride) * height + 64);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        desc.format = format;
        desc.width = width;
        desc.height = height;
        desc.stride = stride;
        desc.bpp = bytes_per_pixel * 8;
        desc.pixels = bytes.data();
    }
};

template <class F>
double Seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs ours and the reference alternately; the benchmark's own time is ours.
template <class Ours, class Reference>
void Compare(benchmark::State& state, const char* ratio_name, Ours&& ours, Reference&& reference, bool ratio_ref_over_ours) {
    double ours_total = 0, ref_total = 0;
    for (auto _ : state) {
        const double t_ours = Seconds(ours);
        const double t_ref = Seconds(reference);
        state.SetIterationTime(t_ours);
        ours_total += t_ours;
        ref_total += t_ref;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours_total / n * 1e3;
    state.counters["ref_ms"] = ref_total / n * 1e3;
    state.counters[ratio_name] = ratio_ref_over_ours ? ref_total / ours_total : ours_total / ref_total;
}

struct RowCase {
    ZrlConvertFunc ZrlRoutineTable::*row;
    int src_format, src_bytes;
    AVPixelFormat src_av;
    int dst_format, dst_bytes;
    AVPixelFormat dst_av;
};

const RowCase kRgb32ToYuv = {&ZrlRoutineTable::ZrlRgb32ToYuv422, FX_PIXFMT_RGB32, 4, AV_PIX_FMT_BGRA, FX_PIXFMT_YUV422, 2, AV_PIX_FMT_YUYV422};
const RowCase kYuvToRgb32 = {&ZrlRoutineTable::ZrlYuv422ToRgb32, FX_PIXFMT_YUV422, 2, AV_PIX_FMT_YUYV422, FX_PIXFMT_RGB32, 4, AV_PIX_FMT_BGRA};
const RowCase kRgb24ToYuv = {&ZrlRoutineTable::ZrlRgb24ToYuv422, FX_PIXFMT_RGB24, 3, AV_PIX_FMT_BGR24, FX_PIXFMT_YUV422, 2, AV_PIX_FMT_YUYV422};
const RowCase kYuvToRgb24 = {&ZrlRoutineTable::ZrlYuv422ToRgb24, FX_PIXFMT_YUV422, 2, AV_PIX_FMT_YUYV422, FX_PIXFMT_RGB24, 3, AV_PIX_FMT_BGR24};
const RowCase kRgb24ToRgb32 = {&ZrlRoutineTable::ZrlRgb24ToRgb32, FX_PIXFMT_RGB24, 3, AV_PIX_FMT_BGR24, FX_PIXFMT_RGB32, 4, AV_PIX_FMT_BGRA};
const RowCase kRgb32ToRgb24 = {&ZrlRoutineTable::ZrlRgb32ToRgb24, FX_PIXFMT_RGB32, 4, AV_PIX_FMT_BGRA, FX_PIXFMT_RGB24, 3, AV_PIX_FMT_BGR24};

void BM_ConvertRow(benchmark::State& state, const RowCase& c) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Buffer src(c.src_format, w, h, c.src_bytes);
    Buffer ours(c.dst_format, w, h, c.dst_bytes);
    Buffer ref(c.dst_format, w, h, c.dst_bytes);
    const ZrlRoutineTable& table = ZrlLevelTable(ZRL_CPU_SSE2);
    SwsContext* sws = sws_getContext(w, h, c.src_av, w, h, c.dst_av, SWS_POINT, nullptr, nullptr, nullptr);
    const std::uint8_t* src_planes[1] = {src.desc.pixels};
    const int src_strides[1] = {src.desc.stride};
    std::uint8_t* dst_planes[1] = {ref.desc.pixels};
    const int dst_strides[1] = {ref.desc.stride};
    Compare(
        state, "speedup",
        [&] { (table.*c.row)(w, h, ours.desc.pixels, ours.desc.stride, src.desc.pixels, src.desc.stride); },
        [&] { sws_scale(sws, src_planes, src_strides, 0, h, dst_planes, dst_strides); }, true);
    sws_freeContext(sws);
}

void BM_ResizeRgb32Area(benchmark::State& state) {
    Buffer src(FX_PIXFMT_RGB32, 1920, 1080, 4);
    Buffer ours(FX_PIXFMT_RGB32, 720, 576, 4);
    Buffer ref(FX_PIXFMT_RGB32, 720, 576, 4);
    SwsContext* sws =
        sws_getContext(1920, 1080, AV_PIX_FMT_BGRA, 720, 576, AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
    const std::uint8_t* src_planes[1] = {src.desc.pixels};
    const int src_strides[1] = {src.desc.stride};
    std::uint8_t* dst_planes[1] = {ref.desc.pixels};
    const int dst_strides[1] = {ref.desc.stride};
    Compare(
        state, "speedup", [&] { ZrlResizeImage(&ours.desc, &src.desc); },
        [&] { sws_scale(sws, src_planes, src_strides, 0, 1080, dst_planes, dst_strides); }, true);
    sws_freeContext(sws);
}

// Two frames read, one written, as plain as it gets: the bandwidth the mix is held to.
void CopyTwoToOne(const FxFrameSet& f) {
    const int bytes = f.out.width * f.out.bpp / 8;
    for (int y = 0; y < f.out.height; ++y) {
        const std::uint8_t* a = f.a.Row(y);
        const std::uint8_t* b = f.b.Row(y);
        std::uint8_t* o = f.out.Row(y);
        int k = 0;
        for (; k + 16 <= bytes; k += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k),
                             _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k))));
        for (; k < bytes; ++k) o[k] = a[k] | b[k];
    }
}

// kTwo: the mixer FxFindMixer picks (two threads on a multi-processor machine); kOne: its
// single-thread sibling, which shows the body's own cost.
enum class Threads { kOne, kTwo };

void BM_MatteMix(benchmark::State& state, int format, Threads threads) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int n = format == FX_PIXFMT_RGB32 ? 4 : 2;
    Buffer a(format, w, h, n), b(format, w, h, n), out(format, w, h, n), matte(FX_PIXFMT_RGB32, w, h, 4);
    FxFrameSet set{a.desc, b.desc, out.desc};
    CFxMixer* mixer = threads == Threads::kTwo ? FxFindMixer(&set, &matte.desc, nullptr) : &zn::runtime::g_mixer_mmxext;
    state.SetLabel(mixer == &zn::runtime::g_mixer_mmxext_dual ? "two threads" : "one thread");
    Compare(
        state, "of_copy",
        [&] {
            if (format == FX_PIXFMT_RGB32)
                mixer->MatteMixRgb32(&set, matte.desc.pixels, matte.desc.stride, -40, 600);
            else
                mixer->MatteMixYuv422(&set, matte.desc.pixels, matte.desc.stride, -40, 600);
        },
        [&] { CopyTwoToOne(set); }, true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ConvertRow, Rgb32ToYuv422, kRgb32ToYuv)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertRow, Yuv422ToRgb32, kYuvToRgb32)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertRow, Rgb24ToYuv422, kRgb24ToYuv)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertRow, Yuv422ToRgb24, kYuvToRgb24)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertRow, Rgb24ToRgb32, kRgb24ToRgb32)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertRow, Rgb32ToRgb24, kRgb32ToRgb24)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK(BM_ResizeRgb32Area)->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Rgb32Dual, FX_PIXFMT_RGB32, Threads::kTwo)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Yuv422Dual, FX_PIXFMT_YUV422, Threads::kTwo)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Rgb32Single, FX_PIXFMT_RGB32, Threads::kOne)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Yuv422Single, FX_PIXFMT_YUV422, Threads::kOne)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
