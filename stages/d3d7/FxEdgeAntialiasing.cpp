/*
 * Antialiases edges of captured outlines in a rendered frame. FxOutlineCapture collects
 * transformed, perspective-divided vertices as polylines; OutlinePoints maps them to pixel
 * coordinates; ForEachSegment hands each segment to EdgePass. EdgePass moves the segment's ends
 * onto pixel boundaries, picks a walk by slope, and blends each pixel along the line with its
 * neighbours, weighted by the line's coverage of that pixel. It handles RGB32 frames and packed
 * YUV pairs. A pixel is changed only where the depth value there reaches a threshold derived from
 * the line's interpolated depth and the capture's mode.
 */
#include "stages/d3d7/FxEdgeAntialiasing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fxcore/FxTrace.h"

namespace {

// Moved ends land this far beyond a pixel boundary rather than exactly on it.
constexpr float kEps = 0.0001f;
// Pixel coordinates beyond this are not walked: such points come from vertices at the
// eye plane, and their truncation to int must stay defined.
constexpr float kCoordinateLimit = 1.0e6f;

// Truncates toward zero, so Frac is negative for negative v, e.g. Frac(-0.3f) = -0.3f.
int Int(float v) { return static_cast<int>(v); }
float Frac(float v) { return v - static_cast<float>(Int(v)); }
// Coverage on a 0..255 scale, e.g. 0.5 gives 127. The clamp only keeps the conversion defined;
// results outside 0..255 are clamped later by Clamp8.
int Weight(float c) { return static_cast<int>(std::clamp(c * 255.0f, -1.0e6f, 1.0e6f)); }
int Clamp8(int v) { return std::clamp(v, 0, 255); }

struct Point {
    float x, y, z;
};

// One pixel of a cell walk: its coverage c and whether the walk left it to the right.
struct Cell {
    int x, y;
    float c;
    bool right;
};

// The walk from pixel to pixel along a line: right, or one row in the line's direction.
class CellWalk {
public:
    // p and q are where the line enters the current pixel, as x and y fractions within it. Each
    // Take moves one column or one row, so the budget (Manhattan distance to the end pixel plus 8)
    // caps the number of steps.
    CellWalk(int x, int y, float p, float q, float slope, float inverse, int x_end, int y_end)
        : m_x(x), m_y(y), m_p(p), m_q(q), m_slope(slope), m_inverse(inverse), m_rising(slope > 0), m_x_end(x_end),
          m_y_end(y_end) {
        m_budget = std::abs(static_cast<long>(x_end) - x) + std::abs(static_cast<long>(y_end) - y) + 8;
    }

    // Done once the budget is spent, or once the column has reached x_end and the row has reached
    // y_end in the line's direction.
    bool Done() const {
        return m_budget <= 0 || !(m_x < m_x_end || (m_rising ? m_y < m_y_end : m_y > m_y_end));
    }

    // Gives the area of the current pixel below the line, then moves on. Example: entry (0, 0.2)
    // with slope 0.5 gives r = 0.7, so the line leaves through the right edge; c = 0.2 + (0.7 -
    // 0.2) / 2 = 0.45, and the next entry is (0, 0.7). From there r = 1.2 > 1, so it leaves
    // through the top at s = 0.6, with c = 0.09 + 0.42 + 0.4 = 0.91.
    Cell Take() {
        --m_budget;
        const float r = m_q + (1.0f - m_p) * m_slope;
        Cell cell{m_x, m_y, 0.0f, false};
        if (m_rising && r > 1.0f) {
            const float s = m_p + (1.0f - m_q) * m_inverse;
            cell.c = (1.0f - m_q) * (s - m_p) / 2.0f + m_q * s + (1.0f - s);
            ++m_y;
            m_p = s;
            m_q = 0.0f;
        } else if (!m_rising && r < 0.0f) {
            // A falling line exits through the bottom at x fraction s and enters the row below at
            // its top, where q = 1.
            const float s = m_p - m_q * m_inverse;
            cell.c = m_p + (s - m_p) * m_q / 2.0f;
            --m_y;
            m_p = s;
            m_q = 1.0f;
        } else {
            cell.c = m_q + (1.0f - m_p) * (r - m_q) / 2.0f;
            cell.right = true;
            ++m_x;
            m_p = 0.0f;
            m_q = r;
        }
        return cell;
    }

private:
    int m_x, m_y;
    float m_p, m_q;
    float m_slope, m_inverse;
    bool m_rising;
    int m_x_end, m_y_end;
    long m_budget;
};

// Geometry of one segment after ordering and moving its ends.
struct Line {
    Point p0, p1;
    // Both are zero when dx or dy is under 0.001.
    float slope, inverse;
};

enum class Walk { None, Vertical, Horizontal, Shallow, Steep };

// A member of a YUV pair blend: coverage and the two neighbours it mixes.
struct Member {
    // Weight of pixel a against pixel b: a value becomes c x a + (1 - c) x b.
    float c;
    int ax, ay, bx, by;
};

// Both mix a pixel with itself. Kept has coverage 0, so BlendPair leaves its luma alone; Full has
// coverage 1, so its luma is rewritten as its own value times 255 / 256.
Member Kept(int x, int y) { return {0.0f, x, y, x, y}; }
Member Full(int x, int y) { return {1.0f, x, y, x, y}; }

class EdgePass {
public:
    // Holds references to the frame and depth view, so both must outlive the pass.
    EdgePass(const FxFrameDesc& frame, const FxDepthView& depth, std::int32_t mode)
        : m_frame(frame), m_depth(depth), m_mode(mode), m_w(frame.width), m_h(frame.height),
          m_rgb(frame.format == FX_PIXFMT_RGB32) {}

