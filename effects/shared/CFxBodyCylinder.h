#pragma once

// A plane rolled about its vertical centre line into part of a cylinder: with curvature c
// the width wraps around a circle of radius r / c (r = width / 2 pi), so c = 1 closes it
// into a whole cylinder, c near 0 leaves it flat and a negative c bends it the other way.
// Arc lengths along the width stay the picture's width, so it wraps without stretching.

#include "effects/shared/CFxBody.h"
#include "fxcore/FxElementRef.h"

// Curvatures up to this (in magnitude) are drawn with k = 1000: flat to float precision.
inline constexpr float kFxCylinderFlatCurvature = 0.001f;
inline constexpr float kFxCylinderFlatInverse = 1000.0f;

class CFxBodyCylinder : public CFxBody {
public:
    // Both inputs may be null: curvature 1, offset (0, 0, 1), which keeps the centre line
    // u = 0.5 at x = 0, z = 0.
    CFxBodyCylinder(CFxVec2Value* size, CFxMaterial* material, CFxFloatValue* curvature, CFxVec3Value* offset);

    int Notify(std::uint32_t event, void* argument) override;
    void InitShape() override;
    int ShapeReset(float t) override;
    // a = (u - 0.5) 2 pi / k - pi / 2; position ((cos a + ox) k r, (v - 0.5 + oy) h,
    // (sin a + oz) k r), normal (cos a, 0, sin a).
    void GetPoint(float u, float v, float* vertex) override;

    float GetRadius() const { return m_radius; }
    float GetInverseCurvature() const { return m_inverse_curvature; }

private:
    FxElementRef<CFxFloatValue> m_curvature;
    FxElementRef<CFxVec3Value> m_offset_input;
    float m_radius = 0.0f;
    float m_height = 0.0f;
    float m_inverse_curvature = 1.0f;
    float m_cached_curvature = -10.0f;
    FxVec3 m_offset{0.0f, 0.0f, 1.0f};
};
