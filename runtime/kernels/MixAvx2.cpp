#include <immintrin.h>

#include "runtime/kernels/MixKernels.h"

// Kernels compiled for AVX2 are marked one by one (see ConvertAvx2.cpp).
#define ZN_AVX2 __attribute__((target("avx2")))

namespace zn::runtime {
namespace {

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

// out = (A (w + 1) + B (256 - w)) >> 8 = (A + 256 B + w (A - B)) >> 8 for the 16 bytes of
// one unpack half. The sum lies in 0..65535, so the 16-bit lanes may wrap on the way: A +
// 256 B is A and B unpacked into one lane, A - B its byte pair times (1, -1).
template <bool kHigh>
ZN_AVX2 __m256i BlendHalf(__m256i av, __m256i bv, __m256i w) {
    const __m256i ab = kHigh ? _mm256_unpackhi_epi8(av, bv) : _mm256_unpacklo_epi8(av, bv);
    const __m256i diff = _mm256_maddubs_epi16(ab, _mm256_set1_epi16(static_cast<short>(0xFF01)));
    return _mm256_srli_epi16(_mm256_add_epi16(ab, _mm256_mullo_epi16(w, diff)), 8);
}

// The 16-bit weights in each lane's words kFirst and kSecond, each over the four bytes of
// its pixel or pair (the four 16-bit lanes of one unpack half).
template <int kFirst, int kSecond>
ZN_AVX2 __m256i SpreadWords(__m256i w16) {
    constexpr char a = 2 * kFirst, b = 2 * kSecond;
    return _mm256_shuffle_epi8(w16, _mm256_setr_epi8(a, a + 1, a, a + 1, a, a + 1, a, a + 1, b, b + 1, b, b + 1, b,
                                                     b + 1, b, b + 1, a, a + 1, a, a + 1, a, a + 1, a, a + 1, b, b + 1,
                                                     b, b + 1, b, b + 1, b, b + 1));
}

// RGB32 matte mix, sixteen pixels (two vectors) per step. The weights of the sixteen
// pixels are laid out as the two vectors' lanes hold their pixels: lane 0 pixels 0-3 and
// 8-11, lane 1 pixels 4-7 and 12-15.
template <int kStep>
ZN_AVX2 void MatteRgb32Step(const MixJob& j) {
    const WeightRule256 rule(j.gain, j.offset);
    for (int y = 0; y < j.height; ++y) {
        const std::uint8_t* a = RowAt(j.a, j.a_stride, y);
        const std::uint8_t* b = RowAt(j.b, j.b_stride, y);
        std::uint8_t* out = RowAt(j.out, j.out_stride, y);
        const std::uint8_t* matte = RowAt(j.matte, j.matte_stride, y);
        int x = 0;
        for (; x + 16 <= j.width; x += 16) {
            __m256i w;
            if constexpr (kStep == 1) {
                const __m256i m = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(matte + x)));
                w = rule.FromShifted(_mm256_slli_epi16(_mm256_permute4x64_epi64(m, _MM_SHUFFLE(3, 1, 2, 0)), 8));
            } else {
                const __m256i mask = _mm256_set1_epi32(0xFF);
                const __m256i m0 =
                    _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(matte + 4 * x)), mask);
                const __m256i m1 =
                    _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(matte + 4 * x + 32)), mask);
                w = rule.FromShifted(_mm256_slli_epi16(_mm256_packs_epi32(m0, m1), 8));
            }
            _mm_prefetch(reinterpret_cast<const char*>(out + 4 * x + kMixOutputAhead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(a + 4 * (x + kMixInputAheadPixels)), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(b + 4 * (x + kMixInputAheadPixels)), _MM_HINT_T0);
            for (int v = 0; v < 2; ++v) {
                const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 4 * x + 32 * v));
                const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 4 * x + 32 * v));
                const __m256i lo = BlendHalf<false>(av, bv, v == 0 ? SpreadWords<0, 1>(w) : SpreadWords<4, 5>(w));
                const __m256i hi = BlendHalf<true>(av, bv, v == 0 ? SpreadWords<2, 3>(w) : SpreadWords<6, 7>(w));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 32 * v), _mm256_packus_epi16(lo, hi));
            }
        }
        for (; x < j.width; ++x) {
            const int w = RuleWeight8(j.offset, j.gain, matte[kStep * x]);
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = static_cast<std::uint8_t>((a[4 * x + c] * (w + 1) + b[4 * x + c] * (256 - w)) >> 8);
        }
    }
}

