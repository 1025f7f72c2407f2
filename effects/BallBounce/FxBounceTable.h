#pragma once

// The bounce of Ball Bounce worked out from the settings: the key times (distances along
// the path, rising from 0 to 1), the keys of the ball's path (in from above the top edge,
// contacts on the bottom edge, tops lower each bounce) and the time the ball starts to
// unfold.

#include <array>

#include "effects/BallBounce/FxBallBounceParams.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/FxKeys.h"

inline constexpr int kFxBounceMaxKeys = 11;  // 2 x 5 bounces + 1

struct FxBounceTable {
    int count;       // N = trunc(2 nb + 1) keys
    float r;         // ball radius, Sy / pi
    float dd;        // start scale, (100 - pDepth x 0.9) x 0.01
    float E;         // squash fraction, Elasticity x 0.0015
    float t_end;     // 1 - 0.7071068 (1 - T[N - 2]): the ball starts to unfold
    std::array<float, kFxBounceMaxKeys> times;       // T[0] = 0 .. T[N - 1] = 1
    std::array<FxVec3Key, kFxBounceMaxKeys> path;    // positions at the key times
};

// From a guarded record (Number of Bounces 1..5, pDepth 0..100) and the frame's units.
FxBounceTable FxBounceTableOf(const FxBallBounceParams& p, const FxViewUnits& u);
