#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "runtime/kernels/Turn.h"

// Everything from here on is compiled for AVX-512 (F, BW, VL), for processors without the
// byte permutes of VBMI; the shared headers are included above, so none of their inline
// functions is built for it; the blocks' header, included below, is.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
#endif

#include "runtime/kernels/TurnBlocks512.h"

namespace zn::runtime {
namespace {

// The masked forms: see ConvertAvx512.cpp.
constexpr __mmask16 kAll32 = 0xFFFF;

// Sixteen samples (two rows) by 32-bit permutes: sample index i is byte i & 3 of word
// i >> 2 of the block, whose 64 words two two-vector permutes of 32 cover, the index's
// bit 7 choosing between them.
__m128i SamplesOfTwoRows(__m512i rows0, __m512i rows4, __m512i rows8, __m512i rows12, __m512i index, __m512i origin) {
    const __m512i i = _mm512_sub_epi32(index, origin);
    const __m512i word = _mm512_maskz_srli_epi32(kAll32, i, 2);
    const __m512i both = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(i, _mm512_set1_epi32(128)),
                                                 _mm512_permutex2var_epi32(rows0, word, rows4),
                                                 _mm512_permutex2var_epi32(rows8, word, rows12));
    const __m512i shift = _mm512_and_si512(_mm512_maskz_slli_epi32(kAll32, i, 3), _mm512_set1_epi32(24));
    return _mm512_maskz_cvtepi32_epi8(kAll32, _mm512_maskz_srlv_epi32(kAll32, both, shift));
}

struct PermuteDwords {
    static BlockRows Samples(__m512i rows0, __m512i rows4, __m512i rows8, __m512i rows12, __m512i index0,
                             __m512i index1, __m512i index2, __m512i index3, int origin) {
        const __m512i at = _mm512_set1_epi32(origin);
        return {{SamplesOfTwoRows(rows0, rows4, rows8, rows12, index0, at),
                 SamplesOfTwoRows(rows0, rows4, rows8, rows12, index1, at),
                 SamplesOfTwoRows(rows0, rows4, rows8, rows12, index2, at),
                 SamplesOfTwoRows(rows0, rows4, rows8, rows12, index3, at)}};
    }
};

}  // namespace

void TurnRows8Avx512(const TurnRows8& r) { TurnRows8Each(r, TurnRow8Avx512, TurnBlocks512<PermuteDwords>(r), r.hi); }

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
