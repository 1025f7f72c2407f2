#pragma once

// The conversion rows and fills, written once for any vector of 128-bit lanes.
// A file per instruction set includes this header inside its own target region (so that
// these bodies are compiled for that set and no other file shares them) and instantiates
// the rows with its vector type W, which supplies:
//   V, kLanes (128-bit lanes), kBytes; Load, Store, Lane (one 16-byte constant in every
//   lane), Set8/Set16/Set32; the lane-wise integer operations used below; PermuteQwords
//   and PermuteDwords (across lanes, by an index vector); StoreKeepAlpha (writes bytes
//   0-2 of every 4, leaves the fourth).
// Every row gives exactly the bytes of the scalar rule (ConvertScalar.h); the scalar span
// of each row finishes what does not fill a whole step.

#include <cstdint>

#include "runtime/kernels/ConvertScalar.h"

namespace zn::runtime::vec {

// An index vector from one index per qword (or dword) of the whole vector.
template <class W>
typename W::V QwordIndex(int (*of)(int j)) {
    alignas(64) std::int64_t idx[8] = {};
    for (int j = 0; j < 2 * W::kLanes; ++j) idx[j] = of(j);
    return W::QwordIndexFrom(idx);
}

template <class W>
typename W::V DwordIndex(int (*of)(int j)) {
    alignas(64) std::int32_t idx[16] = {};
    for (int j = 0; j < 4 * W::kLanes; ++j) idx[j] = of(j);
    return W::Load(reinterpret_cast<const std::uint8_t*>(idx));
}

// Lane k of an RGB24 load takes bytes 12k to 12k + 11 (dwords 3k to 3k + 2).
template <class W>
typename W::V Rgb24Spread() {
    return DwordIndex<W>([](int j) { return (j / 4) * 3 + (j % 4 == 3 ? 2 : j % 4); });
}
// The inverse: 12 bytes at the start of every lane, packed together.
template <class W>
typename W::V Rgb24Gather() {
    return DwordIndex<W>([](int j) { return (j / 3) * 4 + j % 3; });
}

// The rows of a conversion: `step(s, d, x)` converts pixels [x, x + kStep) of a row, touching
// up to kReach bytes from pixel x on its 24-bit side (0: it has none, or stays within the
// pixels); a last step ending at the row's end, or the scalar span, converts the rest of
// the row. With kAlign (the vector's bytes) and kDstBytes (the destination's bytes a
// pixel), a row whose destination does not start on a vector boundary takes one step at
// its start and goes on from the first even pixel that does, so that no later store splits
// a line; the overlap is written twice alike.
template <int kStep, int kReach, int kAlign = 0, int kDstBytes = 0, class Step, class Span>
int VectorRows(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src, int src_stride,
               Step step, Span span) {
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        if constexpr (kAlign > 0) {
            const int miss = static_cast<int>(-reinterpret_cast<std::uintptr_t>(d) & (kAlign - 1));
            const int head = miss % kDstBytes == 0 ? miss / kDstBytes : 0;
            if (head > 0 && head % 2 == 0 && head + kStep <= width) {
                step(s, d, 0);
                x = head;
            }
        }
        for (; x + kStep <= width && 3 * std::int64_t{x} + kReach <= 3 * std::int64_t{width}; x += kStep) step(s, d, x);
        // The row's last pixels: a whole step ending at the row's end where one fits, over
        // pixels already written (alike); the scalar span where none does.
        const int last = width - kStep;
        if (x < width && last >= 0 && last % 2 == 0 && 3 * std::int64_t{last} + kReach <= 3 * std::int64_t{width}) {
            step(s, d, last);
            x = width;
        }
        span(s, d, x, width);
    }
    return 0;
}

// ---- RGB to YUV 4:2:2 by the SIMD rule. Four pixels per lane: luma from the terms
// (c * k) >> 8 on 16-bit lanes (c in the high byte, the high half of the product), chroma
// from the pair sums (pmaddubsw) times the Q14 coefficients (pmaddwd).

template <class W, int n>
struct RgbToYuvMasks {
    // Words: B << 8 of pixels 0-3, then G << 8.
    static constexpr std::int8_t kLumaBg[16] = {-1, 0,     -1, n,     -1, 2 * n,     -1, 3 * n,
                                                -1, 1,     -1, n + 1, -1, 2 * n + 1, -1, 3 * n + 1};
    // Words: R << 8 of pixels 0-3, then zeros.
    static constexpr std::int8_t kLumaR[16] = {-1, 2, -1, n + 2, -1, 2 * n + 2, -1, 3 * n + 2,
                                               -1, -1, -1, -1, -1, -1, -1, -1};
    // Byte pairs that pmaddubsw sums: B and G of pair 0, of pair 1, then R of each.
    static constexpr std::int8_t kChroma[16] = {0, n,     1, n + 1, 2 * n,     3 * n,     2 * n + 1, 3 * n + 1,
                                                2, n + 2, -1, -1,   2 * n + 2, 3 * n + 2, -1,        -1};
};

