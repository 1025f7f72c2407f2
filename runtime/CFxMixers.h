#pragma once

// The five mixer implementations, one static object each. The four SIMD classes follow
// the 8-bit weight rule (results within a level or so of the plain mixer); the Dual
// classes run their matte, edge and map mixes on the process's worker pool.

#include "runtime/CFxMixer.h"
#include "runtime/kernels/MixKernels.h"

namespace zn::runtime {

// kPool: matte, edge and map mixes run in bands on the process's worker pool.
enum class MixThreads { kOne, kPool };

// Below this many pixels a pooled mix runs on the caller alone. A mix is one pass over
// memory: up to a 1280 x 720 frame the caller finishes before the workers have woken and
// fetched their rows (measured up to 2x slower on bands); a 1920 x 1080 frame gains
// (about 1.3x in YUV 4:2:2, 1.7x in RGB32).
inline constexpr long kMixPooledMinPixels = 1536 * 1024;

// The shared body of the five classes: operations run the bodies of one family.
template <const MixBodies& (*kBodies)(), MixThreads kThreads>
class MixerImpl : public CFxMixer {
public:
    void CrossFade32(FxFrameSet* f, int weight) override;
    void CrossFade24(FxFrameSet* f, int weight) override;
    void MatteMixYuv422(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain) override;
    void MatteMixRgb32(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain) override;
    void MatteMixRgb24(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain) override;
    void EdgeMixYuv422(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain, std::uint32_t c) override;
    void EdgeMixRgb32(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain, std::uint32_t c) override;
    void EdgeMixRgb24(FxFrameSet* f, const std::uint8_t* m, int ms, int offset, int gain, std::uint32_t c) override;
    void MapMixRgb32(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map, int mps, int offset,
                     int gain) override;
    void MapMixYuv422(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map, int mps, int offset,
                      int gain) override;
    void MapMixRgb24(FxFrameSet* f, const std::uint8_t* m, int ms, const std::uint8_t* map, int mps, int offset,
                     int gain) override;
    void MixGreyMatte(const FxGreyMix& mix) override;
};

// AVX-512 (with VBMI) when it is the live set, else AVX2 when the processor has it, else SSE2.
const MixBodies& BestMixBodies();

// The width rule of the SIMD classes: YUV 4:2:2 a multiple of 4, RGB32 even, RGB24 a
// multiple of 8, nothing else.
int SimdCheckFormat(const FxFrameDesc* frame);

class CFxMixerMmxExtDual final : public MixerImpl<BestMixBodies, MixThreads::kPool> {
public:
    int IsSupported() override;
    int CheckFormat(const FxFrameDesc* frame) override { return SimdCheckFormat(frame); }
};
class CFxMixerMmxExt final : public MixerImpl<BestMixBodies, MixThreads::kOne> {
public:
    int IsSupported() override;
    int CheckFormat(const FxFrameDesc* frame) override { return SimdCheckFormat(frame); }
};
class CFxMixerMmxDual final : public MixerImpl<Sse2MixBodies, MixThreads::kPool> {
public:
    int IsSupported() override;
    int CheckFormat(const FxFrameDesc* frame) override { return SimdCheckFormat(frame); }
};
class CFxMixerMmx final : public MixerImpl<Sse2MixBodies, MixThreads::kOne> {
public:
    int IsSupported() override;
    int CheckFormat(const FxFrameDesc* frame) override { return SimdCheckFormat(frame); }
};
class CFxMixerPlain final : public MixerImpl<PlainMixBodies, MixThreads::kOne> {
public:
    int IsSupported() override { return 1; }
    int CheckFormat(const FxFrameDesc*) override { return 1; }
};

// The module's objects, in the order FxFindMixer tries them.
extern CFxMixerMmxExtDual g_mixer_mmxext_dual;
extern CFxMixerMmxExt g_mixer_mmxext;
extern CFxMixerMmxDual g_mixer_mmx_dual;
extern CFxMixerMmx g_mixer_mmx;
extern CFxMixerPlain g_mixer_plain;

}  // namespace zn::runtime
