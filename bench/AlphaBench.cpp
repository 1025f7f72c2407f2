// A whole alpha matte frame through the alpha fixture plug-in's host interface (matte
// layer render and mix), against libavfilter with one thread on the same pictures:
// maskedmerge with our matte precomputed as its mask (the static default's where a turning
// matte is drawn in bands and never whole), and xfade's wipeleft. Each
// iteration renders ours and both references once; 8 distinct A/B pairs are cycled and
// t steps through the transition.
//
// The same frame of the plug-ins trans50 (its first item turning once over the
// transition) and trans53 (defaults) from the installation folder, labelled with the
// plug-in's name first; maskedmerge then takes a ramp as its mask.
//
// Label "[trans50 |trans53 ]<W>x<H> <RGB32|YUV422> <static|turning> <one thread|default>". Counters:
// ours_ms, maskedmerge_ms, wipeleft_ms and vs_maskedmerge, vs_wipeleft (reference time /
// ours: above 1, ours is faster); floor_ms, the least any exact mix of the frame can cost:
// A, B and an 8-bit matte read once and the output written once (13 bytes a pixel in
// RGB32, 7 in YUV 4:2:2), timed in the same iterations over copies of the pairs, cycled as
// ours are, and the same output, so from wherever ours finds its frames; of_floor =
// floor_ms / ours_ms. cached_ms moves the same bytes of one pair moved just before (from
// the nearest cache the frames fit in), for reference only. "static" is the plug-ins'
// default: the matte is drawn once per preparation and only the threshold moves;
// "turning" draws the matte every frame. "one thread" pins the processor count to 1
// through the ZRL override. Debian's xfade has no 4:2:2, so the YUV wipeleft runs on 4:4:4.

#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/testing/AlphaFixture.h"
#include "fxcore/CFxEffect.h"
#include "fxcore/FxCommonClient.h"
#include "platform/kernel/Library.h"
#include "platform/registry/Registry.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/MixKernels.h"