template <class W, class Px>
int RgbToYuv422Rows(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                    int src_stride) {
    using V = typename W::V;
    constexpr int n = Px::kBytes;
    constexpr int kStep = 8 * W::kLanes;  // pixels per step: two loads of four per lane
    using M = RgbToYuvMasks<W, n>;
    const V luma_bg = W::Lane(M::kLumaBg), luma_r = W::Lane(M::kLumaR), chroma = W::Lane(M::kChroma);
    const V k_bg = W::Lane16(kYb, kYb, kYb, kYb, kYg, kYg, kYg, kYg);
    const V k_r = W::Lane16(kYr, kYr, kYr, kYr, 0, 0, 0, 0);
    const V k_u = W::Lane16(kUb, kUg, kUb, kUg, kUr, 0, kUr, 0);
    const V k_v = W::Lane16(kVb, kVg, kVb, kVg, kVr, 0, kVr, 0);
    const V ones = W::Set8(1);
    const V round = W::Set32(16384 + (128 << 15));
    const V luma_round = W::Set16(32);
    static constexpr std::int8_t kInterleave[16] = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    const V interleave = W::Lane(kInterleave);
    // Lane k ends up with group k of the first load, then group k of the second.
    const V order = QwordIndex<W>([](int j) { return j < W::kLanes ? 2 * j : 2 * (j - W::kLanes) + 1; });
    const V spread = Rgb24Spread<W>();
    auto load = [&](const std::uint8_t* p) {
        if constexpr (n == 4) return W::Load(p);
        else return W::PermuteDwords(W::Load(p), spread);
    };
    auto luma = [&](V v) {
        const V t = W::Add16(W::MulhiU16(W::Shuffle8(v, luma_bg), k_bg), W::MulhiU16(W::Shuffle8(v, luma_r), k_r));
        return W::Add16(t, W::Bsrli8(t));  // words 0-3: the sums of pixels 0-3
    };
    // The RGB24 load reads kBytes from the second group's start.
    constexpr int kReach = n == 3 ? 3 * (kStep / 2) + W::kBytes : 0;
    auto step = [&](const std::uint8_t* s, std::uint8_t* d, int x) {
        const V a = load(s + n * x);
        const V b = load(s + n * (x + kStep / 2));
        const V y = W::Srli16(W::Add16(W::Unpacklo64(luma(a), luma(b)), luma_round), 6);
        const V sa = W::Maddubs(W::Shuffle8(a, chroma), ones);
        const V sb = W::Maddubs(W::Shuffle8(b, chroma), ones);
        const V ua = W::Madd16(sa, k_u), ub = W::Madd16(sb, k_u);
        const V va = W::Madd16(sa, k_v), vb = W::Madd16(sb, k_v);
        const V u = W::Srai32(W::Add32(W::Add32(W::Unpacklo64(ua, ub), W::Unpackhi64(ua, ub)), round), 15);
        const V v = W::Srai32(W::Add32(W::Add32(W::Unpacklo64(va, vb), W::Unpackhi64(va, vb)), round), 15);
        const V uv = W::Packs32(W::Unpacklo32(u, v), W::Unpackhi32(u, v));
        const V out = W::Shuffle8(W::Packus16(y, uv), interleave);
        W::Store(d + 2 * x, W::PermuteQwords(out, order));
    };
    return VectorRows<kStep, kReach>(width, height, dst, dst_stride, src, src_stride, step, RgbToYuv422RuleSpan<Px>);
}

// ---- YUV 4:2:2 to RGB: the Q14 sums of the plain rows. Eight pixels per lane; the blue
// and red terms by pmulhrsw on doubled chroma ((2u * k + 2^14) >> 15 is (u * k + 2^13) >> 14),
// the green one by pmaddwd.

