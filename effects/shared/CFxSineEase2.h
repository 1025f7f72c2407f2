#pragma once

// Two values eased in from start to start + range by t1, held until t2 and eased back
// to start at t = 1, each ease half a sine wave.

#include "scene/CFxValue.h"

class CFxSineEase2 : public CFxVec2Value {
public:
    CFxSineEase2(float range_x, float range_y, float t1, float t2);
    FxVec2 Evaluate(float t) override;

    void SetStart(const FxVec2& start) { m_start = start; }

private:
    FxVec2 m_start{0.0f, 0.0f};
    FxVec2 m_range;
    float m_t1;
    float m_t2;
};
