/*
 * Works out when each box of Rolling Cube starts rolling, how many box widths it rolls before it
 * leaves the view, and how long a unit of roll progress lasts. Random deltas are chained along
 * each row into a start table. The latest start is taken from that table. The reach in box widths
 * and that latest start then give the timing. RollDirection 2 keeps its right-hand run apart by
 * adding kFxRightRun to those starts, so every later step splits the values at 5.
 */
#include "effects/RollingCube/FxCubeRollLayout.h"

#include <algorithm>
#include <cmath>

#include "effects/RollingCube/CFxCubeRoll.h"

namespace {

// Added between a box's start and the start of the box before it in its run, so the starts along a
// run strictly increase.
constexpr float kChainGap = 0.00125f;
constexpr float kMaxReach = 3000.0f;
// The floor on rem keeps Duration positive when the latest start reaches 1 or beyond.
constexpr float kLeastRem = 0.01f;
// More widths than any view holds; keeps the roll count a small integer.
constexpr float kMaxWidths = 100000.0f;

// Exit point of the tilted roll direction on the view's edge planes.
FxVec3 ExitPoint(const FxCubeRollView& v, const FxTiltParams& tilt, std::uint16_t direction, bool* fade) {
    const float d = v.distance;
    // tilt.depth is a percentage; with d = 800 and a 640 x 480 view, depth 50 gives dz = (1600 -
    // 160) * 0.5 = 720, and depth 0 gives dz = 0.
    const float dz = (2.0f * d - std::max(v.view.x, v.view.y) / 2.0f) * tilt.depth * 0.01f;
    // Scales the tilt position from the target plane out to depth dz; with dz = 0, k is 1.
    const float k = (dz + d) / d;
    const float tx = (tilt.position[0] - 0.5f) * k * v.view.x + v.centre.x;
    const float ty = (tilt.position[1] - 0.5f) * k * v.view.y + v.centre.y;
    const float hx = v.view.x / 2.0f, hy = v.view.y / 2.0f;

    // Direction 0 rolls the other way, so the tilted direction is reversed.
    FxVec3 u = FxAngleDirection(tilt.angle[1], tilt.angle[2]);
    if (direction == 0)
        u = {-u.x, -u.y, -u.z};
    // Keeps the slopes qx and qy finite.
    if (u.z == 0.0f)
        u.z = 0.001f;
    float qx = u.x / u.z, qy = u.y / u.z;
    if (direction == 1 || direction == 2) {
        qx = -qx;
        qy = -qy;
        if (u.y < 0.0f && u.z < 0.0f)
            qy = -qy;
    } else if (u.y > 0.0f && u.z < 0.0f) {
        qy = -qy;
    }

    // Depths at which the line from (tx, ty) with slopes qx, qy meets the widening x and y edge
    // planes; a zero denominator gives an infinite or NaN depth, which FxCubeRollReach caps.
    const float zx = (tx - hx - dz * qx) / (hx / d - qx);
    const float zy = (ty - hy - dz * qy) / (hy / d - qy);
    const auto at = [&](float zxv, float zyv, float z) {
        return FxVec3{zxv * hx / d + hx, zyv * hy / d + hy, z};
    };
    const bool x_behind = zx >= dz, y_behind = zy >= dz;
    // When only one exit lies at or beyond dz, that exit's depth is used for both coordinates.
    if (u.z < 0.0f && x_behind != y_behind) {
        const float z = x_behind ? zx : zy;
        return at(z, z, z);
    }
    if (u.z < 0.0f && !x_behind && !y_behind) {
        // Both exits in front of the target: the shortest roll, and the group fades out.
        *fade = true;
        return at(zx, zy, 0.0f);
    }
    // Otherwise the exit with the smaller truncated depth wins, and ties go to zy; with zx = 3.7
    // and zy = -2.2, |3| > |-2| picks zy.
    const float z = std::fabs(std::trunc(zy)) <= std::fabs(std::trunc(zx)) ? zy : zx;
    return at(z, z, z);
}

}  // namespace

FxVec3 FxAngleDirection(float a, float b) {
    return {std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), std::sin(a)};
}

