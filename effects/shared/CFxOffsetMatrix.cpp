/*
 * Turns a world matrix into a drop-shadow matrix by moving, flattening and optionally scaling it.
 */
#include "effects/shared/CFxOffsetMatrix.h"

void CFxOffsetMatrix::FxTextureOffsetScale(FxMatrix* out, const FxMatrix& world, float) {
    *out = world;
    FxMatrix& m = *out;
    const float w = m(3, 3);
    // The offset is multiplied by w, so with w 1 and offset (2, 0, 0) the translation x grows by
    // 2.
    m(3, 0) += m_offset.x * w;
    m(3, 1) += m_offset.y * w;
    m(3, 2) += m_offset.z * w;
    for (int row = 0; row < 3; ++row) {
        // Zeroing column 2 of the upper rows makes every output z equal the translation's z.
        m(row, 2) = 0.0f;
        if (m_scale != 1.0f) {
            m(row, 0) *= m_scale;
            m(row, 1) *= m_scale;
        }
    }
}
