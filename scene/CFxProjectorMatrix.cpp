/*
 * Builds the shadow projection as a 4x4 matrix and multiplies each world matrix by it, scaling x
 * and y when a scale is set.
 */
#include "scene/CFxProjectorMatrix.h"

CFxProjectorMatrix::CFxProjectorMatrix(float a, float b, float c, float d, float e, float f) : m_plane_z(a) {
    Build(a, b, c, d, e, f);
}

void CFxProjectorMatrix::Build(float a, float b, float c, float d, float e, float f) {
    m_plane_z = a;
    // Example: with plane 0 and light z 10, l is -10 and m is 1. A point already at z 0 then keeps
    // w 1 and moves only by the offset (x + e).
    const float l = -d;
    const float m = (a - d) / l;
    m_projection = FxMatrix{{
        m, 0.0f, 0.0f, 0.0f,
        0.0f, m, 0.0f, 0.0f,
        (e + b) / l, (f + c) / l, a / l, 1.0f / l,
        (-a * b - d * e) / l, (-a * c - d * f) / l, -a * d / l, -d / l,
    }};
}

void CFxProjectorMatrix::Evaluate(FxMatrix* out, const FxMatrix& world, float) {
    *out = FxMatrixMultiply(world, m_projection);
    if (m_scale != 1.0f) {
        for (int row = 0; row < 3; ++row) {
            (*out)(row, 0) *= m_scale;
            (*out)(row, 1) *= m_scale;
        }
    }
}
