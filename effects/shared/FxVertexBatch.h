#pragma once

// Many small meshes of one vertex layout gathered into one indexed draw: every mesh's
// positions and normals are carried into world space on the way in, so the batch is
// drawn once with the identity world matrix instead of once per mesh with its own.
// The buffers keep their room from frame to frame.

#include <cstdint>
#include <vector>

#include "scene/FxKeptTriangles.h"
#include "scene/FxMath.h"

class CFxStage;

class FxVertexBatch {
public:
    // Most vertices one draw can index with 16 bits.
    static constexpr std::uint32_t kMaxVertices = 0xFFFF;

    // Empties the batch for meshes of `stride` bytes a vertex (24 + 8 per layer).
    void Reset(std::uint32_t stride);
    // Appends a mesh: positions through `world` (divided by w when the matrix projects),
    // normals through its upper 3 x 3, texture coordinates as they are, indices moved
    // past the vertices already held. False, appending nothing, when the mesh's stride
    // differs, when the batch would pass kMaxVertices (draw it first), or when a vertex
    // lands at or behind the projection's eye (w not positive).
    bool Append(const float* vertices, std::uint32_t stride, std::uint32_t vertex_count,
                const std::uint16_t* indices, std::uint32_t index_count, const FxMatrix& world);
    // Sends the batch with the stage's current states; the caller sets the world matrix.
    int Draw(CFxStage* stage) const;
    // Sends only the triangles the stage would not surely cull (FxKeptTriangles) under its
    // matrix 0, read with the identity world matrix the caller has set: the same pixels
    // without the work of the triangles turned away (a mesh drawn in both windings).
    int DrawKept(CFxStage* stage, FxKeptTriangles& kept);

    bool Empty() const { return m_indices.empty(); }
    bool Fits(std::uint32_t vertex_count) const { return VertexCount() + vertex_count <= kMaxVertices; }
    std::uint32_t VertexCount() const;
    std::uint32_t Stride() const { return m_stride; }

private:
    std::uint32_t m_stride = 24;
    std::vector<float> m_vertices;
    std::vector<std::uint16_t> m_indices;
};
