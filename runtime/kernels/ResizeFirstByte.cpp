#include <cstdint>
#include <vector>

#include "runtime/kernels/Resize.h"

namespace zn::runtime {
namespace {

// As in ResizeRgb32Vector.cpp: horizontal sums in 32 bits, vertical sums exact in doubles,
// and the floor of the quotient from the rounded reciprocal plus 2^-40 (divisor < 2^36).
constexpr std::int64_t kMaxDivisor = std::int64_t{1} << 36;
constexpr double kRoundUp = 1.0 / 1099511627776.0;  // 2^-40

template <int kStep>
void Horizontal(const std::uint8_t* row, const AxisPlan& hx, int dst_width, double* out) {
    const int taps = hx.taps;
    const int* weight = hx.weight.data();
    for (int x = 0; x < dst_width; ++x, weight += taps) {
        const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(hx.start[x]) * kStep;
        std::int32_t sum = 0;
        for (int t = 0; t < taps; ++t) sum += weight[t] * p[t * kStep];
        out[x] = sum;
    }
}

template <int kStep>
int Resize(std::uint8_t* dst, int dst_width, int dst_height, int dst_stride, const std::uint8_t* src, int src_width,
           int src_height, int src_stride) {
    const AxisPlan hx = MakeAxisPlan(src_width, dst_width, 1);
    const AxisPlan vy = MakeAxisPlan(src_height, dst_height, 1);
    const std::int64_t divisor = hx.span * vy.span;
    if (hx.span * 255 >= (std::int64_t{1} << 31) || divisor >= kMaxDivisor)
        return ResizeFirstBytePlain(dst, dst_width, dst_height, dst_stride, src, src_width, src_height, src_stride,
                                    kStep);
    const double reciprocal = 1.0 / static_cast<double>(divisor);
    // The RGB32 resize's vertical sums and stores take any run of doubles.
    const Isa isa = LiveIsa();
    const Rgb32ResizeKernels* vector = isa == Isa::kAvx2 || isa == Isa::kAvx512 ? &Rgb32ResizeKernelsAvx2()
                                       : isa == Isa::kSse2                      ? &Rgb32ResizeKernelsSse2()
                                                                                : nullptr;
    const auto n = static_cast<std::size_t>(dst_width);
    // Two horizontal sums stay cached: a source row shared by two destination rows is
    // summed once.
    std::vector<double> rows[2] = {std::vector<double>(n), std::vector<double>(n)};
    int row_index[2] = {-1, -1};
    std::vector<double> acc(n);
    for (int y = 0; y < dst_height; ++y) {
        bool first = true;
        for (int t = 0; t < vy.taps; ++t) {
            const double w = vy.weight[static_cast<std::size_t>(y) * vy.taps + t];
            if (w == 0) continue;
            const int r = vy.start[y] + t;
            const double* h = nullptr;
            for (int k = 0; k < 2; ++k)
                if (row_index[k] == r) h = rows[k].data();
            if (h == nullptr) {
                const int k = row_index[0] < row_index[1] ? 0 : 1;
                row_index[k] = r;
                Horizontal<kStep>(RowAt(src, src_stride, r), hx, dst_width, rows[k].data());
                h = rows[k].data();
            }
            if (vector) {
                vector->accumulate(acc.data(), h, w, dst_width, first);
            } else {
                double* a = acc.data();
                if (first)
                    for (std::size_t x = 0; x < n; ++x) a[x] = w * h[x];
                else
                    for (std::size_t x = 0; x < n; ++x) a[x] += w * h[x];
            }
            first = false;
        }
        std::uint8_t* out = RowAt(dst, dst_stride, y);
        if (vector)
            vector->store(out, acc.data(), dst_width, reciprocal);
        else
            for (std::size_t x = 0; x < n; ++x)
                out[x] = static_cast<std::uint8_t>(static_cast<int>(acc[x] * reciprocal + kRoundUp));
    }
    return 0;
}

}  // namespace

int ResizeFirstByte(std::uint8_t* d, int dw, int dh, int ds, const std::uint8_t* s, int sw, int sh, int ss,
                    int src_bytes_per_pixel) {
    switch (src_bytes_per_pixel) {
    case 1:
        return Resize<1>(d, dw, dh, ds, s, sw, sh, ss);
    case 3:
        return Resize<3>(d, dw, dh, ds, s, sw, sh, ss);
    case 4:
        return Resize<4>(d, dw, dh, ds, s, sw, sh, ss);
    default:
        return ResizeFirstBytePlain(d, dw, dh, ds, s, sw, sh, ss, src_bytes_per_pixel);
    }
}

}  // namespace zn::runtime
