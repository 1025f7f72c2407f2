#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "runtime/kernels/Turn.h"

// Everything from here on is compiled for AVX-512 (F, BW, VL) and VBMI; the shared headers
// are included above, so none of their inline functions is built for it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")
#endif

#include "runtime/kernels/TurnBlocks512.h"

namespace zn::runtime {
namespace {

// The indices as bytes, less the block's origin (the true index is below 256); two
// two-vector byte permutes, the index's top bit choosing between them.
struct PermuteBytes {
    static BlockRows Samples(__m512i rows0, __m512i rows4, __m512i rows8, __m512i rows12, __m512i index0,
                             __m512i index1, __m512i index2, __m512i index3, int origin) {
        // Byte 0 of each 32-bit lane of two vectors.
        const __m512i first_bytes = _mm512_set_epi8(124, 120, 116, 112, 108, 104, 100, 96, 92, 88, 84, 80, 76, 72, 68, 64,  //
                                                    60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0,        //
                                                    124, 120, 116, 112, 108, 104, 100, 96, 92, 88, 84, 80, 76, 72, 68, 64,  //
                                                    60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0);
        const __m512i bytes = _mm512_sub_epi8(
            _mm512_mask_blend_epi64(0xF0, _mm512_permutex2var_epi8(index0, first_bytes, index1),
                                    _mm512_permutex2var_epi8(index2, first_bytes, index3)),
            _mm512_set1_epi8(static_cast<char>(origin)));
        const __m512i samples = _mm512_mask_blend_epi8(
            _mm512_movepi8_mask(bytes), _mm512_permutex2var_epi8(rows0, bytes, rows4),
            _mm512_permutex2var_epi8(rows8, bytes, rows12));
        constexpr __mmask8 kAll = 0xF;  // the masked forms: see ConvertAvx512.cpp
        return {{_mm512_maskz_extracti32x4_epi32(kAll, samples, 0), _mm512_maskz_extracti32x4_epi32(kAll, samples, 1),
                 _mm512_maskz_extracti32x4_epi32(kAll, samples, 2), _mm512_maskz_extracti32x4_epi32(kAll, samples, 3)}};
    }
};

}  // namespace

void TurnRows8Avx512Vbmi(const TurnRows8& r) { TurnRows8Each(r, TurnRow8Avx512, TurnBlocks512<PermuteBytes>(r), r.hi); }

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
