#include <immintrin.h>

#include <cstdint>
#include <vector>

#include "runtime/kernels/MixKernels.h"

// Everything from here on is compiled for AVX-512 (F, BW, VL), for processors without the
// byte permutes of VBMI; the shared headers are included above, so none of their inline
// functions is built for it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
#endif

namespace zn::runtime {
namespace {

// The rule's weights computed on 16-bit lanes from m << 8, as the AVX2 bodies do: without
// VBMI there is no byte permute to look a 256-byte table up with.
struct WeightRule512 {
    __m512i gain1, add, sub;
    bool full_gain;
    int offset, gain;

    WeightRule512(int o, int g) : offset(o), gain(g) {
        g &= 0xFFFF;
        full_gain = g == 0xFFFF;
        gain1 = _mm512_set1_epi16(static_cast<short>(g + 1));
        add = _mm512_set1_epi16(static_cast<short>(o > 0 ? (o > 65535 ? 65535 : o) : 0));
        sub = _mm512_set1_epi16(static_cast<short>(o < 0 ? (o < -65535 ? 65535 : -o) : 0));
    }
    // The weights of 32 matte bytes, one a word.
    __m512i Words(__m256i m) const {
        const __m512i m8 = _mm512_slli_epi16(_mm512_cvtepu8_epi16(m), 8);
        const __m512i t = full_gain ? m8 : _mm512_mulhi_epu16(m8, gain1);
        return _mm512_min_epu16(_mm512_subs_epu16(_mm512_adds_epu16(t, add), sub), _mm512_set1_epi16(255));
    }
    __m512i Of(__m512i m) const {
        // The masked forms: see ConvertAvx512.cpp.
        constexpr __mmask32 kAll16 = ~0u;
        constexpr __mmask8 kAll64 = 0xFF;
        const __m256i lo = _mm512_maskz_cvtepi16_epi8(kAll16, Words(_mm512_maskz_extracti64x4_epi64(kAll64, m, 0)));
        const __m256i hi = _mm512_maskz_cvtepi16_epi8(kAll16, Words(_mm512_maskz_extracti64x4_epi64(kAll64, m, 1)));
        return _mm512_maskz_inserti64x4(kAll64, _mm512_maskz_inserti64x4(kAll64, _mm512_setzero_si512(), lo, 0), hi, 1);
    }
    std::uint8_t Byte(int m) const { return static_cast<std::uint8_t>(RuleWeight8(offset, gain, m)); }
};

}  // namespace
}  // namespace zn::runtime

#include "runtime/kernels/MixYuv422Vector512.h"

namespace zn::runtime {
namespace {

MixBodies MakeBodies() {
    MixBodies bodies = Avx2MixBodies();
    bodies.matte_yuv422 = MatteYuv422Of<WeightRule512>;
    return bodies;
}

}  // namespace

const MixBodies& Avx512BwMixBodies() {
    static const MixBodies kBodies = MakeBodies();
    return kBodies;
}

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
