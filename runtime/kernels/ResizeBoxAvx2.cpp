#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "runtime/FxFrameDesc.h"
#include "runtime/kernels/Resize.h"

// The exact area average on 16- and 32-bit integer lanes, for every format: each source
// row summed horizontally once into four channels a pixel (RGB24 B, G, R, 0; pmaddubsw on
// pairs of taps, 16-bit sums) or, for YUV 4:2:2, four a destination pair (Y0, U0 + U1, Y1,
// V0 + V1: the pair's bytes in order), the cached horizontal sums of a destination row's
// source rows weighted and added (pmullw or pmaddwd), and each sum divided once. The sums
// are the reference's integers; the division is exact (see BoxLimits), so every byte equals
// the reference's.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace zn::runtime {
namespace {

using V = __m256i;

// Taps are taken four at a time (one 16-byte load), or two at a time (8 bytes) when no
// destination pixel covers more than two source pixels (enlarging).
constexpr int kTapGroup = 4;
constexpr int kTapPair = 2;

AxisPlan HorizontalAxis(int src_width, int dst_width) {
    AxisPlan pairs = MakeAxisPlan(src_width, dst_width, kTapPair);
    return pairs.taps == kTapPair ? pairs : MakeAxisPlan(src_width, dst_width, kTapGroup);
}

// The sizes the integer lanes hold exactly:
// - horizontal weights fit pmaddubsw's signed bytes and a pixel's horizontal sum
//   (at most 255 x the horizontal span) fits a signed 16-bit lane;
// - vertical weights fit pmaddwd's signed words and every 32-bit sum (at most 255 x the
//   divisor, twice that for a YUV pair's chroma) is below 2^23, exact as a float;
// - the divisor (doubled for chroma) is below 2^14: (sum + 0.5) times the float reciprocal
//   is then off by less than 2^-15 relative to a value below 256, while (sum + 0.5) / d
//   lies at least 0.5 / d > 2^-15 from every integer, so truncation gives the exact floor.
bool BoxLimits(const AxisPlan& hx, const AxisPlan& vy, int chroma_factor) {
    const std::int64_t divisor = hx.span * vy.span * chroma_factor;
    return (hx.taps == kTapPair || hx.taps % kTapGroup == 0) && hx.max_weight <= 127 && 255 * hx.span <= 32767 && vy.max_weight <= 32767 &&
           divisor < (1 << 14);
}

// ---- Horizontal sums: four 16-bit channel sums per destination pixel, four pixels per
// step (one in each lane of two vectors), read straight from the source row: a shuffle per
// destination pixel lays its taps out as B0 B1 G0 G1 R0 R1 A0 A1 (YUV: Y, U, V, 0) pairs.

constexpr int kPixelsPerStep = 4;
// Where pixel x's four sums stand in a row of sums (in units of four values).
inline int SumSlot(int x) {
    constexpr int kSlot[4] = {0, 2, 1, 3};
    return (x & ~3) + kSlot[x & 3];
}
// Horizontal rows hold whole steps of the 16-bit vertical pass (8 pixels).
constexpr int kRowPadding = 8;

// Byte layout of a format's row: where the channel that destination pixel x sums in slot c
// stands in source pixel i (-1: none, read as 0), where the bytes of taps from pixel i
// start, and how far four taps move that.
template <class Px>
struct SourceLayout {
    static constexpr bool kPairs = false;  // sums per destination pixel
    static int ByteOf(int i, int c, int /*x*/) { return c < Px::kBytes ? Px::kBytes * i + c : -1; }
    static int Base(int i) { return Px::kBytes * i; }
    static constexpr int kGroupBytes = 4 * Px::kBytes;
    static int RowBytes(int width) { return Px::kBytes * width; }
};

// Even destination pixels sum Y, U, -, V; odd ones -, U, Y, V: the sums of a pair added
// are the pair's Y0, U0 + U1, Y1, V0 + V1.
template <>
struct SourceLayout<Yuv422Px> {
    static constexpr bool kPairs = true;
    static int ByteOf(int i, int c, int x) {
        const int group = (i >> 1) * 4;
        const int luma_slot = (x & 1) * 2;
        return c == luma_slot ? group + (i & 1) * 2 : (c == 1 ? group + 1 : (c == 3 ? group + 3 : -1));
    }
    static int Base(int i) { return (i >> 1) * 4; }
    static constexpr int kGroupBytes = 8;  // four taps keep the first one's parity
    static int RowBytes(int width) { return (width + 1) / 2 * 4; }
};

struct HorizontalPlan {
    bool pairs = false;  // two taps per destination pixel (8-byte loads)
    bool fold = false;   // sums per destination pair (YUV 4:2:2), two values a pixel
    int groups = 0;      // else tap groups of four (16-byte loads)
    int group_bytes = 0;
    int padded = 0;      // destination pixels rounded up to whole steps
    // Pixels from tail_from on read a copy of the row from byte tail_base, so that no load
    // passes the row's end; their starts count from tail_base.
    int tail_from = 0;
    int tail_base = 0;
    int row_bytes = 0;
    std::vector<int> start;  // byte offset of each destination pixel's first tap
    // Groups of four: weights per pair of pixels and group, shuffles per pair of pixels, 32
    // bytes each, one lane per pixel. Pairs: per step, 8 bytes per pixel in lane order
    // (0, 2, 1, 3) for both.
    std::vector<std::int8_t> weight;
    std::vector<std::int8_t> shuffle;
    bool uniform = false;  // every 32 bytes of shuffle the same (RGB32): kept in a register
};

template <class Px>
HorizontalPlan MakeHorizontalPlan(const AxisPlan& hx, int src_width, int dst_width) {
    using L = SourceLayout<Px>;
    HorizontalPlan plan;
    plan.pairs = hx.taps == kTapPair;
    plan.fold = L::kPairs;
    plan.groups = plan.pairs ? 0 : hx.taps / kTapGroup;
    plan.group_bytes = L::kGroupBytes;
    plan.padded = (dst_width + kRowPadding - 1) / kRowPadding * kRowPadding;
    plan.row_bytes = L::RowBytes(src_width);
    plan.start.resize(static_cast<std::size_t>(plan.padded));
    const std::size_t per_pixel = plan.pairs ? 8 : 16;
    plan.weight.assign(plan.pairs ? plan.padded * per_pixel : static_cast<std::size_t>(plan.padded) * plan.groups * 16, 0);
    plan.shuffle.assign(plan.padded * per_pixel, -1);
    const int load_bytes = plan.pairs ? 8 : (plan.groups - 1) * L::kGroupBytes + 16;
    plan.tail_from = plan.padded;
    for (int x = 0; x < plan.padded; ++x) {
        const int from = x < dst_width ? x : dst_width - 1;  // padding repeats the last pixel, weight 0
        const int first = hx.start[from];
        plan.start[x] = L::Base(first);
        if (plan.start[x] + load_bytes > plan.row_bytes && plan.tail_from == plan.padded)
            plan.tail_from = x / kPixelsPerStep * kPixelsPerStep;
        // Lane order: pairs by step slot, groups by pixel pair.
        std::int8_t* m = plan.pairs ? &plan.shuffle[static_cast<std::size_t>(SumSlot(x)) * 8]
                                    : &plan.shuffle[static_cast<std::size_t>(x) * 16];
        const int lane_offset = plan.pairs && SumSlot(x) % 2 == 1 ? 8 : 0;
        for (int t = 0; t < (plan.pairs ? 2 : 4); ++t)
            for (int c = 0; c < 4; ++c) {
                const int byte = L::ByteOf(first + t, c, x);
                m[(t / 2) * 8 + 2 * c + t % 2] =
                    static_cast<std::int8_t>(byte < 0 ? -1 : byte - plan.start[x] + lane_offset);
            }
        if (x >= dst_width) continue;
        if (plan.pairs) {
            const int* taps = &hx.weight[static_cast<std::size_t>(x) * kTapPair];
            std::int8_t* w = &plan.weight[static_cast<std::size_t>(SumSlot(x)) * 8];
            for (int c = 0; c < 4; ++c) {
                w[2 * c] = static_cast<std::int8_t>(taps[0]);
                w[2 * c + 1] = static_cast<std::int8_t>(taps[1]);
            }
            continue;
        }
        for (int g = 0; g < plan.groups; ++g) {
            std::int8_t* w = &plan.weight[((static_cast<std::size_t>(x / 2) * plan.groups + g) * 2 + x % 2) * 16];
            const int* taps = &hx.weight[static_cast<std::size_t>(x) * hx.taps + g * kTapGroup];
            for (int c = 0; c < 4; ++c) {
                w[2 * c] = static_cast<std::int8_t>(taps[0]);
                w[2 * c + 1] = static_cast<std::int8_t>(taps[1]);
                w[8 + 2 * c] = static_cast<std::int8_t>(taps[2]);
                w[8 + 2 * c + 1] = static_cast<std::int8_t>(taps[3]);
            }
        }
    }
    plan.uniform = true;
    for (std::size_t i = 32; i < plan.shuffle.size(); ++i) plan.uniform = plan.uniform && plan.shuffle[i] == plan.shuffle[i % 32];
    plan.tail_base = plan.tail_from < plan.padded ? plan.start[plan.tail_from] : plan.row_bytes;
    for (int x = plan.tail_from; x < plan.padded; ++x) plan.start[x] -= plan.tail_base;
    return plan;
}

// Two destination pixels (one per lane): per lane the sums of taps 0, 1 and of taps 2, 3 of
// each group, added over the groups.
// kGroups: the number of tap groups when known at compile time, else 0 (groups given).
template <int kGroups>
inline V PairSums(const std::uint8_t* row, const int* start, const std::int8_t*& w, V shuffle, int groups,
                  int group_bytes) {
    if constexpr (kGroups != 0) groups = kGroups;
    const std::uint8_t* p0 = row + start[0];
    const std::uint8_t* p1 = row + start[1];
    V sum = _mm256_setzero_si256();
    for (int g = 0; g < groups; ++g, p0 += group_bytes, p1 += group_bytes, w += 32) {
        const V v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p1), reinterpret_cast<const __m128i*>(p0));
        sum = _mm256_add_epi16(sum, _mm256_maddubs_epi16(_mm256_shuffle_epi8(v, shuffle),
                                                         _mm256_loadu_si256(reinterpret_cast<const V*>(w))));
    }
    return sum;
}

