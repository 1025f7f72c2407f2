/*
 * Returns m_a + m_b sin(m_c t); (0.5, 2, pi) at 0.5 gives 2.5.
 */
#include "effects/PaperFly/CFxSineTrack.h"

#include <cmath>

float CFxSineTrack::Evaluate(float t) { return m_a + m_b * std::sin(m_c * t); }
