#pragma once

// 4 x 4 matrices in Direct3D's convention: row vectors, p' = p x M, translation in the
// fourth row. Memory order equals OpenGL's column-major order of the transpose, so a
// product a x b loads into GL as is.

#include "platform/d3d7/D3DTypes.h"

namespace zn::d3d7 {

D3DMATRIX IdentityMatrix();
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
// Inline: the lighting applies them to every vertex.
inline D3DVECTOR TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

inline D3DVECTOR TransformDirection(const D3DVECTOR& d, const D3DMATRIX& m) {
    return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
            d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
            d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}
// The inverse transpose of the upper 3 x 3 block, for normals; identity when singular.
D3DMATRIX NormalMatrix(const D3DMATRIX& m);

}  // namespace zn::d3d7
