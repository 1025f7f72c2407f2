/*
 * Draws a mesh node pass by pass. Draw fades the opacity, then starts a frame, draws, requests a
 * later pass, draws through the projector chain or captures the outline. Drawing applies each
 * material layer and rewrites that layer's texture coordinates only when its rectangle differs
 * from the last one written; for the edge layer, the edge factors are compared instead. Layer
 * rectangles come from the material's texture info on the first successful FX_EVENT_STAGE_READY,
 * and until then RenderMesh and UpdateLayers do nothing. Derived classes supply MapTexCoords and
 * MapEdgeTexCoords.
 */
#include "scene/CFxMeshNode.h"

#include <limits>
#include <new>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

CFxMeshNode::CFxMeshNode(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale,
                         CFxFloatValue* opacity, CFxMaterial* material)
    : CFxTransformNode(position, rotation, scale, opacity) {
    m_material.Assign(material);
    m_buffers.stride = FxVertexStride(0);
}

FxTexCoordRect CFxMeshNode::UnsetRect() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fields never compare equal with ==, so a stored unset rectangle differs from the first
    // real one that arrives.
    return {{{-1.0f, -1.0f}, {nan, nan}, {nan, nan}, {nan, nan}}, {1.0f, 1.0f, 1.0f}};
}

bool CFxMeshNode::PrepareLayers() {
    FxTextureInfo info{0, 0, -1, 0.0f, 0.0f};
    if (m_material)
        m_material->GetTextureInfo(&info);
    m_translucent = info.translucent;
    m_layer_count = info.layer_count;
    m_edge_layer = info.edge_layer;
    m_edge_u = info.u_factor;
    m_edge_v = info.v_factor;
    if (m_layer_count > 0) {
        // Allocated with nothrow so that a failure is reported instead of thrown.
        m_layer_rects.reset(new (std::nothrow) FxTexCoordRect[m_layer_count]);
        if (!m_layer_rects) {
            FxReportError(FX_ERR_NO_MEMORY);
            return false;
        }
        for (int i = 0; i < m_layer_count; ++i)
            m_layer_rects[i] = UnsetRect();
    }
    // Set even when there are no layers, so a material without layers still draws.
    m_layers_ready = true;
    return true;
}

int CFxMeshNode::Notify(std::uint32_t event, void* argument) {
    int ok = CFxTransformNode::Notify(event, argument);
    ok &= FxNotifyElement(m_material.Get(), event, argument);
    ok &= FxNotifyElement(m_projector.Get(), event, argument);
    // A failed preparation leaves m_layers_ready false, so the next ready event tries again.
    if (event == FX_EVENT_STAGE_READY && ok && !m_layers_ready && !PrepareLayers())
        return 0;
    return ok;
}

void CFxMeshNode::Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) {
    opacity = Fade(opacity, context.t);
    if (opacity == 0.0f)
        return;
    switch (context.pass) {
    case FX_PASS_SETUP:
        // Example: on the first frame at t 0.5, m_mesh_t is -1, so BeginFrame clears the dirty
        // flag. DrawNow then stores 0.5, and a later setup pass at 0.5 skips BeginFrame.
        if (context.t != m_mesh_t)
            BeginFrame(context);
        break;
    case FX_PASS_OPAQUE:
        if (m_projector)
            *context.pass_requests |= kFxRequestProjected;
        // The opaque and translucent tests are complements, so a mesh is drawn in at most one of
        // the two passes.
        if (!m_translucent && opacity >= 1.0f) {
            DrawNow(context, parent, opacity);
        } else {
            *context.pass_requests |= kFxRequestTranslucent;
            if (m_projector && m_projector->Query())
                UpdateLayers(context);
        }
        break;
    case FX_PASS_TRANSLUCENT:
        if (m_translucent || opacity < 1.0f)
            DrawNow(context, parent, opacity);
        break;
    case FX_PASS_PROJECTED:
        if (m_projector)
            DrawNow(context, parent, opacity);
        break;
    case FX_PASS_OUTLINE:
        CaptureOutline(context, parent);
        break;
    default:
        break;
    }
}

void CFxMeshNode::DrawNow(const FxDrawContext& context, const FxMatrix& parent, float opacity) {
    FxMatrix world;
    GetMatrix(&world, parent, context.t);
    // In the projected pass, the projector receives the world matrix instead of the stage.
    if (context.pass == FX_PASS_PROJECTED)
        m_projector->Begin(context.t, world, opacity);
    else
        context.stage->SetWorldMatrix(world.m);
    Render(context, opacity);
    if (context.t != m_mesh_t)
        SetTime(context);
}

