#include <immintrin.h>

#include "runtime/kernels/MixKernels.h"

// Kernels compiled for AVX2 are marked one by one (see ConvertAvx2.cpp).
#define ZN_AVX2 __attribute__((target("avx2")))

namespace zn::runtime {
namespace {

// RGB32 matte mix, eight pixels per step. The matte byte of each pixel is spread over its
// four channels as m << 8 by a byte shuffle, in the layout of the 8-to-16-bit unpacks;
// the weight and blend steps are those of the SSE2 body.
template <int kStep>
ZN_AVX2 void MatteRgb32Step(const MixJob& j) {
    const int g = j.gain & 0xFFFF;
    const int o = j.offset;
    const bool full_gain = g == 0xFFFF;
    const __m256i gain1 = _mm256_set1_epi16(static_cast<short>(g + 1));
    const __m256i add = _mm256_set1_epi16(static_cast<short>(o > 0 ? (o > 65535 ? 65535 : o) : 0));
    const __m256i sub = _mm256_set1_epi16(static_cast<short>(o < 0 ? (o < -65535 ? 65535 : -o) : 0));
    const __m256i limit = _mm256_set1_epi16(255);
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i zero = _mm256_setzero_si256();
    // 32-bit mattes: each lane holds four matte pixels; 8-bit mattes: both lanes hold all
    // eight bytes.
    const __m256i spread_lo =
        kStep == 4 ? _mm256_setr_epi8(-1, 0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4,  //
                                      -1, 0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4)
                   : _mm256_setr_epi8(-1, 0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1,  //
                                      -1, 4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5);
    const __m256i spread_hi =
        kStep == 4 ? _mm256_setr_epi8(-1, 8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12,  //
                                      -1, 8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12)
                   : _mm256_setr_epi8(-1, 2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3,  //
                                      -1, 6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7);
    for (int y = 0; y < j.height; ++y) {
        const std::uint8_t* a = RowAt(j.a, j.a_stride, y);
        const std::uint8_t* b = RowAt(j.b, j.b_stride, y);
        std::uint8_t* out = RowAt(j.out, j.out_stride, y);
        const std::uint8_t* matte = RowAt(j.matte, j.matte_stride, y);
        int x = 0;
        for (; x + 8 <= j.width; x += 8) {
            const __m256i m =
                kStep == 4 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(matte + 4 * x))
                           : _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(matte + x)));
            const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 4 * x));
            const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 4 * x));
            __m256i halves[2];
            for (int h = 0; h < 2; ++h) {
                const __m256i m8 = _mm256_shuffle_epi8(m, h == 0 ? spread_lo : spread_hi);
                const __m256i t = full_gain ? m8 : _mm256_mulhi_epu16(m8, gain1);
                const __m256i v = _mm256_subs_epu16(_mm256_adds_epu16(t, add), sub);
                const __m256i w = _mm256_sub_epi16(v, _mm256_subs_epu16(v, limit));
                const __m256i a16 = h == 0 ? _mm256_unpacklo_epi8(av, zero) : _mm256_unpackhi_epi8(av, zero);
                const __m256i b16 = h == 0 ? _mm256_unpacklo_epi8(bv, zero) : _mm256_unpackhi_epi8(bv, zero);
                halves[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a16, _mm256_add_epi16(w, one)),
                                                               _mm256_mullo_epi16(b16, _mm256_sub_epi16(full, w))),
                                              8);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_packus_epi16(halves[0], halves[1]));
        }
        for (; x < j.width; ++x) {
            const int w = RuleWeight8(j.offset, j.gain, matte[kStep * x]);
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = static_cast<std::uint8_t>((a[4 * x + c] * (w + 1) + b[4 * x + c] * (256 - w)) >> 8);
        }
    }
}

// The rule's weights on 16-bit lanes from m << 8 (see the SSE2 body).
struct WeightRule256 {
    __m256i gain1, add, sub;
    bool full_gain;
    ZN_AVX2 WeightRule256(int g, int o) {
        g &= 0xFFFF;
        full_gain = g == 0xFFFF;
        gain1 = _mm256_set1_epi16(static_cast<short>(g + 1));
        add = _mm256_set1_epi16(static_cast<short>(o > 0 ? (o > 65535 ? 65535 : o) : 0));
        sub = _mm256_set1_epi16(static_cast<short>(o < 0 ? (o < -65535 ? 65535 : -o) : 0));
    }
    ZN_AVX2 __m256i FromShifted(__m256i m8) const {
        const __m256i t = full_gain ? m8 : _mm256_mulhi_epu16(m8, gain1);
        const __m256i v = _mm256_subs_epu16(_mm256_adds_epu16(t, add), sub);
        return _mm256_sub_epi16(v, _mm256_subs_epu16(v, _mm256_set1_epi16(255)));
    }
};