template <class W, class Px>
int Yuv422ToRgbRows(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                    int src_stride) {
    using V = typename W::V;
    constexpr int n = Px::kBytes;
    constexpr int kStep = W::kBytes / 2;  // pixels per load
    constexpr int kHalf = kStep / 2;
    // Lane k takes groups k and k + lanes, so the two halves come out in order.
    const V order = QwordIndex<W>([](int j) { return j % 2 == 0 ? j / 2 : j / 2 + W::kLanes; });
    const V low_bytes = W::Set16(0x00FF), bias = W::Set16(128), alpha = W::Set16(255);
    const V k_b = W::Lane16(kBu, 0, kBu, 0, kBu, 0, kBu, 0);
    const V k_r = W::Lane16(0, kRv, 0, kRv, 0, kRv, 0, kRv);
    const V k_g = W::Lane16(kGu, kGv, kGu, kGv, kGu, kGv, kGu, kGv);
    const V g_round = W::Set32(8192);
    static constexpr std::int8_t kDupFirst[16] = {0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13};
    static constexpr std::int8_t kDupSecond[16] = {2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15};
    static constexpr std::int8_t kDropAlpha[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1};
    const V dup_first = W::Lane(kDupFirst), dup_second = W::Lane(kDupSecond), drop_alpha = W::Lane(kDropAlpha);
    const V gather = Rgb24Gather<W>();
    auto store = [&](std::uint8_t* p, V bgra) {
        if constexpr (n == 4) W::Store(p, bgra);
        else W::Store(p, W::PermuteDwords(W::Shuffle8(bgra, drop_alpha), gather));
    };
    // RGB24 stores write kBytes from the second half's start.
    constexpr int kReach = n == 3 ? 3 * kHalf + W::kBytes : 0;
    // The RGB32 side is twice the bytes read: its lines are fetched this far ahead of the
    // stores, which otherwise wait for each line to come from memory (HD frames about a
    // fifth faster). A prefetch past the frame does nothing.
    constexpr int kStoreAhead = 4096;
    auto step = [&](const std::uint8_t* s, std::uint8_t* d, int x) {
        if constexpr (n == 4)
            for (int k = 0; k < n * kStep; k += 64)
                _mm_prefetch(reinterpret_cast<const char*>(d + n * x + kStoreAhead + k), _MM_HINT_T0);
        const V v = W::PermuteQwords(W::Load(s + 2 * x), order);
        const V y = W::And(v, low_bytes);
        const V uv = W::Sub16(W::Srli16(v, 8), bias);  // u, v of each pair
        const V uv2 = W::Add16(uv, uv);
        const V bt = W::Shuffle8(W::Mulhrs(uv2, k_b), dup_first);
        const V rt = W::Shuffle8(W::Mulhrs(uv2, k_r), dup_second);
        const V gt = W::Shuffle8(W::Srai32(W::Add32(W::Madd16(uv, k_g), g_round), 14), dup_first);
        const V br = W::Packus16(W::Add16(y, bt), W::Add16(y, rt));
        const V ga = W::Packus16(W::Add16(y, gt), alpha);
        const V bg = W::Unpacklo8(br, ga), ra = W::Unpackhi8(br, ga);
        store(d + n * x, W::Unpacklo16(bg, ra));
        store(d + n * (x + kHalf), W::Unpackhi16(bg, ra));
    };
    // RGB32 stores whole vectors from pixel x: those start a vector when the row's do.
    constexpr int kAlign = n == 4 ? W::kBytes : 0;
    return VectorRows<kStep, kReach, kAlign, n>(width, height, dst, dst_stride, src, src_stride, step,
                                                Yuv422ToRgbSpan<Px>);
}

// ---- RGB24 <-> RGB32. Both sides' lines are fetched this many pixels ahead: HD frames
// come from beyond the second-level cache, where the processor's own fetching alone
// leaves these rows (little work a byte) waiting on memory; about a tenth faster there.

constexpr int kRgbPixelsAhead = 1024;

// Fetches the lines of `bytes` bytes from p; a prefetch past the frame does nothing.
template <int kBytes>
inline void FetchLines(const std::uint8_t* p) {
    for (int k = 0; k < kBytes; k += 64) _mm_prefetch(reinterpret_cast<const char*>(p + k), _MM_HINT_T0);
}

template <class W>
int Rgb24ToRgb32Rows(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                     int src_stride) {
    using V = typename W::V;
    constexpr int kStep = 4 * W::kLanes;
    static constexpr std::int8_t kWiden[16] = {0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1};
    const V widen = W::Lane(kWiden);
    const V spread = Rgb24Spread<W>();
    auto step = [&](const std::uint8_t* s, std::uint8_t* d, int x) {
        FetchLines<3 * kStep>(s + 3 * (x + kRgbPixelsAhead));
        FetchLines<4 * kStep>(d + 4 * (x + kRgbPixelsAhead));  // the store keeps bytes: its lines are read
        W::StoreKeepAlpha(d + 4 * x, W::Shuffle8(W::PermuteDwords(W::Load(s + 3 * x), spread), widen));
    };
    // The load reads kBytes, a third more than the pixels it converts.
    return VectorRows<kStep, W::kBytes>(width, height, dst, dst_stride, src, src_stride, step,
                                        RgbToRgbSpan<Rgb24Px, Rgb32Px>);
}

