#pragma once

// Vector drawing on a Canvas for the build's icons and bitmaps: filled shapes, strokes
// with dashes and arrow heads, elliptical arcs and bands. Coordinates are pixels with
// the origin at the top-left corner of the picture and y growing downwards; pixel (x, y)
// is drawn when its centre (x + 0.5, y + 0.5) lies inside the shape, so edges are hard,
// as the icons' one-bit masks are. Angles are degrees, 0 pointing right and 90 pointing
// down (clockwise on screen).

#include <vector>

#include "tools/artfiles/ArtFiles.h"

namespace zn::art {

struct Point {
    double x, y;
};

// What a shape is filled with: one colour 0xRRGGBB (-1 leaves the pixels undrawn, which
// is transparent in an icon), or a linear gradient from `color` at `from` to `to_color`
// at `to`, constant across that line and held at the ends beyond it.
struct Paint {
    int color = 0;
    int to_color = 0;
    bool gradient = false;
    Point from{}, to{};

    static Paint Solid(int color) { return Paint{color}; }
    static Paint Linear(int color, Point from, int to_color, Point to) { return Paint{color, to_color, true, from, to}; }
    int At(double x, double y) const;
};

// How a path is stroked: its width; dashes and gaps `dash` long along the path (0: solid);
// an arrow head `head` long at the path's last point (0: none), its base 1.6 x head wide.
struct Stroke {
    double width = 1.0;
    double dash = 0.0;
    double head = 0.0;
};

enum class PathEnds { kOpen, kClosed };

void FillRect(Canvas& c, double x, double y, double w, double h, const Paint& paint);
void FillEllipse(Canvas& c, Point centre, double rx, double ry, const Paint& paint);
// The band between the ellipse and the one `width` smaller on each radius.
void FillEllipseRing(Canvas& c, Point centre, double rx, double ry, double width, const Paint& paint);
// The band `width` wide inside the rectangle's edges.
void FrameRect(Canvas& c, double x, double y, double w, double h, double width, const Paint& paint);
// Even-odd rule: a point is inside when a ray from it crosses the outline an odd number of times.
void FillPolygon(Canvas& c, const std::vector<Point>& points, const Paint& paint);
// A stroke centred on the path: flat at an open path's two ends, round at its corners.
void StrokePath(Canvas& c, const std::vector<Point>& points, const Stroke& stroke, const Paint& paint,
                PathEnds ends = PathEnds::kOpen);

// Points along an ellipse from angle `from` to angle `to`, clockwise on screen when to > from.
std::vector<Point> ArcPoints(Point centre, double rx, double ry, double from, double to);
// The outline of an ellipse as a closed path (the first point is not repeated).
std::vector<Point> EllipsePoints(Point centre, double rx, double ry);

// Concentric elliptical bands over the whole picture: `count` bands between the centre
// and the ellipse (rx, ry), the first in `inner`, alternating with `outer`, continuing
// beyond it to the picture's edges.
void Rings(Canvas& c, Point centre, double rx, double ry, double count, const Paint& inner, const Paint& outer);

}  // namespace zn::art