FxCubeStartTable FxCubeStartTimes(std::uint16_t direction, int nx, int ny, float across, float spread,
                                  const FxCubeDraw& draw) {
    FxCubeStartTable t{};
    // Each call draws afresh; with a draw of 0.5, spread 0.45 and across 3, the delta is 0.075.
    const auto delta = [&] { return draw() * spread / across; };
    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c) {
            // m walks the columns from the right while c walks them from the left.
            const int m = nx - 1 - c;
            switch (direction) {
            case 0:
                t[c][r] = delta() + (c > 0 ? t[c - 1][r] + kChainGap : 0.0f);
                break;
            case 1:
                t[m][r] = delta() + (c > 0 ? t[m + 1][r] + kChainGap : 0.0f);
                break;
            case 2: {
                // Both runs are seeded at their first column. With nx = 1 both seeds land on
                // t[0][r], and the right-hand seed written second takes the lone box.
                if (c == 0) {
                    t[0][r] = delta();
                    t[nx - 1][r] = delta() + kFxRightRun;
                    break;
                }
                const float left = delta() + t[c - 1][r] + kChainGap;
                // The left run takes a cell that is empty, or one whose right-hand start, with its
                // mark of 5 removed, is later.
                if (t[c][r] == 0.0f || left < t[c][r] - kFxRightRun)
                    t[c][r] = left;
                const float right = delta() + t[m + 1][r] + kChainGap;
                // The right run takes a cell only if the cell is empty, or if its own time still
                // carries the mark and, with the mark removed, is earlier than the cell's current
                // holder.
                if (t[m][r] == 0.0f || (right >= kFxRightRun && right < t[m][r] + kFxRightRun))
                    t[m][r] = right;
                break;
            }
            default:
                break;
            }
        }
    }
    // Cells beyond nx or ny stay 0 from the zero initialisation.
    return t;
}

FxCubeLatestStart FxCubeLatestStarts(const FxCubeStartTable& t, std::uint16_t direction, int nx, int ny) {
    FxCubeLatestStart latest;
    for (int r = 0; r < ny; ++r) {
        if (direction == 0)
            latest.first = std::max(latest.first, t[nx - 1][r]);
        else if (direction == 1)
            latest.first = std::max(latest.first, t[0][r]);
        else if (direction == 2)
            for (int c = 0; c < nx; ++c) {
                // For RollDirection 2, marked starts go to second and unmarked starts go to first.
                if (t[c][r] < kFxRightRun)
                    latest.first = std::max(latest.first, t[c][r]);
                else
                    latest.second = std::max(latest.second, t[c][r]);
            }
    }
    return latest;
}

FxCubeReach FxCubeRollReach(const FxCubeRollView& view, const FxTiltParams& tilt, std::uint16_t direction,
                            bool opposite) {
    FxCubeReach reach;
    // Without tilt the reach is the view width in box widths: 640 / (640 / 7) = 7.
    if (!tilt.enable) {
        reach.widths = view.view.x / view.width;
        return reach;
    }
    // The second distance of RollDirection 2 is measured as towards the left.
    const FxVec3 p = ExitPoint(view, tilt, opposite ? 0 : direction, &reach.fade);
    float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // The exit point's distance is extended by half the view height for RollDirection 2, or by
    // half of width plus height otherwise.
    r += (direction == 2) ? view.view.y / 2.0f : (view.view.x + view.view.y) / 2.0f;
    // A direction along an edge plane has no exit point: the longest roll.
    if (!(r <= kMaxReach)) {
        r = kMaxReach;
        reach.fade = true;
    }
    reach.widths = std::min(r / view.width, kMaxWidths);
    return reach;
}

FxCubeRollTiming FxCubeTiming(float latest, float widths, float across, int nx) {
    FxCubeRollTiming timing;
    timing.rem = std::max(kLeastRem, 1.0f - latest);
    // NaN fails the comparison and counts as 0 widths.
    const float held = widths >= 0.0f ? std::min(widths, kMaxWidths) : 0.0f;
    // The 0.001 adds a roll to an exact count: 7 widths give ceil(7.001) = 8 rolls.
    timing.rolls = static_cast<int>(std::ceil(held + 0.001f));
    timing.end = FxCubeRollEnd(timing.rolls);
    const float g = (across - 1.0f) / static_cast<float>(nx + 10);
    // With across 7 and nx 7, g is 6 / 17 and needed is 0.459 - 0.0706 + 0.03 for 8 rolls.
    timing.needed = timing.end - 0.2f * g + 0.03f;
    return timing;
}