namespace {

constexpr int kPairs = 8;
constexpr int kStepsAlphaBench = 50;

double SecondsAlphaBench(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One pass over the rows: out = a | b, and every matte byte read; the OR of the matte
// bytes, so that the reads stay. `row_bytes` a multiple of 32 (AVX2) or 16; the matte's
// rows are read in whole steps. The AVX2 pass fetches lines as far ahead as the mixes do,
// so that it stays the least a mix costs.
__attribute__((target("avx2"))) std::uint64_t MoveOnceAvx2(const std::uint8_t* a, const std::uint8_t* b,
                                                           const std::uint8_t* matte, std::uint8_t* out,
                                                           std::size_t row_bytes, std::size_t matte_bytes, int rows) {
    const std::size_t ahead = zn::runtime::kMixInputAheadPixels * (row_bytes / matte_bytes);
    __m256i seen = _mm256_setzero_si256();
    for (int y = 0; y < rows; ++y) {
        for (std::size_t i = 0; i < row_bytes; i += 32) {
            if (i % 64 == 0) {
                _mm_prefetch(reinterpret_cast<const char*>(out + i + zn::runtime::kMixOutputAhead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(a + i + ahead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(b + i + ahead), _MM_HINT_T0);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
        }
        for (std::size_t i = 0; i < matte_bytes; i += 32)
            seen = _mm256_or_si256(seen, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(matte + i)));
        a += row_bytes;
        b += row_bytes;
        out += row_bytes;
        matte += matte_bytes;
    }
    return static_cast<std::uint64_t>(_mm256_extract_epi64(seen, 0));
}

std::uint64_t MoveOnceSse2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* matte, std::uint8_t* out,
                           std::size_t row_bytes, std::size_t matte_bytes, int rows) {
    __m128i seen = _mm_setzero_si128();
    for (int y = 0; y < rows; ++y) {
        for (std::size_t i = 0; i < row_bytes; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
        for (std::size_t i = 0; i < matte_bytes; i += 16)
            seen = _mm_or_si128(seen, _mm_loadu_si128(reinterpret_cast<const __m128i*>(matte + i)));
        a += row_bytes;
        b += row_bytes;
        out += row_bytes;
        matte += matte_bytes;
    }
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(seen));
}

// The moves of an exact matte mix of one frame: A, B and a `width` x `height` 8-bit matte
// read once and the output written once. Widths are those of the rows below (whole
// 32-byte steps).
class FrameMove {
public:
    explicit FrameMove(const FxFrameDesc& out)
        : m_row_bytes(static_cast<std::size_t>(out.width) * (out.bpp / 8)),
          m_matte_bytes(static_cast<std::size_t>(out.width)),
          m_rows(out.height),
          m_matte(m_matte_bytes * out.height + 64, 1) {}  // the last row's step may pass its end

    // The time of one move of A, B and the matte into `out`.
    double Run(const FxFrameDesc& a, const FxFrameDesc& b, FxFrameDesc& out) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t seen =
            m_avx2 ? MoveOnceAvx2(a.pixels, b.pixels, m_matte.data(), out.pixels, m_row_bytes, m_matte_bytes, m_rows)
                   : MoveOnceSse2(a.pixels, b.pixels, m_matte.data(), out.pixels, m_row_bytes, m_matte_bytes, m_rows);
        benchmark::DoNotOptimize(seen);
        return SecondsAlphaBench(start);
    }
    // One pair moved just before, best of 20.
    double CachedMs(const FxFrameDesc& a, const FxFrameDesc& b, FxFrameDesc& out) {
        double best = 1e9;
        for (int k = 0; k < 20; ++k) {
            Run(a, b, out);
            best = std::min(best, Run(a, b, out));
        }
        return best * 1e3;
    }

private:
    std::size_t m_row_bytes, m_matte_bytes;
    int m_rows;
    std::vector<std::uint8_t> m_matte;
    bool m_avx2 = __builtin_cpu_supports("avx2");
};

// A filter graph of buffer sources, one filter and a sink, run on one thread.
class Graph {
public:
    Graph(const char* filter, const char* options, int inputs, AVPixelFormat format, int width, int height) {
        m_graph = avfilter_graph_alloc();
        if (!m_graph) return;
        m_graph->nb_threads = 1;
        const std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                                 ":pix_fmt=" + std::to_string(format) + ":time_base=1/1000000:frame_rate=1000000/1:pixel_aspect=1/1";
        AVFilterContext* node = nullptr;
        if (avfilter_graph_create_filter(&node, avfilter_get_by_name(filter), "node", options, nullptr, m_graph) < 0)
            return;
        for (int i = 0; i < inputs; ++i) {
            AVFilterContext* source = nullptr;
            const std::string name = "in" + std::to_string(i);
            if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), name.c_str(), args.c_str(),
                                             nullptr, m_graph) < 0 ||
                avfilter_link(source, 0, node, static_cast<unsigned>(i)) < 0)
                return;
            m_sources.push_back(source);
        }
        if (avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         m_graph) < 0 ||
            avfilter_link(node, 0, m_sink, 0) < 0 || avfilter_graph_config(m_graph, nullptr) < 0)
            return;
        m_out = av_frame_alloc();
        m_ok = m_out != nullptr;
    }
    ~Graph() {
        av_frame_free(&m_out);
        avfilter_graph_free(&m_graph);
    }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    bool Ok() const { return m_ok; }

    // Pushes one frame into each input and pulls the result; the time it took.
    double Run(const std::vector<AVFrame*>& inputs) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            inputs[i]->pts = m_pts;
            if (av_buffersrc_add_frame_flags(m_sources[i], inputs[i], AV_BUFFERSRC_FLAG_KEEP_REF) < 0) m_ok = false;
        }
        ++m_pts;
        if (av_buffersink_get_frame(m_sink, m_out) >= 0) av_frame_unref(m_out);
        return SecondsAlphaBench(start);
    }

private:
    AVFilterGraph* m_graph = nullptr;
    std::vector<AVFilterContext*> m_sources;
    AVFilterContext* m_sink = nullptr;
    AVFrame* m_out = nullptr;
    std::int64_t m_pts = 0;
    bool m_ok = false;
};