inline V LoadShuffle(const std::int8_t* m) { return _mm256_loadu_si256(reinterpret_cast<const V*>(m)); }

// 16-bit values a horizontal row keeps per destination pixel.
inline int ValuesPerPixel(const HorizontalPlan& plan) { return plan.fold ? 2 : 4; }

// One step's sums (pixels 0, 2 | 1, 3) as they stand, or added by destination pair: pixels
// 0 + 1, 2 + 3 in order.
template <bool kFold>
inline std::int16_t* StoreStep(std::int16_t* out, V sums) {
    if constexpr (!kFold) {
        _mm256_storeu_si256(reinterpret_cast<V*>(out), sums);
        return out + 4 * kPixelsPerStep;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi16(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
    return out + 2 * kPixelsPerStep;
}

// Pixels [x0, x1) of the plan, whole steps.
template <int kGroups, bool kUniform, bool kFold>
void GroupSums(const std::uint8_t* row, const HorizontalPlan& plan, int x0, int x1, std::int16_t* out) {
    const std::int8_t* w = plan.weight.data() + static_cast<std::size_t>(x0) * plan.groups * 16;
    const std::int8_t* m = plan.shuffle.data() + static_cast<std::size_t>(x0) * 16;
    const V same = LoadShuffle(plan.shuffle.data());
    const int* start = plan.start.data();
    out += (kFold ? 2 : 4) * x0;
    for (int x = x0; x < x1; x += kPixelsPerStep, m += 64) {
        const V ma = kUniform ? same : LoadShuffle(m), mb = kUniform ? same : LoadShuffle(m + 32);
        const V a = PairSums<kGroups>(row, start + x, w, ma, plan.groups, plan.group_bytes);      // 0 | 1
        const V b = PairSums<kGroups>(row, start + x + 2, w, mb, plan.groups, plan.group_bytes);  // 2 | 3
        const V sums = _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));  // 0 2 | 1 3
        out = StoreStep<kFold>(out, sums);
    }
}

