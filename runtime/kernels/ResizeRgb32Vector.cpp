#include <vector>

#include "runtime/kernels/Resize.h"

namespace zn::runtime {
namespace {

// Doubles hold the integer sums exactly (all below 2^53). With a divisor below 2^36 the
// quotient of a product by the rounded reciprocal is off by less than 2^-43, and a true
// quotient short of an integer is short by at least 2^-36: adding 2^-40 before truncating
// gives the exact floor.
constexpr std::int64_t kMaxDivisor = std::int64_t{1} << 36;

int ResizeRgb32Vector(const Rgb32ResizeKernels& kernels, std::uint8_t* dst, int dst_width, int dst_height,
                      int dst_stride, const std::uint8_t* src, int src_width, int src_height, int src_stride) {
    const AxisPlan hx = MakeAxisPlan(src_width, dst_width, 2);
    const AxisPlan vy = MakeAxisPlan(src_height, dst_height, 1);
    const std::int64_t divisor = hx.span * vy.span;
    // pmaddwd takes signed 16-bit weights and 32-bit horizontal sums.
    if (hx.taps % 2 != 0 || hx.max_weight > 32767 || hx.span * 255 >= (std::int64_t{1} << 31) ||
        divisor >= kMaxDivisor)
        return ResizeRgb32Plain(dst, dst_width, dst_height, dst_stride, src, src_width, src_height, src_stride);

    const int pair_count = hx.taps / 2;
    std::vector<std::int32_t> pairs(static_cast<std::size_t>(dst_width) * pair_count);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto w0 = static_cast<std::uint32_t>(hx.weight[2 * k]);
        const auto w1 = static_cast<std::uint32_t>(hx.weight[2 * k + 1]);
        pairs[k] = static_cast<std::int32_t>(w0 | (w1 << 16));
    }
    SumRowsInDoubles(vy, dst_height, dst_width * 4, kernels, 1.0 / static_cast<double>(divisor), dst, dst_stride,
                     [&](int r, double* out) {
                         kernels.horizontal(RowAt(src, src_stride, r), dst_width, hx.start.data(), pairs.data(),
                                            pair_count, out);
                     });
    return 0;
}

}  // namespace

int ResizeRgb32Sse2(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss) {
    return ResizeRgb32Vector(Rgb32ResizeKernelsSse2(), d, dw, dh, ds, s, sw, sh, ss);
}
int ResizeRgb32Avx2(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss) {
    return ResizeRgb32Vector(Rgb32ResizeKernelsAvx2(), d, dw, dh, ds, s, sw, sh, ss);
}

}  // namespace zn::runtime
