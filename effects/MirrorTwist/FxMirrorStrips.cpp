/*
 * Lays out Mirror Twist's strips: the count, each strip's turning sense, size and centre, and its
 * windows on A and B. axis.across decides whether the strips are rows stacked along y or columns
 * along x. Each function is a pure calculation from its arguments.
 */
#include "effects/MirrorTwist/FxMirrorStrips.h"

int FxMirrorStripCount(float strips) {
    // NaN also fails this test and gives 1. For example, 3.7 gives 3 and 12 gives 8.
    if (!(strips >= 1.0f))
        return 1;
    return strips >= 8.0f ? 8 : static_cast<int>(strips);
}

std::int32_t FxMirrorSense(const FxTwistAxis& axis, std::uint32_t swirl_way, int j) {
    return swirl_way == 0 && j % 2 == 1 ? -axis.sense : axis.sense;
}

FxVec2 FxMirrorStripSize(const FxTwistAxis& axis, int count, const FxVec2& active) {
    const float n = static_cast<float>(count);
    return axis.across ? FxVec2{active.y / n, active.x} : FxVec2{active.x / n, active.y};
}

FxVec3 FxMirrorStripOffset(const FxTwistAxis& axis, int j, int count, const FxVec2& active) {
    const float n = static_cast<float>(count);
    // f runs from (1 − n)/2n to (n − 1)/2n of the extent; with 4 strips that is −3/8, −1/8, 1/8
    // and 3/8.
    const float f = (2.0f * static_cast<float>(j) + 1.0f - n) / (2.0f * n);
    return axis.across ? FxVec3{0.0f, f * active.y, 0.0f} : FxVec3{f * active.x, 0.0f, 0.0f};
}

FxMirrorWindows FxMirrorStripWindows(const FxTwistAxis& axis, int j, int count) {
    const float n = static_cast<float>(count);
    const float start = static_cast<float>(j) / n, end = static_cast<float>(j + 1) / n;
    FxMirrorWindows w;
    w.a_origin = {start, 0.0f};
    w.a_size = {1.0f / n, 1.0f};
    // B's window starts at the strip's far edge with a negative size, reversing it. For example,
    // strip 0 of 2 has origin 0.5 and size −0.5.
    if (axis.across) {
        w.b_origin = {0.0f, end};
        w.b_size = {1.0f, -1.0f / n};
    } else {
        w.b_origin = {end, 0.0f};
        w.b_size = {-1.0f / n, 1.0f};
    }
    return w;
}
