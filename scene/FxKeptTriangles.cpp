/*
 * Keep marks the vertices the triangles name and turns only those into clip points. It drops the
 * triangles that FxTriangleSurelyCulled rejects and copies the vertices of the rest, renumbered,
 * into this object's vectors.
 */
#include "scene/FxKeptTriangles.h"

#include <cstring>

const FxMeshBuffers& FxKeptTriangles::Keep(const FxMeshBuffers& mesh, const float m[16]) {
    if (!mesh.vertices || !mesh.indices || mesh.index_count < 3)
        return mesh;
    const std::uint32_t floats = mesh.stride / sizeof(float);
    // Indices past the last full triangle are ignored; for example, 8 indices give 6.
    const std::uint32_t count = mesh.index_count - mesh.index_count % 3;
    // Only the vertices some triangle names are converted, each once, in their order: a grid
    // whose cells span several rows or columns leaves many unnamed.
    m_known.assign(mesh.vertex_count, 0);
    std::uint8_t* known = m_known.data();
    const std::uint16_t* indices = mesh.indices;
    const std::uint32_t vertex_count = mesh.vertex_count;
    for (std::uint32_t i = 0; i < count; ++i) {
        // One out-of-range index makes the whole mesh come back unchanged, before any clip point
        // is read.
        if (indices[i] >= vertex_count)
            return mesh;
        known[indices[i]] = 1;
    }
    m_points.resize(vertex_count);
    FxClipPoint* points = m_points.data();
    for (std::uint32_t v = 0; v < vertex_count; ++v)
        if (known[v])
            points[v] = FxClipPointOf(mesh.vertices + static_cast<std::size_t>(v) * floats, m);
    m_slots.assign(mesh.vertex_count, kUnused);
    m_indices.clear();
    m_indices.reserve(count);
    m_vertices.resize(static_cast<std::size_t>(mesh.vertex_count) * floats);
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < count; i += 3) {
        const std::uint16_t* t = mesh.indices + i;
        if (FxTriangleSurelyCulled(points[t[0]], points[t[1]], points[t[2]]))
            continue;
        for (int k = 0; k < 3; ++k) {
            std::uint32_t& slot = m_slots[t[k]];
            // Vertices are numbered in order of first use in a kept triangle. For example, a first
            // kept triangle (5, 7, 9) becomes (0, 1, 2).
            if (slot == kUnused) {
                std::memcpy(m_vertices.data() + static_cast<std::size_t>(used) * floats,
                            mesh.vertices + static_cast<std::size_t>(t[k]) * floats, floats * sizeof(float));
                slot = used++;
            }
            m_indices.push_back(static_cast<std::uint16_t>(slot));
        }
    }
    // When no triangle was dropped and every vertex was used, the mesh itself is returned and the
    // copies are not used.
    if (m_indices.size() == count && used == mesh.vertex_count)
        return mesh;
    // The copy keeps the mesh's other fields, such as stride and layer count, and replaces only
    // counts and pointers.
    m_part = mesh;
    m_part.vertex_count = used;
    m_part.index_count = static_cast<std::uint32_t>(m_indices.size());
    m_part.vertices = m_vertices.data();
    m_part.indices = m_indices.data();
    return m_part;
}