// Two taps per pixel: one 8-byte load each, lanes (0, 2 | 1, 3), one product a pixel.
template <bool kUniform, bool kFold>
void PairTapSums(const std::uint8_t* row, const HorizontalPlan& plan, int x0, int x1, std::int16_t* out) {
    const std::int8_t* w = plan.weight.data() + static_cast<std::size_t>(x0) * 8;
    const std::int8_t* m = plan.shuffle.data() + static_cast<std::size_t>(x0) * 8;
    const V same = LoadShuffle(plan.shuffle.data());
    const int* start = plan.start.data();
    out += (kFold ? 2 : 4) * x0;
    for (int x = x0; x < x1; x += kPixelsPerStep, w += 32, m += 32) {
        auto two = [&](int a, int b) {
            const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + start[x + a]));
            return _mm_castpd_si128(
                _mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(row + start[x + b])));
        };
        const V v = _mm256_set_m128i(two(1, 3), two(0, 2));
        const V shuffled = _mm256_shuffle_epi8(v, kUniform ? same : LoadShuffle(m));
        out = StoreStep<kFold>(out, _mm256_maddubs_epi16(shuffled, _mm256_loadu_si256(reinterpret_cast<const V*>(w))));
    }
}

template <bool kFold>
void TapSumsOf(const std::uint8_t* row, const HorizontalPlan& plan, int x0, int x1, std::int16_t* out) {
    // Most sizes need one group (a destination pixel at most four source pixels wide).
    if (plan.pairs) {
        if (plan.uniform)
            PairTapSums<true, kFold>(row, plan, x0, x1, out);
        else
            PairTapSums<false, kFold>(row, plan, x0, x1, out);
    } else if (plan.groups == 1) {
        if (plan.uniform)
            GroupSums<1, true, kFold>(row, plan, x0, x1, out);
        else
            GroupSums<1, false, kFold>(row, plan, x0, x1, out);
    } else {
        GroupSums<0, false, kFold>(row, plan, x0, x1, out);
    }
}

void TapSums(const std::uint8_t* row, const HorizontalPlan& plan, int x0, int x1, std::int16_t* out) {
    if (plan.fold)
        TapSumsOf<true>(row, plan, x0, x1, out);
    else
        TapSumsOf<false>(row, plan, x0, x1, out);
}

// out: 4 x 16-bit per destination pixel, plan.padded pixels, each step of four pixels in
// lane order (0, 2, 1, 3): the vertical pass works value by value and the stores put the
// pixels back in order. Folded (YUV 4:2:2): 4 x 16-bit per destination pair, in order.
// tail: room for the row's bytes from plan.tail_base plus one load.
void HorizontalSums(const std::uint8_t* row, const HorizontalPlan& plan, std::uint8_t* tail, std::int16_t* out) {
    TapSums(row, plan, 0, plan.tail_from, out);
    if (plan.tail_from == plan.padded) return;
    std::memcpy(tail, row + plan.tail_base, static_cast<std::size_t>(plan.row_bytes - plan.tail_base));
    TapSums(tail, plan, plan.tail_from, plan.padded, out);
}

