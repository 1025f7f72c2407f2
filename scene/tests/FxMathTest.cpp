#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene/FxMath.h"

namespace {

constexpr float kPiFxMathTest = std::numbers::pi_v<float>;

// The rotation matrix FxMatrixFromEuler(FxQuatToEuler(q)) must equal: the entries
// FxQuatToEuler reads (M00, M01, M02, M12, M22) are 1 - 2(y^2 + z^2), 2(xy - zw),
// 2(yw + xz), 2(yz - wx), 1 - 2(y^2 + x^2); the rest complete the same rotation.
FxMatrix MatrixOfQuat(const FxVec4& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    FxMatrix m = FxIdentityMatrix();
    m(0, 0) = 1 - 2 * (y * y + z * z);
    m(0, 1) = 2 * (x * y - z * w);
    m(0, 2) = 2 * (y * w + x * z);
    m(1, 0) = 2 * (x * y + z * w);
    m(1, 1) = 1 - 2 * (x * x + z * z);
    m(1, 2) = 2 * (y * z - w * x);
    m(2, 0) = 2 * (x * z - y * w);
    m(2, 1) = 2 * (y * z + x * w);
    m(2, 2) = 1 - 2 * (y * y + x * x);
    return m;
}

// The quaternion whose MatrixOfQuat is m (m a rotation with trace > -1).
FxVec4 QuatOfMatrix(const FxMatrix& m) {
    const float w = std::sqrt(1.0f + m(0, 0) + m(1, 1) + m(2, 2)) / 2.0f;
    return {(m(2, 1) - m(1, 2)) / (4 * w), (m(0, 2) - m(2, 0)) / (4 * w), (m(1, 0) - m(0, 1)) / (4 * w), w};
}

void ExpectMatrixNear(const FxMatrix& a, const FxMatrix& b, float tolerance) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "entry " << i / 4 << "," << i % 4;
}

TEST(FxMathTest, IdentityQuaternionGivesZeroAnglesAndIdentityMatrix) {
    const FxVec3 e = FxQuatToEuler({0, 0, 0, 1});
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.y, 0.0f);
    EXPECT_EQ(e.z, 0.0f);
    ExpectMatrixNear(FxMatrixFromEuler(0, 0, 0, 0, 0, 0), FxIdentityMatrix(), 0.0f);
}

TEST(FxMathTest, EulerMatrixRotatesAboutXThenYThenZThenMoves) {
    FxVec3 out{};
    // About x by 90 degrees y goes to z; then about y by 90 degrees z goes to x.
    ASSERT_EQ(FxTransformPoint(&out, {0, 1, 0}, FxMatrixFromEuler(kPiFxMathTest / 2, kPiFxMathTest / 2, 0, 10, 20, 30)), 0u);
    EXPECT_NEAR(out.x, 11.0f, 1e-5f);
    EXPECT_NEAR(out.y, 20.0f, 1e-5f);
    EXPECT_NEAR(out.z, 30.0f, 1e-5f);
    // About z by 90 degrees x goes to y.
    ASSERT_EQ(FxTransformPoint(&out, {1, 0, 0}, FxMatrixFromEuler(0, 0, kPiFxMathTest / 2, 0, 0, 0)), 0u);
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
}

