/*
 * Checks three small value helpers on their own. The acceleration curve must map 0 to 0 and 1 to
 * 1, be point-symmetric about (0.5, 0.5) and give the same values for a and -a. A remapped track
 * must reuse its last result when asked for the same x again. A shake track must return exactly
 * its two offsets at t = 0 and add sines scaled by its amplitudes later on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/alpha/CFxAccelCurve.h"
#include "effects/alpha/CFxRemappedTrack.h"
#include "effects/alpha/CFxShakeTrack.h"
#include "fxcore/FxElementRef.h"

namespace {

TEST(AlphaHelpers, AccelCurveIsSymmetricAndTheSameForMinusA) {
    FxElementRef<CFxAccelCurve> one(new CFxAccelCurve(1.0f));
    EXPECT_NEAR(one->Evaluate(0.5f), 0.5f, 1e-6f);
    // With a = 1 the value at 0.25 lies well below 0.25, so the curve starts slowly and catches up
    // by the midpoint.
    EXPECT_NEAR(one->Evaluate(0.25f), 0.1464466f, 1e-6f);
    for (float a : {1.0f, 0.3f, 1.7f}) {
        FxElementRef<CFxAccelCurve> plus(new CFxAccelCurve(a));
        FxElementRef<CFxAccelCurve> minus(new CFxAccelCurve(-a));
        EXPECT_NEAR(plus->Evaluate(0.0f), 0.0f, 1e-6f) << a;
        EXPECT_NEAR(plus->Evaluate(1.0f), 1.0f, 1e-6f) << a;
        // The step 0.125 is exact in float, so x runs 0, 0.125, ..., 1.0 and does reach 1.0.
        for (float x = 0.0f; x <= 1.0f; x += 0.125f) {
            EXPECT_NEAR(plus->Evaluate(x) + plus->Evaluate(1.0f - x), 1.0f, 2e-6f) << a << " " << x;
            EXPECT_NEAR(plus->Evaluate(x), minus->Evaluate(x), 2e-6f) << a << " " << x;
        }
    }
}

// Counts its evaluations.
class Counted : public CFxFloatValue {
public:
    explicit Counted(int* count) : m_count(count) {}
    // Always returns 10 t, so a counted track under a counted remap gives 100 t.
    float Evaluate(float t) override {
        ++*m_count;
        return 10.0f * t;
    }

private:
    int* m_count;
};

TEST(AlphaHelpers, RemappedTrackEvaluatesOncePerX) {
    int track_calls = 0, remap_calls = 0;
    FxElementRef<CFxRemappedTrack<float>> track(new CFxRemappedTrack<float>(new Counted(&track_calls)));
    track->SetRemap(new Counted(&remap_calls));
    EXPECT_FLOAT_EQ(track->Evaluate(0.25f), 25.0f);  // 10 * (10 * 0.25)
    EXPECT_FLOAT_EQ(track->Evaluate(0.25f), 25.0f);
    // The repeated 0.25 reached neither counted object, so the earlier result was reused.
    EXPECT_EQ(track_calls, 1);
    EXPECT_EQ(remap_calls, 1);
    // A new x evaluates both the track and the remap once more.
    EXPECT_FLOAT_EQ(track->Evaluate(0.5f), 50.0f);
    EXPECT_EQ(track_calls, 2);
    EXPECT_EQ(remap_calls, 2);
}

TEST(AlphaHelpers, ShakeAtZeroGivesItsOffsets) {
    FxElementRef<CFxShakeTrack> shake(new CFxShakeTrack(17.0f, 8.0f, 3.0f, 1.5f, -2.0f));
    const FxVec2 at0 = shake->Evaluate(0.0f);
    EXPECT_FLOAT_EQ(at0.x, 1.5f);
    EXPECT_FLOAT_EQ(at0.y, -2.0f);
    const FxVec2 later = shake->Evaluate(0.1f);
    // The phase is 17 * 0.1 = 1.7, and both axes share that sine. The x amplitude 8 and the y
    // amplitude 3 scale it before the offsets 1.5 and -2 are added.
    EXPECT_NEAR(later.x, std::sin(1.7) * 8.0 + 1.5, 1e-5);
    EXPECT_NEAR(later.y, std::sin(1.7) * 3.0 - 2.0, 1e-5);
}

}  // namespace
