/*
 * Works out which texels of a texture a draw can sample, so only those need sending to GL.
 * TexelFootprint maps the coordinate bounds through the optional texture matrix, AxisSpan turns
 * each axis's coordinate range into one or two texel spans, and each row span paired with each
 * column span becomes a rectangle. FootprintAround widens an already known texel rectangle by the
 * same margin.
 */
#include "platform/d3d7/TexelFootprint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zn::d3d7 {

namespace {

constexpr std::int64_t kMarginTexels = 2;
// Beyond this many texture widths a float coordinate no longer places a texel within the
// margin (its spacing reaches a texel in a 1024 texture at about 2^13).
constexpr double kLargestExactCoordinate = 1024.0;

struct Span {
    std::size_t begin, end;
};

struct AxisSpans {
    Span spans[2];
    int count;
};

// The texels of one axis of `size` texels read at coordinates [low, high].
AxisSpans AxisSpan(double low, double high, DWORD address, std::size_t size) {
    const AxisSpans whole{{{0, size}}, 1};
    if (!std::isfinite(low) || !std::isfinite(high) || std::fabs(low) > kLargestExactCoordinate ||
        std::fabs(high) > kLargestExactCoordinate || address == D3DTADDRESS_MIRROR)
        return whole;
    const auto n = static_cast<std::int64_t>(size);
    // Example: size 256, low 0.5, high 0.75 gives begin 128 - 2 = 126 and an exclusive end of 192
    // + 2 + 1 = 195.
    const std::int64_t begin = static_cast<std::int64_t>(std::floor(low * static_cast<double>(n))) - kMarginTexels;
    const std::int64_t end = static_cast<std::int64_t>(std::floor(high * static_cast<double>(n))) + kMarginTexels + 1;
    // Clamping keeps at least one edge texel even when the whole range lies past an edge: size 16,
    // low = high = 2 gives begin 30 and end 35, clamped to [15, 16).
    if (address == D3DTADDRESS_CLAMP) {
        // Coordinates past an edge read the edge texel.
        return {{{static_cast<std::size_t>(std::clamp<std::int64_t>(begin, 0, n - 1)),
                  static_cast<std::size_t>(std::clamp<std::int64_t>(end, 1, n))}},
                1};
    }
    // A wrapped range covering n texels or more reads every texel once.
    if (end - begin >= n)
        return whole;
    // Reduces begin into [0, n) even when it is negative: begin -3 with n 16 gives 13.
    const auto first = static_cast<std::size_t>(((begin % n) + n) % n);
    const auto last = first + static_cast<std::size_t>(end - begin);
    if (last <= size)
        return {{{first, last}}, 1};
    // The span crosses the far edge and continues from 0: n 16, begin 14, end 20 give [0, 4) and
    // [14, 16).
    return {{{0, last - size}, {first, size}}, 2};
}

}  // namespace

TexelRects TexelFootprint(const CoordinateBounds& bounds, const D3DMATRIX* matrix, DWORD address_u, DWORD address_v,
                         std::size_t width, std::size_t height) {
    double u_low = bounds.u_min, u_high = bounds.u_max;
    double v_low = bounds.v_min, v_high = bounds.v_max;
    if (matrix) {
        // (u, v, 1) x the matrix's first three rows: an affine map, so the corners bound it.
        const auto& m = matrix->m;
        u_low = v_low = INFINITY;
        u_high = v_high = -INFINITY;
        bool finite = true;
        for (const double u : {static_cast<double>(bounds.u_min), static_cast<double>(bounds.u_max)})
            for (const double v : {static_cast<double>(bounds.v_min), static_cast<double>(bounds.v_max)}) {
                const double tu = u * m[0][0] + v * m[1][0] + m[2][0];
                const double tv = u * m[0][1] + v * m[1][1] + m[2][1];
                u_low = std::fmin(u_low, tu);
                u_high = std::fmax(u_high, tu);
                v_low = std::fmin(v_low, tv);
                v_high = std::fmax(v_high, tv);
                finite = finite && std::isfinite(tu) && std::isfinite(tv);
            }
        // fmin and fmax skip NaN, so a non-finite corner is caught by the flag; NaN lows make
        // AxisSpan return the whole of both axes.
        if (!finite)
            u_low = v_low = NAN;
    }
    const AxisSpans columns = AxisSpan(u_low, u_high, address_u, width);
    const AxisSpans rows = AxisSpan(v_low, v_high, address_v, height);
    TexelRects result;
    // Each axis has at most two spans, so at most four rectangles fill rects[4].
    for (int r = 0; r < rows.count; ++r)
        for (int c = 0; c < columns.count; ++c)
            result.rects[result.count++] = {columns.spans[c].begin, rows.spans[r].begin, columns.spans[c].end,
                                            rows.spans[r].end};
    return result;
}

TexelRect FootprintAround(const TexelRect& texels, std::size_t width, std::size_t height) {
    if (texels.Empty())
        return texels;
    const auto margin = static_cast<std::size_t>(kMarginTexels);
    // The extra 1 on right and bottom covers the far edges of `texels`, and min keeps both within
    // the texture.
    return {texels.left > margin ? texels.left - margin : 0, texels.top > margin ? texels.top - margin : 0,
            std::min(texels.right + margin + 1, width), std::min(texels.bottom + margin + 1, height)};
}

}  // namespace zn::d3d7