    void Segment(Point a, Point b);

private:
    bool Inside(int x, int y) const { return x >= 0 && x < m_w && y >= 0 && y < m_h; }
    int ClampX(int x) const { return std::clamp(x, 0, m_w - 1); }
    int ClampY(int y) const { return std::clamp(y, 0, m_h - 1); }
    std::uint32_t Threshold(float z) const { return FxEdgeDepthThreshold(z, m_mode, m_depth.bits_per_pixel); }
    bool Passes(int x, int y, std::uint32_t threshold) const;
    // Depth along the line by column (shallow) or by row (steep).
    static float Interpolate(const Point& p0, const Point& p1, int along, int start, int end);

    // RGB32: P(x, y) := c x P(a) + (1 - c) x P(b) in blue, green and red.
    void Mix(int x, int y, float c, int ax, int ay, int bx, int by);
    void ShallowRgb(const Line& line);
    void SteepRgb(const Line& line);
    void HorizontalRgb(const Line& line);
    void VerticalRgb(const Point& a, const Point& b);

    // Two pixels share four bytes, with luma at bytes 0 and 2 and shared chroma at bytes 1 and 3;
    // Chroma(x, y)[2] is byte 3.
    std::uint8_t* Luma(int x, int y) const { return m_frame.Row(y) + (x / 2) * 4 + (x & 1) * 2; }
    std::uint8_t* Chroma(int x, int y) const { return m_frame.Row(y) + (x / 2) * 4 + 1; }
    void BlendPair(int x_even, int y, const Member& even, const Member& odd, std::uint32_t threshold);
    void ShallowYuv(const Line& line);
    void SteepYuv(const Line& line);
    void SteepYuvStep(const Cell& cell, const Cell* next, std::uint32_t threshold, bool rising, bool entered_right);
    void HorizontalYuv(const Line& line);
    void VerticalYuv(const Point& a, const Point& b);

    CellWalk ShallowWalk(const Line& line) const;
    CellWalk SteepWalk(const Line& line) const;