// ---- Vertical: acc (32-bit) = sum over the rows of weight x horizontal sum.

// Adds wa x a + wb x b to acc (first: sets it), n values (a multiple of 8). Unsigned: values
// up to 65535 (a YUV pair's chroma sums), else below 2^15.
void AccumulatePair(std::int32_t* acc, const std::int16_t* a, const std::int16_t* b, int wa, int wb, int n,
                    bool first, bool is_unsigned) {
    if (is_unsigned) {
        const V va_w = _mm256_set1_epi32(wa), vb_w = _mm256_set1_epi32(wb);
        for (int k = 0; k < n; k += 8) {
            const V va = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)));
            const V vb = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k)));
            V sum = _mm256_add_epi32(_mm256_mullo_epi32(va, va_w), _mm256_mullo_epi32(vb, vb_w));
            V* out = reinterpret_cast<V*>(acc + k);
            if (!first) sum = _mm256_add_epi32(sum, _mm256_loadu_si256(out));
            _mm256_storeu_si256(out, sum);
        }
        return;
    }
    const V w = _mm256_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(wb) << 16) | static_cast<std::uint16_t>(wa)));
    for (int k = 0; k < n; k += 8) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        const V ab = _mm256_set_m128i(_mm_unpackhi_epi16(va, vb), _mm_unpacklo_epi16(va, vb));
        V sum = _mm256_madd_epi16(ab, w);
        V* out = reinterpret_cast<V*>(acc + k);
        if (!first) sum = _mm256_add_epi32(sum, _mm256_loadu_si256(out));
        _mm256_storeu_si256(out, sum);
    }
}

// ---- Vertical on 16-bit lanes, when every weighted sum stays below 2^16: sums by pmullw,
// the division by a reciprocal multiplier (pmulhuw), 8 pixels a step.

// floor(a / d) == (a * m) >> (16 + shift) for every 0 <= a <= a_max: with e = m * d - 2^(16+shift)
// in [0, d), the product overshoots a / d by a * e / (d * 2^(16+shift)), below 1 / d when
// a_max * e < 2^(16+shift), too little to reach the next integer.
struct Magic16 {
    bool found = false;
    int multiplier = 0;
    int shift = 0;
};

Magic16 FindMagic16(std::int64_t d, std::int64_t a_max) {
    for (int shift = 0; shift < 16; ++shift) {
        const std::int64_t p = std::int64_t{1} << (16 + shift);
        const std::int64_t m = (p + d - 1) / d;
        if (m > 65535) break;
        if (a_max * (m * d - p) < p) return {true, static_cast<int>(m), shift};
    }
    return {};
}

// A YUV pair's divisors: d for the lumas, 2d for the chroma sums.
struct PairMagic16 {
    Magic16 luma, chroma;
};

struct WeightedRow {
    const std::int16_t* sums;
    int weight;
};

// The weighted sums of kVectors vectors of values from k. kRows: the number of weighted rows
// when known at compile time (unrolled, weights in registers), else 0 (row_count given).
template <int kRows>
struct RowWeights16 {
    V weight[kRows != 0 ? kRows : 1];
    explicit RowWeights16(const WeightedRow* rows) {
        if constexpr (kRows != 0)
            for (int t = 0; t < kRows; ++t) weight[t] = _mm256_set1_epi16(static_cast<short>(rows[t].weight));
    }
};

template <int kRows, int kVectors>
inline void WeightedSums16(const WeightedRow* rows, int row_count, const RowWeights16<kRows>& weights, int k,
                           V (&acc)[kVectors]) {
    for (V& a : acc) a = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (int t = 0; t < (kRows != 0 ? kRows : row_count); ++t) {
        const V w = kRows != 0 ? weights.weight[t] : _mm256_set1_epi16(static_cast<short>(rows[t].weight));
        const V* h = reinterpret_cast<const V*>(rows[t].sums + k);
#pragma GCC unroll 2
        for (int v = 0; v < kVectors; ++v) acc[v] = _mm256_add_epi16(acc[v], _mm256_mullo_epi16(_mm256_loadu_si256(h + v), w));
    }
}

