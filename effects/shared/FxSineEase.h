#pragma once

// The sine ease, slow at both ends, and the value sources that move by it: a curve for
// remapping a track's time, and a 3-float move from start by delta over a span of t.

#include "scene/CFxValue.h"

// 0.5 x (1 + sin(pi x - pi/2)): 0 at x = 0, 0.5 at 0.5, 1 at 1.
float FxEaseSin(float x);

// FxEaseSin as a value source (a time remap curve).
class CFxEaseSinCurve : public CFxFloatValue {
public:
    float Evaluate(float x) override { return FxEaseSin(x); }
};

// start before t0, start + delta after t1, start + delta x FxEaseSin((t - t0) / (t1 - t0))
// between. A span of no length (t1 <= t0) steps from start to start + delta at t0.
class CFxTimedEaseVec3 : public CFxVec3Value {
public:
    CFxTimedEaseVec3(float t0, float t1, const FxVec3& start, const FxVec3& delta)
        : m_t0(t0), m_t1(t1), m_start(start), m_delta(delta) {}
    FxVec3 Evaluate(float t) override;

private:
    float m_t0, m_t1;
    FxVec3 m_start, m_delta;
};

// The timed ease over the whole transition, t in [0, 1].
class CFxEasedVec3 : public CFxTimedEaseVec3 {
public:
    CFxEasedVec3(const FxVec3& start, const FxVec3& delta) : CFxTimedEaseVec3(0.0f, 1.0f, start, delta) {}
};

// Cube Spin's name for the same move.
using CFxEasedMove3 = CFxEasedVec3;
