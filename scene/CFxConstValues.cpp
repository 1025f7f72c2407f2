/*
 * Combines a colour source and an alpha source into RGBA, with black and 1.0 used when a source is
 * absent. CFxLoopVec3 repeats a linear sweep.
 */
#include "scene/CFxConstValues.h"

#include <cmath>

CFxRgbaValue::CFxRgbaValue(CFxVec3Value* colour, CFxFloatValue* alpha) {
    m_colour.Assign(colour);
    m_alpha.Assign(alpha);
}

int CFxRgbaValue::Notify(std::uint32_t event, void* argument) {
    const int colour = FxNotifyElement(m_colour.Get(), event, argument);
    const int alpha = FxNotifyElement(m_alpha.Get(), event, argument);
    // This is a bitwise AND of the two elements' results.
    return colour & alpha;
}

FxColor CFxRgbaValue::Evaluate(float t) {
    const FxVec3 rgb = FxEvaluateOr(m_colour.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
    return {rgb.x, rgb.y, rgb.z, FxEvaluateOr(m_alpha.Get(), t, 1.0f)};
}

FxVec3 CFxLoopVec3::Evaluate(float t) {
    const float turns = t * m_speed;
    // For example, t 0.75 with speed 2 gives turns 1.5 and f 0.5. A negative t gives f in (-1, 0].
    const float f = turns - std::trunc(turns);
    return {m_start.x + f * m_delta.x, m_start.y + f * m_delta.y, m_start.z + f * m_delta.z};
}
