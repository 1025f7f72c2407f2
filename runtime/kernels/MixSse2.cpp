#include <emmintrin.h>

#include "runtime/kernels/MixKernels.h"

namespace zn::runtime {
namespace {

// The rule's 8-bit weights on 16-bit lanes: t = ((gain + 1) * m) >> 8 as the high half of
// (m << 8) * (gain + 1), then the offset added, or its magnitude subtracted, with unsigned
// saturation, and the result limited to 255. Equal to RuleWeight8 for every input.
struct WeightRule {
    __m128i gain1;  // gain + 1, unless the gain is 65535 (then t = m << 8 itself)
    __m128i add;    // max(offset, 0), at most 65535
    __m128i sub;    // max(-offset, 0), at most 65535
    bool full_gain;
    WeightRule(int g, int o)
        : gain1(_mm_set1_epi16(static_cast<short>((g & 0xFFFF) + 1))),
          add(_mm_set1_epi16(static_cast<short>(o > 0 ? (o > 65535 ? 65535 : o) : 0))),
          sub(_mm_set1_epi16(static_cast<short>(o < 0 ? (o < -65535 ? 65535 : -o) : 0))),
          full_gain((g & 0xFFFF) == 0xFFFF) {}

    // From m << 8 in each 16-bit lane.
    __m128i FromShifted(__m128i m8) const {
        const __m128i t = full_gain ? m8 : _mm_mulhi_epu16(m8, gain1);
        const __m128i v = _mm_subs_epu16(_mm_adds_epu16(t, add), sub);
        return _mm_sub_epi16(v, _mm_subs_epu16(v, _mm_set1_epi16(255)));
    }
    // Eight matte pixels (kStep bytes apart, the first byte of each read) as eight 16-bit
    // weights.
    template <int kStep>
    __m128i Eight(const std::uint8_t* matte) const {
        if constexpr (kStep == 1)
            return FromShifted(_mm_slli_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(matte)), _mm_setzero_si128()), 8));
        const __m128i mask = _mm_set1_epi32(0xFF);
        const __m128i m0 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(matte)), mask);
        const __m128i m1 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(matte + 16)), mask);
        return FromShifted(_mm_slli_epi16(_mm_packs_epi32(m0, m1), 8));
    }
};

// out = (A (w + 1) + B (256 - w)) >> 8 on 16-bit lanes; each sum fits 16 bits.
__m128i Blend(__m128i a, __m128i b, __m128i w_lo, __m128i w_hi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(256);
    auto half = [&](__m128i a16, __m128i b16, __m128i w) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(a16, _mm_add_epi16(w, one)), _mm_mullo_epi16(b16, _mm_sub_epi16(full, w))),
            8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w_lo);
    const __m128i hi = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w_hi);
    return _mm_packus_epi16(lo, hi);
}

// Weights of four units (pixels or pairs) in 16-bit lanes 0-3, spread over their 4 bytes.
void Spread4(__m128i w16, __m128i& w_lo, __m128i& w_hi) {
    const __m128i d = _mm_unpacklo_epi16(w16, w16);
    w_lo = _mm_unpacklo_epi32(d, d);
    w_hi = _mm_unpackhi_epi32(d, d);
}

__m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

template <int kStep>
void MatteRgb32Step(const MixJob& j) {
    const WeightRule rule(j.gain, j.offset);
    for (int y = 0; y < j.height; ++y) {
        const std::uint8_t* a = RowAt(j.a, j.a_stride, y);
        const std::uint8_t* b = RowAt(j.b, j.b_stride, y);
        std::uint8_t* out = RowAt(j.out, j.out_stride, y);
        const std::uint8_t* matte = RowAt(j.matte, j.matte_stride, y);
        int x = 0;
        for (; x + 8 <= j.width; x += 8) {
            const __m128i w = rule.template Eight<kStep>(matte + kStep * x);
            __m128i w_lo, w_hi;
            Spread4(w, w_lo, w_hi);
            Store(out + 4 * x, Blend(Load(a + 4 * x), Load(b + 4 * x), w_lo, w_hi));
            Spread4(_mm_srli_si128(w, 8), w_lo, w_hi);
            Store(out + 4 * x + 16, Blend(Load(a + 4 * x + 16), Load(b + 4 * x + 16), w_lo, w_hi));
        }
        for (; x < j.width; ++x) {
            const int w = RuleWeight8(j.offset, j.gain, matte[kStep * x]);
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = static_cast<std::uint8_t>((a[4 * x + c] * (w + 1) + b[4 * x + c] * (256 - w)) >> 8);
        }
    }
}

// Each pair takes the truncated mean of the weights of the pixel before it, its own two
// and the pixel after it (the row's end pixels stand in beyond the row).
template <int kStep>
void MatteYuv422Step(const MixJob& j) {
    const WeightRule rule(j.gain, j.offset);
    const __m128i even = _mm_set1_epi32(0x0000FFFF);
    const __m128i odd = _mm_set1_epi32(static_cast<int>(0xFFFF0000u));
    const __m128i ones = _mm_set1_epi16(1);
    const int last = j.width - 1;
    for (int y = 0; y < j.height; ++y) {
        const std::uint8_t* a = RowAt(j.a, j.a_stride, y);
        const std::uint8_t* b = RowAt(j.b, j.b_stride, y);
        std::uint8_t* out = RowAt(j.out, j.out_stride, y);
        const std::uint8_t* matte = RowAt(j.matte, j.matte_stride, y);
        int x = 0;
        for (; x + 8 <= j.width; x += 8) {
            const __m128i cur = rule.template Eight<kStep>(matte + kStep * x);
            const int before = RuleWeight8(j.offset, j.gain, matte[kStep * (x > 0 ? x - 1 : 0)]);
            const int after = RuleWeight8(j.offset, j.gain, matte[kStep * (x + 8 > last ? last : x + 8)]);
            const __m128i left = _mm_or_si128(_mm_slli_si128(cur, 2), _mm_cvtsi32_si128(before));
            const __m128i right = _mm_or_si128(_mm_srli_si128(cur, 2), _mm_slli_si128(_mm_cvtsi32_si128(after), 14));
            const __m128i outer = _mm_or_si128(_mm_and_si128(left, even), _mm_and_si128(right, odd));
            const __m128i sum = _mm_add_epi32(_mm_madd_epi16(cur, ones), _mm_madd_epi16(outer, ones));
            const __m128i wp = _mm_srli_epi32(sum, 2);
            __m128i w_lo, w_hi;
            Spread4(_mm_packs_epi32(wp, wp), w_lo, w_hi);
            Store(out + 2 * x, Blend(Load(a + 2 * x), Load(b + 2 * x), w_lo, w_hi));
        }
        RuleMatteYuv422Pairs(j, a, b, out, matte, x / 2, j.width / 2);
    }
}

void MatteRgb32(const MixJob& j) { j.matte_step == 1 ? MatteRgb32Step<1>(j) : MatteRgb32Step<4>(j); }
void MatteYuv422(const MixJob& j) { j.matte_step == 1 ? MatteYuv422Step<1>(j) : MatteYuv422Step<4>(j); }

MixBodies MakeBodies() {
    MixBodies bodies = RuleMixBodies();
    bodies.matte_rgb32 = MatteRgb32;
    bodies.matte_yuv422 = MatteYuv422;
    return bodies;
}

}  // namespace

const MixBodies& Sse2MixBodies() {
    static const MixBodies kBodies = MakeBodies();
    return kBodies;
}


}  // namespace zn::runtime
