/*
 * Implements the row-vector matrix products, Euler rotation matrices, point transforms with a
 * perspective divide, quaternion slerp and Euler conversion, and 4-vector scaling declared in
 * FxMath.h.
 */
#include "scene/FxMath.h"

#include <algorithm>
#include <cmath>

FxMatrix FxIdentityMatrix() {
    FxMatrix m{};
    m(0, 0) = m(1, 1) = m(2, 2) = m(3, 3) = 1.0f;
    return m;
}

FxMatrix FxMatrixMultiply(const FxMatrix& a, const FxMatrix& b) {
    FxMatrix out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Each element is row `row` of a dotted with column `column` of b, so a point times
            // the result goes through a first.
            out(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column) +
                               a(row, 3) * b(3, column);
        }
    }
    return out;
}

FxMatrix FxMatrixFromEuler(float a, float b, float c, float tx, float ty, float tz) {
    const float c1 = std::cos(a), s1 = std::sin(a);
    const float c2 = std::cos(b), s2 = std::sin(b);
    const float c3 = std::cos(c), s3 = std::sin(c);
    // Rows 0 to 2 are the images of the x, y and z axes, and the fourth row is the translation.
    return FxMatrix{{
        c2 * c3, c2 * s3, -s2, 0.0f,
        s1 * s2 * c3 - c1 * s3, s1 * s2 * s3 + c1 * c3, s1 * c2, 0.0f,
        c1 * s2 * c3 + s1 * s3, c1 * s2 * s3 - s1 * c3, c1 * c2, 0.0f,
        tx, ty, tz, 1.0f,
    }};
}

std::uint32_t FxTransformPoint(FxVec3* out, const FxVec3& p, const FxMatrix& m) {
    // w comes from the fourth column. When it is close to zero, out is left unwritten.
    const float w = p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + m(3, 3);
    if (std::fabs(w) < 0.00001f)
        return kFxPointAtInfinity;
    out->x = (p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0)) / w;
    out->y = (p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1)) / w;
    out->z = (p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)) / w;
    return 0;
}

FxVec4 FxQuatSlerp(const FxVec4& q1, const FxVec4& q2, float s) {
    FxVec4 q0 = q1;
    float c = q0.x * q2.x + q0.y * q2.y + q0.z * q2.z + q0.w * q2.w;
    // q and -q stand for the same rotation, so flipping q0 when the dot product is negative keeps
    // the path on the shorter arc.
    if (c < 0.0f) {
        q0 = {-q0.x, -q0.y, -q0.z, -q0.w};
        c = -c;
    }
    float k0, k1;
    // When the two are nearly equal (c above 0.95), linear weights avoid dividing by a sin(omega)
    // near zero. For example, with c = 0 and s = 0.5, omega is pi/2 and both weights are about
    // 0.707.
    if (1.0f - c < 0.05f) {
        k0 = 1.0f - s;
        k1 = s;
    } else {
        const float omega = std::acos(c);
        const float sin_omega = std::sin(omega);
        k0 = std::sin((1.0f - s) * omega) / sin_omega;
        k1 = std::sin(s * omega) / sin_omega;
    }
    return {k0 * q0.x + k1 * q2.x, k0 * q0.y + k1 * q2.y, k0 * q0.z + k1 * q2.z, k0 * q0.w + k1 * q2.w};
}

FxVec3 FxQuatToEuler(const FxVec4& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The clamp keeps asin's argument in range when rounding pushes it just past plus or minus 1.
    const float p = std::clamp(2.0f * (y * w + x * z), -1.0f, 1.0f);
    const float b = -std::asin(p);
    const float k = std::cos(b);
    // When cos(b) is nearly zero, a and c cannot be separated. a is set to 0 and c is taken from
    // the remaining terms, where p is about plus or minus 1.
    if (std::fabs(k) > 0.0005f) {
        const float a = std::atan2(2.0f * (y * z - w * x) / k, (1.0f - 2.0f * (y * y + x * x)) / k);
        const float c = std::atan2(2.0f * (x * y - z * w) / k, (1.0f - 2.0f * (y * y + z * z)) / k);
        return {a, b, c};
    }
    const float c = std::atan2(-2.0f * (x * y + z * w), -(2.0f * (x * z - y * w)) / p);
    return {0.0f, b, c};
}

void FxVec4Divide(FxVec4* v, float s) {
    v->x /= s;
    v->y /= s;
    v->z /= s;
    v->w /= s;
}

// Divides by s, so callers pass a length or divisor rather than a factor.
void FxVec4Scaled(FxVec4* out, const FxVec4& v, float s) {
    *out = {v.x / s, v.y / s, v.z / s, v.w / s};
}

float FxVec4LengthSq(const FxVec4& v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }

void FxVec4Normalize(FxVec4* out, const FxVec4& v) {
    const float length = std::sqrt(FxVec4LengthSq(v));
    // A zero vector has no direction and is returned unchanged.
    if (length == 0.0f) {
        *out = v;
        return;
    }
    FxVec4Scaled(out, v, length);
}
