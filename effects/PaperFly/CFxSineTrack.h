#pragma once

// a + b sin(c t): a value that swings about a.

#include "scene/CFxValue.h"

class CFxSineTrack : public CFxFloatValue {
public:
    CFxSineTrack(float a, float b, float c) : m_a(a), m_b(b), m_c(c) {}
    float Evaluate(float t) override;

private:
    float m_a, m_b, m_c;
};
