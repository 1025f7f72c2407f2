#pragma once

// A point carried by an animated rotation (Euler angles) and translation.

#include "scene/CFxValue.h"
#include "fxcore/FxElementRef.h"

class CFxCurveVector : public CFxVec3Value {
public:
    CFxCurveVector(CFxVec3Value* translation, CFxVec3Value* rotation, CFxVec3Value* point);
    int Notify(std::uint32_t event, void* argument) override;
    // Keeps the previous result when the point lands at infinity.
    FxVec3 Evaluate(float t) override;

private:
    FxElementRef<CFxVec3Value> m_translation;
    FxElementRef<CFxVec3Value> m_rotation;
    FxElementRef<CFxVec3Value> m_point;
    float m_cached_t = -1.0f;
    FxVec3 m_result{0.0f, 0.0f, 0.0f};
};
