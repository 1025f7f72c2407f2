/*
 * Resizes one byte channel, the first byte of each source pixel of 1, 3 or 4 bytes, into an 8-bit
 * picture by area-weighted box averaging. ResizeFirstByte picks the RGB32 vector kernels for the
 * instruction set and then calls Resize<kStep>. Resize<kStep> builds the two axis plans and sums
 * each source row across in 32-bit integers. It then hands the vertical weighting and the final
 * store to SumRowsInDoubles. Sums that could pass 32 bits, divisors of 2^36 or more, and other
 * pixel sizes go to ResizeFirstBytePlain instead.
 */
#include <cstdint>
#include <vector>

#include "runtime/kernels/Resize.h"

namespace zn::runtime {
namespace {

// As in ResizeRgb32Vector.cpp: horizontal sums in 32 bits, vertical sums exact in doubles,
// and the floor of the quotient from the rounded reciprocal plus 2^-40 (divisor < 2^36).
constexpr std::int64_t kMaxDivisor = std::int64_t{1} << 36;
constexpr double kRoundUp = 1.0 / 1099511627776.0;  // 2^-40

void AccumulateScalar(double* acc, const double* h, double w, int n, bool first) {
    // With first set, the old contents are ignored, so acc needs no clearing before each
    // destination row.
    for (int k = 0; k < n; ++k) acc[k] = (first ? 0.0 : acc[k]) + w * h[k];
}

void StoreScalar(std::uint8_t* dst, const double* acc, int n, double reciprocal) {
    // Adding kRoundUp before truncating turns the rounded reciprocal product into the exact floor.
    // For example, acc = 3 divisor may multiply out to 2.9999999999999996, and the 2^-40 lifts it
    // past 3.
    for (int k = 0; k < n; ++k) dst[k] = static_cast<std::uint8_t>(static_cast<int>(acc[k] * reciprocal + kRoundUp));
}

// The horizontal entry is null because Resize passes its own Horizontal pass to SumRowsInDoubles
// as a lambda.
constexpr Rgb32ResizeKernels kScalarKernels = {nullptr, AccumulateScalar, StoreScalar};

template <int kStep>
void Horizontal(const std::uint8_t* row, const AxisPlan& hx, int dst_width, double* out) {
    const int taps = hx.taps;
    const int* weight = hx.weight.data();
    for (int x = 0; x < dst_width; ++x, weight += taps) {
        const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(hx.start[x]) * kStep;
        std::int32_t sum = 0;
        // A destination pixel's weights sum to hx.span, so this sum is at most span 255, which the
        // check in Resize keeps below 2^31.
        for (int t = 0; t < taps; ++t) sum += weight[t] * p[t * kStep];
        out[x] = sum;
    }
}

template <int kStep>
int Resize(const Rgb32ResizeKernels& kernels, std::uint8_t* dst, int dst_width, int dst_height, int dst_stride,
           const std::uint8_t* src, int src_width, int src_height, int src_stride) {
    const AxisPlan hx = MakeAxisPlan(src_width, dst_width, 1);
    const AxisPlan vy = MakeAxisPlan(src_height, dst_height, 1);
    // Total weight of one destination pixel. For 4 to 3 source pixels, each axis has span 4, so
    // the divisor is 16.
    const std::int64_t divisor = hx.span * vy.span;
    // Sums that could reach 2^31, or a divisor too large for the 2^-40 rounding, take the exact
    // 64-bit integer path.
    if (hx.span * 255 >= (std::int64_t{1} << 31) || divisor >= kMaxDivisor)
        return ResizeFirstBytePlain(dst, dst_width, dst_height, dst_stride, src, src_width, src_height, src_stride,
                                    kStep);
    SumRowsInDoubles(vy, dst_height, dst_width, kernels, 1.0 / static_cast<double>(divisor), dst, dst_stride,
                     [&](int r, double* out) { Horizontal<kStep>(RowAt(src, src_stride, r), hx, dst_width, out); });
    return 0;
}

}  // namespace

int ResizeFirstByte(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss,
                    int src_bytes_per_pixel) {
    return ResizeFirstByte(d, dw, dh, ds, s, sw, sh, ss, src_bytes_per_pixel, LiveIsa());
}

int ResizeFirstByte(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss,
                    int src_bytes_per_pixel, Isa isa) {
    // The RGB32 resize's vertical sums and stores take any run of doubles.
    const Rgb32ResizeKernels& k = isa == Isa::kAvx2 || isa == Isa::kAvx512 ? Rgb32ResizeKernelsAvx2()
                                  : isa == Isa::kSse2                      ? Rgb32ResizeKernelsSse2()
                                                                           : kScalarKernels;
    // Pixel sizes other than 1, 3 and 4 are left to the plain path, which rejects them.
    switch (src_bytes_per_pixel) {
    case 1:
        return Resize<1>(k, d, dw, dh, ds, s, sw, sh, ss);
    case 3:
        return Resize<3>(k, d, dw, dh, ds, s, sw, sh, ss);
    case 4:
        return Resize<4>(k, d, dw, dh, ds, s, sw, sh, ss);
    default:
        return ResizeFirstBytePlain(d, dw, dh, ds, s, sw, sh, ss, src_bytes_per_pixel);
    }
}

}  // namespace zn::runtime