// YUV 4:2:2 pairs, 8 pixels a step: Y0 / d, (U0 + U1) / 2d, Y1 / d, (V0 + V1) / 2d. An odd
// width's lone last pixel has its own chroma, divided by d, and luma 0 beside it.
template <int kRows>
void VerticalStoreYuv16Of(std::uint8_t* dst, int dst_width, const WeightedRow* rows, int row_count, int n,
                          const PairMagic16& magic, std::int64_t divisor) {
    const V m = _mm256_set1_epi32(magic.chroma.multiplier << 16 | magic.luma.multiplier);
    const __m128i luma_shift = _mm_cvtsi32_si128(magic.luma.shift);
    const __m128i chroma_shift = _mm_cvtsi32_si128(magic.chroma.shift);
    const RowWeights16<kRows> weights(rows);
    for (int k = 0, x = 0; k < n; k += 16, x += 8) {
        V sums[1];
        WeightedSums16<kRows>(rows, row_count, weights, k, sums);
        const V acc = sums[0];
        const V product = _mm256_mulhi_epu16(acc, m);
        const V q = _mm256_blend_epi16(_mm256_srl_epi16(product, luma_shift), _mm256_srl_epi16(product, chroma_shift), 0xAA);
        const __m128i bytes = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(q, q), 0x08));
        std::uint8_t* out = dst + 2 * x;
        if (x + 8 <= dst_width) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            continue;
        }
        alignas(16) std::uint8_t tmp[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(tmp), bytes);
        const int pixels = dst_width - x;
        if (pixels % 2 == 1) {
            alignas(32) std::uint16_t sums[16];
            _mm256_store_si256(reinterpret_cast<V*>(sums), acc);
            const int at = 2 * (pixels - 1);
            tmp[at + 1] = static_cast<std::uint8_t>(sums[at + 1] / divisor);
            tmp[at + 2] = 0;
            tmp[at + 3] = static_cast<std::uint8_t>(sums[at + 3] / divisor);
        }
        std::memcpy(out, tmp, static_cast<std::size_t>((pixels + 1) / 2 * 4));
        break;
    }
}

template <class Px, int kRows>
void VerticalStore16Of(std::uint8_t* dst, int dst_width, const WeightedRow* rows, int row_count, int n,
                       const Magic16& magic) {
    const V m = _mm256_set1_epi16(static_cast<short>(magic.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(magic.shift);
    const V drop_alpha = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const V gather = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const V pixel_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const RowWeights16<kRows> weights(rows);
    for (int k = 0, x = 0; k < n; k += 32, x += 8) {
        V acc[2];
        WeightedSums16<kRows>(rows, row_count, weights, k, acc);
        const V q0 = _mm256_srl_epi16(_mm256_mulhi_epu16(acc[0], m), shift);
        const V q1 = _mm256_srl_epi16(_mm256_mulhi_epu16(acc[1], m), shift);
        // Dwords a0 a2 b0 b2 | a1 a3 b1 b3 of the two steps a, b: back to pixel order.
        V bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(q0, q1), pixel_order);
        if constexpr (Px::kBytes == 3) bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, drop_alpha), gather);
        std::uint8_t* out = dst + Px::kBytes * x;
        if (x + 8 <= dst_width) {
            if constexpr (Px::kBytes == 4) {
                _mm256_storeu_si256(reinterpret_cast<V*>(out), bytes);
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(bytes, 1));
            }
        } else {
            alignas(32) std::uint8_t tmp[32];
            _mm256_store_si256(reinterpret_cast<V*>(tmp), bytes);
            std::memcpy(out, tmp, static_cast<std::size_t>(Px::kBytes * (dst_width - x)));
            break;
        }
    }
}

// The 16-bit vertical pass of a format with its divisors.
template <class Px>
struct Vertical16 {
    Magic16 magic;
    Vertical16(std::int64_t divisor) {
        if (255 * divisor <= 65535) magic = FindMagic16(divisor, 255 * divisor);
    }
    bool Holds() const { return magic.found; }
    template <int kRows>
    void Store(std::uint8_t* dst, int dst_width, const WeightedRow* rows, int row_count, int n) const {
        VerticalStore16Of<Px, kRows>(dst, dst_width, rows, row_count, n, magic);
    }
};

template <>
struct Vertical16<Yuv422Px> {
    PairMagic16 magic;
    std::int64_t divisor;
    Vertical16(std::int64_t d) : divisor(d) {
        if (2 * 255 * divisor <= 65535)
            magic = {FindMagic16(divisor, 255 * divisor), FindMagic16(2 * divisor, 2 * 255 * divisor)};
    }
    bool Holds() const { return magic.luma.found && magic.chroma.found; }
    template <int kRows>
    void Store(std::uint8_t* dst, int dst_width, const WeightedRow* rows, int row_count, int n) const {
        VerticalStoreYuv16Of<kRows>(dst, dst_width, rows, row_count, n, magic, divisor);
    }
};

template <class Px>
void VerticalStore16(const Vertical16<Px>& vertical, std::uint8_t* dst, int dst_width, const WeightedRow* rows,
                     int row_count, int n) {
    switch (row_count) {
    case 1:
        return vertical.template Store<1>(dst, dst_width, rows, row_count, n);
    case 2:
        return vertical.template Store<2>(dst, dst_width, rows, row_count, n);
    case 3:
        return vertical.template Store<3>(dst, dst_width, rows, row_count, n);
    default:
        return vertical.template Store<0>(dst, dst_width, rows, row_count, n);
    }
}

// ---- Division and store, per format: quotients of 16 sums as 16 bytes.

struct Divider {
    __m256 reciprocal;
    __m256 half_reciprocal;
};

Divider MakeDivider(float lo, float hi) {  // lo for dwords 0, 2; hi for 1, 3 of each lane
    const float rl = 1.0f / lo, rh = 1.0f / hi;
    return {_mm256_setr_ps(rl, rh, rl, rh, rl, rh, rl, rh),
            _mm256_setr_ps(rl / 2, rh / 2, rl / 2, rh / 2, rl / 2, rh / 2, rl / 2, rh / 2)};
}

