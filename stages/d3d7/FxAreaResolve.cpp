#include "stages/d3d7/FxAreaResolve.h"

#include <emmintrin.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/kernel/WorkerPool.h"
#include "runtime/FxFrameDesc.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/PixelTypes.h"
#include "runtime/kernels/Resize.h"

namespace {

// The source pixels one destination pixel covers along an axis, with their overlaps in
// units (a source pixel is `dst` units long, a destination pixel `src` units).
struct Span {
    int first;
    int count;
    std::uint32_t weights[4];
};

std::vector<Span> Spans(int src, int dst) {
    std::vector<Span> spans(static_cast<std::size_t>(dst));
    for (int j = 0; j < dst; ++j) {
        const std::int64_t begin = std::int64_t{j} * src, end = begin + src;
        Span& span = spans[static_cast<std::size_t>(j)];
        span.first = static_cast<int>(begin / dst);
        span.count = 0;
        for (int i = span.first; i < src && std::int64_t{i} * dst < end && span.count < 4; ++i) {
            const std::int64_t overlap = std::min<std::int64_t>(end, std::int64_t{i + 1} * dst) -
                                         std::max<std::int64_t>(begin, std::int64_t{i} * dst);
            span.weights[span.count++] = static_cast<std::uint32_t>(overlap);
        }
    }
    return spans;
}

// Copies the colour bytes of each pixel and keeps the destination's fourth byte.
void CopyColour(const std::uint8_t* from, std::uint8_t* to, int width) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        const __m128i kept = _mm_andnot_si128(colour, _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 4 * i)));
        const __m128i taken = _mm_and_si128(colour, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * i), _mm_or_si128(kept, taken));
    }
    for (; i < width; ++i)
        std::copy_n(from + 4 * i, 3, to + 4 * i);
}

// Destination pixels per band of a resolve: enough that handing a band over costs little
// beside it.
constexpr long kResolveBandPixels = 64 * 1024;

struct ResolveJob {
    const std::uint8_t* src;
    std::int32_t src_stride;
    int sw;
    std::uint8_t* dst;
    std::int32_t dst_stride;
    int dw;
    std::uint8_t* averaged;  // dw x 4 bytes a row
    std::size_t row_bytes;
    zn::runtime::ResizeFunc resize;
    int period_src, period_dst;  // rows of a period
    int per_band, periods;
};

void ResolveBand(void* context, int index) {
    const auto& job = *static_cast<const ResolveJob*>(context);
    const int first = index * job.per_band;
    const int count = std::min(job.per_band, job.periods - first);
    const int top = first * job.period_dst, rows = count * job.period_dst;
    std::uint8_t* averaged = job.averaged + static_cast<std::size_t>(top) * job.row_bytes;
    job.resize(averaged, job.dw, rows, static_cast<int>(job.row_bytes),
               job.src + static_cast<std::ptrdiff_t>(first) * job.period_src * job.src_stride, job.sw,
               count * job.period_src, job.src_stride);
    for (int j = 0; j < rows; ++j)
        CopyColour(averaged + j * job.row_bytes, job.dst + static_cast<std::ptrdiff_t>(top + j) * job.dst_stride,
                   job.dw);
}

}  // namespace

bool FxAreaAverageHolds(int sw, int sh, int dw, int dh) {
    // A span holds four source pixels: enough for sources up to three times as large
    // (supersampled targets are at most twice the frame).
    return dw > 0 && dh > 0 && dw <= sw && dh <= sh && sw <= 3 * dw && sh <= 3 * dh;
}

void FxAreaAverage(const std::uint8_t* src, std::int32_t src_stride, int sw, int sh, std::uint8_t* dst,
                   std::int32_t dst_stride, int dw, int dh) {
    FxAreaAverage(src, src_stride, sw, sh, dst, dst_stride, dw, dh, zn::runtime::LiveIsa());
}

