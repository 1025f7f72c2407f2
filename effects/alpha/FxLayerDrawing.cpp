#include "effects/alpha/FxLayerDrawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kernel/WorkerPool.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/Turn.h"

int FxTruncToInt(double value) {
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

namespace {

constexpr double kOne = 65536.0;

// A 16.16 value, rounded to the nearest step.
std::int64_t Fixed(double value) { return static_cast<std::int64_t>(std::floor(value * kOne + 0.5)); }

// Bytes of one pixel of the destination and of the source.
template <FxLayerPixels kPixels>
constexpr int kBytes = kPixels == FxLayerPixels::kWhole32 ? 4 : 1;

template <FxLayerPixels kPixels>
void CopyPixel(std::uint8_t* dst, const std::uint8_t* src) {
    if constexpr (kPixels == FxLayerPixels::kWhole32)
        std::memcpy(dst, src, 4);
    else
        dst[0] = src[0];
}

// [lo, hi): the j in [0, n) for which 0 <= f0 + j d < limit, in the same integers the
// per-pixel test would use.
void Span(std::int64_t f0, std::int64_t d, std::int64_t limit, int n, int& lo, int& hi) {
    std::int64_t first = 0, end = n;
    if (d == 0) {
        if (f0 < 0 || f0 >= limit) end = 0;
    } else if (d > 0) {
        if (f0 < 0) first = (-f0 + d - 1) / d;
        end = f0 >= limit ? 0 : (limit - 1 - f0) / d + 1;
    } else {
        const std::int64_t e = -d;
        if (f0 >= limit) first = (f0 - limit) / e + 1;
        end = f0 < 0 ? 0 : f0 / e + 1;
    }
    lo = static_cast<int>(first < 0 ? 0 : (first > n ? n : first));
    hi = static_cast<int>(end < lo ? lo : (end > n ? n : end));
}

// Below this many destination pixels a turn is drawn on the caller alone. The matte's
// blocks cost a few times a mix's pass a pixel: at 720 x 576 the caller finishes them
// before the workers have woken (pooled about 1.2x slower), at 1920 x 1080 the pool
// gains about 1.7-2x.
constexpr long kPooledMinPixels = 32 * 1024;
constexpr long kPooledMinBlockPixels = 512 * 1024;
constexpr int kRowsPerBand = 16;

template <FxLayerPixels kPixels>
struct RotateJob {
    const FxFrameDesc* d;
    const FxFrameDesc* s;
    double c, si, row_scale, row_offset;
    std::int64_t step_col, step_row, limit_col, limit_row;
    zn::runtime::TurnRow8Func turn_row;  // the matte form's rows
    zn::runtime::TurnRows8Func turn_rows;  // and eight at once
    // Where destination row i goes: d's own row, or row i - out_first of a band.
    std::uint8_t* out = nullptr;
    int out_stride = 0, out_first = 0;
    std::uint8_t* OutRow(int i) const {
        return out ? out + static_cast<std::ptrdiff_t>(i - out_first) * out_stride : d->Row(i);
    }
    // From one destination row to the next, the reads in any one source row move
    // 1 / sin(angle) columns to the left. For a positive sine the rows go from the bottom
    // up, so that the reads move right: the way the processor's prefetchers follow.
    bool upward;

    // Row i's first sample and the columns [lo, hi) whose samples lie inside the source.
    struct RowStart {
        std::int64_t col, row;
        int lo, hi;
    };
    RowStart Start(int i) const {
        const double wd2 = d->width / 2.0, hd2 = d->height / 2.0, ws2 = s->width / 2.0, hs2 = s->height / 2.0;
        const double x0 = 0.5 - wd2;
        const double y = (i + 0.5 - hd2 + row_offset) * row_scale;
        RowStart start{Fixed(ws2 + c * x0 - si * y), Fixed(hs2 + si * x0 + c * y), 0, 0};
        int lo_c, hi_c, lo_r, hi_r;
        Span(start.col, step_col, limit_col, d->width, lo_c, hi_c);
        Span(start.row, step_row, limit_row, d->width, lo_r, hi_r);
        start.lo = lo_c > lo_r ? lo_c : lo_r;
        start.hi = hi_c < hi_r ? hi_c : hi_r;
        return start;
    }
    // Row i's samples j in [lo, hi) of the matte by the row kernel.
    void MattePiece(int i, const RowStart& start, int lo, int hi) const {
        if (lo < hi)
            turn_row({s->pixels, s->stride, OutRow(i) + lo, static_cast<std::int32_t>(start.col + lo * step_col),
                      static_cast<std::int32_t>(start.row + lo * step_row), static_cast<std::int32_t>(step_col),
                      static_cast<std::int32_t>(step_row), hi - lo});
    }
    // The matte eight rows at a time: the columns all eight keep inside the source in
    // blocks, the rest of each row alone.
    void MatteRows(int first, int end) const {
        for (int k = first; k < end; k += 8) {
            const int n = end - k < 8 ? end - k : 8;
            const int top = upward ? first + end - k - n : k;
            RowStart starts[8];
            int lo = 0, hi = d->width;
            for (int m = 0; m < n; ++m) {
                starts[m] = Start(top + m);
                lo = std::max(lo, starts[m].lo);
                hi = std::min(hi, starts[m].hi);
            }
            if (n < 8 || lo >= hi) {
                for (int m = 0; m < n; ++m) MattePiece(top + m, starts[m], starts[m].lo, starts[m].hi);
                continue;
            }
            zn::runtime::TurnRows8 rows{s->pixels, s->stride, s->width, s->height, OutRow(top), out ? out_stride : d->stride,
                                        {}, {},
                                        static_cast<std::int32_t>(step_col), static_cast<std::int32_t>(step_row), lo, hi};
            for (int m = 0; m < 8; ++m) {
                rows.col[m] = static_cast<std::int32_t>(starts[m].col);
                rows.row[m] = static_cast<std::int32_t>(starts[m].row);
                MattePiece(top + m, starts[m], starts[m].lo, lo);
                MattePiece(top + m, starts[m], hi, starts[m].hi);
            }
            turn_rows(rows);
        }
    }
    void Rows(int first, int end) const {
        if constexpr (kPixels == FxLayerPixels::kMatte8) {
            MatteRows(first, end);
            return;
        }
        for (int k = first; k < end; ++k) {
            const int i = upward ? first + end - 1 - k : k;
            const RowStart start = Start(i);
            std::uint8_t* out = d->Row(i);
            std::int64_t cc = start.col + start.lo * step_col, rr = start.row + start.lo * step_row;
            for (int j = start.lo; j < start.hi; ++j, cc += step_col, rr += step_row)
                CopyPixel<kPixels>(out + kBytes<kPixels> * j, s->Row(static_cast<int>(rr >> 16)) + (cc >> 16) * kBytes<kPixels>);
        }
    }
    static void Band(void* context, int index) {
        const auto* job = static_cast<const RotateJob*>(context);
        const int bands = (job->d->height + kRowsPerBand - 1) / kRowsPerBand;
        const int first = (job->upward ? bands - 1 - index : index) * kRowsPerBand;
        job->Rows(first, first + kRowsPerBand < job->d->height ? first + kRowsPerBand : job->d->height);
    }
};

// Brings in the source bytes a turn of the whole destination reads, row by row in memory
// order, before a single thread turns it. The turn's samples cross many source rows a
// step, so on one thread each sample that misses the caches waits on its own; read in
// order, the same bytes stream in at the memory's pace and the turn finds them near.
// One byte of each line is loaded rather than hinted: the processor may drop a hint, a
// load always brings its line in.
template <FxLayerPixels kPixels>
void ReadInTurnedArea(const RotateJob<kPixels>& job) {
    const FxFrameDesc& d = *job.d;
    const FxFrameDesc& s = *job.s;
    // The destination's corners in source pixels: the same mapping as the rows, at the
    // frame's edges rather than its pixel centres, which covers every sample.
    const double wd2 = d.width / 2.0, hd2 = d.height / 2.0, ws2 = s.width / 2.0, hs2 = s.height / 2.0;
    double x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        const double across = (k == 1 || k == 2) ? wd2 : -wd2;
        const double down = ((k >= 2 ? d.height : 0) - hd2 + job.row_offset) * job.row_scale;
        x[k] = ws2 + job.c * across - job.si * down;
        y[k] = hs2 + job.si * across + job.c * down;
    }
    const double top = std::min({y[0], y[1], y[2], y[3]}), bottom = std::max({y[0], y[1], y[2], y[3]});
    // Two pixels of margin for the fixed-point steps and rounding.
    const int first = static_cast<int>(std::max(0.0, std::floor(top) - 2.0));
    const int end = static_cast<int>(std::min(static_cast<double>(s.height), std::ceil(bottom) + 2.0));
    std::uint8_t seen = 0;
    for (int r = first; r < end; ++r) {
        // Where the quadrilateral meets the source row [r - 2, r + 3): its edges at both
        // bounds and the corners between them.
        double lo = INFINITY, hi = -INFINITY;
        for (const double at : {r - 2.0, r + 3.0}) {
            for (int k = 0; k < 4; ++k) {
                const int n = (k + 1) % 4;
                if ((at < y[k]) == (at < y[n]))
                    continue;
                const double cross = x[k] + (at - y[k]) * (x[n] - x[k]) / (y[n] - y[k]);
                lo = std::min(lo, cross);
                hi = std::max(hi, cross);
            }
        }
        for (int k = 0; k < 4; ++k) {
            if (y[k] >= r - 2.0 && y[k] <= r + 3.0) {
                lo = std::min(lo, x[k]);
                hi = std::max(hi, x[k]);
            }
        }
        if (!(lo <= hi))
            continue;
        const long left = static_cast<long>(std::max(0.0, std::floor(lo) - 2.0));
        const long right = static_cast<long>(std::min(static_cast<double>(s.width), std::ceil(hi) + 2.0));
        const std::uint8_t* row = s.Row(r);
        for (long at = left * kBytes<kPixels>; at < right * kBytes<kPixels>; at += 64)
            seen |= row[at];
    }
    asm volatile("" : : "r"(seen));  // the loads are kept
}

template <FxLayerPixels kPixels>
RotateJob<kPixels> RotateJobOf(const FxFrameDesc& d, const FxFrameDesc& s, double angle, FxLayerFields fields) {
    RotateJob<kPixels> job;
    job.d = &d;
    job.s = &s;
    job.c = std::cos(angle);
    job.si = std::sin(angle);
    job.row_scale = fields.interlaced ? 2.0 : 1.0;
    job.row_offset = fields.interlaced && fields.second ? 0.5 : 0.0;
    job.step_col = Fixed(job.c);
    job.step_row = Fixed(job.si);
    job.limit_col = static_cast<std::int64_t>(s.width) << 16;
    job.limit_row = static_cast<std::int64_t>(s.height) << 16;
    job.upward = job.step_row > 0;
    job.turn_row = zn::runtime::BestTurnRow8();
    job.turn_rows = zn::runtime::BestTurnRows8();
    return job;
}

template <FxLayerPixels kPixels>
void Rotate(const FxFrameDesc& d, const FxFrameDesc& s, double angle, FxLayerFields fields) {
    RotateJob<kPixels> job = RotateJobOf<kPixels>(d, s, angle, fields);
    const bool blocks = kPixels == FxLayerPixels::kMatte8 && job.turn_rows != zn::runtime::TurnRows8ByRow;
    // Rows are independent: bands on the process's worker pool change no pixel.
    if (!FxLayerTurnOnCaller(d, kPixels))
        zn::kernel::RunBands(&RotateJob<kPixels>::Band, &job, (d.height + kRowsPerBand - 1) / kRowsPerBand,
                             ZrlProcessorCount);
    else {
        // The matte's blocks fetch their own lines ahead; the read-in serves the rows.
        if (!blocks)
            ReadInTurnedArea(job);
        job.Rows(0, d.height);
    }
}

template <FxLayerPixels kPixels>
void Shift(const FxFrameDesc& d, const FxFrameDesc& s, double dx, double dy, bool half_turn, FxLayerFields fields) {
    const int frame_height = fields.interlaced ? 2 * d.height : d.height;
    const int move_x = FxTruncToInt(dx + 0.5);
    const int move_y = FxTruncToInt((fields.interlaced ? 2.0 * dy : dy) + 0.5);
    // Destination x = source x + left; frame row = source row + top.
    const long long left = (static_cast<long long>(d.width) - s.width) / 2 + move_x;
    const long long top = (static_cast<long long>(frame_height) - s.height) / 2 + move_y;
    const int field = fields.interlaced && fields.second ? 1 : 0;
    const int row_step = fields.interlaced ? 2 : 1;
    const long long x_begin = left < 0 ? 0 : left;
    const long long x_end = left + s.width < d.width ? left + s.width : d.width;
    if (x_begin >= x_end)
        return;
    for (int i = 0; i < d.height; ++i) {
        const long long source_row = static_cast<long long>(i) * row_step + field - top;
        if (source_row < 0 || source_row >= s.height)
            continue;
        const int sy = half_turn ? s.height - 1 - static_cast<int>(source_row) : static_cast<int>(source_row);
        const std::uint8_t* in = s.Row(sy);
        std::uint8_t* out = d.Row(i);
        for (long long x = x_begin; x < x_end; ++x) {
            const long long sx = half_turn ? s.width - 1 - (x - left) : x - left;
            CopyPixel<kPixels>(out + kBytes<kPixels> * x, in + sx * kBytes<kPixels>);
        }
    }
}

}  // namespace