template <class W>
int Rgb32ToRgb24Rows(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                     int src_stride) {
    using V = typename W::V;
    constexpr int kStep = 4 * W::kLanes;
    static constexpr std::int8_t kDropAlpha[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1};
    const V drop_alpha = W::Lane(kDropAlpha);
    const V gather = Rgb24Gather<W>();
    auto step = [&](const std::uint8_t* s, std::uint8_t* d, int x) {
        FetchLines<4 * kStep>(s + 4 * (x + kRgbPixelsAhead));
        FetchLines<3 * kStep>(d + 3 * (x + kRgbPixelsAhead));
        W::Store(d + 3 * x, W::PermuteDwords(W::Shuffle8(W::Load(s + 4 * x), drop_alpha), gather));
    };
    // The store writes kBytes, a third more than the pixels it holds.
    return VectorRows<kStep, W::kBytes>(width, height, dst, dst_stride, src, src_stride, step,
                                        RgbToRgbSpan<Rgb32Px, Rgb24Px>);
}

// ---- Fills. A 4-byte pattern goes through the string store (rep stosd), which writes
// whole cache lines without reading them first; a 3-byte one as whole vectors of the
// repeating pattern, then the bytes left. Rows that follow each other without a gap are
// filled as one: a 3-byte pattern there by its first vectors, copied forward over the rest
// by the string move (rep movsb) from a source that trails by those vectors (it moves byte
// after byte in order, so the pattern repeats, with the string store's whole-line writes).

inline void StoreDwords(std::uint8_t* d, std::size_t count, std::uint32_t value) {
    asm volatile("rep stosl" : "+D"(d), "+c"(count) : "a"(value) : "memory");
}

inline void MoveBytesForward(std::uint8_t* d, const std::uint8_t* s, std::size_t count) {
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
}

template <class W, int kBytes, int kPixelsPerValue>
int FillRows(int width, int height, std::uint8_t* pixels, int stride, std::uint32_t value) {
    using V = typename W::V;
    const int row_bytes = width / kPixelsPerValue * kBytes;
    if (row_bytes <= 0 || height <= 0) return 0;
    if constexpr (kBytes == 4) {
        if (stride == row_bytes) {
            StoreDwords(pixels, static_cast<std::size_t>(row_bytes / 4) * static_cast<std::size_t>(height), value);
            return 0;
        }
        for (int y = 0; y < height; ++y) StoreDwords(RowAt(pixels, stride, y), static_cast<std::size_t>(row_bytes / 4), value);
        return 0;
    }
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    // kBytes vectors hold a whole number of patterns.
    alignas(64) std::uint8_t pattern[kBytes * W::kBytes];
    for (int i = 0; i < kBytes * W::kBytes; ++i) pattern[i] = bytes[i % kBytes];
    V p[kBytes];
    for (int k = 0; k < kBytes; ++k) p[k] = W::Load(pattern + k * W::kBytes);
    auto fill = [&](std::uint8_t* d, int bytes) {
        int i = 0;
        for (; i + kBytes * W::kBytes <= bytes; i += kBytes * W::kBytes)
            for (int k = 0; k < kBytes; ++k) W::Store(d + i + k * W::kBytes, p[k]);
        // What is left starts on a pattern boundary, so the pattern's first bytes fit.
        std::memcpy(d + i, pattern, static_cast<std::size_t>(bytes - i));
    };
    // Two patterns of vectors lead: far enough ahead for the string move's fast form.
    constexpr int kLead = 2 * kBytes * W::kBytes;
    const std::size_t total = static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(height);
    if (stride == row_bytes && total > 2 * kLead) {
        fill(pixels, kLead);
        MoveBytesForward(pixels + kLead, pixels, total - kLead);
        return 0;
    }
    for (int y = 0; y < height; ++y) fill(RowAt(pixels, stride, y), row_bytes);
    return 0;
}

template <class W>
constexpr ZrlRoutineTable kVectorRoutines = {
    CopyRowsPlain,  // the C library's block move already runs at the cache's speed
    RgbToYuv422Rows<W, Rgb32Px>,
    Yuv422ToRgbRows<W, Rgb32Px>,
    RgbToYuv422Rows<W, Rgb24Px>,
    Yuv422ToRgbRows<W, Rgb24Px>,
    Rgb24ToRgb32Rows<W>,
    Rgb32ToRgb24Rows<W>,
    FillRows<W, 4, 1>,
    FillRows<W, 4, 2>,
    FillRows<W, 3, 1>,
};

}  // namespace zn::runtime::vec
