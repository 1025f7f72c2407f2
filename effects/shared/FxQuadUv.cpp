/*
 * Rewrites the four corner texture coordinates of a quad. The window cuts a sub-rectangle whose
 * origin and size come from tracks at time t. The rotation reorders the corners and the flip swaps
 * them in pairs. Each starts from a copy of the input, so trailing values pass through.
 */
#include "effects/shared/FxQuadUv.h"

#include <utility>

void FxQuadUvWindow::Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) {
    // Without track values the origin is (0, 0) and the size (1, 1), which gives the whole
    // rectangle spanned by c1 and c2.
    const FxVec2 o = FxEvaluateOr(m_origin.Get(), t, FxVec2{0.0f, 0.0f});
    const FxVec2 z = FxEvaluateOr(m_size.Get(), t, FxVec2{1.0f, 1.0f});
    // c1 = (uB, vA) and c2 = (uA, vB).
    const float u_a = in.corner[2].u;
    const float v_b = in.corner[2].v;
    const float du = in.corner[1].u - u_a;
    const float dv = in.corner[1].v - v_b;
    // With c2 at (0, 1), c1 at (1, 0), origin (0.25, 0.5) and size (0.5, 0.5): left 0.25, right
    // 0.75, near_v 0.5, far_v 0.
    const float left = u_a + du * o.x, right = u_a + du * (o.x + z.x);
    const float near_v = v_b + dv * o.y, far_v = v_b + dv * (o.y + z.y);
    *out = in;
    out->corner[0] = {left, far_v};
    out->corner[1] = {right, far_v};
    out->corner[2] = {left, near_v};
    out->corner[3] = {right, near_v};
}

void FxQuadUvRotate::Map(FxTexCoordRect* out, float, const FxTexCoordRect& in) {
    *out = in;
    const FxTexCoordPair* c = in.corner;
    FxTexCoordPair* o = out->corner;
    switch (m_orientation) {
    case 1:
        // Case 3 undoes case 1, and case 2 swaps diagonal corners.
        o[0] = c[1], o[1] = c[3], o[3] = c[2], o[2] = c[0];
        break;
    case 2:
        o[0] = c[3], o[3] = c[0], o[1] = c[2], o[2] = c[1];
        break;
    case 3:
        o[0] = c[2], o[2] = c[3], o[3] = c[1], o[1] = c[0];
        break;
    default:
        break;
    }
}

void FxQuadUvFlip::Map(FxTexCoordRect* out, float, const FxTexCoordRect& in) {
    *out = in;
    FxTexCoordPair* o = out->corner;
    // Mirroring both axes equals orientation 2.
    if (m_mirror_u == FxMirror::kMirror) {
        std::swap(o[0], o[1]);
        std::swap(o[2], o[3]);
    }
    if (m_mirror_v == FxMirror::kMirror) {
        std::swap(o[0], o[2]);
        std::swap(o[1], o[3]);
    }
}
