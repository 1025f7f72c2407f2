/*
 * Supplies the AVX2 row kernels of the vector RGB32 resize as a constant table of three functions.
 * Horizontal turns one source row into four double channel sums per destination pixel, using
 * packed pairs of tap weights. Accumulate adds a weighted horizontal row into a row of double
 * accumulators. Store multiplies each accumulated sum by the divisor's reciprocal and truncates it
 * to a byte. SumRowsInDoubles calls Horizontal per source row, Accumulate per nonzero vertical
 * tap, and Store once per destination row.
 */
#include <immintrin.h>

#include "runtime/kernels/Resize.h"

// Only these functions are compiled for AVX2, so they may run only where the processor has it.
#define ZN_AVX2 __attribute__((target("avx2")))

namespace zn::runtime {
namespace {

constexpr double kRoundUp = 1.0 / 1099511627776.0;  // 2^-40, see ResizeRgb32Vector.cpp

// Two destination pixels per step, one in each 128-bit lane.
ZN_AVX2 void Horizontal(const std::uint8_t* row, int dst_width, const int* start, const std::int32_t* pairs,
                        int pair_count, double* out) {
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    // pairs holds pair_count packed weights per destination pixel, so two pixels consume 2 *
    // pair_count; out takes four doubles a pixel.
    for (; x + 2 <= dst_width; x += 2, pairs += 2 * pair_count, out += 8) {
        const std::uint8_t* p0 = row + 4 * start[x];
        const std::uint8_t* p1 = row + 4 * start[x + 1];
        __m256i sum = zero;
        for (int j = 0; j < pair_count; ++j) {
            __m256i v = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + 8 * j))),
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1 + 8 * j)), 1);
            // Interleaves the load's two pixels as B0 B1 G0 G1 R0 R1 A0 A1 words, so madd with (w1
            // << 16) | w0 gives each channel B0 w0 + B1 w1: with B0 10, B1 20, w0 3, w1 1, the
            // blue sum is 50.
            v = _mm256_unpacklo_epi8(v, _mm256_srli_si256(v, 4));
            v = _mm256_unpacklo_epi8(v, zero);
            const __m256i w = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(pairs[j])),
                                                      _mm_set1_epi32(pairs[pair_count + j]), 1);
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(v, w));
        }
        _mm256_storeu_pd(out, _mm256_cvtepi32_pd(_mm256_castsi256_si128(sum)));
        _mm256_storeu_pd(out + 4, _mm256_cvtepi32_pd(_mm256_extracti128_si256(sum, 1)));
    }
    // An odd width leaves one pixel, summed on 128 bits into four doubles.
    if (x < dst_width) {
        const std::uint8_t* p = row + 4 * start[x];
        __m128i sum = _mm_setzero_si128();
        for (int j = 0; j < pair_count; ++j, p += 8) {
            __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            v = _mm_unpacklo_epi8(v, _mm_srli_si128(v, 4));
            v = _mm_unpacklo_epi8(v, _mm_setzero_si128());
            sum = _mm_add_epi32(sum, _mm_madd_epi16(v, _mm_set1_epi32(pairs[j])));
        }
        _mm256_storeu_pd(out, _mm256_cvtepi32_pd(sum));
    }
}

ZN_AVX2 void Accumulate(double* acc, const double* h, double w, int n, bool first) {
    const __m256d wv = _mm256_set1_pd(w);
    int k = 0;
    // The first tap overwrites acc, so acc needs no clearing between destination rows.
    if (first) {
        for (; k + 4 <= n; k += 4) _mm256_storeu_pd(acc + k, _mm256_mul_pd(_mm256_loadu_pd(h + k), wv));
        for (; k < n; ++k) acc[k] = w * h[k];
    } else {
        for (; k + 4 <= n; k += 4)
            _mm256_storeu_pd(acc + k,
                             _mm256_add_pd(_mm256_loadu_pd(acc + k), _mm256_mul_pd(_mm256_loadu_pd(h + k), wv)));
        for (; k < n; ++k) acc[k] += w * h[k];
    }
}

ZN_AVX2 void Store(std::uint8_t* dst, const double* acc, int n, double reciprocal) {
    const __m256d r = _mm256_set1_pd(reciprocal);
    const __m256d e = _mm256_set1_pd(kRoundUp);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        // Truncation after adding kRoundUp lifts a product that the reciprocal leaves just below
        // an integer up to it; both packs saturate into 0 to 255.
        const __m128i q0 = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(acc + k), r), e));
        const __m128i q1 = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(acc + k + 4), r), e));
        __m128i q = _mm_packs_epi32(q0, q1);
        q = _mm_packus_epi16(q, q);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + k), q);
    }
    for (; k < n; ++k) dst[k] = static_cast<std::uint8_t>(static_cast<int>(acc[k] * reciprocal + kRoundUp));
}

}  // namespace

const Rgb32ResizeKernels& Rgb32ResizeKernelsAvx2() {
    // Entries in the struct's order: horizontal, accumulate, store.
    static constexpr Rgb32ResizeKernels kKernels = {Horizontal, Accumulate, Store};
    return kKernels;
}

}  // namespace zn::runtime
