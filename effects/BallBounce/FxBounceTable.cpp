#include "effects/BallBounce/FxBounceTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

FxBounceTable FxBounceTableOf(const FxBallBounceParams& p, const FxViewUnits& u) {
    FxBounceTable b{};
    const FxVec2 s = u.active, c = u.centre;
    const float nb = p.bounces;
    b.count = std::clamp(static_cast<int>(std::trunc(2.0f * nb + 1.0f)), 3, kFxBounceMaxKeys);
    const int n = b.count;
    b.r = s.y / std::numbers::pi_v<float>;
    b.dd = (100.0f - p.depth * 0.9f) * 0.01f;
    b.E = p.elasticity * 0.01f * 0.15f;
    const float sp = (p.start_position - 50.0f) * 0.02f;
    const float q = (1.0f - b.dd) / nb;
    const float dq = b.r * q;
    const float h0 = s.y - b.r * (q + b.dd) - b.r;

    // Times: the fall to the first contact, then each rise and fall, the tops lower after
    // each rise.
    b.times[0] = 0.0f;
    b.times[1] = s.y - b.r;
    float h = h0;
    for (int i = 2; i < n; ++i) {
        b.times[i] = b.times[i - 1] + h;
        if (i % 2 == 0)
            h -= dq;
    }
    const float total = b.times[n - 1];
    for (int i = 0; i < n; ++i)
        b.times[i] /= total;
    b.t_end = 1.0f - 0.7071068f * (1.0f - b.times[n - 2]);

    // Keys: across from the start position to the centre, which the ball reaches at t_end.
    const float xr = s.x / 2.0f - b.r * b.dd;
    const float vx = -sp * xr / b.t_end;
    const float bottom = c.y - s.y / 2.0f + b.r;
    h = h0;
    for (int i = 0; i < n; ++i) {
        float y;
        if (i == 0) {
            y = c.y + s.y / 2.0f + b.r * b.dd;
        } else if (i % 2 == 1) {
            y = bottom;
        } else {
            y = bottom + h;
            h -= dq;
        }
        b.path[i] = {c.x + sp * xr + vx * b.times[i], y, 0.0f, b.times[i]};
    }
    return b;
}
