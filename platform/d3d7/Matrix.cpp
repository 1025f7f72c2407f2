/*
 * Builds identity, products and normal matrices in Direct3D's row-vector convention. Multiply
 * computes a x b, so a point transformed by the product goes through a first and then b.
 * NormalMatrix divides the cofactors of the upper 3 x 3 block by its determinant. For example, a
 * scale of diag(2, 3, 4) has cofactors 12, 8 and 6 and determinant 24, which gives diag(0.5, 1/3,
 * 0.25) and keeps normals perpendicular. Its fourth row and column remain identity.
 */
#include "platform/d3d7/Matrix.h"

#include <cmath>

namespace zn::d3d7 {

D3DMATRIX IdentityMatrix() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
    const auto& a = m.m;
    // Cofactors of the 3 x 3 block are the inverse transpose times the determinant.
    D3DMATRIX c = IdentityMatrix();
    c.m[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c.m[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c.m[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c.m[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c.m[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c.m[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c.m[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c.m[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c.m[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const float det = a[0][0] * c.m[0][0] + a[0][1] * c.m[0][1] + a[0][2] * c.m[0][2];
    // A near-zero determinant, such as a scale of 0 on one axis, cannot be divided by, so identity
    // is returned instead.
    if (std::fabs(det) < 1e-30f)
        return IdentityMatrix();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c.m[i][j] /= det;
    return c;
}

}  // namespace zn::d3d7
