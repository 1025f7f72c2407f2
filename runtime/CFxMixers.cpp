/*
 * Packs a frame set, matte and mix settings into a MixJob and hands it to one body of the family
 * chosen by the template's first parameter. Matte, edge and map mixes go through Run: pool classes
 * split big frames into row bands on the worker pool, the others run on the caller. Cross fades
 * call their body directly on the caller in every class. FxFindMixer walks the five static objects
 * in order and returns the first whose IsSupported passes and whose SimdCheckFormat (or the plain
 * class's always-1 check) accepts each given frame.
 */
#include "runtime/CFxMixers.h"

#include "platform/kernel/WorkerPool.h"
#include "runtime/Zrl.h"

namespace zn::runtime {
namespace {

// Width and height come from the output alone, so A, B and the matte must have at least its size.
// Only the low 16 bits of gain are kept: 65536 becomes 0 and -1 becomes 65535.
MixJob JobOf(const FxFrameSet* f, const std::uint8_t* matte, int matte_stride, int offset, int gain) {
    MixJob j;
    j.a = f->a.pixels;
    j.a_stride = f->a.stride;
    j.b = f->b.pixels;
    j.b_stride = f->b.stride;
    j.out = f->out.pixels;
    j.out_stride = f->out.stride;
    j.matte = matte;
    j.matte_stride = matte_stride;
    j.width = f->out.width;
    j.height = f->out.height;
    j.offset = offset;
    j.gain = gain & 0xFFFF;
    return j;
}

// Pixels per band: small enough that late workers still find bands, large enough that
// claiming stays cheap.
constexpr long kBandPixels = 16 * 1024;
constexpr int kMaxBands = 128;

// One record on RunPooled's stack, read by every band through the context pointer.
struct BandedJob {
    MixBody body;
    MixJob job;
    int rows_per_band;
};

// Band index becomes a first row; the last band can be shorter. With height 1000 and 9 rows a
// band, band 111 starts at row 999 and gets 1 row.
void RunBand(void* context, int index) {
    const auto* b = static_cast<const BandedJob*>(context);
    const int first = index * b->rows_per_band;
    const int rows = b->job.height - first < b->rows_per_band ? b->job.height - first : b->rows_per_band;
    b->body(b->job.Rows(first, rows));
}

// Bands of rows on the process's worker pool, the caller taking its share. Which rows a
// band holds changes no result: every body works row by row.
void RunPooled(MixBody body, const MixJob& job) {
    const long pixels = static_cast<long>(job.width) * job.height;
    // Single processor, one row, or fewer pixels than kMixPooledMinPixels: 1280 x 720 is 921600
    // pixels, under 1572864, so it runs here unbanded.
    if (ZrlProcessorCount <= 1 || job.height < 2 || pixels < kMixPooledMinPixels) {
        body(job);
        return;
    }
    // Past the threshold this is at least 1572864 / 16384 = 96, so the divisions below never see
    // zero; the caps keep at most 128 bands and at least one row each.
    long bands = pixels / kBandPixels;
    bands = bands > kMaxBands ? kMaxBands : bands;
    bands = bands > job.height ? job.height : bands;
    const int rows_per_band = static_cast<int>((job.height + bands - 1) / bands);
    BandedJob banded{body, job, rows_per_band};
    // The band count is recomputed from the rounded-up rows: 1920 x 1080 gives 126 bands, 9 rows
    // each, so only 120 bands are run.
    zn::kernel::RunBands(&RunBand, &banded, (job.height + rows_per_band - 1) / rows_per_band, ZrlProcessorCount);
}

template <MixThreads kThreads>
void Run(MixBody body, const MixJob& job) {
    if constexpr (kThreads == MixThreads::kPool) {
        RunPooled(body, job);
    } else {
        body(job);
    }
}

}  // namespace

template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::CrossFade32(FxFrameSet* f, int weight) {
    // The weight travels in the offset field with gain 0; 16-bit output (YUV 4:2:2) steps 2 bytes
    // a pixel, any other 4.
    MixJob j = JobOf(f, nullptr, 0, weight, 0);
    j.bytes_per_pixel = f->out.bpp == 16 ? 2 : 4;
    kBodies().cross_fade(j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::CrossFade24(FxFrameSet* f, int weight) {
    MixJob j = JobOf(f, nullptr, 0, weight, 0);
    j.bytes_per_pixel = 3;
    kBodies().cross_fade(j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MatteMixYuv422(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain) {
    // The matte, edge and map operations differ only in the body and the extra fields (colour,
    // map) set on the job.
    Run<kThreads>(kBodies().matte_yuv422, JobOf(f, m, ms, offset, gain));
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MatteMixRgb32(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain) {
    Run<kThreads>(kBodies().matte_rgb32, JobOf(f, m, ms, offset, gain));
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MatteMixRgb24(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain) {
    Run<kThreads>(kBodies().matte_rgb24, JobOf(f, m, ms, offset, gain));
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::EdgeMixYuv422(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain,
                                                 std::uint32_t c) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.colour = c;
    Run<kThreads>(kBodies().edge_yuv422, j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::EdgeMixRgb32(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain,
                                                std::uint32_t c) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.colour = c;
    Run<kThreads>(kBodies().edge_rgb32, j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::EdgeMixRgb24(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain,
                                                std::uint32_t c) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.colour = c;
    Run<kThreads>(kBodies().edge_rgb24, j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MapMixRgb32(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map,
                                               int mps, int offset, int gain) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.map = map;
    j.map_stride = mps;
    Run<kThreads>(kBodies().map_rgb32, j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MapMixYuv422(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map,
                                                int mps, int offset, int gain) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.map = map;
    j.map_stride = mps;
    Run<kThreads>(kBodies().map_yuv422, j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MapMixRgb24(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map,
                                               int mps, int offset, int gain) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.map = map;
    j.map_stride = mps;
    Run<kThreads>(kBodies().map_rgb24, j);
}

template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MixGreyMatte(const FxGreyMix& mix) {
    MixJob j = JobOf(mix.frames, mix.matte, mix.matte_stride, mix.offset, mix.gain);
    // Marks the matte as one byte a pixel, where the other operations read a 32-bit matte.
    j.matte_step = 1;
    j.colour = mix.colour;
    j.map = mix.map;
    j.map_stride = mix.map_stride;
    const MixBodies& b = kBodies();
    const int format = mix.frames->out.format;
    // Column 0 for YUV 4:2:2, 1 for RGB32, 2 for anything else, which CheckFormat leaves as RGB24.
    const int f = format == FX_PIXFMT_YUV422 ? 0 : (format == FX_PIXFMT_RGB32 ? 1 : 2);
    const MixBody bodies[3][3] = {{b.matte_yuv422, b.matte_rgb32, b.matte_rgb24},
                                  {b.edge_yuv422, b.edge_rgb32, b.edge_rgb24},
                                  {b.map_yuv422, b.map_rgb32, b.map_rgb24}};
    // Rows follow FxMixKind's order: kEdge on an RGB24 output picks bodies[1][2], edge_rgb24.
    Run<kThreads>(bodies[static_cast<int>(mix.kind)][f], j);
}

// The member definitions live only here, so each combination the five classes use must be
// instantiated here.
template class MixerImpl<BestMixBodies, MixThreads::kPool>;
template class MixerImpl<BestMixBodies, MixThreads::kOne>;
template class MixerImpl<Sse2MixBodies, MixThreads::kPool>;
template class MixerImpl<Sse2MixBodies, MixThreads::kOne>;
template class MixerImpl<PlainMixBodies, MixThreads::kOne>;

const MixBodies& BestMixBodies() {
    // Checked on every call, not cached: AVX-512 as the live set picks the VBMI or BW family,
    // otherwise AVX2 or SSE2 by processor support.
    if (LiveIsa() == Isa::kAvx512) return CpuHasAvx512Vbmi() ? Avx512MixBodies() : Avx512BwMixBodies();
    return CpuHasAvx2() ? Avx2MixBodies() : Sse2MixBodies();
}

// A width of 0 means the next candidate: RGB24 at width 1366 fails here and falls through to the
// plain mixer.
int SimdCheckFormat(const FxFrameDesc* frame) {
    switch (frame->format) {
    case FX_PIXFMT_YUV422:
        return frame->width % 4 == 0;
    case FX_PIXFMT_RGB32:
        return frame->width % 2 == 0;
    case FX_PIXFMT_RGB24:
        return frame->width % 8 == 0;
    default:
        return 0;
    }
}

// Dual classes also need more than one processor, Ext classes CPU level 2 or more.
int CFxMixerMmxExtDual::IsSupported() { return ZrlCpuLevel > 1 && ZrlProcessorCount > 1; }
int CFxMixerMmxExt::IsSupported() { return ZrlCpuLevel > 1; }
int CFxMixerMmxDual::IsSupported() { return ZrlCpuLevel > 0 && ZrlProcessorCount > 1; }
int CFxMixerMmx::IsSupported() { return ZrlCpuLevel > 0; }

CFxMixerMmxExtDual g_mixer_mmxext_dual;
CFxMixerMmxExt g_mixer_mmxext;
CFxMixerMmxDual g_mixer_mmx_dual;
CFxMixerMmx g_mixer_mmx;
CFxMixerPlain g_mixer_plain;

}  // namespace zn::runtime

CFxMixer* FxFindMixer(const FxFrameSet* frames, const FxFrameDesc* matte, const FxFrameDesc* map) {
    using namespace zn::runtime;
    // The null entry ends the loop; null is returned only when every object refuses. CPU level 1
    // with one processor skips both Ext objects and MmxDual and reaches Mmx.
    static CFxMixer* const kCandidates[] = {&g_mixer_mmxext_dual, &g_mixer_mmxext, &g_mixer_mmx_dual, &g_mixer_mmx,
                                            &g_mixer_plain, nullptr};
    for (CFxMixer* const* m = kCandidates; *m != nullptr; ++m) {
        CFxMixer* mixer = *m;
        if (!mixer->IsSupported()) continue;
        // A null frame, matte or map is not checked at all.
        if (frames != nullptr && !mixer->CheckFormat(&frames->out)) continue;
        if (matte != nullptr && !mixer->CheckFormat(matte)) continue;
        if (map != nullptr && !mixer->CheckFormat(map)) continue;
        return mixer;
    }
    return nullptr;
}
