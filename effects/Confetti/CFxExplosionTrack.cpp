/*
 * Evaluates Confetti's two tracks: the warped clock the tiles run on, and a flight that holds
 * still until its start and then moves linearly.
 */
#include "effects/Confetti/CFxExplosionTrack.h"

#include <cmath>

float CFxConfettiTimeCurve::Evaluate(float t) { return std::sin(t * 1.5707964f - 0.1f); }

FxVec3 CFxExplosionTrack::Evaluate(float t) {
    if (t < m_start)
        return m_origin;
    const float run = t - m_start;
    return {m_origin.x + run * m_velocity.x, m_origin.y + run * m_velocity.y, m_origin.z + run * m_velocity.z};
}