V Quotients(V sums, const Divider& d) {
    return _mm256_cvttps_epi32(_mm256_fmadd_ps(_mm256_cvtepi32_ps(sums), d.reciprocal, d.half_reciprocal));
}

// Sixteen quotients as bytes: q0 holds values 0-3 | 8-11, q1 4-7 | 12-15.
__m128i PackBytes(V q0, V q1) {
    const V words = _mm256_packs_epi32(q0, q1);
    const V bytes = _mm256_packus_epi16(words, words);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}

template <class Px>
void StoreRow(std::uint8_t* dst, const std::int32_t* acc, int dst_width, std::int64_t divisor);

template <>
void StoreRow<Rgb32Px>(std::uint8_t* dst, const std::int32_t* acc, int dst_width, std::int64_t divisor) {
    const Divider d = MakeDivider(static_cast<float>(divisor), static_cast<float>(divisor));
    int x = 0;
    for (; x + 4 <= dst_width; x += 4) {
        const V q0 = Quotients(_mm256_loadu_si256(reinterpret_cast<const V*>(acc + 4 * x)), d);
        const V q1 = Quotients(_mm256_loadu_si256(reinterpret_cast<const V*>(acc + 4 * x + 8)), d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), PackBytes(q0, q1));
    }
    for (; x < dst_width; ++x)
        for (int c = 0; c < 4; ++c) dst[4 * x + c] = static_cast<std::uint8_t>(acc[4 * SumSlot(x) + c] / divisor);
}

template <>
void StoreRow<Rgb24Px>(std::uint8_t* dst, const std::int32_t* acc, int dst_width, std::int64_t divisor) {
    const Divider d = MakeDivider(static_cast<float>(divisor), static_cast<float>(divisor));
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 4 <= dst_width; x += 4) {
        const V q0 = Quotients(_mm256_loadu_si256(reinterpret_cast<const V*>(acc + 4 * x)), d);
        const V q1 = Quotients(_mm256_loadu_si256(reinterpret_cast<const V*>(acc + 4 * x + 8)), d);
        const __m128i bytes = _mm_shuffle_epi8(PackBytes(q0, q1), drop);
        std::uint8_t tmp[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tmp), bytes);
        std::memcpy(dst + 3 * x, tmp, 12);
    }
    for (; x < dst_width; ++x)
        for (int c = 0; c < 3; ++c) dst[3 * x + c] = static_cast<std::uint8_t>(acc[4 * SumSlot(x) + c] / divisor);
}

template <>
void StoreRow<Yuv422Px>(std::uint8_t* dst, const std::int32_t* acc, int dst_width, std::int64_t divisor) {
    // Pairs' sums in order, Y0, U0 + U1, Y1, V0 + V1: divided by d, 2d, d, 2d.
    const Divider d = MakeDivider(static_cast<float>(divisor), static_cast<float>(2 * divisor));
    int x = 0;
    for (; x + 8 <= dst_width; x += 8) {
        const V q0 = Quotients(_mm256_loadu_si256(reinterpret_cast<const V*>(acc + 2 * x)), d);
        const V q1 = Quotients(_mm256_loadu_si256(reinterpret_cast<const V*>(acc + 2 * x + 8)), d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * x), _mm_shuffle_epi32(PackBytes(q0, q1), 0xD8));
    }
    for (; x < dst_width; x += 2) {
        const std::int32_t* a = acc + 2 * x;
        // An odd width's lone last pixel: its own chroma, luma 0 beside it.
        const std::int64_t chroma_divisor = x + 1 < dst_width ? 2 * divisor : divisor;
        std::uint8_t* q = dst + 2 * x;
        q[0] = static_cast<std::uint8_t>(a[0] / divisor);
        q[1] = static_cast<std::uint8_t>(a[1] / chroma_divisor);
        q[2] = static_cast<std::uint8_t>(a[2] / divisor);
        q[3] = static_cast<std::uint8_t>(a[3] / chroma_divisor);
    }
}

// ---- Large reductions, columns first: the source rows of a destination row are summed
// column by column (every source byte read once, in order; pmaddubsw on pairs of rows),
// each 16-bit column sum split into its low and high byte, and both byte rows summed
// horizontally by the plan above: 256 x high + low gives the same integers as rows first,
// with one horizontal pass per destination row instead of one per source row.

// Taken where it pays (measured): more than four source pixels a destination pixel across
// and at least four down. Pair sums stay below 2^15 (pmaddubsw saturates there) and column
// sums below 2^16; row ends are reached by a last block that overlaps the one before.
bool ColumnsFirst(const AxisPlan& hx, const AxisPlan& vy, int row_bytes, int src_height, int dst_height) {
    return hx.taps >= 2 * kTapGroup && src_height >= 4 * dst_height && row_bytes >= 32 && 255 * vy.span <= 65535 &&
           2 * vy.max_weight <= 128;
}

// Two source rows and their weights as the bytes w0, w1, twice (broadcast by a load alone).
// A lone last row is paired with itself at weight 0.
struct RowPair {
    const std::uint8_t* a;
    const std::uint8_t* b;
    std::int32_t weights;
};

