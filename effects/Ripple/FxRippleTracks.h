#pragma once

// The building steps of Ripple's scene that depend only on its settings: the density of
// the rings, the front's course, the amplitude's course and A's dissolve. Each source is
// new, unowned until a node takes it; null when it cannot be allocated.

#include "effects/Ripple/FxRippleParams.h"
#include "scene/CFxValue.h"

struct FxRippleDensity {
    float u;  // rings per unit of phase, 1 to 11
    float k;  // wave number: radians of wave per unit of phase
    float w;  // base height of the waves
};
FxRippleDensity FxRippleDensityOf(float ripple_dense);

struct FxRippleFront {
    float start, end;  // F at t = 0 and t = 1, a straight line between
    float limit;       // Y: points at or beyond this phase are flat
};
FxRippleFront FxRippleFrontOf(bool spread, bool extinct, float ripple_frequency);
CFxFloatValue* FxNewRippleFront(const FxRippleFront& front);

// A over t for the four pairs of Spread and Extinct.
CFxFloatValue* FxNewRippleAmplitude(bool spread, bool extinct, float w);

// Start and end of A's dissolve in percent, in order; equal ends become a ramp of 0.001
// that stays inside 0..100.
struct FxRippleDissolve {
    float start, end;
};
FxRippleDissolve FxRippleDissolveOf(float start, float end);
// A's opacity over t: the cosine course for the whole transition, else a ramp through the
// dissolve's ends.
CFxFloatValue* FxNewRippleDissolve(const FxRippleDissolve& dissolve);

// A record of an older version (bytes used below 48) read as the current one: 48 used and
// the dissolve over the whole transition.
void FxUpgradeRippleParams(FxRippleParams* p);