AVFrame* NewFrame(AVPixelFormat format, int width, int height) {
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 32) < 0) av_frame_free(&frame);
    return frame;
}

// Our packed frame and its planar copies for the references.
struct PictureAlphaBench {
    std::vector<std::uint8_t> bytes;
    FxFrameDesc desc{};
    // The floor's copy of the packed bytes: ours has just read `desc` when the floor runs,
    // and a copy cycled like the pairs is as far from the processor as `desc` is for ours.
    std::vector<std::uint8_t> floor_bytes;
    FxFrameDesc floor_desc{};
    AVFrame* planar = nullptr;  // gbrap or yuv422p: maskedmerge
    AVFrame* full = nullptr;    // gbrap or yuv444p: wipeleft

    PictureAlphaBench(int format, int width, int height, std::uint32_t seed) {
        const int bpp = format == FX_PIXFMT_RGB32 ? 4 : 2;
        bytes.resize(static_cast<std::size_t>(width) * height * bpp);
        std::mt19937 random(seed);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        desc.format = format;
        desc.width = width;
        desc.height = height;
        desc.stride = width * bpp;
        desc.bpp = bpp * 8;
        desc.pixels = bytes.data();
        floor_bytes = bytes;
        floor_desc = desc;
        floor_desc.pixels = floor_bytes.data();
        if (format == FX_PIXFMT_RGB32) {
            planar = NewFrame(AV_PIX_FMT_GBRAP, width, height);
            full = planar;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = desc.Row(y) + 4 * x;  // blue, green, red, alpha
                    planar->data[0][y * planar->linesize[0] + x] = p[1];
                    planar->data[1][y * planar->linesize[1] + x] = p[0];
                    planar->data[2][y * planar->linesize[2] + x] = p[2];
                    planar->data[3][y * planar->linesize[3] + x] = p[3];
                }
        } else {
            planar = NewFrame(AV_PIX_FMT_YUV422P, width, height);
            full = NewFrame(AV_PIX_FMT_YUV444P, width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; x += 2) {
                    const std::uint8_t* p = desc.Row(y) + 2 * x;  // Y0, U, Y1, V
                    planar->data[0][y * planar->linesize[0] + x] = p[0];
                    planar->data[0][y * planar->linesize[0] + x + 1] = p[2];
                    planar->data[1][y * planar->linesize[1] + x / 2] = p[1];
                    planar->data[2][y * planar->linesize[2] + x / 2] = p[3];
                    for (int k = 0; k < 2; ++k) {
                        full->data[0][y * full->linesize[0] + x + k] = p[2 * k];
                        full->data[1][y * full->linesize[1] + x + k] = p[1];
                        full->data[2][y * full->linesize[2] + x + k] = p[3];
                    }
                }
        }
    }
    ~PictureAlphaBench() {
        if (full != planar) av_frame_free(&full);
        av_frame_free(&planar);
    }
    PictureAlphaBench(const PictureAlphaBench&) = delete;
    PictureAlphaBench& operator=(const PictureAlphaBench&) = delete;
};

// Our matte as maskedmerge's mask in the planar format.
AVFrame* MaskOf(const FxFrameDesc& matte, AVPixelFormat format) {
    AVFrame* mask = NewFrame(format, matte.width, matte.height);
    const int planes = format == AV_PIX_FMT_GBRAP ? 4 : 3;
    for (int p = 0; p < planes; ++p) {
        const bool half = format == AV_PIX_FMT_YUV422P && p > 0;
        for (int y = 0; y < matte.height; ++y)
            for (int x = 0; x < (half ? matte.width / 2 : matte.width); ++x)
                mask->data[p][y * mask->linesize[p] + x] = matte.Row(y)[(matte.bpp / 8) * (half ? 2 * x : x)];
    }
    return mask;
}

