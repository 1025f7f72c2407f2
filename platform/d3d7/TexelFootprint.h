#pragma once

// Which texels of a texture a draw can sample: a video texture is sent to GL at draw
// time and only where it is sampled, so a whole-surface lock never costs a look at (or a
// transfer of) the parts of a larger texture that the frame does not cover.

#include <cstddef>

#include "platform/d3d7/D3DTypes.h"

namespace zn::d3d7 {

// Texels [left, right) x [top, bottom).
struct TexelRect {
    std::size_t left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    bool Contains(const TexelRect& r) const {
        return r.Empty() || (left <= r.left && top <= r.top && right >= r.right && bottom >= r.bottom);
    }
};

// Up to four rectangles: a wrapped axis can need a span at each edge of the texture.
struct TexelRects {
    TexelRect rects[4];
    int count = 0;
};

// The smallest and largest 2D texture coordinates of a draw's vertices.
struct CoordinateBounds {
    float u_min, v_min, u_max, v_max;
};

// Every texel that filtering at coordinates inside `bounds` can read, in a texture of
// width x height with the given address modes. `matrix` is the stage's 2D texture
// transform, or null. The interpolated coordinates of a triangle stay inside its
// vertices' bounds; the margin of two texels covers linear filtering and rounding.
// A wrap that crosses the texture's edge gives a span at each end of the axis; mirror,
// coordinates too large to place a texel exactly and non-finite ones give the whole axis.
TexelRects TexelFootprint(const CoordinateBounds& bounds, const D3DMATRIX* matrix, DWORD address_u, DWORD address_v,
                         std::size_t width, std::size_t height);

// Every texel that filtering can read at coordinates on `texels` (their far edges
// included), in a texture of width x height: the footprint's margin around them. Empty
// stays empty.
TexelRect FootprintAround(const TexelRect& texels, std::size_t width, std::size_t height);

}  // namespace zn::d3d7
