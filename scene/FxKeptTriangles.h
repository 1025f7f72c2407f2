#pragma once

// The part of a mesh the stage would draw under a given transform: the triangles it would
// not surely cull, in their order, over a copy of only the vertices they use. A side of a
// bent surface that half turns away from the camera then costs the stage (lighting,
// vertex work, set-up) only the half it shows; the pixels are those of the whole mesh.

#include <cstdint>
#include <vector>

#include "scene/FxMeshBuffers.h"
#include "scene/FxMeshFacing.h"

class FxKeptTriangles {
public:
    // world_view_projection: the stage's (CFxStage::GetMatrix 0), row vectors. The answer
    // is the mesh itself when every triangle would be drawn (or an index is out of range);
    // otherwise it points into this object's copies, valid until the next Keep, and has no
    // indices when every triangle would be culled.
    const FxMeshBuffers& Keep(const FxMeshBuffers& mesh, const float world_view_projection[16]);

private:
    static constexpr std::uint32_t kUnused = 0xFFFFFFFF;

    std::vector<FxClipPoint> m_points;
    std::vector<std::uint8_t> m_known;   // per mesh vertex: 1 where a triangle names it
    std::vector<std::uint32_t> m_slots;  // per mesh vertex: its place in the copy, or kUnused
    std::vector<float> m_vertices;
    std::vector<std::uint16_t> m_indices;
    FxMeshBuffers m_part{};
};
