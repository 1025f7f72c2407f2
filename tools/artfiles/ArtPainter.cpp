/*
 * Rasterises shapes onto a Canvas by sampling each pixel at its centre, with no antialiasing.
 * ForCentres turns a shape's bounding box into the pixels whose centres fall inside it. Each fill
 * then tests that centre against its shape and asks its Paint for the colour there, either flat or
 * a linear gradient. StrokePath measures a polyline by running lengths, which place the dashes and
 * cut the shaft under an arrow head drawn with FillPolygon. ArcPoints and EllipsePoints build
 * polylines for it, and Rings bands the whole canvas by normalised distance.
 */
#include "tools/artfiles/ArtPainter.h"

#include <algorithm>
#include <cmath>

namespace zn::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pixel columns or rows whose centres lie in [low, high].
struct Span {
    // An empty span has first > last, so any loop over it makes no pass.
    int first, last;
};

Span Centres(double low, double high, int size) {
    // Clamped before the conversion: a shape far off the picture covers nothing of it.
    low = std::clamp(low, -1.0, size + 1.0);
    high = std::clamp(high, -1.0, size + 1.0);
    // Pixel i has its centre at i + 0.5 and is taken when low <= i + 0.5 <= high: low 2 and high
    // 5.9999 give pixels 2 to 5.
    return {std::max(0, static_cast<int>(std::ceil(low - 0.5))), std::min(size - 1, static_cast<int>(std::floor(high - 0.5)))};
}

// Whether a running count (a dash, a band) is odd; exact for any size of count.
bool Odd(double count) { return std::fmod(std::floor(count), 2.0) != 0.0; }

// Calls draw(x, y, px, py) for every pixel whose centre (px, py) lies in the box.
template <typename Draw>
void ForCentres(const Canvas& c, double x0, double y0, double x1, double y1, Draw draw) {
    // Both ends of the box are inclusive.
    const Span xs = Centres(x0, x1, c.width), ys = Centres(y0, y1, c.height);
    for (int y = ys.first; y <= ys.last; ++y)
        for (int x = xs.first; x <= xs.last; ++x)
            draw(x, y, x + 0.5, y + 0.5);
}

// Each channel is a + (b - a) * t, rounded: halfway from 0x000000 to 0xFF0000 gives 127.5, rounded
// to 0x800000. A t of 0 gives a, and a t of 1 gives b.
int Mix(int a, int b, double t) {
    int out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<int>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

double Length(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point `s` along the path whose running lengths are `at`.
Point PointAt(const std::vector<Point>& points, const std::vector<double>& at, double s) {
    // Takes the first segment whose running length reaches s; the last segment also catches any s
    // past the end.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (s <= at[i] || i + 1 == points.size()) {
            const double len = at[i] - at[i - 1];
            // Clamped, so an s below 0 gives the first point and an s past the end gives the last;
            // a zero-length segment gives its start. With (0,0), (10,0), (10,10) and s = 15, the
            // point lands halfway along the second segment, at (10, 5).
            const double t = len > 0 ? std::clamp((s - at[i - 1]) / len, 0.0, 1.0) : 0.0;
            return {points[i - 1].x + (points[i].x - points[i - 1].x) * t,
                    points[i - 1].y + (points[i].y - points[i - 1].y) * t};
        }
    // Reached only with fewer than two points.
    return points.front();
}

std::vector<double> RunningLengths(const std::vector<Point>& points) {
    // at[i] is the length from the first point to point i, with at[0] being 0.
    std::vector<double> at(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i)
        at[i] = at[i - 1] + Length(points[i - 1], points[i]);
    return at;
}

// The path up to `s` along it.
std::vector<Point> Cut(const std::vector<Point>& points, const std::vector<double>& at, double s) {
    std::vector<Point> out;
    // Keeps the points strictly before s, then ends at the point at s: the path above with s = 15
    // gives (0,0), (10,0), (10,5).
    for (std::size_t i = 0; i < points.size() && at[i] < s; ++i)
        out.push_back(points[i]);
    out.push_back(PointAt(points, at, s));
    return out;
}

// A triangle with its tip at the path's end, pointing along the chord from the point
// `head` back along the path.
void Head(Canvas& c, const std::vector<Point>& points, const std::vector<double>& at, double head, const Paint& paint) {
    const Point tip = points.back();
    // The point lies head back along the path, so on a bent path the head follows that chord
    // rather than the last segment.
    const Point back = PointAt(points, at, at.back() - head);
    const double len = Length(back, tip);
    // When the tip and the back point coincide there is no direction, so no head is drawn.
    if (len <= 0)
        return;
    const double ux = (tip.x - back.x) / len, uy = (tip.y - back.y) / len;
    // The base centre lies head before the tip, and the base spans 0.8 * head to each side, 1.6 *
    // head in all.
    const Point base{tip.x - ux * head, tip.y - uy * head};
    const double half = 0.8 * head;
    FillPolygon(c, {tip, {base.x - uy * half, base.y + ux * half}, {base.x + uy * half, base.y - ux * half}}, paint);
}

}  // namespace

