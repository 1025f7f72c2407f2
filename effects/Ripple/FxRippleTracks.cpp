/*
 * Turns Ripple's settings into the numbers and value sources of its scene: the ring density, the
 * front's straight course from start to end, the amplitude's course for each Spread and Extinct
 * pair, the dissolve's opacity course, and the upgrade of older records. Each source is made with
 * nothrow new and returned unowned, so a null return means the allocation failed.
 */
#include "effects/Ripple/FxRippleTracks.h"

#include <algorithm>
#include <new>
#include <numbers>

#include "effects/Ripple/CFxRippleWave.h"
#include "effects/shared/CFxBezierTrack.h"
#include "scene/CFxConstValues.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Keys of a dissolve or front track: value, time, bias 0, tension 0.
FxFloatSplineKey Key(float value, float time) { return {value, time, 0.0f, 0.0f}; }

}  // namespace

FxRippleDensity FxRippleDensityOf(float ripple_dense) {
    // u runs from 1 at RippleDense 0 to 11 at 100, with k = u π and w = 350 / u; at the default
    // 50, u = 6, k = 6π and w ≈ 58.33.
    const float u = (ripple_dense + 10.0f) * 0.1f;
    return {u, u * kPi, 350.0f / u};
}

FxRippleFront FxRippleFrontOf(bool spread, bool extinct, float ripple_frequency) {
    FxRippleFront front{};
    if (spread) {
        front.start = 0.0f;
        // With frequency 2 this gives 0 to 3 with Extinct and 0 to 2 without; without Spread the
        // front runs 1 to 3 either way.
        front.end = ripple_frequency + (extinct ? 1.0f : 0.0f);
    } else {
        front.start = 1.0f;
        front.end = ripple_frequency + 1.0f;
    }
    // Extinct puts Y one unit below the front's end, so at t = 1 every phase F − r/D = end − r/D
    // is at least end − 1 and lies flat; e.g. 0 to 3 gives Y = 2.
    front.limit = extinct ? front.end - 1.0f : front.end;
    return front;
}

CFxFloatValue* FxNewRippleFront(const FxRippleFront& front) {
    // Two keys with zero bias and tension, which make the front move at a constant rate.
    const FxFloatSplineKey keys[] = {Key(front.start, 0.0f), Key(front.end, 1.0f)};
    return new (std::nothrow) CFxBezierTrack1(2, keys);
}

CFxFloatValue* FxNewRippleAmplitude(bool spread, bool extinct, float w) {
    // Both flags give a constant 2w. Spread alone gives w sin(πt + π/2) + w, which falls from 2w
    // to 0. Extinct alone rises from 0 to 2w. Neither gives w sin(2πt − π/2) + w: 0 at both ends
    // and 2w at t = 0.5.
    if (spread && extinct)
        return new (std::nothrow) CFxConstFloat(2.0f * w);
    if (spread)
        return new (std::nothrow) CFxRippleWave(w, kPi, w, kPi / 2.0f);
    if (extinct)
        return new (std::nothrow) CFxRippleWave(w, kPi, w, -kPi / 2.0f);
    return new (std::nothrow) CFxRippleWave(w, 2.0f * kPi, w, -kPi / 2.0f);
}

// A ramp at the top end moves its start down, so that A is gone by t = 1.
FxRippleDissolve FxRippleDissolveOf(float start, float end) {
    // Ends are put in order first; an empty range then widens upward by 0.001, or downward when
    // that would pass 100: 50,50 becomes 50..50.001 and 100,100 becomes 99.999..100.
    FxRippleDissolve d{std::min(start, end), std::max(start, end)};
    if (d.end == d.start) {
        if (d.start + 0.001f <= 100.0f)
            d.end = d.start + 0.001f;
        else
            d.start = d.end - 0.001f;
    }
    return d;
}

CFxFloatValue* FxNewRippleDissolve(const FxRippleDissolve& d) {
    // The percentages as fractions of t.
    const float s = d.start / 100.0f, e = d.end / 100.0f;
    // The full range is cos(πt/2), written as sin(πt/2 + π/2): 1 at t = 0, about 0.707 at 0.5 and
    // 0 at 1.
    if (d.start == 0.0f && d.end == 100.0f)
        return new (std::nothrow) CFxRippleWave(1.0f, kPi / 2.0f, 0.0f, kPi / 2.0f);
    // From 0: the opacity falls from 1 to 0 by e and holds 0 after that.
    if (d.start == 0.0f) {
        const FxFloatSplineKey keys[] = {Key(1.0f, 0.0f), Key(0.0f, e), Key(0.0f, 1.0f)};
        return new (std::nothrow) CFxBezierTrack1(3, keys);
    }
    // To 100: the opacity holds 1 until s and falls to 0 at t = 1.
    if (d.end == 100.0f) {
        const FxFloatSplineKey keys[] = {Key(1.0f, 0.0f), Key(1.0f, s), Key(0.0f, 1.0f)};
        return new (std::nothrow) CFxBezierTrack1(3, keys);
    }
    // Otherwise the opacity holds 1 to s, falls to 0 at e and holds 0 to the end.
    const FxFloatSplineKey keys[] = {Key(1.0f, 0.0f), Key(1.0f, s), Key(0.0f, e), Key(0.0f, 1.0f)};
    return new (std::nothrow) CFxBezierTrack1(4, keys);
}

void FxUpgradeRippleParams(FxRippleParams* p) {
    // A record with 48 or more used bytes is left as it is.
    if (p->header.used >= kFxRippleUsed)
        return;
    // An older record gets the dissolve over the whole transition, whatever its bytes held at
    // those offsets.
    p->header.used = kFxRippleUsed;
    p->disolve[0] = 0.0f;
    p->disolve[1] = 100.0f;
}
