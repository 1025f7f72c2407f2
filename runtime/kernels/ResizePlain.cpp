/*
 * Builds per-axis box-filter plans in integer units and resizes with exact 64-bit sums and integer
 * division. MakeAxisPlan scales each axis by the gcd of the sizes, so a source pixel spans dst/g
 * units and a destination pixel spans src/g. It gives each destination pixel a start index and one
 * weight per tap, equal to the overlap in those units. ResizePlain weights rows across with the
 * horizontal plan, keeping two of them cached. It combines them down with the vertical plan and
 * divides by the product of the two spans. ResizeTraits adapts this to packed RGB, YUV 4:2:2 pairs
 * and single first bytes, and ResizeFor maps a format and instruction set to a resize function.
 */
#include <algorithm>
#include <numeric>

#include "runtime/FxFrameDesc.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/Resize.h"

namespace zn::runtime {

AxisPlan MakeAxisPlan(int src, int dst, int tap_multiple) {
    AxisPlan plan;
    // Dividing out the gcd keeps spans and weights small. For 4 to 3, g is 1, so a destination
    // pixel spans 4 units and a source pixel 3.
    const std::int64_t g = std::gcd(src, dst);
    const std::int64_t dst_span = src / g;  // units of one destination pixel
    const std::int64_t src_span = dst / g;  // units of one source pixel
    plan.span = dst_span;
    // Destination pixel x covers source pixels first[x] to first[x + 1] - ends[x + 1], where
    // first[x] = floor(x * dst_span / src_span) and ends[x] is 1 when that division is exact
    // (stepped, not divided: a division per pixel cost more than the rest of the plan).
    std::vector<std::int64_t> first(static_cast<std::size_t>(dst) + 1);
    std::vector<std::uint8_t> ends(first.size());
    {
        // Steps floor(x dst_span / src_span) by a quotient and remainder instead of dividing. For
        // spans 4 and 3 (step 1, rest 1), first is 0, 1, 2, 4 and ends is 1, 0, 0, 1.
        const std::int64_t step = dst_span / src_span, rest = dst_span % src_span;
        std::int64_t q = 0, r = 0;
        for (std::size_t x = 0; x < first.size(); ++x) {
            first[x] = q;
            ends[x] = r == 0;
            q += step;
            r += rest;
            if (r >= src_span) {
                r -= src_span;
                ++q;
            }
        }
    }
    // When a boundary falls exactly on a source pixel edge, that next source pixel would have zero
    // overlap and is left out.
    auto last_of = [&](std::size_t x) { return first[x + 1] - ends[x + 1]; };
    int taps = 0;
    for (std::size_t x = 0; x < static_cast<std::size_t>(dst); ++x)
        taps = std::max(taps, static_cast<int>(last_of(x) - first[x] + 1));
    // Rounds taps up to a multiple of tap_multiple, for kernels that take weights in pairs. The
    // cap at src keeps start, clamped below, from going negative.
    taps = (taps + tap_multiple - 1) / tap_multiple * tap_multiple;
    taps = std::min(taps, src);
    plan.taps = taps;
    plan.start.resize(dst);
    plan.weight.assign(static_cast<std::size_t>(dst) * taps, 0);
    for (std::size_t x = 0; x < static_cast<std::size_t>(dst); ++x) {
        const std::int64_t lo = static_cast<std::int64_t>(x) * dst_span, hi = lo + dst_span;
        // Clamping start to src - taps keeps every one of the taps reads inside the row. The
        // weights are then placed at i - start, and the slots before them stay zero.
        const int start = static_cast<int>(std::min<std::int64_t>(first[x], src - taps));
        plan.start[x] = start;
        for (std::int64_t i = first[x]; i <= last_of(x); ++i) {
            // Overlap of source interval [i src_span, (i+1) src_span) with [lo, hi). For 4 to 3,
            // destination pixel 1 has lo 4 and hi 8, giving weight 2 for source 1 and 2 for source
            // 2, summing to the span 4.
            const std::int64_t w = std::min((i + 1) * src_span, hi) - std::max(i * src_span, lo);
            plan.weight[x * taps + (i - start)] = static_cast<int>(w);
            // Kept so that callers can check the weights fit a narrower type, as the 16-bit check
            // in ResizeRgb32Vector does.
            plan.max_weight = std::max(plan.max_weight, static_cast<int>(w));
        }
    }
    return plan;
}

namespace {

// Channel access of each format. YUV 4:2:2 pixels have three channels: their own luma
// and the chroma of their pair.
template <class Px>
struct ResizeTraits {
    static constexpr int kChannels = Px::kBytes;
    static int Channel(const std::uint8_t* row, int i, int c) { return row[i * Px::kBytes + c]; }
    static void Store(std::uint8_t* row, const std::int64_t* acc, int width, std::int64_t divisor) {
        // The accumulators are non-negative, so integer division floors the weighted average into
        // 0..255.
        for (int k = 0; k < width * kChannels; ++k) row[k] = static_cast<std::uint8_t>(acc[k] / divisor);
    }
};

template <>
struct ResizeTraits<Yuv422Px> {
    static constexpr int kChannels = 3;
    static int Channel(const std::uint8_t* row, int i, int c) {
        // Each pair of pixels shares four bytes: the first pixel's luma at byte 0, the second's at
        // byte 2, and the shared chroma at bytes 1 and 3.
        const std::uint8_t* group = row + (i >> 1) * 4;
        return c == 0 ? group[(i & 1) * 2] : group[c == 1 ? 1 : 3];
    }
    static void Store(std::uint8_t* row, const std::int64_t* acc, int width, std::int64_t divisor) {
        int x = 0;
        for (; x + 1 < width; x += 2, row += 4, acc += 6) {
            row[0] = static_cast<std::uint8_t>(acc[0] / divisor);
            // The pair's two chroma estimates are averaged, so the division uses twice the
            // divisor.
            row[1] = static_cast<std::uint8_t>((acc[1] + acc[4]) / (2 * divisor));
            row[2] = static_cast<std::uint8_t>(acc[3] / divisor);
            row[3] = static_cast<std::uint8_t>((acc[2] + acc[5]) / (2 * divisor));
        }
        if (x < width) {  // odd width: the lone pixel's own chroma, partner luma 0
            row[0] = static_cast<std::uint8_t>(acc[0] / divisor);
            row[1] = static_cast<std::uint8_t>(acc[1] / divisor);
            row[2] = 0;
            row[3] = static_cast<std::uint8_t>(acc[2] / divisor);
        }
    }
};

// One channel: the first byte of each source pixel of kStep bytes, one byte per
// destination pixel (grey mattes from 8-bit items or 32-bit pictures).
template <int kStep>
struct FirstBytePx {};
template <int kStep>
struct ResizeTraits<FirstBytePx<kStep>> {
    static constexpr int kChannels = 1;
    // There is only one channel, so c is ignored and the byte kStep apart is read.
    static int Channel(const std::uint8_t* row, int i, int) { return row[i * kStep]; }
    static void Store(std::uint8_t* row, const std::int64_t* acc, int width, std::int64_t divisor) {
        for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(acc[x] / divisor);
    }
};

template <class Px>
int ResizePlain(std::uint8_t* dst, int dst_width, int dst_height, int dst_stride, const std::uint8_t* src,
                int src_width, int src_height, int src_stride) {
    using Traits = ResizeTraits<Px>;
    constexpr int C = Traits::kChannels;
    const AxisPlan hx = MakeAxisPlan(src_width, dst_width, 1);
    const AxisPlan vy = MakeAxisPlan(src_height, dst_height, 1);
    const std::size_t n = static_cast<std::size_t>(dst_width) * C;
    // Two horizontal sums stay cached: a source row shared by two destination rows is
    // summed once.
    std::vector<std::int64_t> rows[2] = {std::vector<std::int64_t>(n), std::vector<std::int64_t>(n)};
    // -1 marks an empty slot, which can never match a real row number.
    int row_index[2] = {-1, -1};
    std::vector<std::int64_t> acc(n);
    // Total weight of a destination pixel, the product of the two spans, which every sum is
    // divided by.
    const std::int64_t divisor = hx.span * vy.span;

    auto horizontal = [&](int r) -> const std::int64_t* {
        for (int k = 0; k < 2; ++k)
            if (row_index[k] == r) return rows[k].data();
        // Evicts the smaller row number. Requests rise within each destination row, and start is
        // non-decreasing, so that slot holds the older row.
        const int k = row_index[0] < row_index[1] ? 0 : 1;
        row_index[k] = r;
        std::int64_t* out = rows[k].data();
        const std::uint8_t* row = RowAt(src, src_stride, r);
        for (int x = 0; x < dst_width; ++x) {
            std::int64_t sum[C] = {};
            for (int t = 0; t < hx.taps; ++t) {
                const int w = hx.weight[static_cast<std::size_t>(x) * hx.taps + t];
                // Zero weights come from the padding left by clamped starts and rounded tap
                // counts; skipping them saves the channel reads.
                if (w == 0) continue;
                for (int c = 0; c < C; ++c) sum[c] += static_cast<std::int64_t>(w) * Traits::Channel(row, hx.start[x] + t, c);
            }
            for (int c = 0; c < C; ++c) out[x * C + c] = sum[c];
        }
        return out;
    };

    for (int y = 0; y < dst_height; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        for (int t = 0; t < vy.taps; ++t) {
            const int w = vy.weight[static_cast<std::size_t>(y) * vy.taps + t];
            if (w == 0) continue;
            const std::int64_t* h = horizontal(vy.start[y] + t);
            // The int weight is widened by the int64 row sum, so the product is computed in 64
            // bits.
            for (std::size_t k = 0; k < n; ++k) acc[k] += w * h[k];
        }
        Traits::Store(RowAt(dst, dst_stride, y), acc.data(), dst_width, divisor);
    }
    return 0;
}

}  // namespace

int ResizeRgb32Plain(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss) {
    return ResizePlain<Rgb32Px>(d, dw, dh, ds, s, sw, sh, ss);
}
int ResizeRgb24Plain(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss) {
    return ResizePlain<Rgb24Px>(d, dw, dh, ds, s, sw, sh, ss);
}
int ResizeYuv422Plain(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss) {
    return ResizePlain<Yuv422Px>(d, dw, dh, ds, s, sw, sh, ss);
}

int ResizeFirstBytePlain(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss,
                         int src_bytes_per_pixel) {
    switch (src_bytes_per_pixel) {
    case 1:
        return ResizePlain<FirstBytePx<1>>(d, dw, dh, ds, s, sw, sh, ss);
    case 3:
        return ResizePlain<FirstBytePx<3>>(d, dw, dh, ds, s, sw, sh, ss);
    case 4:
        return ResizePlain<FirstBytePx<4>>(d, dw, dh, ds, s, sw, sh, ss);
    default:
        // Other pixel sizes are reported as unsupported, not resized.
        return ZRL_ERR_UNSUPPORTED;
    }
}

ResizeFunc ResizeFor(int format) { return ResizeFor(format, LiveIsa()); }

ResizeFunc ResizeFor(int format, Isa isa) {
    // AVX-512 uses the same AVX2 box kernels.
    const bool box = isa == Isa::kAvx2 || isa == Isa::kAvx512;
    switch (format) {
    case FX_PIXFMT_YUV422:
        return box ? ResizeYuv422BoxAvx2 : ResizeYuv422Plain;
    case FX_PIXFMT_RGB32:
        return box ? ResizeRgb32BoxAvx2 : (isa == Isa::kSse2 ? ResizeRgb32Sse2 : ResizeRgb32Plain);
    case FX_PIXFMT_RGB24:
        return box ? ResizeRgb24BoxAvx2 : ResizeRgb24Plain;
    default:
        // Unknown formats yield null, which callers must check before calling.
        return nullptr;
    }
}

}  // namespace zn::runtime