// The 16-bit sums of 32 byte columns from k: columns 0-7 | 16-23 in lo, 8-15 | 24-31 in hi.
inline void ColumnBlock(const RowPair* pairs, int count, int k, V& lo, V& hi) {
    lo = hi = _mm256_setzero_si256();
    for (const RowPair* p = pairs; p != pairs + count; ++p) {
        const V a = _mm256_loadu_si256(reinterpret_cast<const V*>(p->a + k));
        const V b = _mm256_loadu_si256(reinterpret_cast<const V*>(p->b + k));
        const V w = _mm256_set1_epi32(p->weights);
        lo = _mm256_add_epi16(lo, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), w));
        hi = _mm256_add_epi16(hi, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), w));
    }
}

// Packing lane by lane puts the columns back in order.
inline void StoreColumnBytes(V lo, V hi, std::uint8_t* low, std::uint8_t* high) {
    const V low_byte = _mm256_set1_epi16(0xFF);
    _mm256_storeu_si256(reinterpret_cast<V*>(low),
                        _mm256_packus_epi16(_mm256_and_si256(lo, low_byte), _mm256_and_si256(hi, low_byte)));
    _mm256_storeu_si256(reinterpret_cast<V*>(high), _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
}

// low, high: the low and high bytes of the weighted sum of the rows, column by column.
void ColumnSums(const RowPair* pairs, int count, int row_bytes, std::uint8_t* low, std::uint8_t* high) {
    int k = 0;
    for (; k + 64 <= row_bytes; k += 64) {
        V lo0, hi0, lo1, hi1;
        ColumnBlock(pairs, count, k, lo0, hi0);
        ColumnBlock(pairs, count, k + 32, lo1, hi1);
        StoreColumnBytes(lo0, hi0, low + k, high + k);
        StoreColumnBytes(lo1, hi1, low + k + 32, high + k + 32);
    }
    for (; k < row_bytes; k += 32) {
        const int at = k + 32 <= row_bytes ? k : row_bytes - 32;  // overlaps the block before
        V lo, hi;
        ColumnBlock(pairs, count, at, lo, hi);
        StoreColumnBytes(lo, hi, low + at, high + at);
    }
}

// acc = 256 x high + low, n values (a multiple of 8).
void JoinBytes(std::int32_t* acc, const std::int16_t* low, const std::int16_t* high, int n) {
    for (int k = 0; k < n; k += 8) {
        const V l = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low + k)));
        const V h = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high + k)));
        _mm256_storeu_si256(reinterpret_cast<V*>(acc + k), _mm256_add_epi32(_mm256_slli_epi32(h, 8), l));
    }
}

template <class Px>
void ResizeColumnsFirst(std::uint8_t* dst, int dst_width, int dst_height, int dst_stride, const std::uint8_t* src,
                        int src_stride, const HorizontalPlan& plan, const AxisPlan& vy, std::int64_t divisor) {
    const int n = plan.padded * ValuesPerPixel(plan);
    std::vector<std::uint8_t> low(static_cast<std::size_t>(plan.row_bytes)), high(low.size());
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(plan.row_bytes - plan.tail_base) + 64, 0);
    std::vector<std::int16_t> low_sums(static_cast<std::size_t>(n)), high_sums(low_sums.size());
    std::vector<std::int32_t> acc(static_cast<std::size_t>(n));
    std::vector<RowPair> pairs(static_cast<std::size_t>(vy.taps / 2 + 1));
    auto weights = [](int w0, int w1) {
        const auto word = static_cast<std::uint32_t>(w1 << 8 | w0);
        return static_cast<std::int32_t>(word << 16 | word);
    };
    for (int y = 0; y < dst_height; ++y) {
        const int* w = &vy.weight[static_cast<std::size_t>(y) * vy.taps];
        int count = 0, pending = -1;
        for (int t = 0; t < vy.taps; ++t) {
            if (w[t] == 0) continue;
            if (pending < 0) {
                pending = t;
                continue;
            }
            pairs[count++] = {RowAt(src, src_stride, vy.start[y] + pending), RowAt(src, src_stride, vy.start[y] + t),
                              weights(w[pending], w[t])};
            pending = -1;
        }
        if (pending >= 0) {
            const std::uint8_t* row = RowAt(src, src_stride, vy.start[y] + pending);
            pairs[count++] = {row, row, weights(w[pending], 0)};
        }
        ColumnSums(pairs.data(), count, plan.row_bytes, low.data(), high.data());
        HorizontalSums(low.data(), plan, tail.data(), low_sums.data());
        HorizontalSums(high.data(), plan, tail.data(), high_sums.data());
        JoinBytes(acc.data(), low_sums.data(), high_sums.data(), n);
        StoreRow<Px>(RowAt(dst, dst_stride, y), acc.data(), dst_width, divisor);
    }
}

constexpr int ChromaFactor(int format) { return format == FX_PIXFMT_YUV422 ? 2 : 1; }

