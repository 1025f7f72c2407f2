#pragma once

// Reshapes time: f(0) = 0, f(0.5) = 0.5, f(1) = 1, symmetric about the middle, the same
// for a and -a. The larger |a|, the slower the start and the end and the faster the
// middle; a = 1 gives (1 - cos(pi x)) / 2. a must not be 0 (builders create none then).

#include "scene/CFxValue.h"

class CFxAccelCurve : public CFxFloatValue {
public:
    explicit CFxAccelCurve(float a);
    float Evaluate(float x) override;

private:
    float m_angle;      // A = -a * pi / 2
    float m_slope;      // -2A
    float m_lift;       // sin(-A)
    float m_scale;      // 1 / (2 sin(-A))
};
