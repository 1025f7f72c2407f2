/*
 * Gathers meshes of one stride into shared vertex and index vectors that keep their capacity
 * between frames. Reset fixes the stride and empties both vectors. Append carries each mesh into
 * world space and rebases its indices. Draw or DrawKept then sends everything in one call. The
 * layer count given to the stage comes from the stride: 24 bytes of position and normal plus 8 per
 * texture layer.
 */
#include "effects/shared/FxVertexBatch.h"

#include <cmath>

#include "fxcore/CFxStage.h"

void FxVertexBatch::Reset(std::uint32_t stride) {
    m_stride = stride;
    m_vertices.clear();
    m_indices.clear();
}

std::uint32_t FxVertexBatch::VertexCount() const {
    // Floats held divided by floats per vertex: a 40-byte stride is 10 floats, so 30 floats make 3
    // vertices.
    return static_cast<std::uint32_t>(m_vertices.size() / (m_stride / sizeof(float)));
}

bool FxVertexBatch::Append(const float* vertices, std::uint32_t stride, std::uint32_t vertex_count,
                           const std::uint16_t* indices, std::uint32_t index_count, const FxMatrix& world) {
    // A stride under 24 bytes has no room for the position and normal the loop reads at floats 0
    // to 5.
    if (stride != m_stride || stride < 24 || !vertices || !indices || !Fits(vertex_count))
        return false;
    const float* m = world.m;
    // An affine matrix has (0, 0, 0, 1) in its last column; any other column needs the per-vertex
    // divide by w.
    const bool projective = m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f;
    const std::uint32_t floats = stride / sizeof(float);
    const std::size_t start = m_vertices.size();
    m_vertices.resize(start + static_cast<std::size_t>(vertex_count) * floats);
    float* out = m_vertices.data() + start;
    for (std::uint32_t i = 0; i < vertex_count; ++i, vertices += floats, out += floats) {
        const float x = vertices[0], y = vertices[1], z = vertices[2];
        out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
        out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
        out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
        if (projective) {
            const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
            // Cutting back to start drops this mesh's vertices and leaves the batch as it was. A
            // NaN w also fails the w > 0 test.
            if (!(w > 0.0f) || !std::isfinite(w)) {
                m_vertices.resize(start);
                return false;
            }
            out[0] /= w;
            out[1] /= w;
            out[2] /= w;
        }
        const float nx = vertices[3], ny = vertices[4], nz = vertices[5];
        out[3] = nx * m[0] + ny * m[4] + nz * m[8];
        out[4] = nx * m[1] + ny * m[5] + nz * m[9];
        out[5] = nx * m[2] + ny * m[6] + nz * m[10];
        for (std::uint32_t k = 6; k < floats; ++k)
            out[k] = vertices[k];
    }
    // Indices are shifted past the vertices held before this mesh: with 100 held, index 2 becomes
    // 102.
    const auto base = static_cast<std::uint32_t>(start / floats);
    const std::size_t first = m_indices.size();
    m_indices.resize(first + index_count);
    for (std::uint32_t i = 0; i < index_count; ++i)
        m_indices[first + i] = static_cast<std::uint16_t>(base + indices[i]);
    return true;
}

int FxVertexBatch::Draw(CFxStage* stage) const {
    if (Empty() || !stage)
        return 0;
    // A 40-byte stride gives (40 - 24) / 8 = 2 layers.
    return stage->DrawIndexedTriangles((m_stride - 24) / 8, VertexCount(), m_vertices.data(),
                                       static_cast<std::uint32_t>(m_indices.size()), m_indices.data());
}

int FxVertexBatch::DrawKept(CFxStage* stage, FxKeptTriangles& kept) {
    if (Empty() || !stage)
        return 0;
    float world_view_projection[16];
    // Matrix 0 is taken as the whole transform because the batch already holds world positions,
    // which needs the caller's world matrix to be identity.
    stage->GetMatrix(0, world_view_projection);
    FxMeshBuffers mesh{};
    mesh.layer_count = static_cast<std::uint16_t>((m_stride - 24) / 8);
    mesh.vertex_count = VertexCount();
    mesh.index_count = static_cast<std::uint32_t>(m_indices.size());
    mesh.stride = m_stride;
    mesh.vertices = m_vertices.data();
    mesh.indices = m_indices.data();
    const FxMeshBuffers& part = kept.Keep(mesh, world_view_projection);
    return part.index_count == 0 ? 0
                                 : stage->DrawIndexedTriangles(part.layer_count, part.vertex_count, part.vertices,
                                                               part.index_count, part.indices);
}
