#pragma once

// The shapes' turning paths: three angles moving from a start by a delta along the sine
// ease e = FxEaseSin((t - t0) / T) over [t0, t0 + T]. The stop and late paths share the
// turn between two shapes: with an end whose leading angle is a +- pi/2 (away from 0), the
// stop path follows the ease and halts abruptly at a, the late path waits, starts abruptly
// and eases into a.

#include "scene/CFxValue.h"

class CFxEasedPath3 : public CFxVec3Value {
public:
    CFxEasedPath3(const FxVec3& start, const FxVec3& delta, float t0, float duration)
        : m_start(start), m_delta(delta), m_t0(t0), m_duration(duration) {}

    // start before t0, start + e x delta up to t0 + T, start + delta after.
    FxVec3 Evaluate(float t) override;

protected:
    // e at t inside the span; a span of no length is already at its end.
    float Ease(float t) const;
    FxVec3 At(float share) const {
        return {m_start.x + m_delta.x * share, m_start.y + m_delta.y * share, m_start.z + m_delta.z * share};
    }

    FxVec3 m_start, m_delta;
    float m_t0, m_duration;
};

class CFxEasedPathStop3 : public CFxEasedPath3 {
public:
    // From and to in percent of the transition; c = |(pi/2) / delta.x| (or of delta.y when
    // x does not move, else 1): the share of the delta the path leaves out.
    CFxEasedPathStop3(float from_percent, float to_percent, const FxVec3& start, const FxVec3& end);

    // start before t0; start + e x delta while e < 1 - c; start + (1 - c) x delta after.
    FxVec3 Evaluate(float t) override;

    float Cut() const { return m_cut; }

protected:
    float m_cut;
};

class CFxEasedPathLate3 : public CFxEasedPathStop3 {
public:
    using CFxEasedPathStop3::CFxEasedPathStop3;

    // start until e passes c, then start + (e - c) x delta; start + (1 - c) x delta after.
    FxVec3 Evaluate(float t) override;
};
