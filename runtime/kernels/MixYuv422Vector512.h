#pragma once

// The YUV 4:2:2 matte mix on 512-bit vectors, written once for two ways of finding the
// rule's weights. A file per instruction set includes this header inside its own target
// region (as ConvertVector.h is included) and instantiates MatteYuv422Rows with its weight
// source T, which supplies:
//   T(offset, gain); __m512i Of(__m512i m): the weights of 64 matte bytes, byte for byte;
//   std::uint8_t Byte(int m): one weight.

#include <immintrin.h>

#include <cstdint>
#include <vector>

#include "runtime/kernels/MixKernels.h"

namespace zn::runtime {
// Each including file's own copy, compiled for its own set: nothing here is shared.
namespace {

constexpr __mmask32 kAll16 = ~0u;  // the masked forms: see ConvertAvx512.cpp
constexpr __mmask16 kAll32 = 0xFFFF;

// Matte bytes of 64 pixels: kStep bytes apart, the first byte of each.
template <int kStep>
__m512i MatteBytes64(const std::uint8_t* matte) {
    if constexpr (kStep == 1) return _mm512_loadu_si512(matte);
    __m512i m = _mm512_zextsi128_si512(_mm512_maskz_cvtepi32_epi8(kAll32, _mm512_loadu_si512(matte)));
    m = _mm512_mask_inserti32x4(m, kAll32, m, _mm512_maskz_cvtepi32_epi8(kAll32, _mm512_loadu_si512(matte + 64)), 1);
    m = _mm512_mask_inserti32x4(m, kAll32, m, _mm512_maskz_cvtepi32_epi8(kAll32, _mm512_loadu_si512(matte + 128)), 2);
    return _mm512_mask_inserti32x4(m, kAll32, m, _mm512_maskz_cvtepi32_epi8(kAll32, _mm512_loadu_si512(matte + 192)), 3);
}

// The rule's weights of one matte row, with the row's end pixels standing in for their
// outer neighbours: out[0] = w(0), out[1 + x] = w(x), out[width + 1] = w(width - 1).
template <class T, int kStep>
void RowWeights(const T& weights, const std::uint8_t* matte, int width, std::uint8_t* out) {
    int x = 0;
    for (; x + 64 <= width; x += 64) _mm512_storeu_si512(out + 1 + x, weights.Of(MatteBytes64<kStep>(matte + kStep * x)));
    if constexpr (kStep == 1) {
        if (x < width) {
            const __mmask64 rest = (1ull << (width - x)) - 1;
            _mm512_mask_storeu_epi8(out + 1 + x, rest, weights.Of(_mm512_maskz_loadu_epi8(rest, matte + x)));
        }
    } else {
        for (; x < width; ++x) out[1 + x] = weights.Byte(matte[kStep * x]);
    }
    out[0] = out[1];
    out[width + 1] = out[width];
}

// out = (A (w + 1) + B (256 - w)) >> 8 = (A + 256 B + w (A - B)) >> 8 on the 16-bit lanes of
// one unpack half (see MixAvx2.cpp).
template <bool kHigh>
__m512i BlendHalf512(__m512i av, __m512i bv, __m512i w) {
    const __m512i ab = kHigh ? _mm512_unpackhi_epi8(av, bv) : _mm512_unpacklo_epi8(av, bv);
    const __m512i diff = _mm512_maddubs_epi16(ab, _mm512_set1_epi16(static_cast<short>(0xFF01)));
    return _mm512_srli_epi16(_mm512_add_epi16(ab, _mm512_mullo_epi16(w, diff)), 8);
}

// The pairs of 32 YUV 4:2:2 pixels mixed: a pair's weight is the truncated mean of the
// weights of the pixel before it, its own two and the one after, two byte-pair sums of the
// row of weights, one of them two bytes on (w points at the weight of the pixel before the
// first pair).
struct PairMix512 {
    __m256i ones;
    __m512i low, high;  // words of each unpack half: its two pairs' weights, four words each

