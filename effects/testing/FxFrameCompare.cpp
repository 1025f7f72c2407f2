#include "effects/testing/FxFrameCompare.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zn::effects::testing {

FxPackedFrame FxPack(const FxFrameDesc& frame) {
    FxPackedFrame packed;
    const int stored = frame.format == FX_PIXFMT_YUV422 ? 2 : (frame.format == FX_PIXFMT_RGB24 ? 3 : 4);
    packed.width = frame.width;
    packed.height = frame.height;
    packed.channels = std::min(stored, 3);
    const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * packed.channels;
    packed.bytes.resize(row_bytes * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* from = frame.Row(y);
        std::uint8_t* to = packed.bytes.data() + row_bytes * y;
        if (stored == packed.channels) {
            std::memcpy(to, from, row_bytes);
            continue;
        }
        for (int x = 0; x < frame.width; ++x, from += stored, to += packed.channels)
            for (int k = 0; k < packed.channels; ++k)
                to[k] = from[k];
    }
    return packed;
}

FxDifference FxCompare(const FxPackedFrame& x, const FxPackedFrame& y, bool (*inside)(int, int)) {
    if (x.width != y.width || x.height != y.height || x.channels != y.channels)
        return {255.0, 0.0};
    double sum = 0.0;
    std::size_t close = 0, count = 0;
    const int n = x.channels;
    for (int row = 0; row < x.height; ++row)
        for (int col = 0; col < x.width; ++col) {
            if (inside && !inside(col, row))
                continue;
            const std::size_t at = (static_cast<std::size_t>(row) * x.width + col) * n;
            int largest = 0;
            for (int k = 0; k < n; ++k) {
                const int d = std::abs(x.bytes[at + k] - y.bytes[at + k]);
                sum += d;
                largest = std::max(largest, d);
            }
            close += largest <= 10;
            ++count;
        }
    if (count == 0)
        return {};
    return {sum / (static_cast<double>(n) * count), static_cast<double>(close) / count};
}

FxDifference FxCompareLit(const FxPackedFrame& x, const FxPackedFrame& y, bool (*inside)(int, int)) {
    if (x.width != y.width || x.height != y.height || x.channels != y.channels)
        return {255.0, 0.0};
    const int n = x.channels;
    const auto each = [&](auto visit) {
        for (int row = 0; row < x.height; ++row)
            for (int col = 0; col < x.width; ++col)
                if (inside(col, row))
                    visit((static_cast<std::size_t>(row) * x.width + col) * n);
    };
    FxPackedFrame fitted = y;
    for (int k = 0; k < n; ++k) {
        double count = 0.0, sx = 0.0, sy = 0.0, sxy = 0.0, syy = 0.0;
        each([&](std::size_t at) {
            const double a = x.bytes[at + k], b = y.bytes[at + k];
            count += 1.0;
            sx += a;
            sy += b;
            sxy += a * b;
            syy += b * b;
        });
        if (count == 0.0)
            return {};
        const double mx = sx / count, my = sy / count, var = syy / count - my * my;
        // Below a spread of 4 levels the channel is flat there: a shift alone fits it.
        const double gain = var > 16.0 ? (sxy / count - mx * my) / var : 1.0;
        if (gain < 0.5)
            return {255.0, 0.0};
        each([&](std::size_t at) {
            const double v = gain * (y.bytes[at + k] - my) + mx;
            fitted.bytes[at + k] = static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
        });
    }
    return FxCompare(x, fitted, inside);
}

bool FxShowsSame(const FxDifference& d) { return d.mean <= 2.0 && d.within >= 0.99; }

bool FxShowsOther(const FxDifference& d, double least) {
    return least > 0.0 ? 1.0 - d.within >= least : d.within < 0.95;
}

}  // namespace zn::effects::testing