void FxLayerRotate(const FxFrameDesc& destination, const FxFrameDesc& source, float angle, FxLayerFields fields,
                   FxLayerPixels pixels) {
    const double a = std::isfinite(angle) ? angle : 0.0;
    if (pixels == FxLayerPixels::kWhole32)
        Rotate<FxLayerPixels::kWhole32>(destination, source, a, fields);
    else
        Rotate<FxLayerPixels::kMatte8>(destination, source, a, fields);
}

bool FxLayerTurnOnCaller(const FxFrameDesc& destination, FxLayerPixels pixels) {
    const bool blocks =
        pixels == FxLayerPixels::kMatte8 && zn::runtime::BestTurnRows8() != zn::runtime::TurnRows8ByRow;
    const long pooled_min = blocks ? kPooledMinBlockPixels : kPooledMinPixels;
    return ZrlProcessorCount <= 1 || static_cast<long>(destination.width) * destination.height < pooled_min;
}

void FxLayerRotateMatteRows(const FxFrameDesc& destination, const FxFrameDesc& source, float angle,
                            FxLayerFields fields, int first, int end, std::uint8_t* out, int out_stride) {
    RotateJob<FxLayerPixels::kMatte8> job =
        RotateJobOf<FxLayerPixels::kMatte8>(destination, source, std::isfinite(angle) ? angle : 0.0, fields);
    job.out = out;
    job.out_stride = out_stride;
    job.out_first = first;
    job.Rows(first, end);
}

void FxLayerShift(const FxFrameDesc& destination, const FxFrameDesc& source, float dx, float dy, bool half_turn,
                  FxLayerFields fields, FxLayerPixels pixels) {
    const double x = std::isfinite(dx) ? dx : 0.0;
    const double y = std::isfinite(dy) ? dy : 0.0;
    if (pixels == FxLayerPixels::kWhole32)
        Shift<FxLayerPixels::kWhole32>(destination, source, x, y, half_turn, fields);
    else
        Shift<FxLayerPixels::kMatte8>(destination, source, x, y, half_turn, fields);
}
