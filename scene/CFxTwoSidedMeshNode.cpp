/*
 * Draws a mesh with a second, back side that shares the front's positions, with negated normals
 * and its own material, or with the front material's texture coordinates when it has none. Notify
 * sets up the back once, on the first successful stage-ready event: it takes the back layer count
 * and makes the cached back rectangles. SetBackTexCoords and UpdateLayers write back (u, v) pairs
 * into m_back, skip any rectangle or edge factors that have not changed, and set m_dirty. Render
 * uses m_back_first to choose which side goes first. Outside the projected pass it prepares each
 * side and sends only the triangles that FxKeptTriangles keeps.
 */
#include "scene/CFxTwoSidedMeshNode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

CFxTwoSidedMeshNode::CFxTwoSidedMeshNode(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale,
                                         CFxFloatValue* opacity, CFxMaterial* material)
    : CFxMeshNode(position, rotation, scale, opacity, material) {
    // The back starts empty with the stride of a vertex with no layers, the same state
    // FxMeshStorage::Free leaves behind.
    m_back.stride = FxVertexStride(0);
}

// Only the mode and material are stored here. The back layer count and rectangles are fixed by
// Notify, which runs its set-up just once.
void CFxTwoSidedMeshNode::SetBackMaterial(std::uint32_t mode, CFxMaterial* material) {
    m_back_mode = mode;
    m_back_material.Assign(material);
}

void CFxTwoSidedMeshNode::ClearBackMaterial(std::uint32_t mode) {
    m_back_mode = mode;
    m_back_material.Reset();
}

// The back material is notified even when the mesh node fails. The two results are combined
// bitwise, so either failure gives 0.
int CFxTwoSidedMeshNode::Notify(std::uint32_t event, void* argument) {
    int ok = CFxMeshNode::Notify(event, argument);
    ok &= FxNotifyElement(m_back_material.Get(), event, argument);
    // Set-up runs only for the ready event, only when both notifications succeeded, and only once,
    // because m_back_ready stays true after it.
    if (event != FX_EVENT_STAGE_READY || !ok || m_back_ready)
        return ok;
    if (!m_back_material) {
        // Without its own material, the back has as many layers as the front, since CopyFrontPairs
        // copies the front's pairs.
        m_back_layer_count = m_layer_count;
    } else {
        FxTextureInfo info{0, 0, -1, 0.0f, 0.0f};
        m_back_material->GetTextureInfo(&info);
        // A translucent back makes the whole node translucent. The |= never clears a flag the
        // front already set.
        m_translucent |= info.translucent;
        m_back_layer_count = info.layer_count;
        m_back_edge_layer = info.edge_layer;
        if (m_back_edge_layer != -1) {
            // A factor of 0 means the front has no ramp on that axis: the back's counts.
            if (info.u_factor != 0.0f && (m_edge_u == 0.0f || info.u_factor < m_edge_u))
                m_edge_u = info.u_factor;
            // The smaller non-zero factor wins on each axis. For example, front 0.5 and back 0.25
            // give 0.25, front 0 and back 0.3 give 0.3, and a back factor of 0 leaves the front's
            // value.
            if (info.v_factor != 0.0f && (m_edge_v == 0.0f || info.v_factor < m_edge_v))
                m_edge_v = info.v_factor;
        }
    }
    if (m_back_layer_count > 0) {
        // A failed allocation reports FX_ERR_NO_MEMORY and returns 0 before m_back_ready is set,
        // so a later ready event tries the set-up again.
        m_back_rects.reset(new (std::nothrow) FxTexCoordRect[m_back_layer_count]);
        if (!m_back_rects) {
            FxReportError(FX_ERR_NO_MEMORY);
            return 0;
        }
        // Every cached rectangle starts unset, so the first SetBackTexCoords for each layer never
        // matches the cache and always maps.
        for (int i = 0; i < m_back_layer_count; ++i)
            m_back_rects[i] = UnsetRect();
    }
    m_back_ready = true;
    return ok;
}

