// The pixel runtime against libswscale, libyuv and plain memory traffic. Each benchmark
// times ours and its references in the same iterations and reports each and their ratio:
// "vs_X" = X's time / our time (>= 1: ours at least as fast); for the mixers "of_copy" =
// copy time / mix time (the share of the copy's bandwidth the mix reaches). The conversion
// rows run 5 repetitions and report their aggregates (the median row is the figure).

#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

#include "runtime/CFxMixer.h"
#include "runtime/CFxMixers.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/PixelTypes.h"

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
double SecondsRuntimeBench(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs ours and the reference alternately; the benchmark's own time is ours.
template <class Ours, class Reference>
void Compare(benchmark::State& state, const char* ratio_name, Ours&& ours, Reference&& reference, bool ratio_ref_over_ours) {
    double ours_total = 0, ref_total = 0;
    for (auto _ : state) {
        const double t_ours = SecondsRuntimeBench(ours);
        const double t_ref = SecondsRuntimeBench(reference);
        state.SetIterationTime(t_ours);
        ours_total += t_ours;
        ref_total += t_ref;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours_total / n * 1e3;
    state.counters["ref_ms"] = ref_total / n * 1e3;
    state.counters[ratio_name] = ratio_ref_over_ours ? ref_total / ours_total : ours_total / ref_total;
}

double MedianMs(std::vector<double>& seconds) {
    if (seconds.empty()) return 0;
    auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    return *middle * 1e3;
}

// Runs ours and both references interleaved, frame by frame, in the same iterations; the
// benchmark's own time is ours. The counters are medians of the frames' times, so that a
// frame slowed by another process's burst moves neither side; "vs_X" = X's median / ours
// (>= 1: ours at least as fast).
template <class Ours, class Swscale, class Libyuv>
void CompareWithBoth(benchmark::State& state, Ours&& ours, Swscale&& swscale, Libyuv&& libyuv) {
    std::vector<double> ours_s, sws_s, yuv_s;
    for (auto _ : state) {
        const double t_ours = SecondsRuntimeBench(ours);
        sws_s.push_back(SecondsRuntimeBench(swscale));
        yuv_s.push_back(SecondsRuntimeBench(libyuv));
        state.SetIterationTime(t_ours);
        ours_s.push_back(t_ours);
    }
    const double ours_ms = MedianMs(ours_s), sws_ms = MedianMs(sws_s), yuv_ms = MedianMs(yuv_s);
    state.counters["ours_ms"] = ours_ms;
    state.counters["swscale_ms"] = sws_ms;
    state.counters["libyuv_ms"] = yuv_ms;
    state.counters["vs_swscale"] = ours_ms > 0 ? sws_ms / ours_ms : 0;
    state.counters["vs_libyuv"] = ours_ms > 0 ? yuv_ms / ours_ms : 0;
}

// libyuv's whole-image call for a conversion, or the pair of calls through ARGB that
// produces the same layout where it has no direct one (run by strips of rows so that
// the ARGB in between stays in the cache).
using LibyuvConvert = int (*)(const std::uint8_t*, int, std::uint8_t*, int, int, int);
constexpr int kStripRows = 16;

struct RowCase {
    ZrlConvertFunc ZrlRoutineTable::*row;
    int src_format, src_bytes;
    AVPixelFormat src_av;
    int dst_format, dst_bytes;
    AVPixelFormat dst_av;
    LibyuvConvert first;
    LibyuvConvert second;  // nullptr: `first` is the whole conversion
    const char* label;
};

const RowCase kRgb32ToYuv = {&ZrlRoutineTable::ZrlRgb32ToYuv422, FX_PIXFMT_RGB32, 4, AV_PIX_FMT_BGRA, FX_PIXFMT_YUV422, 2,
                             AV_PIX_FMT_YUYV422, libyuv::ARGBToYUY2, nullptr, "libyuv ARGBToYUY2"};
const RowCase kYuvToRgb32 = {&ZrlRoutineTable::ZrlYuv422ToRgb32, FX_PIXFMT_YUV422, 2, AV_PIX_FMT_YUYV422, FX_PIXFMT_RGB32, 4,
                             AV_PIX_FMT_BGRA, libyuv::YUY2ToARGB, nullptr, "libyuv YUY2ToARGB"};
const RowCase kRgb24ToYuv = {&ZrlRoutineTable::ZrlRgb24ToYuv422, FX_PIXFMT_RGB24, 3, AV_PIX_FMT_BGR24, FX_PIXFMT_YUV422, 2,
                             AV_PIX_FMT_YUYV422, libyuv::RGB24ToARGB, libyuv::ARGBToYUY2,
                             "libyuv RGB24ToARGB + ARGBToYUY2 by 16-row strips"};
const RowCase kYuvToRgb24 = {&ZrlRoutineTable::ZrlYuv422ToRgb24, FX_PIXFMT_YUV422, 2, AV_PIX_FMT_YUYV422, FX_PIXFMT_RGB24, 3,
                             AV_PIX_FMT_BGR24, libyuv::YUY2ToARGB, libyuv::ARGBToRGB24,
                             "libyuv YUY2ToARGB + ARGBToRGB24 by 16-row strips"};
const RowCase kRgb24ToRgb32 = {&ZrlRoutineTable::ZrlRgb24ToRgb32, FX_PIXFMT_RGB24, 3, AV_PIX_FMT_BGR24, FX_PIXFMT_RGB32, 4,
                               AV_PIX_FMT_BGRA, libyuv::RGB24ToARGB, nullptr, "libyuv RGB24ToARGB"};
const RowCase kRgb32ToRgb24 = {&ZrlRoutineTable::ZrlRgb32ToRgb24, FX_PIXFMT_RGB32, 4, AV_PIX_FMT_BGRA, FX_PIXFMT_RGB24, 3,
                               AV_PIX_FMT_BGR24, libyuv::ARGBToRGB24, nullptr, "libyuv ARGBToRGB24"};

void BM_ConvertRow(benchmark::State& state, const RowCase& c) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Buffer src(c.src_format, w, h, c.src_bytes);
    Buffer ours(c.dst_format, w, h, c.dst_bytes);
    Buffer ref(c.dst_format, w, h, c.dst_bytes);
    // libswscale writes a frame of its own: were it libyuv's, libyuv would find its
    // destination in the cache, just written, where ours comes from a frame ago.
    Buffer sws_out(c.dst_format, w, h, c.dst_bytes);
    Buffer strip(FX_PIXFMT_RGB32, w, kStripRows, 4);
    const ZrlRoutineTable& table = ZrlLiveTable;
    SwsContext* sws = sws_getContext(w, h, c.src_av, w, h, c.dst_av, SWS_POINT, nullptr, nullptr, nullptr);
    const std::uint8_t* src_planes[1] = {src.desc.pixels};
    const int src_strides[1] = {src.desc.stride};
    std::uint8_t* dst_planes[1] = {sws_out.desc.pixels};
    const int dst_strides[1] = {ref.desc.stride};
    auto libyuv = [&] {
        if (c.second == nullptr) {
            c.first(src.desc.pixels, src.desc.stride, ref.desc.pixels, ref.desc.stride, w, h);
            return;
        }
        for (int y = 0; y < h; y += kStripRows) {
            const int rows = std::min(kStripRows, h - y);
            c.first(src.desc.Row(y), src.desc.stride, strip.desc.pixels, strip.desc.stride, w, rows);
            c.second(strip.desc.pixels, strip.desc.stride, ref.desc.Row(y), ref.desc.stride, w, rows);
        }
    };
    state.SetLabel(std::string(zn::runtime::IsaName(zn::runtime::LiveIsa())) + " vs " + c.label);
    CompareWithBoth(
        state, [&] { (table.*c.row)(w, h, ours.desc.pixels, ours.desc.stride, src.desc.pixels, src.desc.stride); },
        [&] { sws_scale(sws, src_planes, src_strides, 0, h, dst_planes, dst_strides); }, libyuv);
    sws_freeContext(sws);
}

// Copy and fills of the live table against libyuv's: ARGBCopy for the copy, ARGBRect for
// the RGB32 fill and for the YUV 4:2:2 fill (one 32-bit value per pair: the same bytes on
// half as many "pixels"). libyuv has no 24-bit fill: ARGBRect over the same number of bytes
// is the reference there.
enum class CopyFill { kCopy, kFillRgb32, kFillYuv422, kFillRgb24 };

void BM_CopyFillRow(benchmark::State& state, CopyFill what) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int bytes = what == CopyFill::kFillYuv422 ? 2 : (what == CopyFill::kFillRgb24 ? 3 : 4);
    Buffer src(FX_PIXFMT_RGB32, w, h, bytes);
    Buffer ours(FX_PIXFMT_RGB32, w, h, bytes);
    Buffer ref(FX_PIXFMT_RGB32, w, h, bytes);
    const ZrlRoutineTable& table = ZrlLiveTable;
    const int stride = ours.desc.stride;
    constexpr std::uint32_t kValue = 0x80FF1234u;
    const int ref_width = w * bytes / 4;  // ARGB "pixels" of the same bytes
    const char* labels[] = {"libyuv ARGBCopy", "libyuv ARGBRect", "libyuv ARGBRect on pairs",
                            "libyuv ARGBRect on the same bytes"};
    state.SetLabel(std::string(zn::runtime::IsaName(zn::runtime::LiveIsa())) + " vs " +
                   labels[static_cast<int>(what)]);
    double ours_total = 0, ref_total = 0;
    for (auto _ : state) {
        const double t_ours = SecondsRuntimeBench([&] {
            switch (what) {
            case CopyFill::kCopy:
                table.ZrlCopyRows(ours.desc.pixels, stride, src.desc.pixels, stride, w * 4, h);
                break;
            case CopyFill::kFillRgb32:
                table.ZrlFillRgb32(w, h, ours.desc.pixels, stride, kValue);
                break;
            case CopyFill::kFillYuv422:
                table.ZrlFillYuv422(w, h, ours.desc.pixels, stride, kValue);
                break;
            case CopyFill::kFillRgb24:
                table.ZrlFillRgb24(w, h, ours.desc.pixels, stride, kValue);
                break;
            }
        });
        ref_total += SecondsRuntimeBench([&] {
            if (what == CopyFill::kCopy)
                libyuv::ARGBCopy(src.desc.pixels, stride, ref.desc.pixels, stride, w, h);
            else
                libyuv::ARGBRect(ref.desc.pixels, stride, 0, 0, ref_width, h, kValue);
        });
        state.SetIterationTime(t_ours);
        ours_total += t_ours;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours_total / n * 1e3;
    state.counters["libyuv_ms"] = ref_total / n * 1e3;
    state.counters["vs_libyuv"] = ref_total / ours_total;
}

// Every byte of a buffer read once, 128 bytes a step (a multiple of 128 bytes); the OR of
// them, so that the reads stay.
__attribute__((target("avx2"))) std::uint64_t ReadAllAvx2(const std::uint8_t* p, std::size_t bytes) {
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    for (std::size_t i = 0; i < bytes; i += 128) {
        a = _mm256_or_si256(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
        b = _mm256_or_si256(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32)));
        c = _mm256_or_si256(c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 64)));
        d = _mm256_or_si256(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 96)));
    }
    const __m256i all = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
    return static_cast<std::uint64_t>(_mm256_extract_epi64(all, 0) | _mm256_extract_epi64(all, 3));
}

