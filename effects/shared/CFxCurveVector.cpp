/*
 * Turns a point by animated Euler angles and moves it by an animated translation, caching the
 * result for the last time asked; a missing input counts as zero, and Notify forwards each event
 * to all three inputs.
 */
#include "effects/shared/CFxCurveVector.h"

CFxCurveVector::CFxCurveVector(CFxVec3Value* translation, CFxVec3Value* rotation, CFxVec3Value* point) {
    m_translation.Assign(translation);
    m_rotation.Assign(rotation);
    m_point.Assign(point);
}

int CFxCurveVector::Notify(std::uint32_t event, void* argument) {
    int ok = FxNotifyElement(m_translation.Get(), event, argument);
    ok &= FxNotifyElement(m_rotation.Get(), event, argument);
    ok &= FxNotifyElement(m_point.Get(), event, argument);
    return ok;
}

FxVec3 CFxCurveVector::Evaluate(float t) {
    // Repeated calls at the same t return the stored point without evaluating the inputs.
    if (t == m_cached_t)
        return m_result;
    const FxVec3 zero{0.0f, 0.0f, 0.0f};
    const FxVec3 r = FxEvaluateOr(m_rotation.Get(), t, zero);
    const FxVec3 p = FxEvaluateOr(m_translation.Get(), t, zero);
    const FxVec3 point = FxEvaluateOr(m_point.Get(), t, zero);
    // The rotation and translation are built into one matrix that carries the point.
    FxTransformPoint(&m_result, point, FxMatrixFromEuler(r.x, r.y, r.z, p.x, p.y, p.z));
    m_cached_t = t;
    return m_result;
}
