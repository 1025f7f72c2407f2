#pragma once

// Scalar conversion kernels: the plain rows (the exact reference of level 0) and the
// scalar form of the SIMD rule that levels 1 to 4 follow. The span functions convert the
// pixels [x0, width) of one row (x0 even) so that vector kernels finish their rows with
// them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/kernels/PixelTypes.h"

namespace zn::runtime {

// Q14 coefficients of the conversions.
inline constexpr int kYr = 4899, kYg = 9617, kYb = 1868;
inline constexpr int kUb = 8379, kUr = -2828, kUg = -5551;
inline constexpr int kVr = 8380, kVg = -7017, kVb = -1363;
inline constexpr int kBu = 28384, kGu = -5512, kGv = -11439, kRv = 22458;

// ---- RGB to YUV 4:2:2, plain rule: per-pixel rounded terms, chroma the floor of the mean.

inline int PlainY(const std::uint8_t* p) { return (kYr * p[2] + kYg * p[1] + kYb * p[0] + 8192) >> 14; }
inline int PlainU(const std::uint8_t* p) { return (kUb * p[0] + kUr * p[2] + kUg * p[1] + 8192) >> 14; }
inline int PlainV(const std::uint8_t* p) { return (kVr * p[2] + kVg * p[1] + kVb * p[0] + 8192) >> 14; }

template <class Px>
void RgbToYuv422PlainSpan(const std::uint8_t* s, std::uint8_t* d, int x0, int width) {
    constexpr int n = Px::kBytes;
    int x = x0;
    s += x * n;
    d += x * 2;
    for (; x + 1 < width; x += 2, s += 2 * n, d += 4) {
        const std::uint8_t* p0 = s;
        const std::uint8_t* p1 = s + n;
        d[0] = static_cast<std::uint8_t>(PlainY(p0));
        d[1] = static_cast<std::uint8_t>(Clamp255(((PlainU(p0) + PlainU(p1)) >> 1) + 128));
        d[2] = static_cast<std::uint8_t>(PlainY(p1));
        d[3] = static_cast<std::uint8_t>(Clamp255(((PlainV(p0) + PlainV(p1)) >> 1) + 128));
    }
    if (x < width) {  // a pixel without partner: its own chroma, the partner's luma 0
        d[0] = static_cast<std::uint8_t>(PlainY(s));
        d[1] = static_cast<std::uint8_t>(Clamp255(PlainU(s) + 128));
        d[2] = 0;
        d[3] = static_cast<std::uint8_t>(Clamp255(PlainV(s) + 128));
    }
}

// ---- RGB to YUV 4:2:2, SIMD rule: luma terms (c * k) >> 8 truncated one by one and
// summed in Q6; the pair's chroma rounded once from the channel sums of both pixels. A
// pixel without partner counts twice, which makes its chroma the plain one.

inline int RuleY(const std::uint8_t* p) {
    return (((p[2] * kYr) >> 8) + ((p[1] * kYg) >> 8) + ((p[0] * kYb) >> 8) + 32) >> 6;
}
inline int RuleChroma(int b, int g, int r, int kb, int kg, int kr) {
    return Clamp255(((kb * b + kg * g + kr * r + 16384) >> 15) + 128);
}

template <class Px>
void RgbToYuv422RuleSpan(const std::uint8_t* s, std::uint8_t* d, int x0, int width) {
    constexpr int n = Px::kBytes;
    int x = x0;
    s += x * n;
    d += x * 2;
    for (; x + 1 < width; x += 2, s += 2 * n, d += 4) {
        const int b = s[0] + s[n], g = s[1] + s[n + 1], r = s[2] + s[n + 2];
        d[0] = static_cast<std::uint8_t>(RuleY(s));
        d[1] = static_cast<std::uint8_t>(RuleChroma(b, g, r, kUb, kUg, kUr));
        d[2] = static_cast<std::uint8_t>(RuleY(s + n));
        d[3] = static_cast<std::uint8_t>(RuleChroma(b, g, r, kVb, kVg, kVr));
    }
    if (x < width) {
        const int b = 2 * s[0], g = 2 * s[1], r = 2 * s[2];
        d[0] = static_cast<std::uint8_t>(RuleY(s));
        d[1] = static_cast<std::uint8_t>(RuleChroma(b, g, r, kUb, kUg, kUr));
        d[2] = 0;
        d[3] = static_cast<std::uint8_t>(RuleChroma(b, g, r, kVb, kVg, kVr));
    }
}

// ---- YUV 4:2:2 to RGB: one rule at every level (the SIMD rows compute the same Q14 sums).

template <class Px>
inline void StoreRgb(std::uint8_t* d, int y, int bt, int gt, int rt) {
    d[0] = static_cast<std::uint8_t>(Clamp255(y + bt));
    d[1] = static_cast<std::uint8_t>(Clamp255(y + gt));
    d[2] = static_cast<std::uint8_t>(Clamp255(y + rt));
    if constexpr (Px::kBytes == 4) d[3] = 255;
}

template <class Px>
void Yuv422ToRgbSpan(const std::uint8_t* s, std::uint8_t* d, int x0, int width) {
    constexpr int n = Px::kBytes;
    int x = x0;
    s += x * 2;
    d += x * n;
    for (; x < width; x += 2, s += 4, d += 2 * n) {
        const int u = s[1] - 128, v = s[3] - 128;
        // 16384 Y is a multiple of 2^14, so the rounded Q14 sum splits into Y + term.
        const int bt = (kBu * u + 8192) >> 14;
        const int gt = (kGu * u + kGv * v + 8192) >> 14;
        const int rt = (kRv * v + 8192) >> 14;
        StoreRgb<Px>(d, s[0], bt, gt, rt);
        if (x + 1 < width) StoreRgb<Px>(d + n, s[2], bt, gt, rt);
    }
}

// ---- RGB24 <-> RGB32, copies and fills: identical at every level.

template <class SrcPx, class DstPx>
void RgbToRgbSpan(const std::uint8_t* s, std::uint8_t* d, int x0, int width) {
    s += x0 * SrcPx::kBytes;
    d += x0 * DstPx::kBytes;
    for (int x = x0; x < width; ++x, s += SrcPx::kBytes, d += DstPx::kBytes) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

// A whole-image driver for a span kernel: the rows of a conversion routine.
template <void (*Span)(const std::uint8_t*, std::uint8_t*, int, int)>
int ConvertRows(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src, int src_stride) {
    for (int y = 0; y < height; ++y) Span(RowAt(src, src_stride, y), RowAt(dst, dst_stride, y), 0, width);
    return 0;
}

// Whether the bytes of two sets of rows (strides of either sign) may share memory.
inline bool RowsMayOverlap(const std::uint8_t* a, int a_stride, const std::uint8_t* b, int b_stride, int bytes_per_row,
                           int rows) {
    const auto span = [&](const std::uint8_t* p, int stride) {
        const std::intptr_t last = static_cast<std::intptr_t>(stride) * (rows - 1);
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p);
        return std::pair<std::uintptr_t, std::uintptr_t>{first + std::min<std::intptr_t>(last, 0),
                                                         first + std::max<std::intptr_t>(last, 0) + bytes_per_row};
    };
    const auto [a_lo, a_hi] = span(a, a_stride);
    const auto [b_lo, b_hi] = span(b, b_stride);
    return a_lo < b_hi && b_lo < a_hi;
}

// Rows of one image moved within it go through the block move; rows of separate images
// through the block copy (the sanitizers' move is a byte loop, their copy the C library's).
inline int CopyRowsPlain(std::uint8_t* dst, int dst_stride, const std::uint8_t* src, int src_stride, int bytes_per_row,
                         int rows) {
    if (rows <= 0 || bytes_per_row <= 0) return 0;
    const bool shared = RowsMayOverlap(dst, dst_stride, src, src_stride, bytes_per_row, rows);
    const auto copy = [shared](std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
        if (shared)
            std::memmove(to, from, bytes);
        else
            std::memcpy(to, from, bytes);
    };
    if (dst_stride == bytes_per_row && src_stride == bytes_per_row) {
        copy(dst, src, static_cast<std::size_t>(bytes_per_row) * rows);
        return 0;
    }
    for (int y = 0; y < rows; ++y)
        copy(RowAt(dst, dst_stride, y), RowAt(src, src_stride, y), static_cast<std::size_t>(bytes_per_row));
    return 0;
}

template <int kBytes, int kPixelsPerValue>
int FillPlain(int width, int height, std::uint8_t* pixels, int stride, std::uint32_t value) {
    const int groups = width / kPixelsPerValue;
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);  // little-endian: blue (or Y0) first
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = RowAt(pixels, stride, y);
        for (int x = 0; x < groups; ++x, d += kBytes) std::memcpy(d, bytes, kBytes);
    }
    return 0;
}

}  // namespace zn::runtime