// Strides are in bytes, so dividing by 4 gives floats per vertex. Only the shorter of the two
// vertex counts is copied, so a smaller back is not overrun. Floats 0 to 2 are the position and
// floats 3 to 5 the normal.
void CFxTwoSidedMeshNode::CopyBackVertices(FxMeshBuffers* back, const FxMeshBuffers& front) {
    const std::uint32_t front_floats = front.stride / 4, back_floats = back->stride / 4;
    const std::uint32_t count = std::min(front.vertex_count, back->vertex_count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const float* f = front.vertices + i * front_floats;
        float* b = back->vertices + i * back_floats;
        b[0] = f[0];
        b[1] = f[1];
        b[2] = f[2];
        b[3] = -f[3];
        b[4] = -f[4];
        b[5] = -f[5];
    }
}

// Each vertex's layer pairs start at float 6, two floats per layer, so 8 bytes per layer. For
// example, 2 shared layers copy 16 bytes, which is floats 6 to 9.
void CFxTwoSidedMeshNode::CopyFrontPairs() {
    const std::uint32_t layers = std::min<std::uint32_t>(m_buffers.layer_count, m_back.layer_count);
    const std::uint32_t count = std::min(m_buffers.vertex_count, m_back.vertex_count);
    if (!layers || !m_back.vertices)
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::memcpy(m_back.vertices + i * (m_back.stride / 4) + 6, m_buffers.vertices + i * (m_buffers.stride / 4) + 6,
                    8 * layers);
    }
}

void CFxTwoSidedMeshNode::RenderBack(const FxDrawContext& context, float opacity, bool draw) {
    if (!m_back_ready || !m_back.vertices)
        return;
    FxTexCoordRect rect;
    // With layers but no material of its own, the back takes the front's coordinates. When the
    // back goes first, the front material is applied here so that the copy below uses this frame's
    // front coordinates.
    if (m_back_layer_count > 0 && !m_back_material) {
        if (m_back_first && m_material) {
            for (int i = 0; i < m_layer_count; ++i) {
                m_material->Apply(context, i, opacity, &rect);
                SetLayerTexCoords(rect, context.t, i);
            }
        }
        // m_dirty is set whenever coordinates are rewritten. The copy is skipped when nothing
        // changed.
        if (m_dirty)
            CopyFrontPairs();
    } else if (m_back_material) {
        for (int i = 0; i < m_back_layer_count; ++i) {
            m_back_material->Apply(context, i, opacity, &rect);
            SetBackTexCoords(rect, context.t, i);
        }
    }
    // A back without layers still applies layer 0 of a material, if any, for its stage states. The
    // front material is used only when the back is drawn first.
    if (m_back_layer_count == 0) {
        CFxMaterial* material = m_back_material ? m_back_material.Get() : (m_back_first ? m_material.Get() : nullptr);
        if (material)
            material->Apply(context, 0, opacity, &rect);
    }
    // With draw false, the back is left prepared, and Render sends the part of it that
    // FxKeptTriangles keeps.
    if (draw)
        context.stage->DrawIndexedTriangles(m_back.layer_count, m_back.vertex_count, m_back.vertices, m_back.index_count,
                                        m_back.indices);
}

