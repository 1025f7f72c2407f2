/*
 * Eases a weight in [0, 1] in, holds it and eases it out over t, and moves the two values from the
 * start by that weight times the range.
 */
#include "effects/shared/CFxSineEase2.h"

#include <cmath>
#include <numbers>

#include "effects/shared/FxSineEase.h"

namespace {
constexpr float kPiCFxSineEase2 = std::numbers::pi_v<float>;
}

CFxSineEase2::CFxSineEase2(float range_x, float range_y, float t1, float t2)
    : m_range{range_x, range_y}, m_t1(t1), m_t2(t2) {}

float FxEaseHoldWeight(float t, float t1, float t2) {
    // A hold that ends before it starts begins where the ease-in ends.
    if (t2 < t1)
        t2 = t1;
    if (t < t1)
        return t1 > 0.0f ? FxEaseSin(t / t1) : 1.0f;
    if (t <= t2)
        return 1.0f;
    // For example, with t2 = 0.5 and t = 0.75, the angle is 0.5 * pi + pi / 2 = pi, and the weight
    // is (0 + 1) / 2 = 0.5.
    return 1.0f - t2 > 0.0f ? (std::sin((t - t2) / (1.0f - t2) * kPiCFxSineEase2 + kPiCFxSineEase2 / 2.0f) + 1.0f) / 2.0f : 0.0f;
}

FxVec2 CFxSineEase2::Evaluate(float t) {
    const float e = FxEaseHoldWeight(t, m_t1, m_t2);
    return {m_start.x + e * m_range.x, m_start.y + e * m_range.y};
}
