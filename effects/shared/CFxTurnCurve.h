#pragma once

// Turn-over angles of the twist effects: c half turns reached at a rate set by c + d,
// held, and brought back to 0 at t = 1, either uniformly or with constant acceleration.

#include <cstdint>

#include "scene/CFxValue.h"

enum FX_TURN_MOTION : std::int32_t {
    FX_TURN_UNIFORM = 0,
    FX_TURN_ACCELERATED = 1,
};

struct FxTurnShape {
    float amount = 0.0f;  // c: half turns at the plateau
    float rate = 0.0f;    // d: added to c to set how fast the turn runs
    std::int32_t motion = FX_TURN_UNIFORM;  // other values: no turn
    std::int32_t factor1 = 1;               // k1
    std::int32_t factor2 = 1;               // k2; the vector form's axis (1 = y, other = x)
};

// The angle in radians: K = k1 k2 pi.
class CFxTurnCurve : public CFxFloatValue {
public:
    explicit CFxTurnCurve(const FxTurnShape& shape) : m_shape(shape) {}
    float Evaluate(float t) override;

    const FxTurnShape& GetShape() const { return m_shape; }

private:
    FxTurnShape m_shape;
};

// The running angle k1 pi, on y when k2 is 1 and on x otherwise: it keeps turning where
// the scalar form holds and returns.
class CFxTurnCurve3 : public CFxVec3Value {
public:
    explicit CFxTurnCurve3(const FxTurnShape& shape) : m_shape(shape) {}
    FxVec3 Evaluate(float t) override;

private:
    FxTurnShape m_shape;
};
