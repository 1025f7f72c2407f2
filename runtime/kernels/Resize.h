#pragma once

// Exact area-average resize. The weights of one axis are the overlaps of source and
// destination pixel spans on a common grid (each source pixel dst units wide, each
// destination pixel src units wide, both divided by their gcd, which leaves every quotient
// unchanged). Sums are exact integers; each channel is divided once, truncated.

#include <cstdint>
#include <vector>

#include "runtime/kernels/PixelTypes.h"

namespace zn::runtime {

// One axis: destination pixel x takes `taps` source pixels from start[x], with weights
// weight[x * taps + t] (zero where it does not overlap). start[x] + taps <= src.
struct AxisPlan {
    int taps = 0;
    std::int64_t span = 0;  // sum of the weights of one destination pixel
    int max_weight = 0;
    std::vector<int> start;
    std::vector<int> weight;
};
AxisPlan MakeAxisPlan(int src, int dst, int tap_multiple);

using ResizeFunc = int (*)(std::uint8_t* dst, int dst_width, int dst_height, int dst_stride, const std::uint8_t* src,
                           int src_width, int src_height, int src_stride);

// The reference of every format: scalar, 64-bit sums.
int ResizeRgb32Plain(std::uint8_t*, int, int, int, const std::uint8_t*, int, int, int);
int ResizeRgb24Plain(std::uint8_t*, int, int, int, const std::uint8_t*, int, int, int);
int ResizeYuv422Plain(std::uint8_t*, int, int, int, const std::uint8_t*, int, int, int);

// One byte per destination pixel from the first byte of each source pixel of
// src_bytes_per_pixel (1, 3 or 4) bytes; ZRL_ERR_UNSUPPORTED for another step.
int ResizeFirstBytePlain(std::uint8_t* dst, int dst_width, int dst_height, int dst_stride, const std::uint8_t* src,
                         int src_width, int src_height, int src_stride, int src_bytes_per_pixel);
// The same bytes on 32-bit and double sums, where the sizes allow (else the reference), with
// the live vector set or a given one.
int ResizeFirstByte(std::uint8_t* dst, int dst_width, int dst_height, int dst_stride, const std::uint8_t* src,
                    int src_width, int src_height, int src_stride, int src_bytes_per_pixel);
int ResizeFirstByte(std::uint8_t* dst, int dst_width, int dst_height, int dst_stride, const std::uint8_t* src,
                    int src_width, int src_height, int src_stride, int src_bytes_per_pixel, Isa isa);

// RGB32 with vector kernels; sizes beyond their limits go to the reference.
int ResizeRgb32Sse2(std::uint8_t*, int, int, int, const std::uint8_t*, int, int, int);
int ResizeRgb32Avx2(std::uint8_t*, int, int, int, const std::uint8_t*, int, int, int);

// Every format on integer lanes (AVX2); sizes beyond their limits go to the RGB32 vector
// resize or to the reference.
int ResizeRgb32BoxAvx2(std::uint8_t*, int, int, int, const std::uint8_t*, int, int, int);
int ResizeRgb24BoxAvx2(std::uint8_t*, int, int, int, const std::uint8_t*, int, int, int);
int ResizeYuv422BoxAvx2(std::uint8_t*, int, int, int, const std::uint8_t*, int, int, int);
// Whether those sizes stay on the integer lanes (else the fallback runs).
bool BoxResizeHolds(int format, int src_width, int src_height, int dst_width, int dst_height);
// Whether they sum source columns first (large reductions on both axes).
bool BoxResizeByColumns(int format, int src_width, int src_height, int dst_width, int dst_height);

// The row kernels of the vector RGB32 resize. Weights come in pairs packed as
// (w1 << 16) | w0; sums per channel are exact in doubles.
struct Rgb32ResizeKernels {
    // out[4x + c] = sum of weights times channel c of the pixels from start[x].
    void (*horizontal)(const std::uint8_t* row, int dst_width, const int* start, const std::int32_t* pairs,
                       int pair_count, double* out);
    // acc = (first ? 0 : acc) + w * h over n values.
    void (*accumulate)(double* acc, const double* h, double w, int n, bool first);
    // dst[k] = floor(acc[k] / divisor), given its reciprocal.
    void (*store)(std::uint8_t* dst, const double* acc, int n, double reciprocal);
};
const Rgb32ResizeKernels& Rgb32ResizeKernelsSse2();
const Rgb32ResizeKernels& Rgb32ResizeKernelsAvx2();

// The vertical pass of the resizes on double sums: destination row y is the weighted sum of
// the n horizontal sums of its source rows, stored by kernels.store (kernels.horizontal is
// not used); horizontal(r, out) writes those of source row r. Two stay cached: a source row
// shared by two destination rows is summed once.
template <class Horizontal>
void SumRowsInDoubles(const AxisPlan& vy, int dst_height, int n, const Rgb32ResizeKernels& kernels, double reciprocal,
                      std::uint8_t* dst, int dst_stride, Horizontal horizontal) {
    std::vector<double> rows[2] = {std::vector<double>(n), std::vector<double>(n)};
    int row_index[2] = {-1, -1};
    std::vector<double> acc(n);
    for (int y = 0; y < dst_height; ++y) {
        bool first = true;
        for (int t = 0; t < vy.taps; ++t) {
            const int w = vy.weight[static_cast<std::size_t>(y) * vy.taps + t];
            if (w == 0) continue;
            const int r = vy.start[y] + t;
            const double* h = nullptr;
            for (int k = 0; k < 2; ++k)
                if (row_index[k] == r) h = rows[k].data();
            if (h == nullptr) {
                const int k = row_index[0] < row_index[1] ? 0 : 1;
                row_index[k] = r;
                horizontal(r, rows[k].data());
                h = rows[k].data();
            }
            kernels.accumulate(acc.data(), h, w, n, first);
            first = false;
        }
        kernels.store(RowAt(dst, dst_stride, y), acc.data(), n, reciprocal);
    }
}

// The resize ZrlResizeImage uses for a format (0, 1 or 3) with the live vector set,
// nullptr for other formats.
ResizeFunc ResizeFor(int format);
ResizeFunc ResizeFor(int format, Isa isa);

}  // namespace zn::runtime
