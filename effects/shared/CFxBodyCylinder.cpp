/*
 * Rolls the grid into part of a cylinder. ShapeReset turns size, offset and curvature into a
 * radius, a height and an inverse curvature k, and reports whether any changed. GetPoint maps u to
 * an angle around the axis and writes the position and a radial normal.
 */
#include "effects/shared/CFxBodyCylinder.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kWidthToRadiusCFxBodyCylinder = 0.15915494f;  // 1 / 2 pi
}  // namespace

CFxBodyCylinder::CFxBodyCylinder(CFxVec2Value* size, CFxMaterial* material, CFxFloatValue* curvature,
                                 CFxVec3Value* offset)
    : CFxBody(size, material) {
    // Clears m_compute_normals, because GetPoint writes its own normals.
    CFxBodyCylinder::InitShape();
    m_curvature.Assign(curvature);
    m_offset_input.Assign(offset);
}

void CFxBodyCylinder::InitShape() {
    m_radius = m_height = 0.0f;
    // Never a curvature, so that the first reset computes k.
    m_cached_curvature = -10.0f;
    m_offset = {0.0f, 0.0f, 1.0f};
    m_compute_normals = 0;
}

int CFxBodyCylinder::Notify(std::uint32_t event, void* argument) {
    int ok = CFxBody::Notify(event, argument);
    ok &= FxNotifyElement(m_curvature.Get(), event, argument);
    ok &= FxNotifyElement(m_offset_input.Get(), event, argument);
    return ok;
}

int CFxBodyCylinder::ShapeReset(float t) {
    // A null curvature input reads as 1, a whole cylinder.
    const float c = FxEvaluateOr(m_curvature.Get(), t, 1.0f);
    int changed = 0;
    if (m_current_size.x != m_built_size.x || m_current_size.y != m_built_size.y) {
        m_radius = m_current_size.x * kWidthToRadiusCFxBodyCylinder;
        m_height = m_current_size.y;
        changed = 1;
    }
    if (m_offset_input) {
        const FxVec3 o = m_offset_input->Evaluate(t);
        if (o.x != m_offset.x || o.y != m_offset.y || o.z != m_offset.z) {
            m_offset = o;
            changed = 1;
        }
    }
    if (c != m_cached_curvature) {
        m_cached_curvature = c;
        // NaN falls to the flat case as well.
        m_inverse_curvature = std::fabs(c) > kFxCylinderFlatCurvature ? 1.0f / c : kFxCylinderFlatInverse;
        return 1;
    }
    return changed;
}

void CFxBodyCylinder::GetPoint(float u, float v, float* vertex) {
    const float k = m_inverse_curvature;
    // u = 0.5 gives a = -pi / 2, so cos a = 0 and sin a = -1. With the default offset the centre
    // line sits at x = 0, z = 0 with normal (0, 0, -1).
    const float a = (u - 0.5f) * 2.0f * kPi / k - kPi / 2.0f;
    const float c = std::cos(a), s = std::sin(a);
    vertex[0] = (c + m_offset.x) * k * m_radius;
    vertex[1] = (v - 0.5f + m_offset.y) * m_height;
    vertex[2] = (s + m_offset.z) * k * m_radius;
    vertex[3] = c;
    vertex[4] = 0.0f;
    vertex[5] = s;
}
