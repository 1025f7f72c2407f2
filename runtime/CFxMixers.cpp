#include "runtime/CFxMixers.h"

#include <system_error>
#include <thread>

#include "runtime/Zrl.h"

namespace zn::runtime {
namespace {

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

// The first height / 2 rows on a new thread, the rest on the caller's; the caller waits
// for the worker without a time limit. A worker that cannot start leaves all rows to
// the caller.
void RunTwoThreads(MixBody body, const MixJob& job) {
    const int first = job.height / 2;
    const MixJob top = job.Rows(0, first);
    const MixJob bottom = job.Rows(first, job.height - first);
    std::thread worker;
    try {
        worker = std::thread(body, top);
    } catch (const std::system_error&) {
        body(job);
        return;
    }
    body(bottom);
    worker.join();
}

template <MixThreads kThreads>
void Run(MixBody body, const MixJob& job) {
    if constexpr (kThreads == MixThreads::kTwo) {
        RunTwoThreads(body, job);
    } else {
        body(job);
    }
}

}  // namespace

template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::CrossFade32(FxFrameSet* f, int weight) {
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
    kBodies().edge_yuv422(j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::EdgeMixRgb32(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain,
                                                std::uint32_t c) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.colour = c;
    kBodies().edge_rgb32(j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::EdgeMixRgb24(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain,
                                                std::uint32_t c) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.colour = c;
    kBodies().edge_rgb24(j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MapMixRgb32(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map,
                                               int mps, int offset, int gain) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.map = map;
    j.map_stride = mps;
    kBodies().map_rgb32(j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MapMixYuv422(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map,
                                                int mps, int offset, int gain) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.map = map;
    j.map_stride = mps;
    kBodies().map_yuv422(j);
}
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
void MixerImpl<kBodies, kThreads>::MapMixRgb24(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map,
                                               int mps, int offset, int gain) {
    MixJob j = JobOf(f, m, ms, offset, gain);
    j.map = map;
    j.map_stride = mps;
    kBodies().map_rgb24(j);
}

template class MixerImpl<BestMixBodies, MixThreads::kTwo>;
template class MixerImpl<BestMixBodies, MixThreads::kOne>;
template class MixerImpl<Sse2MixBodies, MixThreads::kTwo>;
template class MixerImpl<Sse2MixBodies, MixThreads::kOne>;
template class MixerImpl<PlainMixBodies, MixThreads::kOne>;

const MixBodies& BestMixBodies() { return CpuHasAvx2() ? Avx2MixBodies() : Sse2MixBodies(); }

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
    static CFxMixer* const kCandidates[] = {&g_mixer_mmxext_dual, &g_mixer_mmxext, &g_mixer_mmx_dual, &g_mixer_mmx,
                                            &g_mixer_plain, nullptr};
    for (CFxMixer* const* m = kCandidates; *m != nullptr; ++m) {
        CFxMixer* mixer = *m;
        if (!mixer->IsSupported()) continue;
        if (frames != nullptr && !mixer->CheckFormat(&frames->out)) continue;
        if (matte != nullptr && !mixer->CheckFormat(matte)) continue;
        if (map != nullptr && !mixer->CheckFormat(map)) continue;
        return mixer;
    }
    return nullptr;
}