int CFxMeshNode::Render(const FxDrawContext& context, float opacity) {
    if (context.pass == FX_PASS_PROJECTED) {
        int result = 0;
        // Every projector in the chain draws, and only the last one's result is returned.
        for (CFxTextureProjector* p = m_projector.Get(); p; p = p->GetNext())
            result = p->Project(context, &m_buffers, nullptr);
        return result;
    }
    return RenderMesh(context, opacity, true);
}

int CFxMeshNode::RenderMesh(const FxDrawContext& context, float opacity, bool draw) {
    // Without a material, or before the stage made the layer rectangles, there is
    // nothing to draw with.
    if (!m_material || !m_layers_ready)
        return 0;
    FxTexCoordRect rect;
    for (int i = 0; i < m_layer_count; ++i) {
        m_material->Apply(context, i, opacity, &rect);
        SetLayerTexCoords(rect, context.t, i);
    }
    // With no layers, layer 0 is still applied so the stage gets the texture-stage count, the
    // blend and the colours.
    if (m_layer_count == 0)
        m_material->Apply(context, 0, opacity, &rect);
    if (!draw)
        return 0;
    return context.stage->DrawIndexedTriangles(m_buffers.layer_count, m_buffers.vertex_count, m_buffers.vertices,
                                               m_buffers.index_count, m_buffers.indices);
}

void CFxMeshNode::UpdateLayers(const FxDrawContext& context) {
    if (!m_material || !m_layers_ready)
        return;
    FxTexCoordRect rect;
    for (int i = 0; i < m_layer_count; ++i) {
        m_material->Apply(context, i, 1.0f, &rect);
        SetLayerTexCoords(rect, context.t, i);
    }
}

int CFxMeshNode::SetLayerTexCoords(const FxTexCoordRect& rect, float t, int layer) {
    if (layer < 0 || layer >= m_layer_count || layer >= m_buffers.layer_count || !m_buffers.vertices)
        return 0;
    float* pairs = FxLayerPairs(m_buffers, layer);
    // The edge layer is compared by its factors and other layers by their rectangle; equal values
    // skip the rewrite and return 0.
    if (layer == m_edge_layer) {
        float u = 0.0f, v = 0.0f;
        m_material->GetEdgeFactors(&u, &v, t);
        if (u == m_applied_edge_u && v == m_applied_edge_v)
            return 0;
        MapEdgeTexCoords(rect, pairs, m_buffers.vertex_count, m_buffers.stride, u, v);
        m_applied_edge_u = u;
        m_applied_edge_v = v;
    } else {
        if (FxSameTexCoordRect(rect, m_layer_rects[layer]))
            return 0;
        m_layer_rects[layer] = rect;
        MapTexCoords(rect, pairs, m_buffers.vertex_count, m_buffers.stride);
    }
    m_dirty = 1;
    return 1;
}

void CFxMeshNode::BeginFrame(const FxDrawContext&) { m_dirty = 0; }

void CFxMeshNode::SetTime(const FxDrawContext& context) { m_mesh_t = context.t; }

int CFxMeshNode::BuildOutline(FxMeshBuffers*, const FxDrawContext&, const FxMatrix&) { return 0; }

void CFxMeshNode::CaptureOutline(const FxDrawContext& context, const FxMatrix& parent) {
    FxMatrix world;
    GetMatrix(&world, parent, context.t);
    context.stage->SetWorldMatrix(world.m);
    // The outline is rebuilt every time for a non-zero kind, and for kind 0 only while no outline
    // indices exist.
    if (m_outline_kind != 0 || m_buffers.outline_index_count == 0)
        BuildOutline(&m_buffers, context, world);
    std::uint32_t first = 0;
    for (std::uint32_t k = 0; k < m_buffers.outline_strip_count; ++k) {
        // Ends are inclusive: with ends {3, 7} and 8 indices, strips of 4 indices start at 0 and
        // at 4.
        const std::uint32_t end = m_buffers.outline_strip_ends[k];
        // Strips are built by this node's class; a malformed one ends the capture.
        if (end < first || end >= m_buffers.outline_index_count)
            break;
        context.stage->CaptureOutline(m_buffers.layer_count, m_buffers.vertex_count, m_buffers.vertices,
                                      end - first + 1, m_buffers.outline_indices + first,
                                      static_cast<std::int32_t>(m_outline_kind));
        first = end + 1;
    }
}
