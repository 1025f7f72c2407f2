/*
 * Builds a node's local matrix from its tracks and caches it per time. GetMatrix multiplies that
 * cached matrix by the parent on every call, and Notify with FX_EVENT_FRAME resets the cache.
 */
#include "scene/CFxTransformNode.h"

CFxTransformNode::CFxTransformNode(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale,
                                   CFxFloatValue* opacity) {
    m_position.Assign(position);
    m_rotation.Assign(rotation);
    m_scale.Assign(scale);
    m_opacity.Assign(opacity);
}

int CFxTransformNode::Notify(std::uint32_t event, void* argument) {
    int ok = FxNotifyElement(m_position.Get(), event, argument);
    ok &= FxNotifyElement(m_rotation.Get(), event, argument);
    ok &= FxNotifyElement(m_scale.Get(), event, argument);
    ok &= FxNotifyElement(m_axis_scale.Get(), event, argument);
    ok &= FxNotifyElement(m_opacity.Get(), event, argument);
    if (event == FX_EVENT_FRAME)
        m_cached_t = -1.0f;
    return ok;
}

void CFxTransformNode::ApplyScales(FxMatrix* m, float t) {
    if (m_scale) {
        const float s = m_scale->Evaluate(t);
        // A scale of exactly 1 skips the multiply; any other value scales all of the first 12
        // elements.
        if (s != 1.0f) {
            for (int i = 0; i < 12; ++i)
                m->m[i] *= s;
        }
    }
    if (m_axis_scale) {
        const FxVec3 s = m_axis_scale->Evaluate(t);
        const float factors[3] = {s.x, s.y, s.z};
        // Row r is multiplied by component r of the per-axis scale, across all four of its
        // columns.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column)
                (*m)(row, column) *= factors[row];
        }
    }
}

float CFxTransformNode::Fade(float opacity, float t) { return m_opacity ? opacity * m_opacity->Evaluate(t) : opacity; }

void CFxTransformNode::GetMatrix(FxMatrix* out, const FxMatrix& parent, float t) {
    // Only the node's own matrix is cached. The parent is not part of the cache key, so the
    // product is redone on every call.
    if (t != m_cached_t) {
        const FxVec3 r = FxEvaluateOr(m_rotation.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
        const FxVec3 p = FxEvaluateOr(m_position.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
        m_node_matrix = FxMatrixFromEuler(r.x, r.y, r.z, p.x, p.y, p.z);
        ApplyScales(&m_node_matrix, t);
        m_cached_t = t;
    }
    *out = FxMatrixMultiply(m_node_matrix, parent);
}