// The bytes of pixel byte i of 16-byte chunk c of an RGB24 step (32 pixels, 96 bytes) take
// the weight of pixel (16c + i) / 3, picked by a byte shuffle from a 16-byte window of the
// step's 32 weights: pixels 0-15 for chunks 0-2, pixels 16-31 for chunks 3-5.
struct Rgb24WeightPicks {
    alignas(32) std::int8_t pick[3][32];
    constexpr Rgb24WeightPicks() : pick{} {
        for (int c = 0; c < 6; ++c)
            for (int i = 0; i < 16; ++i)
                pick[c / 2][16 * (c % 2) + i] = static_cast<std::int8_t>((16 * c + i) / 3 - (c >= 3 ? 16 : 0));
    }
};
constexpr Rgb24WeightPicks kRgb24WeightPicks;

// RGB24 matte mix, 32 pixels (three vectors) per step.
template <int kStep>
ZN_AVX2 void MatteRgb24Step(const MixJob& j) {
    const WeightRule256 rule(j.gain, j.offset);
    const __m256i zero = _mm256_setzero_si256();
    __m256i picks[3];
    for (int v = 0; v < 3; ++v)
        picks[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kRgb24WeightPicks.pick[v]));
    for (int y = 0; y < j.height; ++y) {
        const std::uint8_t* a = RowAt(j.a, j.a_stride, y);
        const std::uint8_t* b = RowAt(j.b, j.b_stride, y);
        std::uint8_t* out = RowAt(j.out, j.out_stride, y);
        const std::uint8_t* matte = RowAt(j.matte, j.matte_stride, y);
        int x = 0;
        for (; x + 32 <= j.width; x += 32) {
            // The 32 weights as bytes, in pixel order.
            const __m256i w = _mm256_permute4x64_epi64(
                _mm256_packus_epi16(Weights16<kStep>(rule, matte + kStep * x),
                                    Weights16<kStep>(rule, matte + kStep * (x + 16))),
                _MM_SHUFFLE(3, 1, 2, 0));
            const __m256i windows[3] = {_mm256_permute2x128_si256(w, w, 0x00), w,
                                        _mm256_permute2x128_si256(w, w, 0x11)};
            for (int k = 0; k < 96; k += 64) {
                _mm_prefetch(reinterpret_cast<const char*>(out + 3 * x + k + kMixOutputAhead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(a + 3 * (x + kMixInputAheadPixels) + k), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(b + 3 * (x + kMixInputAheadPixels) + k), _MM_HINT_T0);
            }
            for (int v = 0; v < 3; ++v) {
                const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 3 * x + 32 * v));
                const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 3 * x + 32 * v));
                const __m256i wb = _mm256_shuffle_epi8(windows[v], picks[v]);
                const __m256i lo = BlendHalf<false>(av, bv, _mm256_unpacklo_epi8(wb, zero));
                const __m256i hi = BlendHalf<true>(av, bv, _mm256_unpackhi_epi8(wb, zero));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * x + 32 * v), _mm256_packus_epi16(lo, hi));
            }
        }
        for (; x < j.width; ++x) {
            const int w = RuleWeight8(j.offset, j.gain, matte[kStep * x]);
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<std::uint8_t>((a[3 * x + c] * (w + 1) + b[3 * x + c] * (256 - w)) >> 8);
        }
    }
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
                _mm_prefetch(reinterpret_cast<const char*>(out + 2 * x + kMixOutputAhead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(a + 2 * (x + kMixInputAheadPixels)), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(b + 2 * (x + kMixInputAheadPixels)), _MM_HINT_T0);
                const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 2 * x));
                const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 2 * x));
                // The pair weights are the low words of the 32-bit lanes.
                const __m256i lo = BlendHalf<false>(av, bv, SpreadWords<0, 2>(wp));
                const __m256i hi = BlendHalf<true>(av, bv, SpreadWords<4, 6>(wp));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * x), _mm256_packus_epi16(lo, hi));
                prev = cur;
                cur = next;
            }
        }
        RuleMatteYuv422Pairs(j, a, b, out, matte, x / 2, j.width / 2);
    }
}

void MatteRgb32(const MixJob& j) { j.matte_step == 1 ? MatteRgb32Step<1>(j) : MatteRgb32Step<4>(j); }
void MatteRgb24(const MixJob& j) { j.matte_step == 1 ? MatteRgb24Step<1>(j) : MatteRgb24Step<4>(j); }
void MatteYuv422(const MixJob& j) { j.matte_step == 1 ? MatteYuv422Step<1>(j) : MatteYuv422Step<4>(j); }

MixBodies MakeBodies() {
    MixBodies bodies = Sse2MixBodies();
    bodies.matte_rgb32 = MatteRgb32;
    bodies.matte_rgb24 = MatteRgb24;
    bodies.matte_yuv422 = MatteYuv422;
    return bodies;
}

}  // namespace

const MixBodies& Avx2MixBodies() {
    static const MixBodies kBodies = MakeBodies();
    return kBodies;
}

}  // namespace zn::runtime