// The fixture plug-in loaded with the build's common library, as a host loads it.
class Fixture {
public:
    Fixture() {
        m_registry = std::filesystem::temp_directory_path() / ("zn-alpha-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_registry);
        setenv("ZANTROP_REGISTRY", m_registry.c_str(), 1);
        setenv("ZANTROP_HEADLESS", "1", 1);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", ZN_DIST_DIR);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", ZN_DIST_DIR "/Orvanta.so");
        m_module = LoadLibrary(ZN_ALPHA_FIXTURE);
        if (!m_module) return;
        m_universal = reinterpret_cast<std::intptr_t (*)(int, std::intptr_t)>(GetProcAddress(m_module, "FxUniversal"));
        m_last = reinterpret_cast<AlphaFixtureLastFunc>(GetProcAddress(m_module, kAlphaFixtureLastName));
        m_init_cpu = reinterpret_cast<AlphaFixtureInitCpuFunc>(GetProcAddress(m_module, kAlphaFixtureInitCpuName));
    }
    ~Fixture() {
        if (m_module) FreeLibrary(m_module);
        std::error_code ignored;
        std::filesystem::remove_all(m_registry, ignored);
    }

    bool Ok() const { return m_universal && m_last && m_init_cpu; }
    // One thread: the processor count pinned to 1 at the detected level; else detected.
    void PinOneThread(bool one) {
        AlphaFixtureSetCpuOverride(one ? 0x1FFFF : 0);
        m_init_cpu();
    }
    CFxEffect* Create() { return reinterpret_cast<CFxEffect*>(m_universal(2, 0)); }
    void Destroy(CFxEffect* effect) { m_universal(3, reinterpret_cast<std::intptr_t>(effect)); }
    const FxAlphaFixtureLast& Last() { return *m_last(); }
    // Drops what an earlier effect's layers remembered: their drawings are gone with them.
    void ForgetLast() { *m_last() = FxAlphaFixtureLast{}; }

private:
    std::filesystem::path m_registry;
    HMODULE m_module = nullptr;
    std::intptr_t (*m_universal)(int, std::intptr_t) = nullptr;
    AlphaFixtureLastFunc m_last = nullptr;
    AlphaFixtureInitCpuFunc m_init_cpu = nullptr;
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// An installed plug-in, loaded as a host loads it. Its CPU level and processor count are
// read when it loads, so each thread setting loads its own copy of the file.
class PluginCopy {
public:
    PluginCopy(const char* name, bool one_thread) {
        const std::filesystem::path source = std::filesystem::path(ZN_DIST_DIR) / "Modules" / (std::string(name) + ".so");
        m_copy = std::filesystem::temp_directory_path() /
                 ("zn-alpha-bench-" + std::to_string(getpid()) + "-" + name + (one_thread ? "-one.so" : ".so"));
        std::error_code error;
        std::filesystem::copy_file(source, m_copy, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return;
        AlphaFixtureSetCpuOverride(one_thread ? 0x1FFFF : 0);
        m_module = LoadLibrary(m_copy.c_str());
        AlphaFixtureSetCpuOverride(0);
        if (m_module)
            m_universal = reinterpret_cast<std::intptr_t (*)(int, std::intptr_t)>(GetProcAddress(m_module, "FxUniversal"));
    }
    ~PluginCopy() {
        if (m_module) FreeLibrary(m_module);
        std::error_code ignored;
        std::filesystem::remove(m_copy, ignored);
    }
    PluginCopy(const PluginCopy&) = delete;
    PluginCopy& operator=(const PluginCopy&) = delete;

    bool Ok() const { return m_universal != nullptr; }
    CFxEffect* Create() { return reinterpret_cast<CFxEffect*>(m_universal(2, 0)); }
    void Destroy(CFxEffect* effect) { m_universal(3, reinterpret_cast<std::intptr_t>(effect)); }

private:
    std::filesystem::path m_copy;
    HMODULE m_module = nullptr;
    std::intptr_t (*m_universal)(int, std::intptr_t) = nullptr;
};

enum Source { kFixture = 0, kTrans50 = 1, kTrans53 = 2 };

PluginCopy& ThePlugin(Source source, bool one_thread) {
    TheFixture();  // the registry first
    static PluginCopy trans50("trans50", false), trans50_one("trans50", true);
    static PluginCopy trans53("trans53", false), trans53_one("trans53", true);
    if (source == kTrans50)
        return one_thread ? trans50_one : trans50;
    return one_thread ? trans53_one : trans53;
}

// A grey ramp across the frame: maskedmerge's mask where the plug-in's matte is not seen.
AVFrame* RampMask(int width, int height, AVPixelFormat format) {
    std::vector<std::uint8_t> ramp(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ramp[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(x * 255 / width);
    FxFrameDesc matte{};
    matte.width = width;
    matte.height = height;
    matte.stride = width;
    matte.bpp = 8;
    matte.pixels = ramp.data();
    return MaskOf(matte, format);
}

void BM_AlphaFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int format = static_cast<int>(state.range(2));
    const bool turning = state.range(3) != 0;
    const bool one_thread = state.range(4) != 0;
    const auto source = static_cast<Source>(state.range(5));
    Fixture& fixture = TheFixture();
    if (!fixture.Ok()) {
        state.SkipWithError("the alpha fixture plug-in does not load");
        return;
    }
    fixture.PinOneThread(one_thread);
    PluginCopy* plugin = source == kFixture ? nullptr : &ThePlugin(source, one_thread);
    if (plugin && !plugin->Ok()) {
        state.SkipWithError("the plug-in does not load");
        return;
    }
    CFxEffect* effect = plugin ? plugin->Create() : fixture.Create();
    auto destroy = [&] { plugin ? plugin->Destroy(effect) : fixture.Destroy(effect); };
    std::vector<std::uint8_t> settings(effect->GetSettingsSize());
    auto* block = reinterpret_cast<FxSettingsBlock*>(settings.data());
    effect->InitSettings(block);
    if (source == kFixture) {
        auto* params = reinterpret_cast<FxAlphaFixtureParams*>(settings.data() + kFxSettingsHeaderSize);
        if (turning) {
            params->motion = FxFixtureMotion::kTurning;
            params->angle = 6.2831855f;
        }
    } else if (source == kTrans50) {
        // One turn over the transition.
        reinterpret_cast<FxAlphaAnimatedParams*>(settings.data() + kFxSettingsHeaderSize)->motion.rotation_speed = 20.0f;
    }
    AlphaFixtureReseal(settings);

    FxVideoFormat video{};
    video.width = video.active_width = static_cast<std::uint16_t>(width);
    video.height = video.active_height = static_cast<std::uint16_t>(height);
    video.pixel_aspect = 1.0f;
    video.display_aspect = static_cast<float>(width) / height;
    video.pixel_format = format;
    if (effect->Prepare(&video, block) != 0) {
        state.SkipWithError("the effect does not prepare");
        destroy();
        return;
    }

    std::vector<std::unique_ptr<PictureAlphaBench>> a, b;
    for (int i = 0; i < kPairs; ++i) {
        a.push_back(std::make_unique<PictureAlphaBench>(format, width, height, 2 * i + 1));
        b.push_back(std::make_unique<PictureAlphaBench>(format, width, height, 2 * i + 2));
    }
    PictureAlphaBench out(format, width, height, 99);
    // The matte of the static default, drawn once: maskedmerge's mask.
    FxFrameSet first{a[0]->desc, b[0]->desc, out.desc};
    FxRenderRequest warm{0.5f, 0, block};
    const AVPixelFormat planar_format = format == FX_PIXFMT_RGB32 ? AV_PIX_FMT_GBRAP : AV_PIX_FMT_YUV422P;
    const AVPixelFormat full_format = format == FX_PIXFMT_RGB32 ? AV_PIX_FMT_GBRAP : AV_PIX_FMT_YUV444P;
    fixture.ForgetLast();
    effect->RenderFrame(&warm, &first);
    AVFrame* mask = nullptr;
    if (source != kFixture) {
        mask = RampMask(width, height, planar_format);
    } else if (fixture.Last().matte.pixels) {
        mask = MaskOf(fixture.Last().matte, planar_format);
    } else {
        // A turning matte the caller draws alone goes to the mix a band at a time and is
        // never whole: the static default's matte, from an effect of its own, is the mask.
        CFxEffect* still = fixture.Create();
        std::vector<std::uint8_t> defaults(still->GetSettingsSize());
        auto* still_block = reinterpret_cast<FxSettingsBlock*>(defaults.data());
        still->InitSettings(still_block);
        AlphaFixtureReseal(defaults);
        FxRenderRequest still_warm{0.5f, 0, still_block};
        if (still->Prepare(&video, still_block) == 0) {
            still->RenderFrame(&still_warm, &first);
            if (fixture.Last().matte.pixels)
                mask = MaskOf(fixture.Last().matte, planar_format);
            still->Unprepare();
        }
        fixture.Destroy(still);
        fixture.ForgetLast();
        if (!mask) {
            state.SkipWithError("the static default gives no matte");
            effect->Unprepare();
            destroy();
            return;
        }
    }
    Graph masked("maskedmerge", nullptr, 3, planar_format, width, height);
    Graph wipe("xfade", "transition=wipeleft:duration=60:offset=0", 2, full_format, width, height);
    if (!masked.Ok() || !wipe.Ok()) {
        state.SkipWithError("libavfilter graphs do not configure");
        av_frame_free(&mask);
        effect->Unprepare();
        destroy();
        return;
    }

    FrameMove move(out.desc);
    double ours = 0, merge = 0, wipeleft = 0, floor = 0;
    int frame = 0;
    for (auto _ : state) {
        const int pair = frame % kPairs;
        const float t = static_cast<float>(frame % kStepsAlphaBench) / (kStepsAlphaBench - 1);
        ++frame;
        FxFrameSet frames{a[pair]->desc, b[pair]->desc, out.desc};
        FxRenderRequest request{t, 0, block};
        const auto start = std::chrono::steady_clock::now();
        effect->RenderFrame(&request, &frames);
        const double mine = SecondsAlphaBench(start);
        state.SetIterationTime(mine);
        ours += mine;
        merge += masked.Run({a[pair]->planar, b[pair]->planar, mask});
        wipeleft += wipe.Run({a[pair]->full, b[pair]->full});
        floor += move.Run(a[pair]->floor_desc, b[pair]->floor_desc, out.desc);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["maskedmerge_ms"] = merge / n * 1e3;
    state.counters["wipeleft_ms"] = wipeleft / n * 1e3;
    state.counters["vs_maskedmerge"] = merge / ours;
    state.counters["vs_wipeleft"] = wipeleft / ours;
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["of_floor"] = floor / ours;
    state.counters["cached_ms"] = move.CachedMs(a[0]->desc, b[0]->desc, out.desc);
    const char* names[] = {"", "trans50 ", "trans53 "};
    state.SetLabel(names[source] + std::to_string(width) + "x" + std::to_string(height) +
                   (format == FX_PIXFMT_RGB32 ? " RGB32" : " YUV422") + (turning ? " turning" : " static") +
                   (one_thread ? " one thread" : " default"));
    av_frame_free(&mask);
    effect->Unprepare();
    destroy();
}

void AlphaFrameArgs(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : {std::pair{720, 576}, std::pair{1920, 1080}})
        for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_YUV422})
            for (int turning : {0, 1})
                for (int one_thread : {1, 0}) b->Args({w, h, format, turning, one_thread, kFixture});
    // The plug-ins: trans50 turning, trans53 still.
    for (auto [w, h] : {std::pair{720, 576}, std::pair{1920, 1080}})
        for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_YUV422})
            for (int one_thread : {1, 0}) {
                b->Args({w, h, format, 1, one_thread, kTrans50});
                b->Args({w, h, format, 0, one_thread, kTrans53});
            }
}

}  // namespace

BENCHMARK(BM_AlphaFrame)->Apply(AlphaFrameArgs)->UseManualTime();
