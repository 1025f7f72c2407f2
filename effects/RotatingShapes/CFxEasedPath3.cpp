/*
 * Eased three-angle paths. Each Evaluate holds the start before t0 and follows the sine ease
 * inside the span. After the span it rests at a fixed share of the delta, and the stop and late
 * variants use the cut from the stop constructor.
 */
#include "effects/RotatingShapes/CFxEasedPath3.h"

#include <cmath>

#include "effects/shared/FxSineEase.h"

namespace {

constexpr float kHalfPiCFxEasedPath3 = 1.5707964f;

}  // namespace

float CFxEasedPath3::Ease(float t) const {
    // The negated test also catches a NaN duration, which gives the end share 1.
    if (!(m_duration > 0.0f))
        return 1.0f;
    return FxEaseSin((t - m_t0) / m_duration);
}

FxVec3 CFxEasedPath3::Evaluate(float t) {
    if (t < m_t0)
        return m_start;
    if (t <= m_t0 + m_duration)
        return At(Ease(t));
    return At(1.0f);
}

// Percents become fractions: from 20 to 60 gives t0 0.2 and duration 0.4. A delta.x of pi gives a
// cut of 0.5.
CFxEasedPathStop3::CFxEasedPathStop3(float from_percent, float to_percent, const FxVec3& start, const FxVec3& end)
    : CFxEasedPath3(start, {end.x - start.x, end.y - start.y, end.z - start.z}, from_percent * 0.01f, (to_percent - from_percent) * 0.01f) {
    if (m_delta.x != 0.0f)
        m_cut = std::fabs(kHalfPiCFxEasedPath3 / m_delta.x);
    else if (m_delta.y != 0.0f)
        m_cut = std::fabs(kHalfPiCFxEasedPath3 / m_delta.y);
    else
        m_cut = 1.0f;
}

FxVec3 CFxEasedPathStop3::Evaluate(float t) {
    if (t < m_t0)
        return m_start;
    if (t <= m_t0 + m_duration) {
        const float e = Ease(t);
        if (e < 1.0f - m_cut)
            return At(e);
    }
    return At(1.0f - m_cut);
}

FxVec3 CFxEasedPathLate3::Evaluate(float t) {
    if (t < m_t0)
        return m_start;
    if (t <= m_t0 + m_duration) {
        const float e = Ease(t);
        return e > m_cut ? At(e - m_cut) : m_start;
    }
    return At(1.0f - m_cut);
}
