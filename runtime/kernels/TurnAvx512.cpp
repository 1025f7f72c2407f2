#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "runtime/kernels/Turn.h"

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

// The masked forms: see ConvertAvx512.cpp.
constexpr __mmask16 kAll32 = 0xFFFF;
constexpr __mmask8 kAll64 = 0xFF;

// The 32 samples of two index vectors (four rows), by 16-bit permutes: sample index i is
// byte i & 1 of word i >> 1 of the block, whose 128 words two two-vector permutes of 64
// cover, the index's bit 7 choosing between them.
__m256i SamplesOfFourRows(__m512i rows0, __m512i rows4, __m512i rows8, __m512i rows12, __m512i upper, __m512i lower,
                          __m512i origin) {
    const __m512i index = _mm512_sub_epi16(
        _mm512_maskz_inserti64x4(kAll64, _mm512_maskz_inserti64x4(kAll64, _mm512_setzero_si512(),
                                                                  _mm512_maskz_cvtepi32_epi16(kAll32, upper), 0),
                                 _mm512_maskz_cvtepi32_epi16(kAll32, lower), 1),
        origin);
    const __m512i word = _mm512_srli_epi16(index, 1);
    const __m512i both = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(index, _mm512_set1_epi16(128)),
                                                 _mm512_permutex2var_epi16(rows0, word, rows4),
                                                 _mm512_permutex2var_epi16(rows8, word, rows12));
    const __m512i sample = _mm512_mask_srli_epi16(both, _mm512_test_epi16_mask(index, _mm512_set1_epi16(1)), both, 8);
    return _mm512_maskz_cvtepi16_epi8(~0u, sample);
}

struct PermuteWords {
    static __m512i Samples(__m512i rows0, __m512i rows4, __m512i rows8, __m512i rows12, __m512i index0, __m512i index1,
                           __m512i index2, __m512i index3, int origin) {
        const __m512i at = _mm512_set1_epi16(static_cast<short>(origin));
        const __m256i top = SamplesOfFourRows(rows0, rows4, rows8, rows12, index0, index1, at);
        const __m256i bottom = SamplesOfFourRows(rows0, rows4, rows8, rows12, index2, index3, at);
        return _mm512_maskz_inserti64x4(kAll64, _mm512_maskz_inserti64x4(kAll64, _mm512_setzero_si512(), top, 0),
                                        bottom, 1);
    }
};

}  // namespace
}  // namespace zn::runtime

#include "runtime/kernels/TurnBlocks512.h"

namespace zn::runtime {

void TurnRows8Avx512(const TurnRows8& r) { TurnRows8Each(r, TurnRow8Avx512, TurnBlocks512<PermuteWords>(r), r.hi); }

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
