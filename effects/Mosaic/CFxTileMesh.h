#pragma once

// The soft square shadow of a Mosaic tile: a projector drawn through a quad mesh of its own,
// a frame of eight vertices (the outer corners and the corners inset by the border) whose
// texture is the common library's one-dimensional ramp, so that the shadow fades out over
// the border. Every tile mesh of a scene shares one ramp texture through the driver's
// resource list.

#include "effects/shared/CFxQuadMesh.h"
#include "effects/shared/FxManyProjections.h"
#include "effects/shared/FxVertexBatch.h"

class CFxTileMesh : public CFxQuadMesh, public FxManyProjections {
public:
    // colour: the shadow's; border: the inset of the inner corners, in the size's units.
    CFxTileMesh(const FxColor& colour, float border);

    // The first ready event builds the material: the colour and the shared "TG1D" ramp,
    // made and registered when the driver's resources lack it.
    int Notify(std::uint32_t event, void* argument) override;
    // 8 vertices, normals (0, 0, -1), 60 indices: the frame's 10 triangles in both windings.
    int CreateBuffers() override;
    // Vertices 0 to 3 the outer corners clockwise from the top left, 4 to 7 the inner ones.
    void SetSize(float width, float height) override;
    // Outer vertices 0 and 2 take c0, 1 and 3 take c1; inner 4 and 6 take c2, 5 and 7 c3.
    void SetTexCoords(float* first_pair, std::uint32_t stride, const FxTexCoordPair& c0, const FxTexCoordPair& c1,
                      const FxTexCoordPair& c2, const FxTexCoordPair& c3) override;

    // The shadows of many tiles, one matrix each, in as few draws as 16-bit indices allow.
    int ProjectMany(const FxDrawContext& context, const std::vector<FxMatrix>& matrices, float opacity) override;

    const std::uint16_t* GetIndices() const { return m_indices.get(); }
    std::int32_t GetIndexCount() const { return m_index_count; }

private:
    FxColor m_colour;
    float m_border;
    FxVertexBatch m_batch;
    FxKeptTriangles m_kept;
};
