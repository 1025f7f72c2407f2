#pragma once

// The geometry of a mesh node as handed to projectors and to the stage, and the storage
// that owns it.

#include <cstdint>
#include <memory>

// Per vertex: position x, y, z, normal x, y, z, then one (u, v) pair per layer.
struct FxMeshBuffers {
    std::uint16_t layer_count;
    std::uint32_t vertex_count;
    std::uint32_t index_count;  // three per triangle
    std::uint32_t outline_index_count;
    std::uint32_t stride;  // bytes per vertex: 24 + 8 x layer count
    std::uint32_t outline_strip_count;
    float* vertices;
    std::uint16_t* indices;
    std::uint16_t* outline_indices;     // closed strips, one after the other
    std::uint16_t* outline_strip_ends;  // index of the last outline index of each strip
    std::uint32_t outline_index_capacity;
    std::uint32_t strip_end_capacity;
};

inline constexpr std::uint32_t FxVertexStride(std::uint32_t layer_count) { return 24 + 8 * layer_count; }
inline constexpr std::uint32_t FxVertexFloats(std::uint32_t layer_count) { return 6 + 2 * layer_count; }

// The (u, v) pairs of one layer start at this float of the first vertex.
inline float* FxLayerPairs(const FxMeshBuffers& buffers, int layer) {
    return buffers.vertices + 6 + 2 * layer;
}

// Owns the arrays an FxMeshBuffers points at. Allocation never throws: false means no
// memory and leaves the buffers without the part that failed.
class FxMeshStorage {
public:
    bool Allocate(FxMeshBuffers* buffers, std::uint16_t layer_count, std::uint32_t vertex_count,
                  std::uint32_t index_count);
    bool AllocateOutline(FxMeshBuffers* buffers, std::uint32_t index_capacity, std::uint32_t strip_capacity);
    void Free(FxMeshBuffers* buffers);

private:
    std::unique_ptr<float[]> m_vertices;
    std::unique_ptr<std::uint16_t[]> m_indices;
    std::unique_ptr<std::uint16_t[]> m_outline_indices;
    std::unique_ptr<std::uint16_t[]> m_strip_ends;
};