// out = (A (w + 1) + B (256 - w)) >> 8 for the 16 bytes of one unpack half.
ZN_AVX2 __m256i BlendHalf(__m256i a16, __m256i b16, __m256i w) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a16, _mm256_add_epi16(w, _mm256_set1_epi16(1))),
                                              _mm256_mullo_epi16(b16, _mm256_sub_epi16(_mm256_set1_epi16(256), w))),
                             8);
}

// The rule's weights of sixteen matte pixels (kStep bytes apart, the first byte of each).
template <int kStep>
ZN_AVX2 __m256i Weights16(const WeightRule256& rule, const std::uint8_t* matte) {
    if constexpr (kStep == 1)
        return rule.FromShifted(
            _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(matte))), 8));
    const __m256i mask = _mm256_set1_epi32(0xFF);
    const __m256i m0 = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(matte)), mask);
    const __m256i m1 = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(matte + 32)), mask);
    const __m256i m = _mm256_permute4x64_epi64(_mm256_packs_epi32(m0, m1), _MM_SHUFFLE(3, 1, 2, 0));
    return rule.FromShifted(_mm256_slli_epi16(m, 8));
}

// YUV 4:2:2 matte mix, sixteen pixels (eight pairs) per step. Each pair's weight is the
// truncated mean of the weights of the pixel before it, its own two and the one after.
// The weights of the block before and after travel with the loop, so the neighbours come
// from vectors; only the row's ends stand in for themselves.
template <int kStep>
ZN_AVX2 void MatteYuv422Step(const MixJob& j) {
    const WeightRule256 rule(j.gain, j.offset);
    const __m256i even = _mm256_set1_epi32(0x0000FFFF);
    const __m256i odd = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    const int last = j.width - 1;
    for (int y = 0; y < j.height; ++y) {
        const std::uint8_t* a = RowAt(j.a, j.a_stride, y);
        const std::uint8_t* b = RowAt(j.b, j.b_stride, y);
        std::uint8_t* out = RowAt(j.out, j.out_stride, y);
        const std::uint8_t* matte = RowAt(j.matte, j.matte_stride, y);
        int x = 0;
        if (j.width >= 16) {
            __m256i prev = _mm256_set1_epi16(static_cast<short>(RuleWeight8(j.offset, j.gain, matte[0])));
            __m256i cur = Weights16<kStep>(rule, matte);
            for (; x + 16 <= j.width; x += 16) {
                const __m256i next =
                    x + 32 <= j.width
                        ? Weights16<kStep>(rule, matte + kStep * (x + 16))
                        : _mm256_set1_epi16(static_cast<short>(
                              RuleWeight8(j.offset, j.gain, matte[kStep * (x + 16 > last ? last : x + 16)])));
                const __m256i left = _mm256_alignr_epi8(cur, _mm256_permute2x128_si256(prev, cur, 0x21), 14);
                const __m256i right = _mm256_alignr_epi8(_mm256_permute2x128_si256(cur, next, 0x21), cur, 2);
                const __m256i outer = _mm256_or_si256(_mm256_and_si256(left, even), _mm256_and_si256(right, odd));
                const __m256i wp = _mm256_srli_epi32(
                    _mm256_add_epi32(_mm256_madd_epi16(cur, ones), _mm256_madd_epi16(outer, ones)), 2);
                const __m256i w16 = _mm256_packs_epi32(wp, wp);
                const __m256i d = _mm256_unpacklo_epi16(w16, w16);
                const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 2 * x));
                const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 2 * x));
                const __m256i lo = BlendHalf(_mm256_unpacklo_epi8(av, zero), _mm256_unpacklo_epi8(bv, zero),
                                             _mm256_unpacklo_epi32(d, d));
                const __m256i hi = BlendHalf(_mm256_unpackhi_epi8(av, zero), _mm256_unpackhi_epi8(bv, zero),
                                             _mm256_unpackhi_epi32(d, d));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * x), _mm256_packus_epi16(lo, hi));
                prev = cur;
                cur = next;
            }
        }
        RuleMatteYuv422Pairs(j, a, b, out, matte, x / 2, j.width / 2);
    }
}

void MatteRgb32(const MixJob& j) { j.matte_step == 1 ? MatteRgb32Step<1>(j) : MatteRgb32Step<4>(j); }
void MatteYuv422(const MixJob& j) { j.matte_step == 1 ? MatteYuv422Step<1>(j) : MatteYuv422Step<4>(j); }

MixBodies MakeBodies() {
    MixBodies bodies = Sse2MixBodies();
    bodies.matte_rgb32 = MatteRgb32;
    bodies.matte_yuv422 = MatteYuv422;
    return bodies;
}

}  // namespace

const MixBodies& Avx2MixBodies() {
    static const MixBodies kBodies = MakeBodies();
    return kBodies;
}

}  // namespace zn::runtime
