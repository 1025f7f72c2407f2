/*
 * Evaluates a turn-over angle of an FxTurnShape at x in [0, 1]. The scalar form rises, holds and
 * returns to 0; the vector form keeps turning. Both take the rate D from the shared helpers: c + d
 * for uniform motion, and 4(c + d) with e = sqrt(2c / D) for accelerated motion. Both give 0 when
 * a helper finds no usable shape, or when the motion is neither kind.
 */
#include "effects/shared/CFxTurnCurve.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPiCFxTurnCurve = std::numbers::pi_v<float>;

// Rate D of the uniform motion, or 0 when c + d leaves no rate to divide by.
float UniformRate(const FxTurnShape& s) { return s.amount + s.rate; }

// D and e of the accelerated motion; false when 2c / D is not a square (nothing turns).
bool AcceleratedShape(const FxTurnShape& s, float* d, float* e) {
    *d = 4.0f * (s.amount + s.rate);
    if (*d == 0.0f)
        return false;
    const float square = 2.0f * s.amount / *d;
    if (!(square >= 0.0f))
        return false;
    *e = std::sqrt(square);
    return true;
}

}  // namespace

float CFxTurnCurve::Evaluate(float x) {
    const FxTurnShape& s = m_shape;
    const float k = static_cast<float>(s.factor1) * static_cast<float>(s.factor2) * kPiCFxTurnCurve;
    const float c = s.amount;
    if (s.motion == FX_TURN_UNIFORM) {
        const float d = UniformRate(s);
        if (d == 0.0f)
            return 0.0f;
        // r = c / D is where the rise ends; with c = 1 and d = 1, D = 2 and r = 0.5, so the hold
        // is empty and x = 0.25 gives 0.5 K.
        const float r = c / d;
        if (x <= r)
            return d * x * k;
        if (x <= 1.0f - r)
            return c * k;
        return (c - (x - (1.0f - r)) * d) * k;
    }
    if (s.motion == FX_TURN_ACCELERATED) {
        float d, e;
        if (!AcceleratedShape(s, &d, &e))
            return 0.0f;
        // D / 2 x^2 reaches c exactly at x = e, because D e^2 / 2 = c; with c = 1 and d = 1, D = 8
        // and e = 0.5, so 4 x 0.25 = 1.
        if (x <= e)
            return d / 2.0f * x * x * k;
        if (x < 1.0f - e)
            return c * k;
        const float y = x - (1.0f - e);
        // At x = 1, y = e and this gives c - D e^2 / 2 = 0, a mirror of the rise.
        return (c + d * y * (y / 2.0f - e)) * k;
    }
    return 0.0f;
}

FxVec3 CFxTurnCurve3::Evaluate(float x) {
    const FxTurnShape& s = m_shape;
    // k2 is left out here because it picks the axis instead.
    const float k = static_cast<float>(s.factor1) * kPiCFxTurnCurve;
    float angle = 0.0f;
    if (s.motion == FX_TURN_UNIFORM) {
        const float d = UniformRate(s);
        if (d != 0.0f) {
            const float r = s.amount / d;
            angle = x <= r ? 0.0f : d * (x - r) * k;
        }
    } else if (s.motion == FX_TURN_ACCELERATED) {
        float d, e;
        if (AcceleratedShape(s, &d, &e)) {
            if (x <= e) {
                angle = 0.0f;
            } else if (x <= 0.5f) {
                // Both branches give D h (e + h / 2) at x = 0.5, so the angle has no jump there.
                angle = d * (x - e) * (e + (x - e) / 2.0f) * k;
            } else {
                const float h = 0.5f - e;
                const float y = x - 0.5f;
                angle = (d * h * (e + h / 2.0f) + y * d / 2.0f - d * y * y / 2.0f) * k;
            }
        }
    }
    return s.factor2 == 1 ? FxVec3{0.0f, angle, 0.0f} : FxVec3{angle, 0.0f, 0.0f};
}
