/*
 * FxMeshStorage owns the arrays that an FxMeshBuffers points into. Allocate and AllocateOutline
 * replace the arrays and publish their pointers and counts into the buffers, and Free releases
 * everything and resets the buffers to the empty state.
 */
#include "scene/FxMeshBuffers.h"

#include <new>

bool FxMeshStorage::Allocate(FxMeshBuffers* buffers, std::uint16_t layer_count, std::uint32_t vertex_count,
                             std::uint32_t index_count) {
    // The arrays are zero-filled by the (), and reset releases any earlier arrays. A failed
    // allocation gives null instead of throwing.
    m_vertices.reset(new (std::nothrow) float[static_cast<std::size_t>(vertex_count) * FxVertexFloats(layer_count)]());
    m_indices.reset(new (std::nothrow) std::uint16_t[index_count]());
    const bool ok = m_vertices && m_indices;
    // If either array fails, both are released, so the buffers get null pointers, zero counts and
    // the stride of zero layers, never half a mesh.
    if (!ok) {
        m_vertices.reset();
        m_indices.reset();
    }
    buffers->layer_count = ok ? layer_count : 0;
    buffers->stride = FxVertexStride(buffers->layer_count);
    buffers->vertex_count = ok ? vertex_count : 0;
    buffers->index_count = ok ? index_count : 0;
    buffers->vertices = m_vertices.get();
    buffers->indices = m_indices.get();
    return ok;
}

bool FxMeshStorage::AllocateOutline(FxMeshBuffers* buffers, std::uint32_t index_capacity,
                                    std::uint32_t strip_capacity) {
    m_outline_indices.reset(new (std::nothrow) std::uint16_t[index_capacity]());
    m_strip_ends.reset(new (std::nothrow) std::uint16_t[strip_capacity]());
    const bool ok = m_outline_indices && m_strip_ends;
    if (!ok) {
        m_outline_indices.reset();
        m_strip_ends.reset();
    }
    buffers->outline_indices = m_outline_indices.get();
    buffers->outline_strip_ends = m_strip_ends.get();
    buffers->outline_index_capacity = ok ? index_capacity : 0;
    buffers->strip_end_capacity = ok ? strip_capacity : 0;
    // The capacities are limits, and the counts start at zero for the caller to fill.
    buffers->outline_index_count = 0;
    buffers->outline_strip_count = 0;
    return ok;
}

void FxMeshStorage::Free(FxMeshBuffers* buffers) {
    m_vertices.reset();
    m_indices.reset();
    m_outline_indices.reset();
    m_strip_ends.reset();
    *buffers = FxMeshBuffers{};
    // After zeroing, the stride is set back to the no-layer stride, the same value the two-sided
    // node's constructor gives an empty back.
    buffers->stride = FxVertexStride(0);
}
