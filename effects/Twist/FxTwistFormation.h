#pragma once

// The outlines Twist's strip takes while it turns (FxFormationCallback): u moved towards
// the centre line by the width w(v) of row v, u' = 0.5 + (u - 0.5) w(v). c is the
// strength, 0 (none) to 0.5 (pointed); other values are held to that range.

// 1 at mid-height, 1 - 2c at both ends.
float FxTwistNarrowEnds(float u, float v, float c);
// 1 - 2c at mid-height, 1 at both ends.
float FxTwistNarrowMiddle(float u, float v, float c);