template <class Px>
int ResizeBox(std::uint8_t* dst, int dst_width, int dst_height, int dst_stride, const std::uint8_t* src,
              int src_width, int src_height, int src_stride, ResizeFunc fallback) {
    const AxisPlan hx = HorizontalAxis(src_width, dst_width);
    const AxisPlan vy = MakeAxisPlan(src_height, dst_height, 1);
    if (!BoxLimits(hx, vy, std::is_same_v<Px, Yuv422Px> ? 2 : 1))
        return fallback(dst, dst_width, dst_height, dst_stride, src, src_width, src_height, src_stride);

    const HorizontalPlan plan = MakeHorizontalPlan<Px>(hx, src_width, dst_width);
    const std::int64_t divisor = hx.span * vy.span;
    if (ColumnsFirst(hx, vy, plan.row_bytes, src_height, dst_height)) {
        ResizeColumnsFirst<Px>(dst, dst_width, dst_height, dst_stride, src, src_stride, plan, vy, divisor);
        return 0;
    }
    const int n = plan.padded * ValuesPerPixel(plan);  // 16-bit sums per horizontal row, a multiple of 16
    // One cached horizontal row per vertical tap: the rows of one destination row never
    // share a slot.
    std::vector<std::int16_t> rows(static_cast<std::size_t>(vy.taps) * n);
    std::vector<int> row_of_slot(static_cast<std::size_t>(vy.taps), -1);
    std::vector<std::int32_t> acc(static_cast<std::size_t>(n));
    // The copied row end, zero beyond it: loads of its last pixels stay inside.
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(plan.row_bytes - plan.tail_base) + 64, 0);

    auto horizontal = [&](int r) -> const std::int16_t* {
        const int slot = r % vy.taps;
        std::int16_t* h = &rows[static_cast<std::size_t>(slot) * n];
        if (row_of_slot[slot] != r) {
            row_of_slot[slot] = r;
            HorizontalSums(RowAt(src, src_stride, r), plan, tail.data(), h);
        }
        return h;
    };

    // 16-bit lanes when every sum fits them (a YUV pair's chroma sums too).
    const Vertical16<Px> vertical(divisor);
    // A YUV pair's horizontal chroma sums can pass 2^15.
    const bool wide = plan.fold && 2 * 255 * hx.span > 32767;
    std::vector<WeightedRow> weighted(static_cast<std::size_t>(vy.taps));

    for (int y = 0; y < dst_height; ++y) {
        const int* w = &vy.weight[static_cast<std::size_t>(y) * vy.taps];
        if (vertical.Holds()) {
            int count = 0;
            for (int t = 0; t < vy.taps; ++t)
                if (w[t] != 0) weighted[count++] = {horizontal(vy.start[y] + t), w[t]};
            VerticalStore16(vertical, RowAt(dst, dst_stride, y), dst_width, weighted.data(), count, n);
            continue;
        }
        bool first = true;
        int pending = -1;  // a tap waiting for a partner
        for (int t = 0; t < vy.taps; ++t) {
            if (w[t] == 0) continue;
            if (pending < 0) {
                pending = t;
                continue;
            }
            AccumulatePair(acc.data(), horizontal(vy.start[y] + pending), horizontal(vy.start[y] + t), w[pending],
                           w[t], n, first, wide);
            first = false;
            pending = -1;
        }
        if (pending >= 0) {
            const std::int16_t* h = horizontal(vy.start[y] + pending);
            AccumulatePair(acc.data(), h, h, w[pending], 0, n, first, wide);
        }
        StoreRow<Px>(RowAt(dst, dst_stride, y), acc.data(), dst_width, divisor);
    }
    return 0;
}

}  // namespace

bool BoxResizeHolds(int format, int src_width, int src_height, int dst_width, int dst_height) {
    return BoxLimits(HorizontalAxis(src_width, dst_width), MakeAxisPlan(src_height, dst_height, 1),
                     ChromaFactor(format));
}

bool BoxResizeByColumns(int format, int src_width, int src_height, int dst_width, int dst_height) {
    const AxisPlan hx = HorizontalAxis(src_width, dst_width);
    const AxisPlan vy = MakeAxisPlan(src_height, dst_height, 1);
    const int row_bytes = format == FX_PIXFMT_YUV422  ? SourceLayout<Yuv422Px>::RowBytes(src_width)
                          : format == FX_PIXFMT_RGB24 ? SourceLayout<Rgb24Px>::RowBytes(src_width)
                                                      : SourceLayout<Rgb32Px>::RowBytes(src_width);
    return BoxLimits(hx, vy, ChromaFactor(format)) && ColumnsFirst(hx, vy, row_bytes, src_height, dst_height);
}

int ResizeRgb32BoxAvx2(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss) {
    return ResizeBox<Rgb32Px>(d, dw, dh, ds, s, sw, sh, ss, ResizeRgb32Avx2);
}
int ResizeRgb24BoxAvx2(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss) {
    return ResizeBox<Rgb24Px>(d, dw, dh, ds, s, sw, sh, ss, ResizeRgb24Plain);
}
int ResizeYuv422BoxAvx2(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss) {
    return ResizeBox<Yuv422Px>(d, dw, dh, ds, s, sw, sh, ss, ResizeYuv422Plain);
}

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
