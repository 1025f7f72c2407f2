#pragma once

// Key records of the keyed tracks, laid out as object files store them (floats,
// little-endian, in this order), and the track kinds of track tags.

#include <cstdint>

#include "scene/FxMath.h"

struct FxFloatKey {
    float value, time;
};
struct FxVec2Key {
    float x, y, time;
};
struct FxVec3Key {
    float x, y, z, time;
};
// Tangents are stored and carried but not used in evaluation (the coefficients are).
struct FxFloatSplineKey {
    float value, time, in_tangent, out_tangent;
};
struct FxVec2SplineKey {
    float x, y, time, in_tangent, out_tangent;
};
struct FxVec3SplineKey {
    float x, y, z, time, in_tangent, out_tangent;
};
struct FxQuatKey {
    float x, y, z, w, time;
};
struct FxQuatBezierKey {
    float x, y, z, w, time, extra[2];
};

static_assert(sizeof(FxFloatKey) == 8 && sizeof(FxVec2Key) == 12 && sizeof(FxVec3Key) == 16);
static_assert(sizeof(FxFloatSplineKey) == 16 && sizeof(FxVec2SplineKey) == 20 && sizeof(FxVec3SplineKey) == 24);
static_assert(sizeof(FxQuatKey) == 20 && sizeof(FxQuatBezierKey) == 28);

enum FX_TRACK : std::uint32_t {
    FX_TRACK_CONSTANT = 0,
    FX_TRACK_STEP = 1,
    FX_TRACK_LINEAR = 2,
    FX_TRACK_SPLINE = 3,
    FX_TRACK_SLERP = 4,
    FX_TRACK_BEZIER_SLERP = 5,
};

// The value a key stands for.
inline float FxKeyValue(const FxFloatKey& k) { return k.value; }
inline FxVec2 FxKeyValue(const FxVec2Key& k) { return {k.x, k.y}; }
inline FxVec3 FxKeyValue(const FxVec3Key& k) { return {k.x, k.y, k.z}; }
inline float FxKeyValue(const FxFloatSplineKey& k) { return k.value; }
inline FxVec2 FxKeyValue(const FxVec2SplineKey& k) { return {k.x, k.y}; }
inline FxVec3 FxKeyValue(const FxVec3SplineKey& k) { return {k.x, k.y, k.z}; }
inline FxVec4 FxKeyQuat(const FxQuatKey& k) { return {k.x, k.y, k.z, k.w}; }
inline FxVec4 FxKeyQuat(const FxQuatBezierKey& k) { return {k.x, k.y, k.z, k.w}; }
