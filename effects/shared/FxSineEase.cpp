/*
 * Sine ease and its per-component timed move from start by delta.
 */
#include "effects/shared/FxSineEase.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kPiFxSineEase = std::numbers::pi_v<float>;
}

float FxEaseSin(float x) { return 0.5f * (1.0f + std::sin(x * kPiFxSineEase - kPiFxSineEase / 2.0f)); }

FxVec3 CFxTimedEaseVec3::Evaluate(float t) {
    float e;
    // Testing t < t0 first keeps an empty span at start before t0. The t1 <= t0 test then avoids
    // dividing by a zero span.
    if (t < m_t0)
        e = 0.0f;
    else if (t > m_t1 || m_t1 <= m_t0)
        e = 1.0f;
    else
        e = FxEaseSin((t - m_t0) / (m_t1 - m_t0));
    return {m_start.x + m_delta.x * e, m_start.y + m_delta.y * e, m_start.z + m_delta.z * e};
}
