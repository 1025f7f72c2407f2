#include <emmintrin.h>

#include <cstring>

#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/ConvertScalar.h"

namespace zn::runtime {
namespace {

// ---- RGB to YUV 4:2:2 by the SIMD rule, four pixels (B, G, R, x) per vector.

__m128i RgbxToYuv4(__m128i v) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c_lo = _mm_unpacklo_epi8(v, zero);  // channels of pixels 0, 1
    const __m128i c_hi = _mm_unpackhi_epi8(v, zero);  // pixels 2, 3
    // Luma terms (c * k) >> 8: the channel in the high byte times k, high half.
    const __m128i ky = _mm_setr_epi16(kYb, kYg, kYr, 0, kYb, kYg, kYr, 0);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i l_lo = _mm_madd_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, v), ky), ones);
    const __m128i l_hi = _mm_madd_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, v), ky), ones);
    const __m128 la = _mm_castsi128_ps(l_lo), lb = _mm_castsi128_ps(l_hi);
    __m128i y = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(la, lb, _MM_SHUFFLE(2, 0, 2, 0))),
                              _mm_castps_si128(_mm_shuffle_ps(la, lb, _MM_SHUFFLE(3, 1, 3, 1))));
    y = _mm_srai_epi32(_mm_add_epi32(y, _mm_set1_epi32(32)), 6);  // Y0 Y1 Y2 Y3

    // Chroma from the channel sums of each pair, rounded once.
    const __m128i s0 = _mm_add_epi16(c_lo, _mm_srli_si128(c_lo, 8));
    const __m128i s1 = _mm_add_epi16(c_hi, _mm_srli_si128(c_hi, 8));
    const __m128i sums = _mm_unpacklo_epi64(s0, s1);
    const __m128i u = _mm_madd_epi16(sums, _mm_setr_epi16(kUb, kUg, kUr, 0, kUb, kUg, kUr, 0));
    const __m128i w = _mm_madd_epi16(sums, _mm_setr_epi16(kVb, kVg, kVr, 0, kVb, kVg, kVr, 0));
    const __m128 ua = _mm_castsi128_ps(u), wa = _mm_castsi128_ps(w);
    __m128i c = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(ua, wa, _MM_SHUFFLE(2, 0, 2, 0))),
                              _mm_castps_si128(_mm_shuffle_ps(ua, wa, _MM_SHUFFLE(3, 1, 3, 1))));
    c = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(c, _mm_set1_epi32(16384)), 15), _mm_set1_epi32(128));
    c = _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 1, 2, 0));  // U0 V0 U1 V1
    const __m128i yc = _mm_packs_epi32(y, c);
    const __m128i out = _mm_unpacklo_epi16(yc, _mm_srli_si128(yc, 8));  // Y0 U0 Y1 V0 Y2 U1 Y3 V1
    return _mm_packus_epi16(out, out);
}

__m128i LoadRgb24x4(const std::uint8_t* s) {  // reads one byte past the fourth pixel
    std::uint32_t p[4];
    for (int i = 0; i < 4; ++i) std::memcpy(&p[i], s + 3 * i, 4);
    return _mm_setr_epi32(static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]),
                          static_cast<int>(p[3]));
}

template <class Px>
int RgbToYuv422(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src, int src_stride) {
    constexpr int n = Px::kBytes;
    // RGB24 loads read a byte past the group: keep one pixel after it.
    constexpr int kSpare = n == 3 ? 1 : 0;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 4 + kSpare <= width; x += 4) {
            const __m128i v = n == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x)) : LoadRgb24x4(s + 3 * x);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 2 * x), RgbxToYuv4(v));
        }
        RgbToYuv422RuleSpan<Px>(s, d, x, width);
    }
    return 0;
}

// ---- YUV 4:2:2 to RGB, eight pixels per vector; the Q14 sums of the plain rows.

void Yuv8ToBgra(__m128i v, __m128i& lo, __m128i& hi) {
    const __m128i y = _mm_and_si128(v, _mm_set1_epi16(0x00FF));
    const __m128i uv = _mm_sub_epi16(_mm_srli_epi16(v, 8), _mm_set1_epi16(128));  // u0 v0 u1 v1 ...
    const __m128i round = _mm_set1_epi32(8192);
    auto term = [&](short ku, short kv) {
        __m128i t = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(uv, _mm_setr_epi16(ku, kv, ku, kv, ku, kv, ku, kv)), round), 14);
        t = _mm_packs_epi32(t, t);
        return _mm_unpacklo_epi16(t, t);  // each pair's term for both its pixels
    };
    const __m128i b = _mm_add_epi16(y, term(kBu, 0));
    const __m128i g = _mm_add_epi16(y, term(kGu, kGv));
    const __m128i r = _mm_add_epi16(y, term(0, kRv));
    const __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(g, g));
    const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), _mm_set1_epi8(-1));
    lo = _mm_unpacklo_epi16(bg, ra);
    hi = _mm_unpackhi_epi16(bg, ra);
}

// Four BGRA pixels as twelve BGR bytes.
void StoreBgr4(std::uint8_t* d, __m128i v) {
    std::uint64_t q0, q1;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&q0), v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&q1), _mm_srli_si128(v, 8));
    const std::uint64_t w0 = (q0 & 0xFFFFFF) | ((q0 >> 8) & 0xFFFFFF000000ull) | (q1 << 48);
    const std::uint32_t w1 = static_cast<std::uint32_t>(((q1 >> 16) & 0xFF) | ((q1 >> 24) & 0xFFFFFF00ull));
    std::memcpy(d, &w0, 8);
    std::memcpy(d + 8, &w1, 4);
}

template <class Px>
int Yuv422ToRgb(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src, int src_stride) {
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            __m128i lo, hi;
            Yuv8ToBgra(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x)), lo, hi);
            if constexpr (Px::kBytes == 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), lo);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x + 16), hi);
            } else {
                StoreBgr4(d + 3 * x, lo);
                StoreBgr4(d + 3 * x + 12, hi);
            }
        }
        Yuv422ToRgbSpan<Px>(s, d, x, width);
    }
    return 0;
}

// ---- RGB24 <-> RGB32 through general registers, four bytes at a time.

int Rgb24ToRgb32(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src, int src_stride) {
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 1 < width; ++x) {  // the load takes a byte of the next pixel
            std::uint32_t p, q;
            std::memcpy(&p, s + 3 * x, 4);
            std::memcpy(&q, d + 4 * x, 4);
            q = (q & 0xFF000000u) | (p & 0x00FFFFFFu);
            std::memcpy(d + 4 * x, &q, 4);
        }
        RgbToRgbSpan<Rgb24Px, Rgb32Px>(s, d, x, width);
    }
    return 0;
}

int Rgb32ToRgb24(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src, int src_stride) {
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 4 <= width; x += 4) StoreBgr4(d + 3 * x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x)));
        RgbToRgbSpan<Rgb32Px, Rgb24Px>(s, d, x, width);
    }
    return 0;
}

}  // namespace

const ZrlRoutineTable& Sse2Routines() {
    static constexpr ZrlRoutineTable kTable = {
        CopyRowsPlain,    RgbToYuv422<Rgb32Px>, Yuv422ToRgb<Rgb32Px>, RgbToYuv422<Rgb24Px>, Yuv422ToRgb<Rgb24Px>,
        Rgb24ToRgb32,     Rgb32ToRgb24,         FillPlain<4, 1>,      FillPlain<4, 2>,      FillPlain<3, 1>,
    };
    return kTable;
}

}  // namespace zn::runtime