std::uint64_t ReadAllSse2(const std::uint8_t* p, std::size_t bytes) {
    __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
    for (std::size_t i = 0; i < bytes; i += 64) {
        a = _mm_or_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        b = _mm_or_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)));
        c = _mm_or_si128(c, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 32)));
        d = _mm_or_si128(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 48)));
    }
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))));
}

// The least an exact area average of the frame can cost: reading each of its bytes once,
// from the nearest cache that holds it (read once before, best of 20).
double ReadOnceMs(const FxFrameDesc& frame) {
    const std::size_t bytes = static_cast<std::size_t>(frame.stride) * frame.height / 128 * 128;
    const bool avx2 = __builtin_cpu_supports("avx2");
    double best = 1e9;
    for (int k = 0; k < 20; ++k) {
        std::uint64_t sum = avx2 ? ReadAllAvx2(frame.pixels, bytes) : ReadAllSse2(frame.pixels, bytes);
        best = std::min(best, SecondsRuntimeBench([&] {
                   sum |= avx2 ? ReadAllAvx2(frame.pixels, bytes) : ReadAllSse2(frame.pixels, bytes);
               }));
        benchmark::DoNotOptimize(sum);
    }
    return best * 1e3;
}

// Source and destination sizes: {source width, source height, destination width, height}.
// read_ms: every source byte read once, from the nearest cache (the floor of any exact
// average).
void BM_ResizeRgb32Area(benchmark::State& state) {
    const int sw = static_cast<int>(state.range(0)), sh = static_cast<int>(state.range(1));
    const int dw = static_cast<int>(state.range(2)), dh = static_cast<int>(state.range(3));
    Buffer src(FX_PIXFMT_RGB32, sw, sh, 4);
    Buffer ours(FX_PIXFMT_RGB32, dw, dh, 4);
    Buffer ref(FX_PIXFMT_RGB32, dw, dh, 4);
    SwsContext* sws = sws_getContext(sw, sh, AV_PIX_FMT_BGRA, dw, dh, AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
    const std::uint8_t* src_planes[1] = {src.desc.pixels};
    const int src_strides[1] = {src.desc.stride};
    std::uint8_t* dst_planes[1] = {ref.desc.pixels};
    const int dst_strides[1] = {ref.desc.stride};
    state.SetLabel("swscale SWS_AREA, libyuv ARGBScale kFilterBox");
    CompareWithBoth(
        state, [&] { ZrlResizeImage(&ours.desc, &src.desc); },
        [&] { sws_scale(sws, src_planes, src_strides, 0, sh, dst_planes, dst_strides); },
        [&] {
            libyuv::ARGBScale(src.desc.pixels, src.desc.stride, sw, sh, ref.desc.pixels, ref.desc.stride, dw, dh,
                              libyuv::kFilterBox);
        });
    sws_freeContext(sws);
    state.counters["read_ms"] = ReadOnceMs(src.desc);
}

// The other formats the resize takes, on the same sizes. libyuv scales neither 24-bit nor
// YUV 4:2:2 frames: its ARGB box scaler on the same sizes is the reference. read_ms as above.
void BM_ResizeArea(benchmark::State& state, int format) {
    const int sw = static_cast<int>(state.range(0)), sh = static_cast<int>(state.range(1));
    const int dw = static_cast<int>(state.range(2)), dh = static_cast<int>(state.range(3));
    const int n = format == FX_PIXFMT_RGB24 ? 3 : 2;
    Buffer src(format, sw, sh, n);
    Buffer ours(format, dw, dh, n);
    Buffer argb_src(FX_PIXFMT_RGB32, sw, sh, 4);
    Buffer argb_dst(FX_PIXFMT_RGB32, dw, dh, 4);
    state.SetLabel("libyuv ARGBScale kFilterBox on the same sizes");
    Compare(
        state, "vs_libyuv", [&] { ZrlResizeImage(&ours.desc, &src.desc); },
        [&] {
            libyuv::ARGBScale(argb_src.desc.pixels, argb_src.desc.stride, sw, sh, argb_dst.desc.pixels,
                              argb_dst.desc.stride, dw, dh, libyuv::kFilterBox);
        },
        true);
    state.counters["read_ms"] = ReadOnceMs(src.desc);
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
    const int n = format == FX_PIXFMT_RGB32 ? 4 : (format == FX_PIXFMT_RGB24 ? 3 : 2);
    Buffer a(format, w, h, n), b(format, w, h, n), out(format, w, h, n), matte(FX_PIXFMT_RGB32, w, h, 4);
    FxFrameSet set{a.desc, b.desc, out.desc};
    CFxMixer* mixer = threads == Threads::kTwo ? FxFindMixer(&set, &matte.desc, nullptr) : &zn::runtime::g_mixer_mmxext;
    state.SetLabel(mixer == &zn::runtime::g_mixer_mmxext_dual ? "two threads" : "one thread");
    Compare(
        state, "of_copy",
        [&] {
            if (format == FX_PIXFMT_RGB32)
                mixer->MatteMixRgb32(&set, matte.desc.pixels, matte.desc.stride, -40, 600);
            else if (format == FX_PIXFMT_RGB24)
                mixer->MatteMixRgb24(&set, matte.desc.pixels, matte.desc.stride, -40, 600);
            else
                mixer->MatteMixYuv422(&set, matte.desc.pixels, matte.desc.stride, -40, 600);
        },
        [&] { CopyTwoToOne(set); }, true);
}

// Both frame sizes, 5 repetitions reported as their aggregates.
void ConvertRowArgs(benchmark::internal::Benchmark* b) {
    b->Args({720, 576})->Args({1920, 1080})->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ConvertRow, Rgb32ToYuv422, kRgb32ToYuv)->Apply(ConvertRowArgs);
BENCHMARK_CAPTURE(BM_ConvertRow, Yuv422ToRgb32, kYuvToRgb32)->Apply(ConvertRowArgs);
BENCHMARK_CAPTURE(BM_ConvertRow, Rgb24ToYuv422, kRgb24ToYuv)->Apply(ConvertRowArgs);
BENCHMARK_CAPTURE(BM_ConvertRow, Yuv422ToRgb24, kYuvToRgb24)->Apply(ConvertRowArgs);
BENCHMARK_CAPTURE(BM_ConvertRow, Rgb24ToRgb32, kRgb24ToRgb32)->Apply(ConvertRowArgs);
BENCHMARK_CAPTURE(BM_ConvertRow, Rgb32ToRgb24, kRgb32ToRgb24)->Apply(ConvertRowArgs);
BENCHMARK_CAPTURE(BM_CopyFillRow, Copy, CopyFill::kCopy)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_CopyFillRow, FillRgb32, CopyFill::kFillRgb32)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_CopyFillRow, FillYuv422, CopyFill::kFillYuv422)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_CopyFillRow, FillRgb24, CopyFill::kFillRgb24)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK(BM_ResizeRgb32Area)
    ->Args({1920, 1080, 720, 576})
    ->Args({720, 576, 1920, 1080})
    ->Args({720, 576, 64, 64})
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ResizeArea, Rgb24, FX_PIXFMT_RGB24)
    ->Args({1920, 1080, 720, 576})
    ->Args({720, 576, 1920, 1080})
    ->Args({720, 576, 64, 64})
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ResizeArea, Yuv422, FX_PIXFMT_YUV422)
    ->Args({1920, 1080, 720, 576})
    ->Args({720, 576, 1920, 1080})
    ->Args({720, 576, 64, 64})
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Rgb32Dual, FX_PIXFMT_RGB32, Threads::kTwo)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Yuv422Dual, FX_PIXFMT_YUV422, Threads::kTwo)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Rgb32Single, FX_PIXFMT_RGB32, Threads::kOne)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Yuv422Single, FX_PIXFMT_YUV422, Threads::kOne)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
BENCHMARK_CAPTURE(BM_MatteMix, Rgb24Single, FX_PIXFMT_RGB24, Threads::kOne)->Args({720, 576})->Args({1920, 1080})->UseManualTime();
