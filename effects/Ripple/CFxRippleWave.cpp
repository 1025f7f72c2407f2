/*
 * Evaluates the sine value source at progress t from its four coefficients.
 */
#include "effects/Ripple/CFxRippleWave.h"

#include <cmath>

float CFxRippleWave::Evaluate(float t) { return m_amplitude * std::sin(t * m_frequency + m_phase) + m_offset; }