TEST(FxMathTest, MatrixProductAppliesLeftFirst) {
    const FxMatrix turn = FxMatrixFromEuler(0, 0, kPiFxMathTest / 2, 0, 0, 0);
    const FxMatrix move = FxMatrixFromEuler(0, 0, 0, 5, 0, 0);
    FxVec3 out{};
    FxTransformPoint(&out, {1, 0, 0}, FxMatrixMultiply(turn, move));
    EXPECT_NEAR(out.x, 5.0f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
    FxTransformPoint(&out, {1, 0, 0}, FxMatrixMultiply(move, turn));
    EXPECT_NEAR(out.x, 0.0f, 1e-5f);
    EXPECT_NEAR(out.y, 6.0f, 1e-5f);
}

TEST(FxMathTest, TransformPointDividesByWAndRefusesPointsAtInfinity) {
    FxMatrix m = FxIdentityMatrix();
    m(2, 3) = 1.0f;  // w = z + 1
    FxVec3 out{};
    ASSERT_EQ(FxTransformPoint(&out, {2, 4, 1}, m), 0u);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    EXPECT_FLOAT_EQ(out.z, 0.5f);
    out = {7, 7, 7};
    EXPECT_EQ(FxTransformPoint(&out, {2, 4, -1}, m), kFxPointAtInfinity);
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(out.z, 7.0f);
}

TEST(FxMathTest, EulerAnglesSurviveTheRoundTripThroughAQuaternion) {
    const FxVec3 cases[] = {
        {0.3f, -0.7f, 1.1f}, {-2.5f, 0.2f, 0.4f}, {1.0f, 1.2f, -3.0f}, {0.0f, -1.4f, 0.0f}, {2.9f, 0.01f, -0.01f},
    };
    for (const FxVec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        const FxMatrix m = FxMatrixFromEuler(e.x, e.y, e.z, 0, 0, 0);
        const FxVec4 q = QuatOfMatrix(m);
        ExpectMatrixNear(MatrixOfQuat(q), m, 1e-5f);
        const FxVec3 back = FxQuatToEuler(q);
        EXPECT_NEAR(back.x, e.x, 1e-4f);
        EXPECT_NEAR(back.y, e.y, 1e-4f);
        EXPECT_NEAR(back.z, e.z, 1e-4f);
    }
}

TEST(FxMathTest, QuaternionAnglesRebuildTheQuaternionsMatrixIncludingGimbalLock) {
    const float h = std::sqrt(0.5f);
    const FxVec4 cases[] = {
        {0.0f, h, 0.0f, h},                 // b = -90 degrees: gimbal lock
        {0.0f, -h, 0.0f, h},                // b = +90 degrees
        {0.5f, 0.5f, 0.5f, 0.5f},           // also locked: 2(yw + xz) = 1
        {0.1f, 0.2f, 0.3f, 0.9273618f},     // general
        {-0.6f, 0.0f, 0.0f, 0.8f},          // about x only
        {0.0f, 0.0f, -0.6f, 0.8f},          // about z only
    };
    for (const FxVec4& q : cases) {
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
        const FxVec3 e = FxQuatToEuler(q);
        ExpectMatrixNear(FxMatrixFromEuler(e.x, e.y, e.z, 0, 0, 0), MatrixOfQuat(q), 2e-3f);
    }
    // The angles are turns of the opposite sense: a turn of theta about z gives e.z = -theta.
    const float theta = 0.8f;
    const FxVec3 e = FxQuatToEuler({0, 0, std::sin(theta / 2), std::cos(theta / 2)});
    EXPECT_NEAR(e.z, -theta, 1e-6f);
    EXPECT_NEAR(e.x, 0.0f, 1e-6f);
}

TEST(FxMathTest, SlerpTakesTheShorterArcAndBlendsNearlyEqualRotations) {
    const float h = std::sqrt(0.5f);
    const FxVec4 q0{0, 0, 0, 1};
    const FxVec4 q1{0, 0, -h, -h};  // 90 degrees about z, written with a negative dot product
    FxVec4 half;
    FxVec4Normalize(&half, FxQuatSlerp(q0, q1, 0.5f));
    FxVec4 expected;
    FxVec4Normalize(&expected, {-q0.x + q1.x, -q0.y + q1.y, -q0.z + q1.z, -q0.w + q1.w});
    EXPECT_NEAR(half.x, expected.x, 1e-6f);
    EXPECT_NEAR(half.z, expected.z, 1e-6f);
    EXPECT_NEAR(half.w, expected.w, 1e-6f);
    // Spherical: unit length without normalising.
    EXPECT_NEAR(FxVec4LengthSq(FxQuatSlerp(q0, q1, 0.3f)), 1.0f, 1e-5f);

    // 1 - c < 0.05: the plain blend (1 - s) q0 + s q1, not of unit length.
    const FxVec4 near{0, 0, std::sin(0.2f), std::cos(0.2f)};
    const FxVec4 blend = FxQuatSlerp(q0, near, 0.5f);
    EXPECT_FLOAT_EQ(blend.z, 0.5f * near.z);
    EXPECT_FLOAT_EQ(blend.w, 0.5f + 0.5f * near.w);
}

TEST(FxMathTest, Vec4Operations) {
    FxVec4 v{2, 4, 6, 8};
    FxVec4Divide(&v, 2);
    EXPECT_EQ(v.w, 4.0f);
    FxVec4 scaled;
    FxVec4Scaled(&scaled, v, 4);
    EXPECT_EQ(scaled.x, 0.25f);
    EXPECT_EQ(FxVec4LengthSq({1, 2, 2, 4}), 25.0f);
    FxVec4 unit;
    FxVec4Normalize(&unit, {0, 3, 0, 4});
    EXPECT_FLOAT_EQ(unit.y, 0.6f);
    EXPECT_FLOAT_EQ(unit.w, 0.8f);
    FxVec4Normalize(&unit, {0, 0, 0, 0});
    EXPECT_EQ(unit.w, 0.0f);
}

}  // namespace
