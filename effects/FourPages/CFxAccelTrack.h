#pragma once

// (t t b + t (1 - b)) k: from 0 to k, starting slower and ending faster the larger b
// (0 <= b < 1).

#include "scene/CFxValue.h"

class CFxAccelTrack : public CFxFloatValue {
public:
    CFxAccelTrack(float b, float k) : m_b(b), m_k(k) {}
    float Evaluate(float t) override { return (t * t * m_b + t * (1.0f - m_b)) * m_k; }

    float GetBend() const { return m_b; }
    float GetScale() const { return m_k; }

private:
    float m_b;
    float m_k;
};
