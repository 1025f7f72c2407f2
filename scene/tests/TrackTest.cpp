/*
 * Unit tests for keyframed tracks and computed sources, checking values of Evaluate against
 * numbers worked out by hand. Each test builds its track through Make, which hands the new object
 * to an FxElementRef holder. Cases cover linear, step, spline, slerp and Bezier rotation tracks.
 * They also cover times before the first key and after the last, one-key and empty tracks, and
 * whether a track evaluated in a jumping order matches a fresh one. Keys list their value
 * components first and their time last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fxcore/FxElementRef.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxRotationTracks.h"
#include "scene/CFxSplineTrack.h"
#include "scene/CFxTrack.h"

namespace {

// Float pi, used to build the angles of quaternions about z in the rotation tests.
constexpr float kPiTrackTest = std::numbers::pi_v<float>;

// Tracks are reference counted; a holder frees them.
template <typename T, typename... Args>
T* Make(FxElementRef<T>& holder, Args&&... args) {
    holder.Assign(new T(std::forward<Args>(args)...));
    return holder.Get();
}

TEST(TrackTest, LinearTrackAtKeysBetweenBeforeAndAfter) {
    struct Case {
        float t, expected;
    };
    // Keys are value 1 at time 0.25 and value 3 at time 0.75. At 0.6 the fraction is (0.6 - 0.25)
    // / 0.5 = 0.7, so 1 + 0.7 * 2 = 2.4. Times before the first key hold 1 and times after the
    // last hold 3, including -5 and 9.
    const Case cases[] = {{0.1f, 1.0f}, {0.25f, 1.0f}, {0.5f, 2.0f}, {0.6f, 2.4f}, {0.75f, 3.0f}, {1.0f, 3.0f},
                          {-5.0f, 1.0f}, {9.0f, 3.0f}};
    FxElementRef<CFxFloatLinearTrack> holder;
    CFxFloatLinearTrack* track = Make(holder, std::initializer_list<FxFloatKey>{{1.0f, 0.25f}, {3.0f, 0.75f}});
    // One track serves every time here, so whatever it keeps between calls must not change its
    // results.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(track->Evaluate(c.t), c.expected) << "t = " << c.t;
    // A fresh track for each case gives the same values.
    for (const Case& c : cases) {
        FxElementRef<CFxFloatLinearTrack> fresh;
        EXPECT_FLOAT_EQ(Make(fresh, std::initializer_list<FxFloatKey>{{1.0f, 0.25f}, {3.0f, 0.75f}})->Evaluate(c.t),
                        c.expected);
    }
}

TEST(TrackTest, OrderOfEvaluationDoesNotChangeValues) {
    const FxVec3Key keys[] = {{0, 0, 0, -0.5f}, {1, 10, 0, 0.1f}, {2, 20, 4, 0.4f}, {5, 0, 8, 0.7f}, {6, 1, 1, 1.0f}};
    // Times are out of order and include some past the keys, so the track moves forward and back
    // across segments.
    const float times[] = {0.9f, 0.2f, 0.6f, 0.0f, 1.0f, 0.4f, 0.1f, 0.95f, -1.0f, 0.55f};
    FxElementRef<CFxVec3LinearTrack> jumping, fresh;
    // Built from a key count and an array rather than an initializer list.
    Make(jumping, 5, keys);
    for (float t : times) {
        const FxVec3 got = jumping->Evaluate(t);
        Make(fresh, 5, keys);
        const FxVec3 want = fresh->Evaluate(t);
        EXPECT_FLOAT_EQ(got.x, want.x) << t;
        EXPECT_FLOAT_EQ(got.y, want.y) << t;
        EXPECT_FLOAT_EQ(got.z, want.z) << t;
    }
    // Spot checks: key 0.1..0.4 at 0.2 is a third of the way; 0 lies in the first segment.
    Make(fresh, 5, keys);
    EXPECT_FLOAT_EQ(fresh->Evaluate(0.2f).y, 10.0f + 10.0f / 3.0f);
    // At 0 the segment runs from time -0.5 (x 0) to 0.1 (x 1), so x = 0.5 / 0.6 = 5/6.
    EXPECT_NEAR(fresh->Evaluate(0.0f).x, 5.0f / 6.0f, 1e-6f);
}

TEST(TrackTest, OneKeyTrackAndEmptyTrack) {
    FxElementRef<CFxVec2StepTrack> step;
    // A single key gives its value at every time, before and after its own time.
    Make(step, std::initializer_list<FxVec2Key>{{4, 5, 0.5f}});
    for (float t : {0.0f, 0.5f, 1.0f, -1.0f, 0.7f}) {
        EXPECT_EQ(step->Evaluate(t).x, 4.0f);
        EXPECT_EQ(step->Evaluate(t).y, 5.0f);
    }
    // A single key before 0 reached by going back: its value, and no read past the keys.
    FxElementRef<CFxFloatLinearTrack> early;
    Make(early, std::initializer_list<FxFloatKey>{{7.0f, -1.0f}});
    EXPECT_EQ(early->Evaluate(0.5f), 7.0f);
    EXPECT_EQ(early->Evaluate(-0.5f), 7.0f);

    FxElementRef<CFxFloatLinearTrack> empty;
    // With no keys, Evaluate returns zero.
    Make(empty);
    EXPECT_EQ(empty->Evaluate(0.5f), 0.0f);
    // A zero count with null keys is refused and leaves the track empty.
    EXPECT_FALSE(empty->SetKeys(0, nullptr));
    EXPECT_EQ(empty->GetKeyCount(), 0);
    EXPECT_EQ(empty->Evaluate(0.25f), 0.0f);
}

TEST(TrackTest, StepTrackSwitchesExactlyAtKeyTimes) {
    FxElementRef<CFxFloatStepTrack> holder;
    CFxFloatStepTrack* track = Make(holder, std::initializer_list<FxFloatKey>{{1, 0.0f}, {2, 0.5f}, {3, 1.0f}});
    // A key's value starts exactly at its time: 0.49 still gives 1 and 0.5 gives 2. The trailing
    // 0.5 and 0.2 come after 1.0, so they check evaluation going back in time.
    const std::pair<float, float> cases[] = {{0.0f, 1}, {0.49f, 1}, {0.5f, 2}, {0.99f, 2}, {1.0f, 3}, {0.5f, 2},
                                             {0.2f, 1}};
    for (auto [t, expected] : cases)
        EXPECT_EQ(track->Evaluate(t), expected) << t;
}

TEST(TrackTest, SplineBuiltInCodeUsesCatmullRomThroughEveryKey) {
    FxElementRef<CFxFloatSplineTrack> holder;
    CFxFloatSplineTrack* track = Make(holder);
    const FxFloatSplineKey keys[] = {{0, 0, 0, 0}, {1, 0.25f, 0, 0}, {0, 0.5f, 0, 0}, {4, 1.0f, 0, 0}};
    ASSERT_TRUE(track->SetKeys(4, keys));
    for (const auto& k : keys)
        EXPECT_NEAR(track->Evaluate(k.time), k.value, 1e-6f);
    // Segment 1 (0.25..0.5): tangents (0 - 0) / 0.5 and (4 - 1) / 0.75, times the
    // segment length 0.25; Hermite at s = 0.5: (y0 + y1) / 2 + (m0 - m1) / 8.
    const float m0 = 0.0f, m1 = 0.25f * 4.0f;
    // Here y0 = 1 and y1 = 0, so the mean is 0.5. With m0 = 0 and m1 = 0.25 * 3 / 0.75 = 1, the
    // expected value is 0.5 - 1/8 = 0.375.
    EXPECT_NEAR(track->Evaluate(0.375f), 0.5f + (m0 - m1) / 8.0f, 1e-6f);
    // Evenly rising keys stay on the line.
    const FxFloatSplineKey line[] = {{0, 0, 0, 0}, {1, 0.5f, 0, 0}, {2, 1.0f, 0, 0}};
    // With evenly rising keys every tangent equals the slope, so the Hermite curve reduces to the
    // line value = 2t.
    ASSERT_TRUE(track->SetKeys(3, line));
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
        EXPECT_NEAR(track->Evaluate(t), 2.0f * t, 1e-5f);
}

TEST(TrackTest, SplineFromStoredCoefficientsIsOneCubic) {
    FxElementRef<CFxVec2SplineTrack> holder;
    CFxVec2SplineTrack* track = Make(holder);
    const FxVec2SplineKey keys[] = {{1, 2, 0.0f, 0, 0}, {9, 9, 0.5f, 0, 0}};
    // These are per-key coefficients; segment 0 evaluates ((a s + b) s + c) s + d. Key 0's value
    // (1, 2) differs from d (4, 5), which shows the coefficients, not the key values, drive the
    // segment.
    const FxVec2 a[] = {{1, 0}, {0, 0}}, b[] = {{2, 0}, {0, 0}}, c[] = {{3, -1}, {0, 0}}, d[] = {{4, 5}, {9, 9}};
    ASSERT_TRUE(track->LoadKeyData(2, keys, a, b, c, d));
    // s = 0.4, so x = ((0.4 + 2) * 0.4 + 3) * 0.4 + 4 = 5.584 and y = 5 - 0.4 = 4.6.
    const float s = 0.2f / 0.5f;
    const FxVec2 v = track->Evaluate(0.2f);
    EXPECT_NEAR(v.x, ((1 * s + 2) * s + 3) * s + 4, 1e-5f);
    EXPECT_NEAR(v.y, -s + 5, 1e-5f);
    // At and after the last key: the key's value, not the cubic.
    EXPECT_EQ(track->Evaluate(0.5f).x, 9.0f);
    EXPECT_EQ(track->Evaluate(0.7f).y, 9.0f);
}

// Unit quaternion (x, y, z, w) for a turn about z: the sine of the half angle goes in z and its
// cosine in w.
FxVec4 AboutZ(float angle) { return {0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

TEST(TrackTest, SlerpRotationTrackGivesEulerAnglesAlongTheShorterArc) {
    FxElementRef<CFxSlerpRotationTrack> holder;
    const FxVec4 q0 = AboutZ(0.0f);
    const FxVec4 q1 = AboutZ(kPiTrackTest / 2);
    // The second key written negated: the same rotation, negative dot product.
    CFxSlerpRotationTrack* track = Make(holder, std::initializer_list<FxQuatKey>{
                                                    {q0.x, q0.y, q0.z, q0.w, 0.0f},
                                                    {-q1.x, -q1.y, -q1.z, -q1.w, 1.0f}});
    const FxVec3 half = track->Evaluate(0.5f);
    FxVec4 expected;
    // Halfway along a slerp the result is the normalised sum of its ends. With q0 negated to meet
    // the stored -q1 on the shorter arc, that sum is -(q0 + q1).
    FxVec4Normalize(&expected, {-q0.x - q1.x, -q0.y - q1.y, -q0.z - q1.z, -q0.w - q1.w});
    EXPECT_NEAR(track->GetQuaternion().z, expected.z, 1e-6f);
    EXPECT_NEAR(track->GetQuaternion().w, expected.w, 1e-6f);
    const FxVec3 want = FxQuatToEuler(expected);
    EXPECT_NEAR(half.z, want.z, 1e-6f);
    EXPECT_NEAR(half.z, -kPiTrackTest / 4, 1e-5f);  // a quarter turn halved, with the angle's sign
    EXPECT_NEAR(track->Evaluate(0.0f).z, 0.0f, 1e-6f);
    // After the last key the track holds that key's rotation.
    EXPECT_NEAR(track->Evaluate(2.0f).z, -kPiTrackTest / 2, 1e-5f);
}

TEST(TrackTest, BezierRotationTrackFollowsItsControls) {
    // Keys and controls on one great circle (turns about z) at evenly spaced angles:
    // the curve then turns evenly, 180 degrees x s.
    const FxVec4 q[] = {AboutZ(0), AboutZ(kPiTrackTest / 3), AboutZ(2 * kPiTrackTest / 3), AboutZ(kPiTrackTest)};
    const FxQuatBezierKey keys[] = {{q[0].x, q[0].y, q[0].z, q[0].w, 0.0f, {0, 0}},
                                    {q[3].x, q[3].y, q[3].z, q[3].w, 1.0f, {0, 0}}};
    // Key 0's out control sits at 60 degrees and key 1's in control at 120, between the keys at 0
    // and 180.
    const FxVec4 out_controls[] = {q[1], q[3]};
    const FxVec4 in_controls[] = {q[0], q[2]};
    FxElementRef<CFxBezierRotationTrack> holder;
    CFxBezierRotationTrack* track = Make(holder);
    ASSERT_TRUE(track->LoadKeyData(2, keys, out_controls, in_controls));
    EXPECT_NEAR(track->Evaluate(0.25f).z, -kPiTrackTest / 4, 1e-4f);
    EXPECT_NEAR(track->Evaluate(0.5f).z, -kPiTrackTest / 2, 1e-4f);
    // The curve's quaternion stays unit length.
    EXPECT_NEAR(FxVec4LengthSq(track->GetQuaternion()), 1.0f, 1e-5f);
    // Given keys in code (no controls), the curve still runs from key to key.
    const FxQuatBezierKey turn[] = {keys[0], {q[2].x, q[2].y, q[2].z, q[2].w, 1.0f, {0, 0}}};
    ASSERT_TRUE(track->SetKeys(2, turn));
    EXPECT_NEAR(track->Evaluate(0.0f).z, 0.0f, 1e-6f);
    EXPECT_NEAR(track->Evaluate(1.0f).z, -2 * kPiTrackTest / 3, 1e-5f);
    const float mid = track->Evaluate(0.5f).z;
    // No controls are given here, so only bounds between the two key angles are checked.
    EXPECT_LT(mid, 0.0f);
    EXPECT_GT(mid, -2 * kPiTrackTest / 3);
}

TEST(TrackTest, ConstantAndComputedSources) {
    FxElementRef<CFxLoopVec3> loop;
    Make(loop, FxVec3{1, 2, 3}, FxVec3{10, 20, 30}, 2.0f);
    // Each component is start + f * second argument: 1 + 0.5 * 10 = 6, 2 + 0.5 * 20 = 12, 3 + 0.5
    // * 30 = 18.
    const FxVec3 v = loop->Evaluate(0.75f);  // f = 1.5 - 1
    EXPECT_FLOAT_EQ(v.x, 6.0f);
    EXPECT_FLOAT_EQ(v.y, 12.0f);
    EXPECT_FLOAT_EQ(v.z, 18.0f);
    // At -0.25, t times period is -0.5; truncation removes nothing, so f = -0.5 and x = 1 - 0.5 *
    // 10.
    EXPECT_FLOAT_EQ(loop->Evaluate(-0.25f).x, 1.0f - 5.0f);  // truncated towards zero

    FxElementRef<CFxConstColor> white;
    // A default-built constant colour has alpha 1.
    EXPECT_EQ(Make(white)->Evaluate(0.3f).a, 1.0f);

    FxElementRef<CFxRgbaValue> rgba;
    // A null alpha source gives alpha 1, while the colour comes from the vec3 source.
    Make(rgba, new CFxConstVec3(0.1f, 0.2f, 0.3f), nullptr);
    EXPECT_FLOAT_EQ(rgba->Evaluate(0.5f).b, 0.3f);
    EXPECT_EQ(rgba->Evaluate(0.5f).a, 1.0f);
    // This replaces the object in rgba; the alpha now follows a linear track from 0 at time 0 to 1
    // at time 1.
    Make(rgba, new CFxConstVec3(0, 0, 0), new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    EXPECT_FLOAT_EQ(rgba->Evaluate(0.25f).a, 0.25f);
}

}  // namespace
