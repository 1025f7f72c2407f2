#include "effects/shared/CFxTimedElement.h"

#include <cmath>
#include <numbers>

CFxTimedElement::CFxTimedElement(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale,
                                 CFxFloatValue* opacity, CFxTransformNode* child, CFxFloatValue* time)
    : CFxTransformNode(position, rotation, scale, opacity) {
    m_child.Assign(child);
    m_time.Assign(time);
}

int CFxTimedElement::Notify(std::uint32_t event, void* argument) {
    int ok = CFxTransformNode::Notify(event, argument);
    ok &= FxNotifyElement(m_time.Get(), event, argument);
    ok &= FxNotifyElement(m_child.Get(), event, argument);
    return ok;
}

void CFxTimedElement::Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) {
    const float t = FxEvaluateOr(m_time.Get(), context.t, context.t);
    opacity = Fade(opacity, t);
    if (opacity == 0.0f || !m_child)
        return;
    FxMatrix world;
    GetMatrix(&world, parent, t);
    FxDrawContext local = context;
    local.t = t;
    m_child->Draw(local, world, opacity);
}

float FxFadeCurve::Evaluate(float x) {
    // A delay at or past the end leaves no room to fade: the curve drops at x = 1.
    if (m_delay >= 1.0f)
        return x < 1.0f ? 1.0f : 0.0f;
    if (x < m_delay)
        return 1.0f;
    // Exactly 0 at the end (the cosine of pi / 2 in float is not), so that a faded layer is
    // not drawn at all there.
    if (x >= 1.0f)
        return 0.0f;
    return std::cos((x - m_delay) / (1.0f - m_delay) * std::numbers::pi_v<float> / 2.0f);
}
