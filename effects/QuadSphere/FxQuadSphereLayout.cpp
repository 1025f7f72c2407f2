/*
 * Turns a guarded Quad Sphere record and the frame's view units into the ball radius, the start
 * scale, the path swing and four quarter placements. It also gives the start point and the shadow
 * blur that go with them. Each quarter's centre lies a quarter of the active area from the frame
 * centre, and its flight angle is the direction mirrored for that quarter.
 */
#include "effects/QuadSphere/FxQuadSphereLayout.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kPiFxQuadSphereLayout = std::numbers::pi_v<float>;
constexpr float kSqrt2 = 1.414214f;
constexpr int kBlurStep = 25;
}  // namespace

FxQuadSphereLayout FxQuadSphereLayoutOf(const FxQuadSphereParams& p, const FxViewUnits& u) {
    FxQuadSphereLayout l{};
    const FxVec2 s = u.active, c = u.centre;
    l.R = s.y / (2.0f * kPiFxQuadSphereLayout);
    l.kd = (60.0f - p.depth * 0.6f) * 0.01f;
    l.o = p.offset * 0.007f;
    // phi is the direction turned half a turn: quarter 0 flies along phi, quarter 1 along 3pi -
    // phi (mirrored left to right), quarter 2 along 2pi - phi (top to bottom) and quarter 3 along
    // phi + pi (both ways).
    const float phi = p.direction + kPiFxQuadSphereLayout;
    const float qx = s.x / 4.0f, qy = s.y / 4.0f;
    l.quarters[0] = {{0.0f, 0.0f}, {c.x - qx, c.y - qy}, phi};
    l.quarters[1] = {{0.5f, 0.0f}, {c.x + qx, c.y - qy}, 3.0f * kPiFxQuadSphereLayout - phi};
    l.quarters[2] = {{0.0f, 0.5f}, {c.x - qx, c.y + qy}, 2.0f * kPiFxQuadSphereLayout - phi};
    l.quarters[3] = {{0.5f, 0.5f}, {c.x + qx, c.y + qy}, phi + kPiFxQuadSphereLayout};
    return l;
}

FxVec2 FxQuadSphereStart(const FxVec2& q, float theta, float ax, float ay) {
    const float c = std::cos(theta), s = std::sin(theta);
    const float side_x = c > 0.0f ? q.x + ax : q.x - ax;
    const float side_y = s > 0.0f ? q.y + ay : q.y - ay;
    // The larger of |cos| and |sin| picks the side: at theta = pi + 0.3 |cos| wins, so x is q.x -
    // ax and y spreads by sqrt 2 sin theta times ay.
    if (std::fabs(c) > std::fabs(s))
        return {side_x, q.y + kSqrt2 * s * ay};
    if (std::fabs(c) < std::fabs(s))
        return {q.x + kSqrt2 * c * ax, side_y};
    return {side_x, side_y};
}

FxQuadSphereBlur FxQuadSphereBlurOf(float shadow_border) {
    // trunc, then integer division: border 75 gives n = 3, 1 ring and spacing 4.5; border 49 gives
    // n = 1, 0 rings and spacing 0.
    const int n = static_cast<int>(std::trunc(shadow_border)) / kBlurStep;
    const int rings = n / 2;
    return {rings, rings > 0 ? 1.5f * static_cast<float>(n) / static_cast<float>(rings) : 0.0f};
}
