/*
 * Builds a fixed perspective matrix once at construction and hands it to the stage on Apply.
 */
#include "effects/shared/CFxProjection.h"

#include "fxcore/CFxStage.h"
#include "fxcore/FxErrors.h"

CFxProjection::CFxProjection(float width, float height, float d, float near_z, float far_z) {
    // Written so that NaN fails too.
    m_valid = width > 0.0f && height > 0.0f && d > 0.0f && far_z - near_z > 0.0f;
    if (!m_valid)
        return;
    const float depth = far_z - near_z;
    // Scaling x by 2d/width puts the plane's edge on the view's edge: width 4 and d 2 give 1, and
    // x 2 at depth 2 divides to 1.
    m_matrix(0, 0) = 2.0f * d / width;
    m_matrix(1, 1) = 2.0f * d / height;
    m_matrix(2, 2) = far_z / depth;
    m_matrix(2, 3) = 1.0f;
    // With m(2,3) at 1 the w is the depth, so z ends at 0 for near_z and 1 for far_z.
    m_matrix(3, 2) = -near_z * far_z / depth;
}

int CFxProjection::Apply(CFxStage* stage, float) {
    if (!m_valid || !stage)
        return static_cast<int>(FX_ERR_FAILED);
    return stage->SetProjectionMatrix(m_matrix.m);
}
