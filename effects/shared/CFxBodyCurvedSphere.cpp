#include "effects/shared/CFxBodyCurvedSphere.h"

#include <cmath>
#include <numbers>

#include "fxcore/FxTrace.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Radii of a sphere whose equator is the width and whose meridian half is the height.
constexpr float kWidthToRadius = 0.15915494f;
constexpr float kHeightToRadius = 0.31830987f;
// Curvatures up to this are drawn flat with k = 1000.
constexpr float kFlatCurvature = 0.001f;
constexpr float kFlatInverse = 1000.0f;
}  // namespace

CFxBodyCurvedSphere::CFxBodyCurvedSphere(CFxVec2Value* size, CFxMaterial* material, CFxFloatValue* curvature,
                                         CFxVec3Value* centre)
    : CFxBody(size, material) {
    CFxBodyCurvedSphere::InitShape();
    m_curvature.Assign(curvature);
    m_centre_input.Assign(centre);
}

void CFxBodyCurvedSphere::InitShape() {
    m_cached_curvature = -1.0f;
    m_centre = {0.0f, 0.0f, 1.0f};
    m_horizontal_radius = m_vertical_radius = 0.0f;
    m_compute_normals = 0;
}

int CFxBodyCurvedSphere::Notify(std::uint32_t event, void* argument) {
    int ok = CFxBody::Notify(event, argument);
    ok &= FxNotifyElement(m_curvature.Get(), event, argument);
    ok &= FxNotifyElement(m_centre_input.Get(), event, argument);
    return ok;
}

int CFxBodyCurvedSphere::ShapeReset(float t) {
    FxTrace("___CFxBodyCurvedSphere::ShapeReset()___\n");
    const float c = FxEvaluateOr(m_curvature.Get(), t, 1.0f);
    int changed = 0;
    if (m_current_size.x != m_built_size.x || m_current_size.y != m_built_size.y) {
        m_horizontal_radius = m_current_size.x * kWidthToRadius;
        m_vertical_radius = m_current_size.y * kHeightToRadius;
        changed = 1;
    }
    if (m_centre_input) {
        const FxVec3 centre = m_centre_input->Evaluate(t);
        if (centre.x != m_centre.x || centre.y != m_centre.y || centre.z != m_centre.z) {
            m_centre = centre;
            changed = 1;
        }
    }
    if (c != m_cached_curvature) {
        m_cached_curvature = c;
        // NaN falls to the flat case as well.
        m_inverse_curvature = c > kFlatCurvature ? 1.0f / c : kFlatInverse;
        return 1;
    }
    return changed;
}

void CFxBodyCurvedSphere::GetPoint(float u, float v, float* vertex) {
    const float k = m_inverse_curvature;
    const float theta = kPi / 2.0f - (v - 0.5f) * kPi / k;
    const float phi = (u - 0.5f) * 2.0f * kPi / k - kPi / 2.0f;
    const FxVec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    vertex[0] = k * m_horizontal_radius * (n.x - m_centre.x);
    vertex[1] = k * (n.y - m_centre.y) * m_vertical_radius;
    vertex[2] = k * m_horizontal_radius * (n.z - m_centre.z);
    vertex[3] = n.x;
    vertex[4] = n.y;
    vertex[5] = n.z;
}
