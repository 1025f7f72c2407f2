#pragma once

// A plane bent into a section of an ellipsoid: with curvature 1 the width wraps once
// around the equator and the height runs from pole to pole; less curvature bends less
// while the arc lengths stay the picture's width and height.

#include <vector>

#include "effects/shared/CFxBody.h"
#include "fxcore/FxElementRef.h"

class CFxBodyCurvedSphere : public CFxBody {
public:
    // Both inputs may be null: curvature 1, centre (0, 0, 1).
    CFxBodyCurvedSphere(CFxVec2Value* size, CFxMaterial* material, CFxFloatValue* curvature, CFxVec3Value* centre);

    int Notify(std::uint32_t event, void* argument) override;
    void InitShape() override;
    int ShapeReset(float t) override;
    void GetPoint(float u, float v, float* vertex) override;
    // GetPoint over the grid, with the sines and cosines of each row and column taken once.
    void FillVertices(float width, float height, float* vertices) override;

private:
    struct Turn {
        float cosine, sine;
    };
    float Theta(float v) const;
    float Phi(float u) const;
    void WritePoint(Turn theta, Turn phi, float* vertex) const;

    FxElementRef<CFxFloatValue> m_curvature;
    FxElementRef<CFxVec3Value> m_centre_input;
    float m_horizontal_radius = 0.0f;
    float m_vertical_radius = 0.0f;
    float m_inverse_curvature = 1.0f;
    float m_cached_curvature = -1.0f;
    FxVec3 m_centre{0.0f, 0.0f, 1.0f};
    std::vector<Turn> m_column_turns;
};
