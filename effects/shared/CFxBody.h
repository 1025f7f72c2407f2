#pragma once

// A grid surface whose vertices come from a function of the grid parameters (u, v) in
// [0, 1] x [0, 1], rebuilt whenever the shape's animated inputs change: twisted strips,
// bent spheres, page curls. The base derives normals from the positions when asked and
// builds a silhouette outline (border plus every edge between a cell facing the camera
// and one facing away) for the edge-antialiasing pass.
//
// Convention: left-handed, x right, y up, +z away from the camera at (0, 0, -d); a flat
// body faces the camera with normal (0, 0, -1).

#include <cstdint>
#include <vector>

#include "scene/CFxGridSurface.h"

class CFxBody : public CFxGridSurface {
public:
    CFxBody(CFxVec2Value* size, CFxMaterial* material, CFxVec3Value* position = nullptr,
            CFxVec3Value* rotation = nullptr, CFxFloatValue* scale = nullptr, CFxFloatValue* opacity = nullptr);

    int BuildOutline(FxMeshBuffers* buffers, const FxDrawContext& context, const FxMatrix& world) override;
    // ShapeReset at the frame's t; when the shape changed, the vertices are written anew.
    int UpdateGeometry(const FxDrawContext& context) override;
    // Rows from v = 1 (the grid's top row) down to v = 0, columns u = 0 to 1.
    void FillVertices(float width, float height, float* vertices) override;

    virtual void InitShape() { m_compute_normals = 1; }
    // Vertex normals from the positions of the neighbours.
    virtual void ComputeNormals(float width, float height, float* vertices);
    // Reads the inputs at t; non-zero when GetPoint would now give other points.
    virtual int ShapeReset(float t) = 0;
    // Position (and, unless normals are computed, the normal) of one vertex record.
    virtual void GetPoint(float u, float v, float* vertex) = 0;

    const FxVec2& GetCurrentSize() const { return m_current_size; }

protected:
    std::uint32_t m_compute_normals = 1;

private:
    // A vertex carried into world space by the outline pass.
    struct WorldVertex {
        FxVec3 position, normal;
    };
    // Kept from frame to frame so that the outline pass allocates only when the grid grows.
    std::vector<WorldVertex> m_outline_rows;
    std::vector<std::uint8_t> m_outline_marks;
};
