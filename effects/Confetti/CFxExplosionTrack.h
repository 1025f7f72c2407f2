#pragma once

// The tracks of Confetti's tiles: the tiles' own time and a tile's flight.

#include "scene/CFxValue.h"

// The tiles' time t' = sin(t x pi / 2 - 0.1): from -0.0998 at t = 0 to 0.995 at t = 1, so
// that the centre tiles (start -0.06) leave almost at once.
class CFxConfettiTimeCurve : public CFxFloatValue {
public:
    float Evaluate(float t) override;
};

// At the origin until the start, then moving at the velocity: origin + (t - start) x
// velocity.
class CFxExplosionTrack : public CFxVec3Value {
public:
    CFxExplosionTrack(float start, const FxVec3& origin, const FxVec3& velocity)
        : m_start(start), m_origin(origin), m_velocity(velocity) {}
    FxVec3 Evaluate(float t) override;

private:
    float m_start;
    FxVec3 m_origin;
    FxVec3 m_velocity;
};