int CFxTwoSidedMeshNode::Render(const FxDrawContext& context, float opacity) {
    // The back side counts only when a mode is set and the back vertices exist.
    const bool back = m_back_mode != 0 && m_back.vertices;
    if (context.pass == FX_PASS_PROJECTED) {
        // With a back that goes first, the first buffer is m_back and the second is m_buffers;
        // without a back, the second is null. The result is the last projector's, or 0 when there
        // are none.
        const FxMeshBuffers* first = back && m_back_first ? &m_back : &m_buffers;
        const FxMeshBuffers* second = !back ? nullptr : (m_back_first ? &m_buffers : &m_back);
        int result = 0;
        for (CFxTextureProjector* p = m_projector.Get(); p; p = p->GetNext())
            result = p->Project(context, first, second);
        return result;
    }
    // With no back side, the front is drawn whole through RenderMesh and the result is the
    // front's.
    if (!back) {
        int result = 0;
        if (!m_back_first)
            result = RenderMesh(context, opacity, true);
        if (m_back_mode)
            RenderBack(context, opacity, true);
        if (m_back_first)
            result = RenderMesh(context, opacity, true);
        return result;
    }
    // Each side is prepared (its states and coordinates) and then sent without the
    // triangles the stage would cull; a side seen wholly from behind is not sent at all.
    float world_view_projection[16];
    context.stage->GetMatrix(0, world_view_projection);
    // Returns 0 without drawing when every triangle of the side would be culled; otherwise it
    // returns the stage's draw result.
    const auto send = [&](const FxMeshBuffers& side) {
        const FxMeshBuffers& part = m_kept.Keep(side, world_view_projection);
        return part.index_count == 0 ? 0
                                     : context.stage->DrawIndexedTriangles(part.layer_count, part.vertex_count,
                                                                           part.vertices, part.index_count,
                                                                           part.indices);
    };
    // RenderMesh with draw false only prepares states and coordinates. The front is sent only when
    // it has a material and its layers are ready.
    const auto render_front = [&] {
        RenderMesh(context, opacity, false);
        return m_material && m_layers_ready ? send(m_buffers) : 0;
    };
    int result = 0;
    if (!m_back_first)
        result = render_front();
    RenderBack(context, opacity, false);
    // The back is sent only after set-up; its draw result is discarded, so Render returns the
    // front's.
    if (m_back_ready)
        send(m_back);
    if (m_back_first)
        result = render_front();
    return result;
}

// Back coordinates are refreshed at full opacity after the front's, and only when the back has its
// own material and set-up is done.
void CFxTwoSidedMeshNode::UpdateLayers(const FxDrawContext& context) {
    CFxMeshNode::UpdateLayers(context);
    if (!m_back_material || !m_back_ready)
        return;
    FxTexCoordRect rect;
    for (int i = 0; i < m_back_layer_count; ++i) {
        m_back_material->Apply(context, i, 1.0f, &rect);
        SetBackTexCoords(rect, context.t, i);
    }
}

// Returns 1 when the back pairs were rewritten and m_dirty was set. It returns 0 for a layer out
// of range, missing vertices, or values that have not changed.
int CFxTwoSidedMeshNode::SetBackTexCoords(const FxTexCoordRect& rect, float t, int layer) {
    if (layer < 0 || layer >= m_back_layer_count || layer >= m_back.layer_count || !m_back.vertices)
        return 0;
    float* pairs = FxLayerPairs(m_back, layer);
    if (layer == m_back_edge_layer) {
        float u = 0.0f, v = 0.0f;
        if (m_back_material)
            m_back_material->GetEdgeFactors(&u, &v, t);
        // The applied factors start at -1, so the first call for the edge layer always maps.
        if (u == m_applied_back_u && v == m_applied_back_v)
            return 0;
        // The front's edge pairs are reused only when the front is drawn first and its applied
        // factors are the same, so they already hold this frame's values.
        if (u == m_applied_edge_u && v == m_applied_edge_v && !m_back_first && m_edge_layer >= 0 &&
            m_edge_layer < m_buffers.layer_count) {
            // Same factors as the front's edge layer, already computed this frame.
            const float* front = FxLayerPairs(m_buffers, m_edge_layer);
            const std::uint32_t count = std::min(m_buffers.vertex_count, m_back.vertex_count);
            for (std::uint32_t i = 0; i < count; ++i) {
                pairs[i * (m_back.stride / 4)] = front[i * (m_buffers.stride / 4)];
                pairs[i * (m_back.stride / 4) + 1] = front[i * (m_buffers.stride / 4) + 1];
            }
        } else {
            MapEdgeTexCoords(rect, pairs, m_back.vertex_count, m_back.stride, u, v);
        }
        m_applied_back_u = u;
        m_applied_back_v = v;
    } else {
        // An unchanged rectangle is skipped. Otherwise it is cached and its pairs are remapped.
        if (FxSameTexCoordRect(rect, m_back_rects[layer]))
            return 0;
        m_back_rects[layer] = rect;
        MapTexCoords(rect, pairs, m_back.vertex_count, m_back.stride);
    }
    m_dirty = 1;
    return 1;
}
