/*
 * Places one box at time t by moving it from its base along y or x by a twice-eased share of the
 * amount. At the same time it hops in z, furthest half way.
 */
#include "effects/CubeSpin/CFxEasedHop.h"

#include <cmath>
#include <numbers>

#include "effects/shared/FxSineEase.h"

FxVec3 CFxEasedHop::Evaluate(float t) {
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    const float f = FxEaseSin(t);
    // g runs from 0 to 1 and lags at first: at f 0.5 it is 1 - sin(pi/4), about 0.29.
    const float g = std::sin(f * kHalfPi - kHalfPi) + 1.0f;
    FxVec3 at = m_base;
    switch (m_kind) {
    case 0:
        at.y += g * m_amount;
        break;
    case 1:
        at.y -= g * m_amount;
        break;
    case 2:
        at.x -= g * m_amount;
        break;
    case 3:
        at.x += g * m_amount;
        break;
    default:
        break;
    }
    const float l = 2.0f * f - 1.0f;
    // The cubic and the quadratic meet at f 0.5 with a value of 1. This gives an offset of -0.8 x
    // amount there and 0 at both ends.
    at.z -= 0.8f * m_amount * (f <= 0.5f ? l * l * l + 1.0f : 1.0f - l * l);
    return at;
}
