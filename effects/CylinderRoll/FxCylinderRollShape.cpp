/*
 * Turns a guarded Cylinder Roll record and the view units into the cylinder's geometry and, when
 * Border is nonzero, a border track of edge factors that the caller owns.
 */
#include "effects/CylinderRoll/FxCylinderRollShape.h"

#include <numbers>

namespace {
constexpr float kPiFxCylinderRollShape = std::numbers::pi_v<float>;
}  // namespace

FxCylinderShape FxCylinderShapeOf(const FxCylinderRollParams& p, const FxViewUnits& u) {
    FxCylinderShape s{};
    // Maps 0..100 onto 0.4..1. For example, 50 gives 0.7.
    s.pc = p.percent_cylinder * 0.006f + 0.4f;
    const bool horizontal = p.axis == 1;
    // With the axis horizontal the active width and height swap, so 640 x 480 becomes (480, 640).
    s.size = horizontal ? FxVec2{u.active.y, u.active.x} : u.active;
    // The circumference equals the body's width: 640 gives r ≈ 101.86. With pc = 0.4, R ≈ 254.6.
    s.r = s.size.x / (2.0f * kPiFxCylinderRollShape);
    s.R = s.r / s.pc;
    s.axis_angle = horizontal ? kPiFxCylinderRollShape / 2.0f : 0.0f;
    const bool spin_half = p.half_rotation == 1;
    s.half_flip = spin_half ? 0.0f : 1.0f;
    s.half_spin = spin_half ? 1.0f : 0.0f;
    s.z0 = spin_half ? -s.R : -s.r;
    s.f = p.flip_direction == 1 ? -1.0f : 1.0f;
    s.g = p.spin_direction == 1 ? -1.0f : 1.0f;
    return s;
}

CFxVec2LinearTrack* FxCylinderBorderTrack(const FxCylinderRollParams& p, const FxViewUnits& u, float pc) {
    if (p.border == 0.0f)
        return nullptr;
    // For active.y 480 and Border 50, b = 480 x 50 x 0.001 = 24.
    const float b = u.active.y * p.border * 0.001f;
    // When pc is below 1 the cylinder is open, so it keeps its side borders (four keys). When it
    // is closed, x drops to 0 from 0.3 to 0.7 (eight keys).
    if (pc < 1.0f)
        return new CFxVec2LinearTrack({{0, 0, 0.0f}, {b, b, 0.1f}, {b, b, 0.9f}, {0, 0, 1.0f}});
    return new CFxVec2LinearTrack(
        {{0, 0, 0.0f}, {b, b, 0.1f}, {b, b, 0.2f}, {0, b, 0.3f}, {0, b, 0.7f}, {b, b, 0.8f}, {b, b, 0.9f}, {0, 0, 1.0f}});
}