void FxAreaAverage(const std::uint8_t* src, std::int32_t src_stride, int sw, int sh, std::uint8_t* dst,
                   std::int32_t dst_stride, int dw, int dh, zn::runtime::Isa isa) {
    if (!src || !dst || !FxAreaAverageHolds(sw, sh, dw, dh))
        return;
    // The runtime's area average is the same exact quotient on vector lanes; it writes all
    // four bytes, so it works on a copy whose colour is taken over.
    const std::size_t row_bytes = static_cast<std::size_t>(dw) * 4;
    const auto averaged = std::make_unique_for_overwrite<std::uint8_t[]>(row_bytes * static_cast<std::size_t>(dh));
    // Bands of whole periods (a period: the fewest destination rows that cover whole
    // source rows) average exactly the source rows they cover, each band on its own with
    // the same exact quotients: they run on the process's worker pool, whose threads the
    // renderer leaves idle once the picture is read back.
    const int periods = std::gcd(sh, dh);
    const long pixels = static_cast<long>(dw) * dh;
    const int bands = static_cast<int>(std::clamp<long>(pixels / kResolveBandPixels, 1, periods));
    const int per_band = (periods + bands - 1) / bands;
    ResolveJob job{src, src_stride, sw, dst, dst_stride, dw, averaged.get(), row_bytes,
                   zn::runtime::ResizeFor(FX_PIXFMT_RGB32, isa), sh / periods, dh / periods, per_band, periods};
    zn::kernel::RunBands(&ResolveBand, &job, (periods + per_band - 1) / per_band, ZrlProcessorCount);
}

void FxAreaAveragePlain(const std::uint8_t* src, std::int32_t src_stride, int sw, int sh, std::uint8_t* dst,
                        std::int32_t dst_stride, int dw, int dh) {
    if (!src || !dst || !FxAreaAverageHolds(sw, sh, dw, dh))
        return;
    const std::vector<Span> columns = Spans(sw, dw);
    const std::vector<Span> rows = Spans(sh, dh);
    const std::uint64_t divisor = static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(sh);
    // The quotient through the reciprocal, corrected to the exact truncated one: a
    // division per channel and pixel would be most of the resolve's time.
    const double reciprocal = 1.0 / static_cast<double>(divisor);
    const auto quotient = [divisor, reciprocal](std::uint64_t sum) {
        // Sums stay far below 2^63: the signed conversions are the quick ones.
        std::uint64_t q = static_cast<std::uint64_t>(
            static_cast<std::int64_t>(static_cast<double>(static_cast<std::int64_t>(sum)) * reciprocal));
        if (q * divisor > sum)
            --q;
        else if ((q + 1) * divisor <= sum)
            ++q;
        return static_cast<std::uint8_t>(q);
    };
    // Each source row is weighed across once and kept while the destination rows that
    // cover it use it (at most four at a time).
    const std::size_t row_size = static_cast<std::size_t>(dw) * 3;
    std::vector<std::uint32_t> across(4 * row_size);
    int held[4] = {-1, -1, -1, -1};
    const auto Across = [&](int y) -> const std::uint32_t* {
        std::uint32_t* out = &across[static_cast<std::size_t>(y % 4) * row_size];
        if (held[y % 4] == y)
            return out;
        held[y % 4] = y;
        const std::uint8_t* line = src + static_cast<std::ptrdiff_t>(y) * src_stride;
        for (int i = 0; i < dw; ++i) {
            const Span& column = columns[static_cast<std::size_t>(i)];
            std::uint32_t b = 0, g = 0, red = 0;
            for (int c = 0; c < column.count; ++c) {
                const std::uint8_t* p = line + 4 * (column.first + c);
                b += p[0] * column.weights[c];
                g += p[1] * column.weights[c];
                red += p[2] * column.weights[c];
            }
            out[3 * i] = b;
            out[3 * i + 1] = g;
            out[3 * i + 2] = red;
        }
        return out;
    };
    for (int j = 0; j < dh; ++j) {
        const Span& row = rows[static_cast<std::size_t>(j)];
        const std::uint32_t* weighed[4] = {};
        for (int r = 0; r < row.count; ++r)
            weighed[r] = Across(row.first + r);
        std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(j) * dst_stride;
        for (int i = 0; i < dw; ++i) {
            for (int k = 0; k < 3; ++k) {
                const std::size_t at = 3 * static_cast<std::size_t>(i) + k;
                std::uint64_t sum = 0;
                for (int r = 0; r < row.count; ++r)
                    sum += std::uint64_t{weighed[r][at]} * row.weights[r];
                out[4 * i + k] = quotient(sum);
            }
        }
    }
}
