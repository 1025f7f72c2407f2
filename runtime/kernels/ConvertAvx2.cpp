#include <immintrin.h>

#include <cstring>

#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/ConvertScalar.h"

// Kernels compiled for AVX2 are marked one by one (never a whole file), so that no shared
// inline function is built for AVX2 and picked by the linker for the SSE2 paths.
#define ZN_AVX2 __attribute__((target("avx2")))

namespace zn::runtime {
namespace {

// ---- RGB to YUV 4:2:2 by the SIMD rule: the SSE2 rows' steps, one group of four pixels
// in each 128-bit lane.

ZN_AVX2 __m128i RgbxToYuv8(__m256i v) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c_lo = _mm256_unpacklo_epi8(v, zero);
    const __m256i c_hi = _mm256_unpackhi_epi8(v, zero);
    const __m256i ky = _mm256_setr_epi16(kYb, kYg, kYr, 0, kYb, kYg, kYr, 0, kYb, kYg, kYr, 0, kYb, kYg, kYr, 0);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i l_lo = _mm256_madd_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, v), ky), ones);
    const __m256i l_hi = _mm256_madd_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, v), ky), ones);
    const __m256 la = _mm256_castsi256_ps(l_lo), lb = _mm256_castsi256_ps(l_hi);
    __m256i y = _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(la, lb, _MM_SHUFFLE(2, 0, 2, 0))),
                                 _mm256_castps_si256(_mm256_shuffle_ps(la, lb, _MM_SHUFFLE(3, 1, 3, 1))));
    y = _mm256_srai_epi32(_mm256_add_epi32(y, _mm256_set1_epi32(32)), 6);

    const __m256i s0 = _mm256_add_epi16(c_lo, _mm256_srli_si256(c_lo, 8));
    const __m256i s1 = _mm256_add_epi16(c_hi, _mm256_srli_si256(c_hi, 8));
    const __m256i sums = _mm256_unpacklo_epi64(s0, s1);
    const __m256i u = _mm256_madd_epi16(
        sums, _mm256_setr_epi16(kUb, kUg, kUr, 0, kUb, kUg, kUr, 0, kUb, kUg, kUr, 0, kUb, kUg, kUr, 0));
    const __m256i w = _mm256_madd_epi16(
        sums, _mm256_setr_epi16(kVb, kVg, kVr, 0, kVb, kVg, kVr, 0, kVb, kVg, kVr, 0, kVb, kVg, kVr, 0));
    const __m256 ua = _mm256_castsi256_ps(u), wa = _mm256_castsi256_ps(w);
    __m256i c = _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(ua, wa, _MM_SHUFFLE(2, 0, 2, 0))),
                                 _mm256_castps_si256(_mm256_shuffle_ps(ua, wa, _MM_SHUFFLE(3, 1, 3, 1))));
    c = _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(c, _mm256_set1_epi32(16384)), 15),
                         _mm256_set1_epi32(128));
    c = _mm256_shuffle_epi32(c, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i yc = _mm256_packs_epi32(y, c);
    __m256i out = _mm256_unpacklo_epi16(yc, _mm256_srli_si256(yc, 8));
    out = _mm256_packus_epi16(out, out);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(out, 8));  // the low halves of both lanes
}

// Four RGB24 pixels in each lane as B, G, R, 0.
ZN_AVX2 __m256i LoadRgb24x8(const std::uint8_t* s) {  // reads 28 bytes
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 12)), 1);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_shuffle_epi8(v, spread);
}

template <class Px>
ZN_AVX2 int RgbToYuv422(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                        int src_stride) {
    constexpr int n = Px::kBytes;
    constexpr int kSpare = n == 3 ? 2 : 0;  // the RGB24 load reads 4 bytes past the group
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 8 + kSpare <= width; x += 8) {
            const __m256i v =
                n == 4 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x)) : LoadRgb24x8(s + 3 * x);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * x), RgbxToYuv8(v));
        }
        RgbToYuv422RuleSpan<Px>(s, d, x, width);
    }
    return 0;
}

// ---- YUV 4:2:2 to RGB, sixteen pixels per step.

