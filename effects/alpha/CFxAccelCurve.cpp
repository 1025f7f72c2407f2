/*
 * The constructor derives A = -a·π/2 and three constants once, so each Evaluate needs only one
 * sine.
 */
#include "effects/alpha/CFxAccelCurve.h"

#include <cmath>

CFxAccelCurve::CFxAccelCurve(float a)
    : m_angle(-a * 1.5707964f),
      m_slope(-2.0f * m_angle),
      m_lift(std::sin(-m_angle)),
      m_scale(1.0f / (2.0f * std::sin(-m_angle))) {}

float CFxAccelCurve::Evaluate(float x) { return (std::sin(x * m_slope + m_angle) + m_lift) * m_scale; }
