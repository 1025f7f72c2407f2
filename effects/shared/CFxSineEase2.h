#pragma once

// Two values eased in from start to start + range by t1, held until t2 and eased back
// to start at t = 1, each ease half a sine wave.

#include "scene/CFxValue.h"

// 0 at t = 0 easing up to 1 at t1, 1 until t2, easing back to 0 at t = 1, each ease half
// a sine wave. Bounds that leave no room to ease give the branch's end value (t1 <= 0: 1
// before it; t2 >= 1: 0 after it); t2 < t1 counts as t2 = t1.
float FxEaseHoldWeight(float t, float t1, float t2);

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