ZN_AVX2 __m256i ChromaTerm(__m256i uv, short ku, short kv) {
    __m256i t = _mm256_madd_epi16(uv, _mm256_setr_epi16(ku, kv, ku, kv, ku, kv, ku, kv, ku, kv, ku, kv, ku, kv, ku, kv));
    t = _mm256_srai_epi32(_mm256_add_epi32(t, _mm256_set1_epi32(8192)), 14);
    t = _mm256_packs_epi32(t, t);
    return _mm256_unpacklo_epi16(t, t);
}

// Pixels 0-7 in `first`, 8-15 in `second`, as BGRA.
ZN_AVX2 void Yuv16ToBgra(__m256i v, __m256i& first, __m256i& second) {
    const __m256i y = _mm256_and_si256(v, _mm256_set1_epi16(0x00FF));
    const __m256i uv = _mm256_sub_epi16(_mm256_srli_epi16(v, 8), _mm256_set1_epi16(128));
    const __m256i b = _mm256_add_epi16(y, ChromaTerm(uv, kBu, 0));
    const __m256i g = _mm256_add_epi16(y, ChromaTerm(uv, kGu, kGv));
    const __m256i r = _mm256_add_epi16(y, ChromaTerm(uv, 0, kRv));
    const __m256i bg = _mm256_unpacklo_epi8(_mm256_packus_epi16(b, b), _mm256_packus_epi16(g, g));
    const __m256i ra = _mm256_unpacklo_epi8(_mm256_packus_epi16(r, r), _mm256_set1_epi8(-1));
    const __m256i lo = _mm256_unpacklo_epi16(bg, ra);  // pixels 0-3 | 8-11
    const __m256i hi = _mm256_unpackhi_epi16(bg, ra);  // pixels 4-7 | 12-15
    first = _mm256_permute2x128_si256(lo, hi, 0x20);
    second = _mm256_permute2x128_si256(lo, hi, 0x31);
}

// Eight BGRA pixels as 24 BGR bytes; writes 4 more bytes after them.
ZN_AVX2 void StoreBgr8(std::uint8_t* d, __m256i v) {
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i p = _mm256_shuffle_epi8(v, pack);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 12), _mm256_extracti128_si256(p, 1));
}

template <class Px>
ZN_AVX2 int Yuv422ToRgb(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                        int src_stride) {
    constexpr int kSpare = Px::kBytes == 3 ? 2 : 0;  // room for the 4 bytes StoreBgr8 writes past
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 16 + kSpare <= width; x += 16) {
            __m256i first, second;
            Yuv16ToBgra(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * x)), first, second);
            if constexpr (Px::kBytes == 4) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x), first);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x + 32), second);
            } else {
                StoreBgr8(d + 3 * x, first);
                StoreBgr8(d + 3 * x + 24, second);
            }
        }
        Yuv422ToRgbSpan<Px>(s, d, x, width);
    }
    return 0;
}

// ---- RGB24 <-> RGB32, eight pixels per step.

ZN_AVX2 int Rgb24ToRgb32(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                         int src_stride) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 10 <= width; x += 8) {
            __m256i* out = reinterpret_cast<__m256i*>(d + 4 * x);
            const __m256i kept = _mm256_and_si256(_mm256_loadu_si256(out), alpha);
            _mm256_storeu_si256(out, _mm256_or_si256(kept, LoadRgb24x8(s + 3 * x)));
        }
        RgbToRgbSpan<Rgb24Px, Rgb32Px>(s, d, x, width);
    }
    return 0;
}

ZN_AVX2 int Rgb32ToRgb24(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                         int src_stride) {
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 10 <= width; x += 8) StoreBgr8(d + 3 * x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x)));
        RgbToRgbSpan<Rgb32Px, Rgb24Px>(s, d, x, width);
    }
    return 0;
}

}  // namespace

const ZrlRoutineTable& Avx2Routines() {
    static constexpr ZrlRoutineTable kTable = {
        CopyRowsPlain,    RgbToYuv422<Rgb32Px>, Yuv422ToRgb<Rgb32Px>, RgbToYuv422<Rgb24Px>, Yuv422ToRgb<Rgb24Px>,
        Rgb24ToRgb32,     Rgb32ToRgb24,         FillPlain<4, 1>,      FillPlain<4, 2>,      FillPlain<3, 1>,
    };
    return kTable;
}

}  // namespace zn::runtime
