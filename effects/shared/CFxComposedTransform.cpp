/*
 * Builds a shadow projection from animated depth, light and optional offset, evaluated once per
 * frame time. Evaluate reads the inputs at t and rebuilds the base projector matrix only when they
 * moved, then lets the base produce the output. Notify forwards each event to every input and
 * clears the cached time on each frame.
 */
#include "effects/shared/CFxComposedTransform.h"

// The base starts as the projection of the cached values, so that "nothing changed"
// always describes the matrix it holds.
CFxComposedTransform::CFxComposedTransform(CFxFloatValue* depth, CFxVec3Value* light, CFxVec2Value* offset,
                                           CFxFloatValue* scale)
    : CFxProjectorMatrix(-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f) {
    m_depth.Assign(depth);
    m_light.Assign(light);
    m_offset.Assign(offset);
    m_scale.Assign(scale);
}

int CFxComposedTransform::Notify(std::uint32_t event, void* argument) {
    // Each input gets the event even after an earlier one fails; the results are combined with &,
    // so a single failure makes the result 0.
    int ok = FxNotifyElement(m_depth.Get(), event, argument);
    ok &= FxNotifyElement(m_light.Get(), event, argument);
    ok &= FxNotifyElement(m_offset.Get(), event, argument);
    ok &= FxNotifyElement(m_scale.Get(), event, argument);
    if (event == FX_EVENT_FRAME)
        m_cached_t = -1.0f;
    return ok;
}

void CFxComposedTransform::Evaluate(FxMatrix* out, const FxMatrix& world, float t) {
    if (t != m_cached_t) {
        const float z = FxEvaluateOr(m_depth.Get(), t, 0.0f);
        const FxVec3 l = FxEvaluateOr(m_light.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
        const FxVec2 o = FxEvaluateOr(m_offset.Get(), t, FxVec2{0.0f, 0.0f});
        bool changed = z != m_cached_depth || l.x != m_cached_light.x || l.y != m_cached_light.y ||
                       l.z != m_cached_light.z;
        // Without an offset input o stays (0, 0), so it joins the comparison only when the input
        // exists.
        if (m_offset)
            changed = changed || o.x != m_cached_offset.x || o.y != m_cached_offset.y;
        if (changed) {
            Build(z, l.x, l.y, l.z, o.x, o.y);
            m_cached_depth = z;
            m_cached_light = l;
            if (m_offset)
                m_cached_offset = o;
        }
        // The scale is set on every new t, not only when the projection changed, since it is not
        // part of the comparison.
        if (m_scale)
            SetScale(m_scale->Evaluate(t));
        m_cached_t = t;
    }
    CFxProjectorMatrix::Evaluate(out, world, t);
}