    const FxFrameDesc& m_frame;
    const FxDepthView& m_depth;
    std::int32_t m_mode;
    int m_w, m_h;
    bool m_rgb;
};

bool EdgePass::Passes(int x, int y, std::uint32_t threshold) const {
    // Outside the view's rectangle, x in [left, width) and y in [top, height), no pixel passes.
    if (x < m_depth.left || y < m_depth.top || x >= m_depth.width || y >= m_depth.height)
        return false;
    // 16-bit words are read in pairs, from the word of the pair's even pixel.
    const std::size_t bytes = m_depth.bits_per_pixel / 8;
    // Rounds the byte offset down to a multiple of 4. For 16-bit depth at x = 5, 10 & ~3 = 8, the
    // word of x = 4; 32-bit offsets are unchanged.
    const std::size_t column = ((static_cast<std::size_t>(x) * bytes) & ~std::size_t{3}) - static_cast<std::size_t>(m_depth.left) * bytes;
    std::uint32_t value;
    std::memcpy(&value, m_depth.bits + static_cast<std::ptrdiff_t>(y - m_depth.top) * m_depth.pitch + column,
                sizeof(value));
    if (m_depth.bits_per_pixel == 16)
        value &= 0xFFFF;
    // A pixel passes when its stored depth is at least the threshold.
    return value >= threshold;
}

float EdgePass::Interpolate(const Point& p0, const Point& p1, int along, int start, int end) {
    // Linear in along from start to end, and not clamped, so values outside the range extrapolate.
    // Equal ends give p0.z.
    if (end == start)
        return p0.z;
    return p0.z + static_cast<float>(along - start) / static_cast<float>(end - start) * (p1.z - p0.z);
}

// Orders a segment's ends and moves them outward along it onto pixel boundaries; which
// walk the pass takes over it, or none.
Walk PrepareSegment(Point a, Point b, float w, float h, Line& line) {
    // The negated comparison also rejects NaN.
    for (float v : {a.x, a.y, b.x, b.y})
        if (!(std::fabs(v) < kCoordinateLimit))
            return Walk::None;
    // p0 has the smaller x; with equal x the later point.
    line.p0 = b.x <= a.x ? b : a;
    line.p1 = b.x <= a.x ? a : b;
    Point& p0 = line.p0;
    Point& p1 = line.p1;
    // A segment whose ends both lie within one pixel of the same frame edge takes no walk.
    if ((p0.x < 1 && p1.x < 1) || (p0.y < 1 && p1.y < 1) || (p0.x > w - 2 && p1.x > w - 2) ||
        (p0.y > h - 2 && p1.y > h - 2))
        return Walk::None;
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    float slope = 0.0f, inverse = 0.0f;
    // Nearly axis-parallel segments keep slope 0: dx = 5 with dy = 0.0005 goes to the horizontal
    // walk.
    if (std::fabs(dx) >= 0.001f && std::fabs(dy) >= 0.001f) {
        slope = dy / dx;
        inverse = 1.0f / slope;
    }
    line.slope = slope;
    line.inverse = inverse;

    // Only segments with distinct x are moved; the vertical walks take the unmoved a and b.
    if (p0.x != p1.x) {
        float fy = Frac(p0.y);
        float d = Frac(p0.x) + kEps;
        // p0 moves back to the left edge of its pixel, or to a row edge if the line crosses one
        // first. Example: p0 = (3.4, 5.1) with slope 0.5 gives d = 0.4001 and fy - 0.2 < 0, so e =
        // 0.1001 and p0 becomes (3.1998, 4.9999), just below the row boundary.
        if (slope > 0 && fy - slope * d <= 0) {
            const float e = fy + kEps;
            p0.x -= e * inverse;
            p0.y -= e;
        } else if (slope <= 0 && fy - slope * d >= 1) {
            const float e = 1.0f - fy + kEps;
            p0.x += e * inverse;
            p0.y += e;
        } else {
            p0.x -= d;
            p0.y -= slope * d;
        }
        // p1 moves forward to the right edge of its pixel, or to the row edge crossed before it.
        fy = Frac(p1.y);
        d = 1.0f - Frac(p1.x) + kEps;
        if (slope > 0) {
            if (slope * d + fy >= 1) {
                const float e = 1.0f - fy + kEps;
                p1.x += e * inverse;
                p1.y += e;
            } else {
                p1.x += d;
                p1.y += slope * d;
            }
        } else if (slope * d + fy > 0) {
            p1.x += d;
            p1.y += slope * d;
        } else {
            const float e = fy + kEps;
            p1.x -= e * inverse;
            p1.y -= e;
        }
    }

    if (std::fabs(dx) < 0.001f)
        return Walk::Vertical;
    if (slope == 0.0f)
        return Walk::Horizontal;
    // The limits differ by direction: rising slopes below 0.75 and falling slopes above -0.3 are
    // shallow, and all other nonzero slopes are steep.
    if ((slope > 0.0f && slope < 0.75f) || (slope > -0.3f && slope < 0.0f))
        return Walk::Shallow;
    return Walk::Steep;
}

void EdgePass::Segment(Point a, Point b) {
    Line line{};
    switch (PrepareSegment(a, b, static_cast<float>(m_w), static_cast<float>(m_h), line)) {
    case Walk::None: break;
    case Walk::Vertical: m_rgb ? VerticalRgb(a, b) : VerticalYuv(a, b); break;
    case Walk::Horizontal: m_rgb ? HorizontalRgb(line) : HorizontalYuv(line); break;
    case Walk::Shallow: m_rgb ? ShallowRgb(line) : ShallowYuv(line); break;
    case Walk::Steep: m_rgb ? SteepRgb(line) : SteepYuv(line); break;
    }
}

// Starts in the column after p0's pixel, entered at its left edge where the line crosses x =
// Int(p0.x) + 1, and runs to p1's pixel.
CellWalk EdgePass::ShallowWalk(const Line& line) const {
    const Point& p0 = line.p0;
    return CellWalk(Int(p0.x) + 1, Int(p0.y), 0.0f, Frac(p0.y) + line.slope * (1.0f - Frac(p0.x)), line.slope,
                    line.inverse, Int(line.p1.x), Int(line.p1.y));
}

CellWalk EdgePass::SteepWalk(const Line& line) const {
    const Point& p0 = line.p0;
    const float fx = Frac(p0.x), fy = Frac(p0.y);
    const float s = fy + line.slope * (1.0f - fx);
    const int x1 = Int(line.p1.x), y1 = Int(line.p1.y);
    // If the line leaves p0's pixel through the top (rising) or the bottom (falling) first, the
    // walk starts in that neighbouring row, with the x fraction of the crossing.
    if (line.slope > 0 && s > 1)
        return CellWalk(Int(p0.x), Int(p0.y) + 1, fx + (1.0f - fy) * line.inverse, 0.0f, line.slope, line.inverse,
                        x1, y1);
    if (line.slope < 0 && s < 0)
        return CellWalk(Int(p0.x), Int(p0.y) - 1, fx - fy * line.inverse, 1.0f, line.slope, line.inverse, x1, y1);
    return CellWalk(Int(p0.x) + 1, Int(p0.y), 0.0f, s, line.slope, line.inverse, x1, y1);
}

// Neighbours are clamped to the frame but the target is not. Only bytes 0 to 2 are written, and
// the mix is truncated: c = 0.25, a = 200, b = 100 gives 125.
void EdgePass::Mix(int x, int y, float c, int ax, int ay, int bx, int by) {
    const std::uint8_t* a = m_frame.Row(ClampY(ay)) + 4 * ClampX(ax);
    const std::uint8_t* b = m_frame.Row(ClampY(by)) + 4 * ClampX(bx);
    std::uint8_t mixed[3];
    for (int k = 0; k < 3; ++k) {
        const float v = c * static_cast<float>(a[k]) + (1.0f - c) * static_cast<float>(b[k]);
        mixed[k] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
    std::memcpy(m_frame.Row(y) + 4 * x, mixed, 3);
}

void EdgePass::ShallowRgb(const Line& line) {
    const bool rising = line.slope > 0;
    const int x0 = Int(line.p0.x), x1 = Int(line.p1.x);
    for (CellWalk walk = ShallowWalk(line); !walk.Done();) {
        const Cell cell = walk.Take();
        const int x = cell.x, y = cell.y;
        // Rows 0 and h - 1 are skipped, so rows y - 1 and y + 1 stay inside the frame.
        if (!Inside(x, y) || y == 0 || y == m_h - 1)
            continue;
        if (!Passes(x, y, Threshold(Interpolate(line.p0, line.p1, x, x0, x1))))
            continue;
        // Rising lines mix rows y - 1 and y + 1 at coverage 0.5 or more, and row y - 1 with the
        // pixel itself below that. Falling lines mix y - 1 and y + 1 by the clamped coverage.
        if (rising) {
            if (cell.c >= 0.5f)
                Mix(x, y, cell.c, x, y - 1, x, y + 1);
            else
                Mix(x, y, cell.c, x, y - 1, x, y);
        } else {
            Mix(x, y, std::clamp(cell.c, 0.0f, 1.0f), x, y - 1, x, y + 1);
        }
    }
}

void EdgePass::SteepRgb(const Line& line) {
    const bool rising = line.slope > 0;
    const int y0 = Int(line.p0.y), y1 = Int(line.p1.y);
    for (CellWalk walk = SteepWalk(line); !walk.Done();) {
        const Cell cell = walk.Take();
        const int x = cell.x, y = cell.y;
        if (!Inside(x, y) || x == 0 || x == m_w - 1)
            continue;
        if (!Passes(x, y, Threshold(Interpolate(line.p0, line.p1, y, y0, y1))))
            continue;
        // Steep lines mix columns in the same way: at coverage 0.5 or more the pixel itself
        // against x - 1, below that x + 1 against the pixel.
        if (rising) {
            if (cell.c >= 0.5f)
                Mix(x, y, cell.c, x, y, x - 1, y);
            else
                Mix(x, y, cell.c, x + 1, y, x, y);
        } else {
            Mix(x, y, cell.c, x - 1, y, x + 1, y);
        }
    }
}

void EdgePass::HorizontalRgb(const Line& line) {
    const int y = Int(line.p0.y);
    if (y < 0 || y >= m_h)
        return;
    const float f = Frac(line.p0.y);
    const int x0 = Int(line.p0.x), x1 = Int(line.p1.x);
    // Only columns strictly between the two end columns are blended, with row y - 1 weighted by
    // the fraction of p0.y: f = 0.3 takes 0.3 of row y - 1 and 0.7 of row y + 1.
    for (int x = std::max(x0 + 1, 0); x <= std::min(x1 - 1, m_w - 1); ++x) {
        if (Passes(x, y, Threshold(Interpolate(line.p0, line.p1, x, x0, x1))))
            Mix(x, y, f, x, y - 1, x, y + 1);
    }
}

void EdgePass::VerticalRgb(const Point& a, const Point& b) {
    const Point& pa = b.y < a.y ? b : a;
    const Point& pb = b.y < a.y ? a : b;
    const int x = Int(pa.x);
    if (x < 0 || x >= m_w)
        return;
    const float f = Frac(pa.x);
    // Runs from the row above pa's row up to, but not including, row Int(pb.y + 1), mixing columns
    // x - 1 and x + 1 by the fraction of pa.x.
    const int first = Int(pa.y - 1.0f), end = Int(pb.y + 1.0f);
    for (int y = std::max(first, 0); y < std::min(end, m_h); ++y) {
        if (Passes(x, y, Threshold(Interpolate(pa, pb, y, first, end))))
            Mix(x, y, f, x - 1, y, x + 1, y);
    }
}

void EdgePass::BlendPair(int x_even, int y, const Member& even, const Member& odd, std::uint32_t threshold) {
    // x_even is the even pixel of a pair. The whole pair is skipped when the odd pixel lies
    // outside the frame or the even pixel's depth fails.
    if (!Inside(x_even, y) || x_even + 1 >= m_w || !Passes(x_even, y, threshold))
        return;
    struct Mixed {
        int luma, u, v;
    };
    // Example: c = 0.5 gives w = 127, so luma = (127 x A + 128 x B) >> 8. Both chroma bytes are
    // mixed the same way.
    auto mix = [&](const Member& m) {
        const int w = Weight(m.c);
        const int ax = ClampX(m.ax), ay = ClampY(m.ay), bx = ClampX(m.bx), by = ClampY(m.by);
        return Mixed{(*Luma(ax, ay) * w + *Luma(bx, by) * (255 - w)) >> 8,
                     (Chroma(ax, ay)[0] * w + Chroma(bx, by)[0] * (255 - w)) >> 8,
                     (Chroma(ax, ay)[2] * w + Chroma(bx, by)[2] * (255 - w)) >> 8};
    };
    const Mixed e = mix(even);
    const Mixed o = mix(odd);
    std::uint8_t* pair = m_frame.Row(y) + (x_even / 2) * 4;
    if (even.c != 0.0f)
        pair[0] = static_cast<std::uint8_t>(Clamp8(e.luma));
    if (odd.c != 0.0f)
        pair[2] = static_cast<std::uint8_t>(Clamp8(o.luma));
    // Each member's luma is written only for nonzero coverage, but the shared chroma is always the
    // average of the two members' mixes.
    pair[1] = static_cast<std::uint8_t>(Clamp8((e.u + o.u) / 2));
    pair[3] = static_cast<std::uint8_t>(Clamp8((e.v + o.v) / 2));
}

void EdgePass::ShallowYuv(const Line& line) {
    const bool rising = line.slope > 0;
    const int x0 = Int(line.p0.x), x1 = Int(line.p1.x);
    // Falling lines use 1 - c and swap rows y + 1 and y - 1. Only the first cell's value is left
    // unclamped.
    auto member = [&](const Cell& cell, bool first) {
        if (rising)
            return Member{cell.c, cell.x, cell.y - 1, cell.x, cell.y + 1};
        const float c = first ? 1.0f - cell.c : std::clamp(1.0f - cell.c, 0.0f, 1.0f);
        return Member{c, cell.x, cell.y + 1, cell.x, cell.y - 1};
    };
    CellWalk walk = ShallowWalk(line);
    if (walk.Done())
        return;
    // The first cell serves only as a previous member, so it is written only through the pair that
    // the next cell completes.
    Cell previous = walk.Take();
    bool previous_first = true;
    while (!walk.Done()) {
        const Cell cell = walk.Take();
        // A pair is blended at each odd-column cell. Its even member is the previous cell if that
        // cell is the left neighbour in the same row, else a kept pixel.
        if (cell.x & 1) {
            const int x = cell.x, y = cell.y;
            const Member even = previous.x == x - 1 && previous.y == y ? member(previous, previous_first)
                                                                       : Kept(x - 1, y);
            BlendPair(x - 1, y, even, member(cell, false), Threshold(Interpolate(line.p0, line.p1, x, x0, x1)));
        }
        previous = cell;
        previous_first = false;
    }
}

void EdgePass::SteepYuv(const Line& line) {
    const bool rising = line.slope > 0;
    const int y0 = Int(line.p0.y), y1 = Int(line.p1.y);
    CellWalk walk = SteepWalk(line);
    if (walk.Done())
        return;
    Cell cell = walk.Take();
    bool entered_right = false;
    // If the walk yields a single cell, that last step runs with threshold 0.
    std::uint32_t threshold = 0;
    while (!walk.Done()) {
        const Cell next = walk.Take();
        threshold = Threshold(Interpolate(line.p0, line.p1, next.y, y0, y1));
        SteepYuvStep(cell, &next, threshold, rising, false);
        entered_right = cell.right;
        cell = next;
    }
    SteepYuvStep(cell, nullptr, threshold, rising, entered_right);
}

// One step of the steep YUV walk from `cell` to `next`, or (next null) its last pixel.
void EdgePass::SteepYuvStep(const Cell& cell, const Cell* next, std::uint32_t threshold, bool rising,
                            bool entered_right) {
    const int x = cell.x, y = cell.y;
    const bool odd = (x & 1) != 0;
    // A step to the right covers pixels x and x + 1; near is the neighbour column on the line's
    // rising side. At even x the two pixels form one pair; at odd x they straddle two pairs, each
    // completed with a kept pixel.
    if (next && cell.right) {
        // Both pixels of a step to the right, each between its near and far neighbour.
        const int near = rising ? 1 : -1;
        const Member here{cell.c, x + near, y, x - near, y};
        const Member there{next->c, x + 1 + near, y, x + 1 - near, y};
        if (!odd) {
            BlendPair(x, y, here, there, threshold);
        } else {
            BlendPair(x - 1, y, Kept(x - 1, y), here, threshold);
            BlendPair(x + 1, y, there, Kept(x + 2, y), threshold);
        }
        return;
    }
    // Without a step to the right, a falling line blends one pixel between x - 1 and x + 1, and
    // its pair partner is kept.
    if (!rising) {
        const Member m{cell.c, x - 1, y, x + 1, y};
        odd ? BlendPair(x - 1, y, Kept(x - 1, y), m, threshold) : BlendPair(x, y, m, Kept(x + 1, y), threshold);
        return;
    }
    // A rising walk that ended with a step to the right already wrote this pixel as `there`.
    if (!next && entered_right)
        return;
    // Rising single pixels mix x + 2 against x - 1 (x - 2 at odd x) while the walk goes on, and x
    // + 1 against x - 1 at its end; the partner is rewritten as Full.
    const Member m = next ? Member{cell.c, x + 2, y, odd ? x - 2 : x - 1, y} : Member{cell.c, x + 1, y, x - 1, y};
    odd ? BlendPair(x - 1, y, Full(x - 1, y), m, threshold) : BlendPair(x, y, m, Full(x + 1, y), threshold);
}

void EdgePass::HorizontalYuv(const Line& line) {
    const int y = Int(line.p0.y);
    // Rows within two of the top or bottom are left alone, and only luma changes here. Example f =
    // 0.25: below = 191, above = 63, so luma = (191 x L(y+1) + 63 x L(y-1)) >> 8.
    if (y <= 1 || y >= m_h - 2)
        return;
    const float f = Frac(line.p0.y);
    const int below = Weight(1.0f - f), above = Weight(f);
    for (int x = std::max(0, Int(line.p0.x)); x < std::min(m_w, Int(line.p1.x)); ++x) {
        const int luma = (below * *Luma(x, y + 1) + above * *Luma(x, y - 1)) >> 8;
        *Luma(x, y) = static_cast<std::uint8_t>(Clamp8(luma));
    }
}

void EdgePass::VerticalYuv(const Point& a, const Point& b) {
    const Point& pa = b.y < a.y ? b : a;
    const Point& pb = b.y < a.y ? a : b;
    // x is at least 1 so that x - 1 stays inside; x + 1 is clamped instead.
    const int x = std::max(1, Int(pa.x));
    if (x >= m_w)
        return;
    const float f = Frac(pa.x);
    const int right = Weight(1.0f - f), left = Weight(f);
    for (int y = std::max(0, Int(pa.y - 1.0f)); y < std::min(m_h, Int(pb.y + 1.0f)); ++y) {
        const int luma = (right * *Luma(ClampX(x + 1), y) + left * *Luma(x - 1, y)) >> 8;
        *Luma(x, y) = static_cast<std::uint8_t>(Clamp8(luma));
    }
}

// The captured points in pixel coordinates of a `width` x `height` frame.
class OutlinePoints {
public:
    // Maps device coordinates to pixels, with y flipped and half a pixel added: x = -1 gives 0.5,
    // x = 1 gives width + 0.5, and y = 1 gives 0.5. Keeps a reference to the capture's points, so
    // the capture must outlive it.
    OutlinePoints(const FxOutlineCapture& capture, std::int32_t width, std::int32_t height)
        : m_p(capture.Points()), m_half_w(static_cast<float>(width) / 2.0f),
          m_half_h(static_cast<float>(height) / 2.0f) {}

    Point operator()(std::size_t i) const {
        return Point{(m_p[3 * i] + 1.0f) * m_half_w + 0.5f, (1.0f - m_p[3 * i + 1]) * m_half_h + 0.5f,
                     m_p[3 * i + 2]};
    }

private:
    const std::vector<float>& m_p;
    float m_half_w, m_half_h;
};

// Calls `segment(a)` for the segments [first, end) of the pass's order, each from point a
// to point a + 1: polylines in their order, each open one from its last pair to its first.
template <typename Segment>
void ForEachSegment(const FxOutlineCapture& capture, std::size_t first, std::size_t end, Segment segment) {
    // Ends holds the cumulative point count after each polyline. Each polyline is walked from its
    // last pair back to its first, and index numbers segments across all polylines. Example: Ends
    // {3, 5} gives segment(1), segment(0), segment(3) as indices 0, 1 and 2.
    std::size_t index = 0, start = 0;
    for (std::uint32_t stop : capture.Ends()) {
        for (std::size_t i = stop; i >= start + 2 && index < end; --i, ++index)
            if (index >= first)
                segment(i - 2);
        // Stops once end segments have been counted, without reading the rest of Ends.
        if (index >= end)
            return;
        start = stop;
    }
}

}  // namespace

void FxOutlineCapture::NoteKind(std::int32_t kind) {
    // Kind 1 sets mode 3, kind 2 raises a mode below 2 to 2, and kind 0 sets 1 only from 0; kinds
    // 2 then 0 leave 2.
    if (kind == 0 && m_mode == 0)
        m_mode = 1;
    else if (kind == 1)
        m_mode = 3;
    else if (kind == 2 && m_mode < 2)
        m_mode = 2;
}

// Takes the first three floats of each indexed vertex, transforms them as a row vector times m,
// and divides by w. Each successful call adds one polyline; an empty call returns true and adds
// nothing.
bool FxOutlineCapture::Append(const float m[16], const float* vertices, std::uint32_t stride,
                              std::uint32_t index_count, const std::uint16_t* indices) {
    if (index_count == 0 || !vertices || !indices)
        return true;
    const std::size_t start = m_points.size();
    const auto* base = reinterpret_cast<const std::uint8_t*>(vertices);
    for (std::uint32_t i = 0; i < index_count; ++i) {
        float v[3];
        std::memcpy(v, base + static_cast<std::size_t>(indices[i]) * stride, sizeof(v));
        const float x = v[0] * m[0] + v[1] * m[4] + v[2] * m[8] + m[12];
        const float y = v[0] * m[1] + v[1] * m[5] + v[2] * m[9] + m[13];
        const float z = v[0] * m[2] + v[1] * m[6] + v[2] * m[10] + m[14];
        float w = v[0] * m[3] + v[1] * m[7] + v[2] * m[11] + m[15];
        // A zero w becomes 0.0001 so the division stays finite.
        if (w == 0.0f)
            w = 0.0001f;
        // A negative w drops every point this call added and returns false, leaving earlier
        // polylines intact.
        if (w < 0.0f) {
            m_points.resize(start);
            return false;
        }
        m_points.insert(m_points.end(), {x / w, y / w, z / w});
    }
    m_ends.push_back(static_cast<std::uint32_t>(m_points.size() / 3));
    return true;
}

void FxOutlineCapture::Clear() {
    m_points.clear();
    m_ends.clear();
    m_mode = 1;
}

std::uint32_t FxEdgeDepthThreshold(float z, std::int32_t mode, std::uint32_t depth_bits) {
    const bool narrow = depth_bits == 16;
    // Scales z to the depth range for 16-bit or wider buffers; a non-finite or huge product
    // becomes 0.
    double scaled = static_cast<double>(z) * (narrow ? 65280.0 : 4294967040.0);
    if (!(std::fabs(scaled) < 1.0e15))
        scaled = 0.0;
    // The tolerance grows with the mode. Example for 16 bits, mode 1 and z = 0.5: 32640 - 128 =
    // 32512.
    const std::int64_t tolerance = narrow ? std::int64_t{mode} * 128 : std::int64_t{mode} << 23;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled) - tolerance);
}

