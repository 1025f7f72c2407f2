#pragma once

// 4 x 4 matrices in Direct3D's convention: row vectors, p' = p x M, translation in the
// fourth row. Memory order equals OpenGL's column-major order of the transpose, so a
// product a x b loads into GL as is.

#include "platform/d3d7/D3DTypes.h"

namespace zn::d3d7 {

D3DMATRIX IdentityMatrix();
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
D3DVECTOR TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m);
D3DVECTOR TransformDirection(const D3DVECTOR& d, const D3DMATRIX& m);
// The inverse transpose of the upper 3 x 3 block, for normals; identity when singular.
D3DMATRIX NormalMatrix(const D3DMATRIX& m);

}  // namespace zn::d3d7
