/*
 * Converts Euler angles to a quaternion in two steps: it builds the rotation matrix, then extracts
 * the quaternion from that matrix. FxQuat::FromEuler fills a four-float record through the same
 * function, and FxQuatNotEqual compares two records component by component.
 */
#include "effects/shared/FxQuat.h"

#include <algorithm>
#include <cmath>

void FxQuatFromEuler(float* x, float* y, float* z, float* w, float ax, float ay, float az) {
    const float cx = std::cos(ax), sx = std::sin(ax);
    const float cy = std::cos(ay), sy = std::sin(ay);
    const float cz = std::cos(az), sz = std::sin(az);
    const float m00 = cy * cz, m01 = cy * sz, m02 = -sy;
    const float m10 = sx * sy * cz - cx * sz, m11 = sx * sy * sz + cx * cz, m12 = sx * cy;
    const float m20 = cx * sy * cz + sx * sz, m21 = cx * sy * sz - sx * cz, m22 = cx * cy;
    // Each candidate is four times the square of one component (x, y, z, w). Extracting from the
    // largest keeps the divisor h away from zero. Zero angles give candidates (0, 0, 0, 4), so e
    // is 4, big 1, h 4 and q (0, 0, 0, 1).
    const float cand[4] = {1.0f + m00 - m11 - m22, 1.0f + m11 - m00 - m22, 1.0f + m22 - m00 - m11,
                           1.0f + m00 + m11 + m22};
    const float e = *std::max_element(cand, cand + 4);
    const float big = std::sqrt(e) / 2.0f;
    const float h = 2.0f * std::sqrt(e);
    float q[4];
    // On a tie the first candidate in x, y, z, w order wins.
    if (cand[0] == e) {
        q[0] = big;
        q[1] = (m01 + m10) / h;
        q[2] = (m02 + m20) / h;
        q[3] = (m21 - m12) / h;
    } else if (cand[1] == e) {
        q[0] = (m01 + m10) / h;
        q[1] = big;
        q[2] = (m12 + m21) / h;
        q[3] = (m02 - m20) / h;
    } else if (cand[2] == e) {
        q[0] = (m20 + m02) / h;
        q[1] = (m21 + m12) / h;
        q[2] = big;
        q[3] = (m10 - m01) / h;
    } else {
        q[0] = (m21 - m12) / h;
        q[1] = (m02 - m20) / h;
        q[2] = (m10 - m01) / h;
        q[3] = big;
    }
    // q and -q are the same rotation, so negating gives w >= 0.
    if (q[3] < 0.0f) {
        for (float& c : q)
            c = -c;
    }
    *x = q[0];
    *y = q[1];
    *z = q[2];
    *w = q[3];
}

void FxQuat::FromEuler(FxVec4* record, float ax, float ay, float az) {
    FxQuatFromEuler(&record->x, &record->y, &record->z, &record->w, ax, ay, az);
}

int FxQuatNotEqual(const FxVec4& a, const FxVec4& b) {
    // Exact comparison: q and -q count as different, and a NaN component always does.
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w ? 1 : 0;
}
