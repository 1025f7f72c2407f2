/*
 * Holds a mesh given as raw arrays. SetGeometry checks the vertices and indices, copies them into
 * the mesh buffers and keeps each vertex's first (u, v) pair aside. Notify makes sure the ready
 * stage finds geometry and caps the layer count. MapTexCoords later lays any texture rectangle
 * over the kept pairs. SetGeometry has to run before the ready event, because Notify fails without
 * vertex buffers.
 */
#include "scene/CFxObjectNode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

CFxObjectNode::CFxObjectNode(CFxMaterial* material, FxObjectOrigin origin)
    : CFxMeshNode(nullptr, nullptr, nullptr, nullptr, material), m_origin(origin) {}

bool CFxObjectNode::SetGeometry(std::uint16_t pairs, std::uint32_t vertex_count, const float* vertices,
                                std::uint32_t index_count, const std::uint16_t* indices) {
    // The old buffers and coordinates are dropped first, so every later return of false leaves the
    // node with no geometry at all.
    m_storage.Free(&m_buffers);
    m_file_coords.reset();
    // Indices are 16-bit, so past 0x10000 vertices some could never be reached; an index count
    // that is not a multiple of 3 would leave a partial triangle.
    if (vertex_count == 0 || vertex_count > 0x10000 || index_count % 3 != 0 || !vertices ||
        (index_count && !indices))
        return false;
    for (std::uint32_t i = 0; i < index_count; ++i) {
        if (indices[i] >= vertex_count)
            return false;
    }
    if (pairs > 0) {
        // The coordinates are needed only when the file carries pairs; with none, MapTexCoords
        // finds no array and returns at once.
        m_file_coords.reset(new (std::nothrow) FxTexCoordPair[vertex_count]);
        if (!m_file_coords)
            return false;
    }
    if (!m_storage.Allocate(&m_buffers, pairs, vertex_count, index_count)) {
        m_file_coords.reset();
        return false;
    }
    const std::uint32_t floats = FxVertexFloats(pairs);
    std::memcpy(m_buffers.vertices, vertices, sizeof(float) * floats * vertex_count);
    if (index_count)
        std::memcpy(m_buffers.indices, indices, sizeof(std::uint16_t) * index_count);
    // Floats 6 and 7 of each vertex are its first pair, right after the six leading floats; floats
    // is the whole vertex, so i * floats steps one vertex.
    for (std::uint32_t i = 0; pairs > 0 && i < vertex_count; ++i)
        m_file_coords[i] = {vertices[i * floats + 6], vertices[i * floats + 7]};
    return true;
}

int CFxObjectNode::Notify(std::uint32_t event, void* argument) {
    if (event == FX_EVENT_STAGE_READY && m_origin == FxObjectOrigin::File && !m_material)
        m_material.Assign(new CFxMaterial(CFxMaterialColors::Ambient(kFxMaterialWhite)));
    // This is read before the base call, which may set m_layers_ready; the clamp below then runs
    // only on the ready event that first makes the layers ready.
    const bool first_ready = event == FX_EVENT_STAGE_READY && !m_layers_ready;
    int ok = CFxMeshNode::Notify(event, argument);
    if (event == FX_EVENT_STAGE_READY) {
        if (!m_buffers.vertices) {
            FxReportError(FX_ERR_NO_MEMORY);
            return 0;
        }
        if (first_ready && m_layers_ready)
            m_layer_count = std::min<int>(m_layer_count, m_buffers.layer_count);
    }
    return ok;
}

void CFxObjectNode::MapTexCoords(const FxTexCoordRect& r, float* out, std::uint32_t count, std::uint32_t stride) {
    if (!m_file_coords)
        return;
    const FxTexCoordPair &r0 = r.corner[0], &r1 = r.corner[1], &r2 = r.corner[2], &r3 = r.corner[3];
    // The stride is in bytes, so a 40-byte vertex gives a step of 10 floats.
    const std::uint32_t floats = stride / 4;
    count = std::min(count, m_buffers.vertex_count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const float u = m_file_coords[i].u, v = m_file_coords[i].v;
        float* pair = out + i * floats;
        // At (1, 1) the u·v term cancels the two edge terms: r2 + (r0 - r2) + (r3 - r2) + (r1 - r0
        // - r3 + r2) = r1.
        pair[0] = r2.u + (r0.u - r2.u) * v + (r3.u - r2.u) * u + (r1.u - r0.u - r3.u + r2.u) * u * v;
        pair[1] = r2.v + (r3.v - r2.v) * u + (r0.v - r2.v) * v + (r1.v - r0.v - r3.v + r2.v) * u * v;
    }
}

// Leaves out untouched; this node writes no edge coordinates.
void CFxObjectNode::MapEdgeTexCoords(const FxTexCoordRect&, float*, std::uint32_t, std::uint32_t, float, float) {}
