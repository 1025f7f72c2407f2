#include "effects/shared/CFxSineEase2.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

CFxSineEase2::CFxSineEase2(float range_x, float range_y, float t1, float t2)
    : m_range{range_x, range_y}, m_t1(t1), m_t2(t2) {}

FxVec2 CFxSineEase2::Evaluate(float t) {
    // A hold that ends before it starts begins where the ease-in ends.
    const float t2 = m_t2 < m_t1 ? m_t1 : m_t2;
    float e;
    if (t < m_t1) {
        // t1 <= 0 cannot hold t < t1 for any t of the transition; the branch's end value.
        e = m_t1 > 0.0f ? (std::sin(t / m_t1 * kPi - kPi / 2.0f) + 1.0f) / 2.0f : 1.0f;
    } else if (t <= t2) {
        e = 1.0f;
    } else {
        e = 1.0f - t2 > 0.0f ? (std::sin((t - t2) / (1.0f - t2) * kPi + kPi / 2.0f) + 1.0f) / 2.0f : 0.0f;
    }
    return {m_start.x + e * m_range.x, m_start.y + e * m_range.y};
}
