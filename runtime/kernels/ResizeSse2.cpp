/*
 * SSE2 versions of the three RGB32 resize kernels, handed out together as one table. Horizontal
 * multiplies pairs of neighbouring pixels by packed 16-bit weight pairs and writes four 32-bit
 * channel sums per destination pixel as doubles. Accumulate adds weighted rows of doubles, and
 * Store multiplies by the reciprocal, adds 2^-40, truncates and packs each result to a byte.
 */
#include <emmintrin.h>

#include "runtime/kernels/Resize.h"

namespace zn::runtime {
namespace {

constexpr double kRoundUp = 1.0 / 1099511627776.0;  // 2^-40, see ResizeRgb32Vector.cpp

void Horizontal(const std::uint8_t* row, int dst_width, const int* start, const std::int32_t* pairs, int pair_count,
                double* out) {
    const __m128i zero = _mm_setzero_si128();
    for (int x = 0; x < dst_width; ++x, pairs += pair_count, out += 4) {
        const std::uint8_t* p = row + 4 * start[x];
        __m128i sum = zero;
        for (int j = 0; j < pair_count; ++j, p += 8) {
            __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            // Interleaves the two pixels' bytes channel by channel, so each 16-bit pair after
            // widening matches a weight pair.
            v = _mm_unpacklo_epi8(v, _mm_srli_si128(v, 4));  // b0 b1 g0 g1 r0 r1 a0 a1
            v = _mm_unpacklo_epi8(v, zero);
            // Each 32-bit pair holds the first pixel's weight in its low 16 bits and the second's
            // in its high 16 bits. madd gives w0 c0 + w1 c1 for each channel.
            sum = _mm_add_epi32(sum, _mm_madd_epi16(v, _mm_set1_epi32(pairs[j])));
        }
        _mm_storeu_pd(out, _mm_cvtepi32_pd(sum));
        // 0xEE moves 32-bit lanes 2 and 3 down so their conversion yields channels 2 and 3.
        _mm_storeu_pd(out + 2, _mm_cvtepi32_pd(_mm_shuffle_epi32(sum, 0xEE)));
    }
}

void Accumulate(double* acc, const double* h, double w, int n, bool first) {
    const __m128d wv = _mm_set1_pd(w);
    int k = 0;
    if (first) {
        for (; k + 2 <= n; k += 2) _mm_storeu_pd(acc + k, _mm_mul_pd(_mm_loadu_pd(h + k), wv));
        for (; k < n; ++k) acc[k] = w * h[k];
    } else {
        for (; k + 2 <= n; k += 2)
            _mm_storeu_pd(acc + k, _mm_add_pd(_mm_loadu_pd(acc + k), _mm_mul_pd(_mm_loadu_pd(h + k), wv)));
        for (; k < n; ++k) acc[k] += w * h[k];
    }
}

void Store(std::uint8_t* dst, const double* acc, int n, double reciprocal) {
    const __m128d r = _mm_set1_pd(reciprocal);
    const __m128d e = _mm_set1_pd(kRoundUp);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i q0 = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(acc + k), r), e));
        const __m128i q1 = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(acc + k + 2), r), e));
        __m128i q = _mm_unpacklo_epi64(q0, q1);
        // The quotients are already within 0..255, so the saturating packs only narrow them.
        q = _mm_packs_epi32(q, q);
        q = _mm_packus_epi16(q, q);
        const int bytes = _mm_cvtsi128_si32(q);
        __builtin_memcpy(dst + k, &bytes, 4);
    }
    // Finishes the last n mod 4 values one at a time with the same rounding.
    for (; k < n; ++k) dst[k] = static_cast<std::uint8_t>(static_cast<int>(acc[k] * reciprocal + kRoundUp));
}

}  // namespace

const Rgb32ResizeKernels& Rgb32ResizeKernelsSse2() {
    static constexpr Rgb32ResizeKernels kKernels = {Horizontal, Accumulate, Store};
    return kKernels;
}

}  // namespace zn::runtime
