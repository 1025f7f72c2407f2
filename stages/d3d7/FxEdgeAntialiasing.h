#pragma once

// The stage's software edge antialiasing: the silhouettes the render driver's outline
// pass captured are walked over the read-back frame, and every edge pixel that the depth
// buffer shows as visible is blended with its neighbours across the edge by the part of
// the pixel the edge covers. RGB32 and YUV 4:2:2 frames.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/FxFrameDesc.h"

// The outlines of one frame, in normalised device coordinates.
class FxOutlineCapture {
public:
    // The depth tolerance multiplier from the kind of a captured outline: kind 0 makes
    // mode 0 into 1, kind 1 sets 3, kind 2 raises a mode below 2 to 2.
    void NoteKind(std::int32_t kind);
    // Transforms the indexed vertices (position first, `stride` bytes apart) by the row-
    // vector matrix m and appends them as one polyline. A point behind the eye (negative
    // w) drops the whole outline: false, nothing kept.
    bool Append(const float m[16], const float* vertices, std::uint32_t stride, std::uint32_t index_count,
                const std::uint16_t* indices);
    void Clear();

    bool Empty() const { return m_points.empty(); }
    std::int32_t Mode() const { return m_mode; }
    std::size_t PointCount() const { return m_points.size() / 3; }
    std::size_t PolylineCount() const { return m_ends.size(); }
    const std::vector<float>& Points() const { return m_points; }
    const std::vector<std::uint32_t>& Ends() const { return m_ends; }

private:
    std::vector<float> m_points;        // x, y, z per point
    std::vector<std::uint32_t> m_ends;  // one past the last point of each polyline
    std::int32_t m_mode = 1;
};

// A locked depth buffer, or the part [left, width) x [top, height) of one: words of
// `bits_per_pixel` (16 or 32), row 0 at the top, `bits` at (left, top). Pixels outside
// the part fail the depth test. With 16-bit words `left` is even.
struct FxDepthView {
    const std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    std::uint32_t bits_per_pixel = 32;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
};

// Pixels [left, right) x [top, bottom).
struct FxPixelArea {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    std::int64_t Size() const { return Empty() ? 0 : std::int64_t{right - left} * (bottom - top); }
};

// The depth threshold of an edge point of depth z with the capture's mode.
std::uint32_t FxEdgeDepthThreshold(float z, std::int32_t mode, std::uint32_t depth_bits);

// Smooths the captured edges in `frame` (format 1 RGB32, any other YUV 4:2:2): the
// segments [first, end) of the pass's order (polylines in their order, each from its last
// pair of points to its first).
void FxAntialiasEdges(const FxOutlineCapture& capture, const FxFrameDesc& frame, const FxDepthView& depth,
                      std::size_t first = 0, std::size_t end = SIZE_MAX);

// For each segment in the pass's order, the pixels of a `width` x `height` frame whose
// depth the pass over it may read: a depth view of that part gives the same frame as a
// whole one.
void FxOutlineDepthAreas(const FxOutlineCapture& capture, std::int32_t width, std::int32_t height,
                         std::vector<FxPixelArea>& areas);

// One segment in pixel coordinates (p0 the earlier point of its polyline), for tests.
void FxAntialiasSegment(const FxFrameDesc& frame, const FxDepthView& depth, std::int32_t mode, float x0, float y0,
                        float z0, float x1, float y1, float z1);
