#pragma once

// Euler angles to quaternions for the rotation tracks that effects build in code.

#include "scene/FxMath.h"

// The quaternion (x, y, z, w), w >= 0, of the rotation FxMatrixFromEuler(ax, ay, az, ...)
// makes (Rx Ry Rz, row vectors).
void FxQuatFromEuler(float* x, float* y, float* z, float* w, float ax, float ay, float az);

struct FxQuat {
    // Fills a 4-float (x, y, z, w) record.
    static void FromEuler(FxVec4* record, float ax, float ay, float az);
};

// 1 when any of the four components differ.
int FxQuatNotEqual(const FxVec4& a, const FxVec4& b);
