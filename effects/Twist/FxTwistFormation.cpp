#include "effects/Twist/FxTwistFormation.h"

#include <algorithm>
#include <cmath>

namespace {

// Circular arcs through the row ends: R is the arc's radius, the rows' half heights
// measured from mid-height. A radicand below 0 (a row beyond the strip) or not a number
// counts as 0.
float Root(float x) { return x > 0.0f ? std::sqrt(x) : 0.0f; }

float Strength(float c) { return std::min(c, 0.5f); }

}  // namespace

float FxTwistNarrowEnds(float u, float v, float c) {
    if (!(c > 0.0f))
        return u;
    c = Strength(c);
    const float r = (c * c + 0.25f) / (2.0f * c);
    const float d = v - 0.5f;
    const float w = 1.0f - 2.0f * (r - Root(r * r - d * d));
    return 0.5f + (u - 0.5f) * w;
}

float FxTwistNarrowMiddle(float u, float v, float c) {
    if (!(c > 0.0f))
        return u;
    c = Strength(c);
    const float r = (c * c - 0.25f) / (2.0f * c);
    const float e2 = r * r + 0.25f;
    const float d = v - 0.5f;
    const float w = 1.0f - 2.0f * (r + Root(e2 - d * d));
    return 0.5f + (u - 0.5f) * w;
}
