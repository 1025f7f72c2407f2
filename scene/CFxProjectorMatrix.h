#pragma once

// The matrix that flattens a point onto the plane z = a along the line from a light,
// then moves it by an offset: the shadow projection.

#include "scene/CFxMatrixValue.h"

class CFxProjectorMatrix : public CFxMatrixValue {
public:
    // Plane z, light (x, y, z), offset (x, y).
    CFxProjectorMatrix(float plane_z, float light_x, float light_y, float light_z, float offset_x, float offset_y);

    // out = world x the projection; a scale other than 1 multiplies the first two columns
    // of the first three rows.
    void Evaluate(FxMatrix* out, const FxMatrix& world, float t) override;
    float PlaneDepth() const override { return m_plane_z; }

    void SetScale(float scale) { m_scale = scale; }
    const FxMatrix& GetProjection() const { return m_projection; }

protected:
    // The projection for plane z, light (x, y, z) and offset (x, y).
    void Build(float plane_z, float light_x, float light_y, float light_z, float offset_x, float offset_y);

private:
    float m_plane_z;
    float m_scale = 1.0f;
    FxMatrix m_projection;
};
