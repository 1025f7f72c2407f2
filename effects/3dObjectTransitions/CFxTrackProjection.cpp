/*
 * Builds a perspective matrix from four value sources and hands it to the stage, rebuilding it
 * only when the evaluated inputs differ from the last ones.
 */
#include "effects/3dObjectTransitions/CFxTrackProjection.h"

#include "fxcore/CFxStage.h"
#include "fxcore/FxErrors.h"

CFxTrackProjection::CFxTrackProjection(CFxVec2Value* size, CFxFloatValue* eye_distance, CFxFloatValue* near_z,
                                       CFxFloatValue* far_z) {
    m_size.Assign(size);
    m_eye_distance.Assign(eye_distance);
    m_near.Assign(near_z);
    m_far.Assign(far_z);
    // Keeps w' = z even when the first inputs equal the initial cache of -1, in which case
    // MatrixAt returns this matrix without building it.
    m_matrix(2, 3) = 1.0f;
}

int CFxTrackProjection::Notify(std::uint32_t event, void* argument) {
    // &= still makes each call, so every source is notified even after one fails.
    int ok = FxNotifyElement(m_size.Get(), event, argument);
    ok &= FxNotifyElement(m_eye_distance.Get(), event, argument);
    ok &= FxNotifyElement(m_near.Get(), event, argument);
    ok &= FxNotifyElement(m_far.Get(), event, argument);
    return ok;
}

const FxMatrix& CFxTrackProjection::MatrixAt(float t) {
    const FxVec2 size = FxEvaluateOr<FxVec2>(m_size.Get(), t, {0.0f, 0.0f});
    const float d = FxEvaluateOr(m_eye_distance.Get(), t, 0.0f);
    const float n = FxEvaluateOr(m_near.Get(), t, 0.0f);
    const float f = FxEvaluateOr(m_far.Get(), t, 0.0f);
    const float inputs[5] = {size.x, size.y, d, f, n};
    bool same = true;
    for (int i = 0; i < 5; ++i)
        same = same && inputs[i] == m_cached[i];
    if (same)
        return m_matrix;
    for (int i = 0; i < 5; ++i)
        m_cached[i] = inputs[i];
    m_matrix = FxMatrix{};
    // A view of no size or no depth leaves those entries 0 rather than infinite.
    if (size.x != 0.0f)
        m_matrix(0, 0) = 2.0f * d / size.x;
    if (size.y != 0.0f)
        m_matrix(1, 1) = 2.0f * d / size.y;
    if (f != n)
        m_matrix(2, 2) = f / (f - n);
    m_matrix(3, 2) = -m_matrix(2, 2) * n;
    m_matrix(2, 3) = 1.0f;
    return m_matrix;
}

int CFxTrackProjection::Apply(CFxStage* stage, float t) {
    if (!stage)
        return static_cast<int>(FX_ERR_FAILED);
    return stage->SetProjectionMatrix(MatrixAt(t).m);
}