    PairMix512() {
        alignas(64) std::int16_t low_index[32], high_index[32];
        for (int k = 0; k < 32; ++k) {
            low_index[k] = static_cast<std::int16_t>(4 * (k / 8) + (k % 8) / 4);
            high_index[k] = static_cast<std::int16_t>(low_index[k] + 2);
        }
        ones = _mm256_set1_epi8(1);
        low = _mm512_load_si512(low_index);
        high = _mm512_load_si512(high_index);
    }
    __m512i Of(const std::uint8_t* w, __m512i av, __m512i bv) const {
        const __m256i inner = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), ones);
        const __m256i outer = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 2)), ones);
        // The pairs' weights in words 0-15; the permutes pick no other word.
        const __m512i pair = _mm512_castsi256_si512(_mm256_srli_epi16(_mm256_add_epi16(inner, outer), 2));
        const __m512i lo = BlendHalf512<false>(av, bv, _mm512_maskz_permutexvar_epi16(kAll16, low, pair));
        const __m512i hi = BlendHalf512<true>(av, bv, _mm512_maskz_permutexvar_epi16(kAll16, high, pair));
        return _mm512_packus_epi16(lo, hi);
    }
};

// YUV 4:2:2 matte mix, 32 pixels (16 pairs) a step. The row's weights come first, into a
// row of bytes with its ends repeated.
template <class T, int kStep>
void MatteYuv422Rows(const MixJob& j) {
    if (j.width <= 0) return;
    const T table(j.offset, j.gain);
    const PairMix512 mix;
    // The row's weights and the ends they stand in for; the last step reads up to 32 bytes
    // past them.
    std::vector<std::uint8_t> weights(static_cast<std::size_t>(j.width) + 2 + 32);
    const std::uint8_t* w = weights.data();
    for (int y = 0; y < j.height; ++y) {
        const std::uint8_t* a = RowAt(j.a, j.a_stride, y);
        const std::uint8_t* b = RowAt(j.b, j.b_stride, y);
        std::uint8_t* out = RowAt(j.out, j.out_stride, y);
        const std::uint8_t* matte = RowAt(j.matte, j.matte_stride, y);
        // The next row's matte is fetched while this row mixes: the weights' own pass
        // then finds it in the cache.
        const std::uint8_t* next_matte = RowAt(j.matte, j.matte_stride, y + 1 < j.height ? y + 1 : y);
        RowWeights<T, kStep>(table, matte, j.width, weights.data());
        // Pixels x - 1 to x + 32: bytes x to x + 33 of the weights.
        const int pair_bytes = 4 * (j.width / 2);
        int x = 0;
        for (; 2 * x + 64 <= pair_bytes; x += 32) {
            _mm_prefetch(reinterpret_cast<const char*>(out + 2 * x + kMixOutputAhead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(a + 2 * (x + kMixInputAheadPixels)), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(b + 2 * (x + kMixInputAheadPixels)), _MM_HINT_T0);
            for (int k = 0; k < 32 * kStep; k += 64)
                _mm_prefetch(reinterpret_cast<const char*>(next_matte + kStep * x + k), _MM_HINT_T0);
            _mm512_storeu_si512(out + 2 * x, mix.Of(w + x, _mm512_loadu_si512(a + 2 * x), _mm512_loadu_si512(b + 2 * x)));
        }
        // The row's last step loads and stores only the bytes of its pairs; whole steps
        // load plainly, since a masked load that misses the cache waits longer.
        if (2 * x < pair_bytes) {
            const __mmask64 mask = (1ull << (pair_bytes - 2 * x)) - 1;
            const __m512i av = _mm512_maskz_loadu_epi8(mask, a + 2 * x), bv = _mm512_maskz_loadu_epi8(mask, b + 2 * x);
            _mm512_mask_storeu_epi8(out + 2 * x, mask, mix.Of(w + x, av, bv));
        }
    }
}

template <class T>
void MatteYuv422Of(const MixJob& j) {
    j.matte_step == 1 ? MatteYuv422Rows<T, 1>(j) : MatteYuv422Rows<T, 4>(j);
}

}  // namespace
}  // namespace zn::runtime
