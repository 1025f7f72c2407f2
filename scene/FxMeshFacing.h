#pragma once

// Whether the stage would cull every triangle of a mesh: it keeps the triangles that run
// clockwise on screen and removes the others, so a side of a two-sided mesh that turns
// away from the camera need not be sent at all.

#include <cmath>

#include "scene/FxMeshBuffers.h"

// world_view_projection: the stage's (CFxStage::GetMatrix 0), row vectors. True only when
// every triangle is clearly counter-clockwise on screen and wholly in front of the eye;
// a triangle edge-on within rounding, or reaching behind the eye, counts as drawn.
bool FxMeshWhollyCulled(const FxMeshBuffers& mesh, const float world_view_projection[16]);

// The smallest share of the determinant's scale that still decides the winding: below it,
// rounding in the stage could turn the triangle either way.
inline constexpr double kFxDecisiveWinding = 1e-6;
// The least w, relative to the point's scale, of a point surely in front of the eye.
inline constexpr double kFxSurelyInFront = 1e-6;

// A vertex in clip space (x, y, w) with what the rule needs of it alone.
struct FxClipPoint {
    double x, y, w;
    double scale;   // |x| + |y| + |w|
    bool in_front;  // w surely positive
};

inline FxClipPoint FxClipPointOf(const float* p, const float m[16]) {
    const double x = p[0], y = p[1], z = p[2];
    FxClipPoint c;
    c.x = x * m[0] + y * m[4] + z * m[8] + m[12];
    c.y = x * m[1] + y * m[5] + z * m[9] + m[13];
    c.w = x * m[3] + y * m[7] + z * m[11] + m[15];
    c.scale = std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.w);
    c.in_front = c.w > kFxSurelyInFront * c.scale;
    return c;
}

// True when the stage surely culls the triangle a, b, c: every corner in front of the eye
// and counter-clockwise on screen by more than rounding (with every w positive, the sign
// of det [x y w] is the sign of the screen area, the screen's y up).
inline bool FxTriangleSurelyCulled(const FxClipPoint& a, const FxClipPoint& b, const FxClipPoint& c) {
    if (!(a.in_front && b.in_front && c.in_front))
        return false;
    const double det = a.x * (b.y * c.w - b.w * c.y) - a.y * (b.x * c.w - b.w * c.x) + a.w * (b.x * c.y - b.y * c.x);
    return det > kFxDecisiveWinding * a.scale * b.scale * c.scale;
}