int Paint::At(double x, double y) const {
    if (!gradient)
        return color;
    // Projects the point onto the line from `from` to `to`. With from (0,0) and to (10,0), x = 5
    // gives t = 0.5, and any x beyond 10 stays at to_color. Coincident ends give color everywhere.
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double norm = dx * dx + dy * dy;
    const double t = norm > 0 ? std::clamp(((x - from.x) * dx + (y - from.y) * dy) / norm, 0.0, 1.0) : 0.0;
    return Mix(color, to_color, t);
}

void FillRect(Canvas& c, double x, double y, double w, double h, const Paint& paint) {
    if (w <= 0 || h <= 0)
        return;
    // Half-open: a rectangle from 2 to 6 covers the pixels 2 to 5.
    ForCentres(c, x, y, x + w - 1e-9, y + h - 1e-9, [&](int ix, int iy, double px, double py) { c.Set(ix, iy, paint.At(px, py)); });
}

void FillEllipse(Canvas& c, Point centre, double rx, double ry, const Paint& paint) {
    if (rx <= 0 || ry <= 0)
        return;
    ForCentres(c, centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry, [&](int ix, int iy, double px, double py) {
        const double u = (px - centre.x) / rx, v = (py - centre.y) / ry;
        // Inclusive of the edge, so centres lying exactly on the boundary are filled.
        if (u * u + v * v <= 1.0)
            c.Set(ix, iy, paint.At(px, py));
    });
}

