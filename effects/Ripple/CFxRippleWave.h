#pragma once

// A sine as a value source: a x sin(t x f + p) + o over the transition's progress t. The
// ripple's amplitude courses and its cosine dissolve are made of it.

#include "scene/CFxValue.h"

class CFxRippleWave : public CFxFloatValue {
public:
    CFxRippleWave(float amplitude, float frequency, float offset, float phase)
        : m_amplitude(amplitude), m_frequency(frequency), m_offset(offset), m_phase(phase) {}
    float Evaluate(float t) override;

private:
    float m_amplitude, m_frequency, m_offset, m_phase;
};
