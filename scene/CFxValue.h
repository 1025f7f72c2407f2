#pragma once

// Value sources: every animated quantity of a scene. Evaluate(t) gives the value at the
// transition's progress t. Keyed tracks cache their last result, so Evaluate mutates
// and one source must not be evaluated from two threads at once.

#include "scene/CFxSceneElement.h"
#include "scene/FxMath.h"

template <typename V>
class CFxValue : public CFxSceneElement {
public:
    using Value = V;
    virtual V Evaluate(float t) = 0;
};

using CFxFloatValue = CFxValue<float>;
using CFxVec2Value = CFxValue<FxVec2>;
using CFxVec3Value = CFxValue<FxVec3>;
using CFxColorValue = CFxValue<FxColor>;

// Evaluate of an optional source, `fallback` when it is missing.
template <typename V>
V FxEvaluateOr(CFxValue<V>* source, float t, V fallback) {
    return source ? source->Evaluate(t) : fallback;
}
