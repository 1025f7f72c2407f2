#include "scene/FxMeshFacing.h"

#include <cmath>

namespace {

struct ClipPoint {
    double x, y, w;
};

ClipPoint Project(const float* p, const float m[16]) {
    const double x = p[0], y = p[1], z = p[2];
    return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
            x * m[3] + y * m[7] + z * m[11] + m[15]};
}

// The smallest share of the determinant's scale that still decides the winding: below it,
// rounding in the stage could turn the triangle either way.
constexpr double kDecisive = 1e-6;
// The least w, relative to the triangle's scale, of a point surely in front of the eye.
constexpr double kInFront = 1e-6;

// True when the triangle is surely removed: counter-clockwise on screen (with the screen's
// y up, a positive signed area), every corner in front of the eye.
bool Culled(const ClipPoint& a, const ClipPoint& b, const ClipPoint& c) {
    const double scale_a = std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.w);
    const double scale_b = std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.w);
    const double scale_c = std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.w);
    if (!(a.w > kInFront * scale_a && b.w > kInFront * scale_b && c.w > kInFront * scale_c))
        return false;
    // With every w positive, the sign of det [x y w] is the sign of the screen area.
    const double det = a.x * (b.y * c.w - b.w * c.y) - a.y * (b.x * c.w - b.w * c.x) + a.w * (b.x * c.y - b.y * c.x);
    return det > kDecisive * scale_a * scale_b * scale_c;
}

}  // namespace

bool FxMeshWhollyCulled(const FxMeshBuffers& mesh, const float m[16]) {
    if (!mesh.vertices || !mesh.indices || mesh.index_count < 3)
        return false;
    const std::uint32_t floats = mesh.stride / sizeof(float);
    for (std::uint32_t i = 0; i + 2 < mesh.index_count; i += 3) {
        const std::uint16_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        if (ia >= mesh.vertex_count || ib >= mesh.vertex_count || ic >= mesh.vertex_count)
            return false;
        if (!Culled(Project(mesh.vertices + ia * floats, m), Project(mesh.vertices + ib * floats, m),
                    Project(mesh.vertices + ic * floats, m)))
            return false;
    }
    return true;
}
