#pragma once

// Vectors, 4 x 4 matrices and quaternions of the scene graph.
//
// Matrices are 16 floats stored row by row and applied to row vectors: a point
// (x, y, z, 1) goes to p x M, the translation is the fourth row, and "A, then B" is
// A x B. Angles are radians. Quaternions are (x, y, z, w).

#include <cstdint>

struct FxVec2 {
    float x, y;
};

struct FxVec3 {
    float x, y, z;
};

struct FxVec4 {
    float x, y, z, w;
};

struct FxColor {
    float r, g, b, a;
};

struct FxMatrix {
    float m[16];

    float& operator()(int row, int column) { return m[row * 4 + column]; }
    float operator()(int row, int column) const { return m[row * 4 + column]; }
};

FxMatrix FxIdentityMatrix();
// a x b: a applied first, then b.
FxMatrix FxMatrixMultiply(const FxMatrix& a, const FxMatrix& b);

// Rotation about x by a, then about y by b, then about z by c (Rx Ry Rz), then the
// translation (tx, ty, tz). Stored object libraries depend on these exact signs.
FxMatrix FxMatrixFromEuler(float a, float b, float c, float tx, float ty, float tz);

// Carries the point by M with the perspective divide. 0, or kFxPointAtInfinity (out not
// written) when |w| < 0.00001.
inline constexpr std::uint32_t kFxPointAtInfinity = 0x10000001;
std::uint32_t FxTransformPoint(FxVec3* out, const FxVec3& point, const FxMatrix& m);

// Spherical interpolation along the shorter arc; a plain blend for nearly equal
// rotations. The result is not normalised.
FxVec4 FxQuatSlerp(const FxVec4& q0, const FxVec4& q1, float s);
// Euler angles (a, b, c) for FxMatrixFromEuler of the rotation the quaternion stands for.
FxVec3 FxQuatToEuler(const FxVec4& q);

void FxVec4Divide(FxVec4* v, float s);
// a.x / b.x, a.y / b.y in place.
inline void FxVec2Divide(FxVec2* a, const FxVec2& b) {
    a->x /= b.x;
    a->y /= b.y;
}
void FxVec4Scaled(FxVec4* out, const FxVec4& v, float s);
float FxVec4LengthSq(const FxVec4& v);
// A zero vector is left as it is (it has no direction).
void FxVec4Normalize(FxVec4* out, const FxVec4& v);

// The colour constants of the scene graph.
inline constexpr FxColor kFxBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr FxColor kFxWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr FxColor kFxGrey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr FxColor kFxRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr FxColor kFxGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr FxColor kFxBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr FxColor kFxVideoBlack{16.0f / 255.0f, 16.0f / 255.0f, 16.0f / 255.0f, 1.0f};
inline constexpr FxColor kFxVideoWhite{235.0f / 255.0f, 235.0f / 255.0f, 235.0f / 255.0f, 1.0f};
inline constexpr FxColor kFxMidGrey{125.0f / 255.0f, 125.0f / 255.0f, 125.0f / 255.0f, 1.0f};
// Default colours of object nodes and of materials read from files.
inline constexpr FxColor kFxObjectWhite = kFxWhite;
inline constexpr FxColor kFxMaterialWhite = kFxWhite;