void FxAntialiasSegment(const FxFrameDesc& frame, const FxDepthView& depth, std::int32_t mode, float x0, float y0,
                        float z0, float x1, float y1, float z1) {
    // Without pixels or depth bits, nothing is done.
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || !depth.bits)
        return;
    EdgePass(frame, depth, mode).Segment({x0, y0, z0}, {x1, y1, z1});
}

void FxAntialiasEdges(const FxOutlineCapture& capture, const FxFrameDesc& frame, const FxDepthView& depth,
                      std::size_t first, std::size_t end) {
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || !depth.bits)
        return;
    FxTrace("______DoAntialiasing()_______ \n");
    EdgePass pass(frame, depth, capture.Mode());
    const OutlinePoints at(capture, frame.width, frame.height);
    // Draws segments [first, end) in ForEachSegment's order, with the mode taken from the capture.
    ForEachSegment(capture, first, end, [&](std::size_t a) { pass.Segment(at(a), at(a + 1)); });
}

void FxOutlineDepthAreas(const FxOutlineCapture& capture, std::int32_t width, std::int32_t height,
                         std::vector<FxPixelArea>& areas) {
    areas.clear();
    if (width <= 0 || height <= 0)
        return;
    const OutlinePoints at(capture, width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The walks stay within a pixel or two of the segment's moved ends; the margin also
    // takes the neighbour of a YUV pair.
    constexpr float kMargin = 4.0f;
    // Clamped before the conversion: moved ends of nearly flat segments can lie far out.
    const auto pixel = [](float v, float limit) {
        // Clamps first, then floors, so negatives round down: -2.5 gives -3, which the callers
        // raise to 0.
        return static_cast<std::int32_t>(std::floor(std::clamp(v, -kMargin - 1.0f, limit + kMargin + 1.0f)));
    };
    // One area per segment in the same order as FxAntialiasEdges, so area i belongs to segment i.
    // A segment with no walk keeps a default area.
    ForEachSegment(capture, 0, SIZE_MAX, [&](std::size_t i) {
        const Point a = at(i), b = at(i + 1);
        Line line{};
        FxPixelArea& area = areas.emplace_back();
        if (PrepareSegment(a, b, w, h, line) == Walk::None)
            return;
        // The box spans both the original and the moved ends.
        float left = a.x, top = a.y, right = a.x, bottom = a.y;
        for (const Point& p : {b, line.p0, line.p1}) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        // Rounded down to even so a YUV pair is whole: left 11.3 gives pixel(7.3) = 7, and 7 & ~1
        // = 6.
        area.left = std::max(0, pixel(left - kMargin, w)) & ~1;
        area.top = std::max(0, pixel(top - kMargin, h));
        area.right = std::min(width, pixel(right + kMargin, w) + 1);
        area.bottom = std::min(height, pixel(bottom + kMargin, h) + 1);
        // Empty boxes are reset to the default area.
        if (area.Empty())
            area = {};
    });
}
