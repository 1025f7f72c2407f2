#include "effects/alpha/FxLayerDrawing.h"

#include <climits>
#include <cmath>
#include <cstring>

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

template <FxLayerPixels kPixels>
void CopyPixel(std::uint8_t* dst, const std::uint8_t* src) {
    if constexpr (kPixels == FxLayerPixels::kWhole32)
        std::memcpy(dst, src, 4);
    else
        dst[0] = src[0];
}

template <FxLayerPixels kPixels>
void Rotate(const FxFrameDesc& d, const FxFrameDesc& s, double angle, FxLayerFields fields) {
    constexpr int kSrcBytes = kPixels == FxLayerPixels::kWhole32 ? 4 : 1;
    const double c = std::cos(angle), si = std::sin(angle);
    const double row_scale = fields.interlaced ? 2.0 : 1.0;
    const double row_offset = fields.interlaced && fields.second ? 0.5 : 0.0;
    const std::int64_t step_col = Fixed(c), step_row = Fixed(si);
    const double wd2 = d.width / 2.0, hd2 = d.height / 2.0, ws2 = s.width / 2.0, hs2 = s.height / 2.0;
    const std::int64_t limit_col = static_cast<std::int64_t>(s.width) << 16;
    const std::int64_t limit_row = static_cast<std::int64_t>(s.height) << 16;
    for (int i = 0; i < d.height; ++i) {
        const double y = (i + 0.5 - hd2 + row_offset) * row_scale;
        const double x0 = 0.5 - wd2;
        std::int64_t col = Fixed(ws2 + c * x0 - si * y);
        std::int64_t row = Fixed(hs2 + si * x0 + c * y);
        std::uint8_t* out = d.Row(i);
        for (int j = 0; j < d.width; ++j, col += step_col, row += step_row) {
            if (col < 0 || row < 0 || col >= limit_col || row >= limit_row)
                continue;
            const std::uint8_t* in = s.Row(static_cast<int>(row >> 16)) + (col >> 16) * kSrcBytes;
            CopyPixel<kPixels>(out + 4 * j, in);
        }
    }
}

template <FxLayerPixels kPixels>
void Shift(const FxFrameDesc& d, const FxFrameDesc& s, double dx, double dy, bool half_turn, FxLayerFields fields) {
    constexpr int kSrcBytes = kPixels == FxLayerPixels::kWhole32 ? 4 : 1;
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
            CopyPixel<kPixels>(out + 4 * x, in + sx * kSrcBytes);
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

void FxLayerShift(const FxFrameDesc& destination, const FxFrameDesc& source, float dx, float dy, bool half_turn,
                  FxLayerFields fields, FxLayerPixels pixels) {
    const double x = std::isfinite(dx) ? dx : 0.0;
    const double y = std::isfinite(dy) ? dy : 0.0;
    if (pixels == FxLayerPixels::kWhole32)
        Shift<FxLayerPixels::kWhole32>(destination, source, x, y, half_turn, fields);
    else
        Shift<FxLayerPixels::kMatte8>(destination, source, x, y, half_turn, fields);
}
