#pragma once

// A picture's shake: offset (dx, dy) in pixels at time x, a sine of frequency f (radians
// per unit of t) scaled by the two amplitudes, plus the offsets (0 from the builders).

#include <cmath>

#include "scene/CFxValue.h"

class CFxShakeTrack : public CFxVec2Value {
public:
    CFxShakeTrack(float frequency, float amplitude_x, float amplitude_y, float offset_x = 0.0f, float offset_y = 0.0f)
        : m_frequency(frequency), m_amplitude{amplitude_x, amplitude_y}, m_offset{offset_x, offset_y} {}

    FxVec2 Evaluate(float x) override {
        const double s = std::sin(static_cast<double>(x) * m_frequency);
        return {static_cast<float>(s * m_amplitude.x) + m_offset.x, static_cast<float>(s * m_amplitude.y) + m_offset.y};
    }

private:
    float m_frequency;
    FxVec2 m_amplitude;
    FxVec2 m_offset;
};
