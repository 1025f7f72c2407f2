#pragma once

// Where Quad Sphere's balls come from and how large they start, for the scene and for the
// tests.

#include "effects/QuadSphere/FxQuadSphereParams.h"
#include "effects/shared/FxViewUnits.h"

inline constexpr int kFxQuadSphereQuarters = 4;

struct FxQuadSphereQuarter {
    FxVec2 tex_origin;  // of its 0.5 x 0.5 window on the active area, (0, 0) bottom left
    FxVec2 centre;      // q: the quarter's centre
    float theta;        // the flight's angle
};

struct FxQuadSphereLayout {
    float R;   // ball radius, Sy / 2 pi: half its circumference is a quarter's height
    float kd;  // start scale and depth, (60 - Depth x 0.6) x 0.01: 0.6 at Depth 0, 0 at 100
    float o;   // swing of the path, Offset x 0.007
    FxQuadSphereQuarter quarters[kFxQuadSphereQuarters];
};

// From a guarded record and the frame's view units.
FxQuadSphereLayout FxQuadSphereLayoutOf(const FxQuadSphereParams& p, const FxViewUnits& u);

// The start point just outside quarter centre q in the direction theta, (ax, ay) from q on
// the side it leaves by: along the dominant axis of the direction, the other coordinate
// spread by sqrt 2 times its sine or cosine; at a tie the corner.
FxVec2 FxQuadSphereStart(const FxVec2& q, float theta, float ax, float ay);

// The shadow's blur from ShadowBorder (held to 0..100): n = trunc(border) / 25 steps
// drawn as n / 2 rings spaced 1.5 n / (n / 2); one pass, spacing 0, when n / 2 is 0.
struct FxQuadSphereBlur {
    int rings;
    float spacing;
};
FxQuadSphereBlur FxQuadSphereBlurOf(float shadow_border);
