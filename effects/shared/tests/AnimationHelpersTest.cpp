/*
 * Tests the shared animation helpers: Bezier track coefficients, passing through keys and staying
 * finite on degenerate keys; uniform and accelerated turn curves; Euler-to-quaternion round trips;
 * the curve vector against a direct matrix product; the two-sided sine ease; and the fade curve.
 * Each helper is built through Held, whose FxElementRef member frees it when the test's scope
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxCurveVector.h"
#include "effects/shared/CFxSineEase2.h"
#include "effects/shared/CFxTimedElement.h"
#include "effects/shared/CFxTurnCurve.h"
#include "effects/shared/FxQuat.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"

namespace {

constexpr float kPiAnimationHelpersTest = std::numbers::pi_v<float>;

// Elements are reference counted; the holder frees them.
template <typename T>
struct Held {
    // Forwards every argument to T's constructor, so each test builds its helper in one line.
    template <typename... Args>
    explicit Held(Args&&... args) : ref(new T(std::forward<Args>(args)...)) {}
    T* operator->() const { return ref.Get(); }
    T* get() const { return ref.Get(); }
    FxElementRef<T> ref;
};

// The coefficients of segment i, which the track keeps to itself.
class InspectedBezier : public CFxBezierTrack1 {
public:
    using CFxBezierTrack1::CFxBezierTrack1;
    // Expose the base track's per-segment arrays so tests can check each cubic's coefficients
    // directly.
    float A(int i) const { return m_a[i]; }
    float B(int i) const { return m_b[i]; }
    float C(int i) const { return m_c[i]; }
    float D(int i) const { return m_d[i]; }
};

TEST(BezierTrackTest, TwoKeysWithoutBiasOrTensionRunAtUniformSpeed) {
    // Keys read value first, then time: 0 at t 0 and 3 at t 1. A, B and C are the s cubed, s
    // squared and s terms and D the start value, so a straight run has only C = 3.
    const FxFloatSplineKey keys[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 0.0f, 0.0f}};
    Held<InspectedBezier> track(2, keys);
    EXPECT_NEAR(track->A(0), 0.0f, 1e-6f);
    EXPECT_NEAR(track->B(0), 0.0f, 1e-6f);
    EXPECT_NEAR(track->C(0), 3.0f, 1e-6f);
    EXPECT_EQ(track->D(0), 0.0f);
    EXPECT_NEAR(track->Evaluate(0.5f), 1.5f, 1e-6f);
}

TEST(BezierTrackTest, FullTensionGivesZeroHandles) {
    // Zero handles: B1 = P0, B2 = P1, so the curve is the smoothstep 3 s^2 - 2 s^3.
    const FxFloatSplineKey keys[] = {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}};
    // Both keys have tension 1 and run from value 0 to 1 over time 0 to 1, so s equals t.
    Held<CFxBezierTrack1> track(2, keys);
    for (float s : {0.1f, 0.25f, 0.5f, 0.8f})
        EXPECT_NEAR(track->Evaluate(s), 3 * s * s - 2 * s * s * s, 1e-6f) << s;
}

TEST(BezierTrackTest, StartsAtTheLastKeyAtOrBeforeZeroAndPassesThroughKeys) {
    const FxVec3SplineKey keys[] = {{1, 1, 1, -1.0f, 0, 0}, {2, 4, 6, 0.0f, 0.5f, 0}, {4, 0, 2, 0.5f, -0.5f, 0.3f},
                                    {8, 8, 8, 1.0f, 0, 0}};
    // The first key sits at t = -1, so t = 0 lands on the key (2, 4, 6). t = 0.5 passes through
    // (4, 0, 2), and t = 2, beyond the last key, gives 8.
    Held<CFxBezierTrack3> track(4, keys);
    const FxVec3 at0 = track->Evaluate(0.0f);
    EXPECT_EQ(at0.x, 2.0f);
    EXPECT_EQ(at0.y, 4.0f);
    const FxVec3 at_half = track->Evaluate(0.5f);
    EXPECT_FLOAT_EQ(at_half.x, 4.0f);
    EXPECT_FLOAT_EQ(at_half.z, 2.0f);
    EXPECT_EQ(track->Evaluate(2.0f).y, 8.0f);
}

TEST(BezierTrackTest, DegenerateKeysStayFinite) {
    struct Case {
        const char* name;
        std::vector<FxVec2SplineKey> keys;
    };
    const float nan_free_big = 1e30f;
    // Key sets with no ordinary segment to fit: a single key, all times equal, repeated start
    // times, and a 1e30 value with bias and tension far outside 0..1.
    const Case cases[] = {
        {"one key", {{1, 2, 0.5f, 0, 0}}},
        {"interior key with a zero span around it", {{0, 0, 0.5f, 0, 0}, {1, 1, 0.5f, 0, 0}, {2, 2, 0.5f, 0, 0}}},
        {"equal times at the start", {{0, 0, 0, 0, 0}, {5, 5, 0, 0, 0}, {1, 1, 1, 0, 0}}},
        {"extreme bias and tension", {{0, 0, 0, -7, 9}, {1, 2, 0.3f, 5, -3}, {nan_free_big, 0, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        Held<CFxBezierTrack2> track(static_cast<int>(c.keys.size()), c.keys.data());
        // The sweep reaches before 0 and past 1, so both held ends are checked as well.
        for (float t = -0.5f; t <= 1.5f; t += 0.05f) {
            const FxVec2 v = track->Evaluate(t);
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.name << " t = " << t;
        }
    }
}

TEST(TurnCurveTest, UniformAndAcceleratedShapes) {
    struct Case {
        const char* name;
        FxTurnShape shape;
        float x, expected;
    };
    // Fields read as c, d, motion, then two factors whose product scales the angle. With c = d = 1
    // the uniform turn reaches pi at 0.5 and is back at 0 by 1. An unknown motion, or a
    // non-positive c + d or 2c / D, is expected to give 0.
    const Case cases[] = {
        {"uniform rises to pi", {1, 1, FX_TURN_UNIFORM, 1, 1}, 0.25f, kPiAnimationHelpersTest / 2},
        {"uniform at half", {1, 1, FX_TURN_UNIFORM, 1, 1}, 0.5f, kPiAnimationHelpersTest},
        {"uniform back at 1", {1, 1, FX_TURN_UNIFORM, 1, 1}, 1.0f, 0.0f},
        {"d = 0 is linear to c pi", {2, 0, FX_TURN_UNIFORM, 1, 1}, 0.5f, kPiAnimationHelpersTest},
        {"d = 0 at the end", {2, 0, FX_TURN_UNIFORM, 1, 1}, 1.0f, 2 * kPiAnimationHelpersTest},
        {"factors multiply", {1, 1, FX_TURN_UNIFORM, -1, 2}, 0.5f, -2 * kPiAnimationHelpersTest},
        {"accelerated plateau", {1, 1, FX_TURN_ACCELERATED, 1, 1}, 0.5f, kPiAnimationHelpersTest},
        {"accelerated back at 1", {1, 1, FX_TURN_ACCELERATED, 1, 1}, 1.0f, 0.0f},
        {"unknown motion", {1, 1, 7, 1, 1}, 0.5f, 0.0f},
        {"uniform c + d = 0", {1, -1, FX_TURN_UNIFORM, 1, 1}, 0.5f, 0.0f},
        {"accelerated 2c / D < 0", {-1, 2, FX_TURN_ACCELERATED, 1, 1}, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        Held<CFxTurnCurve> curve(c.shape);
        EXPECT_NEAR(curve->Evaluate(c.x), c.expected, 1e-5f) << c.name;
    }
}

TEST(TurnCurveTest, AcceleratedIsContinuousAndSymmetric) {
    const FxTurnShape shape{0.5f, 1.5f, FX_TURN_ACCELERATED, 1, 1};
    Held<CFxTurnCurve> curve(shape);
    // With c = 0.5 and c + d = 2, e = sqrt(1 / 8), about 0.354. The curve must be continuous
    // across e and 1 - e, sit at pi / 2 there, and mirror about 0.5.
    const float e = std::sqrt(2 * 0.5f / (4 * 2.0f));
    for (float x : {e, 1.0f - e}) {
        EXPECT_NEAR(curve->Evaluate(x - 1e-4f), curve->Evaluate(x + 1e-4f), 1e-2f) << x;
        EXPECT_NEAR(curve->Evaluate(x), 0.5f * kPiAnimationHelpersTest, 1e-4f) << x;
    }
    for (float x : {0.05f, 0.2f, 0.4f})
        EXPECT_NEAR(curve->Evaluate(x), curve->Evaluate(1.0f - x), 1e-4f) << x;
}

TEST(TurnCurveTest, VectorFormPicksItsAxis) {
    Held<CFxTurnCurve3> on_y(FxTurnShape{1, 1, FX_TURN_UNIFORM, 1, 1});
    Held<CFxTurnCurve3> on_x(FxTurnShape{1, 1, FX_TURN_UNIFORM, 1, 0});
    // r = 0.5: nothing until half way, then D (x - r) pi.
    EXPECT_EQ(on_y->Evaluate(0.25f).y, 0.0f);
    const FxVec3 y = on_y->Evaluate(0.75f), x = on_x->Evaluate(0.75f);
    EXPECT_NEAR(y.y, 0.5f * kPiAnimationHelpersTest, 1e-5f);
    EXPECT_EQ(y.x, 0.0f);
    EXPECT_NEAR(x.x, 0.5f * kPiAnimationHelpersTest, 1e-5f);
    EXPECT_EQ(x.y, 0.0f);
}

TEST(QuatTest, EulerRoundTripsAwayFromGimbalLock) {
    FxVec4 q;
    // Zero angles must give the identity quaternion exactly.
    FxQuat::FromEuler(&q, 0, 0, 0);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    for (float a = -3.0f; a <= 3.0f; a += 0.75f) {
        // Only the middle angle is kept inside ±1.2; the other two sweep ±3.
        for (float b = -1.2f; b <= 1.2f; b += 0.6f) {
            for (float c = -3.0f; c <= 3.0f; c += 1.0f) {
                FxQuat::FromEuler(&q, a, b, c);
                // Requiring w >= 0 pins down one of q and -q, which give the same rotation.
                EXPECT_GE(q.w, 0.0f);
                EXPECT_NEAR(FxVec4LengthSq(q), 1.0f, 1e-5f);
                // Compare rotations, not angles: the matrices must agree.
                const FxVec3 back = FxQuatToEuler(q);
                const FxMatrix m0 = FxMatrixFromEuler(a, b, c, 0, 0, 0);
                const FxMatrix m1 = FxMatrixFromEuler(back.x, back.y, back.z, 0, 0, 0);
                for (int i = 0; i < 16; ++i)
                    ASSERT_NEAR(m0.m[i], m1.m[i], 1e-4f) << a << " " << b << " " << c;
            }
        }
    }
    EXPECT_EQ(FxQuatNotEqual(q, q), 0);
    FxVec4 other = q;
    // A one-ulp change in z is expected to count as a different quaternion.
    other.z = std::nextafter(other.z, 2.0f);
    EXPECT_EQ(FxQuatNotEqual(q, other), 1);
}

TEST(CurveVectorTest, EqualsTheDirectMatrixProduct) {
    // Arguments are translation, Euler angles, then point, matching the angles-then-translation
    // order of FxMatrixFromEuler below. Constant inputs make the time 0.4 irrelevant.
    Held<CFxCurveVector> curve(new CFxConstVec3(10, -20, 30), new CFxConstVec3(0.3f, -0.7f, 1.1f),
                               new CFxConstVec3(4, 5, 6));
    const FxMatrix m = FxMatrixFromEuler(0.3f, -0.7f, 1.1f, 10, -20, 30);
    const FxVec3 p{4, 5, 6};
    const FxVec3 got = curve->Evaluate(0.4f);
    // Row-vector product: the point times rows 0 to 2, plus row 3 as the translation.
    EXPECT_FLOAT_EQ(got.x, p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0));
    EXPECT_FLOAT_EQ(got.y, p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1));
    EXPECT_FLOAT_EQ(got.z, p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2));
}

TEST(SineEaseTest, EasesHoldsAndReturns) {
    struct Case {
        float t1, t2, t, expected;
    };
    // Each expected value scales both components. The ease rises over [0, t1], so 0.05 is half of
    // 0.1 and gives 0.5. It holds at 1, then falls over [t2, 1], so 0.8 is half of 0.6..1 and
    // gives 0.5.
    const Case cases[] = {
        {0.1f, 1.0f, 0.0f, 0.0f},  {0.1f, 1.0f, 0.05f, 0.5f}, {0.1f, 1.0f, 0.5f, 1.0f}, {0.1f, 1.0f, 1.0f, 1.0f},
        {0.2f, 0.6f, 0.8f, 0.5f},  {0.2f, 0.6f, 1.0f, 0.0f},
        // Degenerate bounds keep the branch's end value.
        {0.0f, 0.5f, 0.25f, 1.0f}, {0.3f, 1.0f, 1.5f, 0.0f}, {0.5f, 0.2f, 0.75f, 0.5f},
    };
    for (const Case& c : cases) {
        Held<CFxSineEase2> ease(2.0f, -4.0f, c.t1, c.t2);
        const FxVec2 v = ease->Evaluate(c.t);
        EXPECT_NEAR(v.x, 2.0f * c.expected, 1e-5f) << c.t1 << " " << c.t2 << " " << c.t;
        EXPECT_NEAR(v.y, -4.0f * c.expected, 1e-5f);
    }
}

TEST(FadeCurveTest, HoldsUntilTheDelayThenFalls) {
    struct Case {
        float delay, x, expected;
    };
    // After the delay the value is cos(pi / 2 x (x - delay) / (1 - delay)), so delay 0.5 at x 0.75
    // gives cos(pi / 4). Delay 1 holds 1 up to x = 1, and from x = 1 on the value is 0 whatever
    // the delay.
    const Case cases[] = {{0.0f, 0.0f, 1.0f},   {0.0f, 0.5f, std::cos(kPiAnimationHelpersTest / 4)}, {0.0f, 1.0f, 0.0f},
                          {0.5f, 0.4f, 1.0f},   {0.5f, 0.75f, std::cos(kPiAnimationHelpersTest / 4)}, {0.5f, 1.0f, 0.0f},
                          {1.0f, 0.99f, 1.0f},  {1.0f, 1.0f, 0.0f},               {3.0f, 1.5f, 0.0f}};
    for (const Case& c : cases) {
        Held<FxFadeCurve> fade(c.delay);
        EXPECT_NEAR(fade->Evaluate(c.x), c.expected, 1e-6f) << c.delay << " " << c.x;
    }
    // Nothing is left to draw at the end.
    EXPECT_EQ(Held<FxFadeCurve>(0.0f)->Evaluate(1.0f), 0.0f);
    EXPECT_EQ(Held<FxFadeCurve>(0.3f)->Evaluate(1.0f), 0.0f);
}

}  // namespace