void FillEllipseRing(Canvas& c, Point centre, double rx, double ry, double width, const Paint& paint) {
    if (rx <= 0 || ry <= 0)
        return;
    // The inner ellipse is the outer one shrunk by width on both axes.
    const double irx = rx - width, iry = ry - width;
    ForCentres(c, centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry, [&](int ix, int iy, double px, double py) {
        const double dx = px - centre.x, dy = py - centre.y;
        const bool outer = (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0;
        // The inner test is strict, so the ring keeps the pixels on the inner boundary. It is
        // skipped once width reaches rx or ry, which leaves a full ellipse.
        const bool inner = irx > 0 && iry > 0 && (dx / irx) * (dx / irx) + (dy / iry) * (dy / iry) < 1.0;
        if (outer && !inner)
            c.Set(ix, iy, paint.At(px, py));
    });
}

void FrameRect(Canvas& c, double x, double y, double w, double h, double width, const Paint& paint) {
    // Borders that would meet or overlap leave no hole, so the whole rectangle is filled.
    if (2 * width >= w || 2 * width >= h) {
        FillRect(c, x, y, w, h, paint);
        return;
    }
    FillRect(c, x, y, w, width, paint);
    FillRect(c, x, y + h - width, w, width, paint);
    // The side bars run only between the top and bottom bars, so no pixel is covered twice.
    FillRect(c, x, y + width, width, h - 2 * width, paint);
    FillRect(c, x + w - width, y + width, width, h - 2 * width, paint);
}

void FillPolygon(Canvas& c, const std::vector<Point>& points, const Paint& paint) {
    if (points.size() < 3)
        return;
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    ForCentres(c, x0, y0, x1, y1, [&](int ix, int iy, double px, double py) {
        bool inside = false;
        // Even-odd rule: edges crossed by a ray from the centre toward +x are counted, and an odd
        // count means inside, so the doubly covered part of a self-crossing polygon stays empty.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            // The half-open y test skips horizontal edges, so the division is never made with b.y
            // equal to a.y.
            if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
        if (inside)
            c.Set(ix, iy, paint.At(px, py));
    });
}

void StrokePath(Canvas& c, const std::vector<Point>& input, const Stroke& stroke, const Paint& paint, PathEnds ends) {
    std::vector<Point> points = input;
    // A closed path repeats its first point to draw the closing segment; closed paths get no head
    // and no flat ends.
    if (ends == PathEnds::kClosed && points.size() > 1)
        points.push_back(points.front());
    if (points.size() < 2 || stroke.width <= 0)
        return;
    std::vector<double> at = RunningLengths(points);
    // A head needs an open path of nonzero length.
    if (stroke.head > 0 && ends == PathEnds::kOpen && at.back() > 0) {
        Head(c, points, at, stroke.head, paint);
        // The shaft ends under the head, so that its flat end never shows beside the tip.
        points = Cut(points, at, std::max(0.0, at.back() - stroke.head / 2));
        at = RunningLengths(points);
    }
    const double half = stroke.width / 2;
    // The index of the final segment, whose far end is flat on an open path.
    const std::size_t last = points.size() - 2;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i], b = points[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        if (len2 <= 0)
            continue;
        const bool flat_start = ends == PathEnds::kOpen && i == 0;
        const bool flat_end = ends == PathEnds::kOpen && i == last;
        ForCentres(c, std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
                   std::max(a.y, b.y) + half, [&](int ix, int iy, double px, double py) {
                       // t is the position of the pixel centre along the segment, 0 at a and 1 at
                       // b.
                       double t = ((px - a.x) * dx + (py - a.y) * dy) / len2;
                       // On an open path, pixels before the first point or past the last one are
                       // dropped, which gives flat ends.
                       if ((flat_start && t < 0) || (flat_end && t > 1))
                           return;
                       // Everywhere else t is clamped, so the distance is measured to the nearest
                       // point of the segment, and joins come out round.
                       t = std::clamp(t, 0.0, 1.0);
                       if (std::hypot(px - a.x - t * dx, py - a.y - t * dy) > half)
                           return;
                       const double along = at[i] + t * std::sqrt(len2);
                       // The dash phase runs over the whole path through at[i]. With dash 4,
                       // lengths 0 to 4 are drawn, 4 to 8 are a gap, and the pattern carries on
                       // across corners.
                       if (stroke.dash > 0 && Odd(along / stroke.dash))
                           return;
                       c.Set(ix, iy, paint.At(px, py));
                   });
    }
}

std::vector<Point> ArcPoints(Point centre, double rx, double ry, double from, double to) {
    // About one point per pixel of the larger radius per radian, at least a few.
    const double sweep = (to - from) * kPi / 180.0;
    // A 90 degree arc of radius 10 sweeps 1.571 radians, which gives ceil(31.4) = 32 steps.
    const double wanted = std::ceil(std::fabs(sweep) * std::max(std::fabs(rx), std::fabs(ry)) * 2);
    // Clamped to between 4 and 65536 steps, so a tiny arc still bends and a huge radius stays
    // bounded.
    const int steps = static_cast<int>(std::clamp(wanted, 4.0, 65536.0));
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = from * kPi / 180.0 + sweep * i / steps;
        // Angles are in degrees; with y growing downwards, a rising angle turns clockwise on the
        // picture.
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return points;
}

std::vector<Point> EllipsePoints(Point centre, double rx, double ry) {
    std::vector<Point> points = ArcPoints(centre, rx, ry, 0, 360);
    // The point at 360 degrees repeats the one at 0, so it is dropped.
    points.pop_back();
    return points;
}

void Rings(Canvas& c, Point centre, double rx, double ry, double count, const Paint& inner, const Paint& outer) {
    if (rx <= 0 || ry <= 0 || count <= 0)
        return;
    // Covers every pixel of the canvas, including those outside the radius.
    ForCentres(c, 0, 0, c.width, c.height, [&](int ix, int iy, double px, double py) {
        const double d = std::hypot((px - centre.x) / rx, (py - centre.y) / ry);
        // d is 1 on the ellipse. With count 3, d below 1/3 takes inner, 1/3 to 2/3 takes outer,
        // and 2/3 to 1 takes inner again; the bands keep alternating beyond the ellipse.
        const bool first = !Odd(d * count);
        c.Set(ix, iy, (first ? inner : outer).At(px, py));
    });
}

}  // namespace zn::art
