/*
 * Maps the grid onto an ellipsoid patch. Theta and Phi turn v and u into polar and azimuth angles
 * scaled by the inverse curvature k. WritePoint places the unit direction, scaled by k and the two
 * radii and offset by the centre, and writes the direction itself as the normal. ShapeReset
 * refreshes radii, centre and k; FillVertices takes each row's and column's sine and cosine only
 * once.
 */
#include "effects/shared/CFxBodyCurvedSphere.h"

#include <cmath>
#include <numbers>

#include "fxcore/FxTrace.h"

namespace {
constexpr float kPiCFxBodyCurvedSphere = std::numbers::pi_v<float>;
// Radii of a sphere whose equator is the width and whose meridian half is the height.
constexpr float kWidthToRadiusCFxBodyCurvedSphere = 0.15915494f;
constexpr float kHeightToRadius = 0.31830987f;
// Curvatures up to this are drawn flat with k = 1000.
constexpr float kFlatCurvature = 0.001f;
constexpr float kFlatInverse = 1000.0f;
}  // namespace

CFxBodyCurvedSphere::CFxBodyCurvedSphere(CFxVec2Value* size, CFxMaterial* material, CFxFloatValue* curvature,
                                         CFxVec3Value* centre)
    : CFxBody(size, material) {
    // Clears m_compute_normals, because WritePoint writes its own normals.
    CFxBodyCurvedSphere::InitShape();
    m_curvature.Assign(curvature);
    m_centre_input.Assign(centre);
}

void CFxBodyCurvedSphere::InitShape() {
    // -1 marks the curvature as not yet read, so a first ShapeReset with any other value
    // recomputes k.
    m_cached_curvature = -1.0f;
    m_centre = {0.0f, 0.0f, 1.0f};
    m_horizontal_radius = m_vertical_radius = 0.0f;
    m_compute_normals = 0;
}

int CFxBodyCurvedSphere::Notify(std::uint32_t event, void* argument) {
    int ok = CFxBody::Notify(event, argument);
    // &= keeps any failure while still notifying every element.
    ok &= FxNotifyElement(m_curvature.Get(), event, argument);
    ok &= FxNotifyElement(m_centre_input.Get(), event, argument);
    return ok;
}

int CFxBodyCurvedSphere::ShapeReset(float t) {
    FxTrace("___CFxBodyCurvedSphere::ShapeReset()___\n");
    const float c = FxEvaluateOr(m_curvature.Get(), t, 1.0f);
    int changed = 0;
    // The radii follow the size only when it differs from the built size, e.g. a width of 6.2832
    // gives a horizontal radius of 1.
    if (m_current_size.x != m_built_size.x || m_current_size.y != m_built_size.y) {
        m_horizontal_radius = m_current_size.x * kWidthToRadiusCFxBodyCurvedSphere;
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
        // A curvature change returns at once; size and centre were already updated above.
        return 1;
    }
    return changed;
}

// v = 0.5 gives pi / 2, the equator. With k = 1, v = 1 reaches 0 (the top pole, n.y = 1) and v = 0
// reaches pi.
float CFxBodyCurvedSphere::Theta(float v) const { return kPiCFxBodyCurvedSphere / 2.0f - (v - 0.5f) * kPiCFxBodyCurvedSphere / m_inverse_curvature; }

// u = 0.5 gives -pi / 2, so the middle column's direction is (0, cos theta, -sin theta), towards
// the camera.
float CFxBodyCurvedSphere::Phi(float u) const { return (u - 0.5f) * 2.0f * kPiCFxBodyCurvedSphere / m_inverse_curvature - kPiCFxBodyCurvedSphere / 2.0f; }

void CFxBodyCurvedSphere::WritePoint(Turn theta, Turn phi, float* vertex) const {
    const float k = m_inverse_curvature;
    const FxVec3 n{theta.sine * phi.cosine, theta.cosine, theta.sine * phi.sine};
    // x and z share the horizontal radius and y uses the vertical one, all scaled by k so that
    // less curvature gives a larger, flatter patch.
    vertex[0] = k * m_horizontal_radius * (n.x - m_centre.x);
    vertex[1] = k * (n.y - m_centre.y) * m_vertical_radius;
    vertex[2] = k * m_horizontal_radius * (n.z - m_centre.z);
    vertex[3] = n.x;
    vertex[4] = n.y;
    vertex[5] = n.z;
}

void CFxBodyCurvedSphere::GetPoint(float u, float v, float* vertex) {
    const float theta = Theta(v), phi = Phi(u);
    WritePoint({std::cos(theta), std::sin(theta)}, {std::cos(phi), std::sin(phi)}, vertex);
}

// The same points as GetPoint at the grid's (u, v), rows from v = 1 down.
void CFxBodyCurvedSphere::FillVertices(float width, float height, float* vertices) {
    const std::uint32_t floats = m_buffers.stride / 4;
    // One turn per column, reused by every row: a 10 x 10 grid takes 11 + 11 sine-cosine pairs
    // instead of 121.
    m_column_turns.resize(m_cols + 1u);
    for (std::uint32_t i = 0; i <= m_cols; ++i) {
        const float phi = Phi(static_cast<float>(i) / m_cols);
        m_column_turns[i] = {std::cos(phi), std::sin(phi)};
    }
    float* vertex = vertices;
    for (int n = m_rows; n >= 0; --n) {
        const float theta = Theta(static_cast<float>(n) / m_rows);
        const Turn row{std::cos(theta), std::sin(theta)};
        for (std::uint32_t i = 0; i <= m_cols; ++i) {
            WritePoint(row, m_column_turns[i], vertex);
            vertex += floats;
        }
    }
    if (m_compute_normals)
        ComputeNormals(width, height, vertices);
}
