/*
 * Lets a grid surface feed a shared batch instead of drawing itself. GatherOpaque culls each side
 * and appends the kept ones to the material batches, in the order m_back_first sets.
 * GatherProjected adds its projection matrix to a list that one many-projection projector draws.
 * Either returns false to hand the surface back to the caller.
 */
#include "effects/shared/CFxBatchedSurface.h"

#include "effects/shared/FxManyProjections.h"
#include "scene/FxMeshFacing.h"

bool CFxBatchedSurface::GatherOpaque(const FxDrawContext& context, const FxMatrix& parent, float opacity,
                                     const FxMatrix& view_projection, FxMaterialBatches& batches) {
    opacity = Fade(opacity, context.t);
    // Written as !(opacity >= 1) so that NaN is rejected along with any partial fade: only a
    // wholly opaque surface joins the batch.
    if (m_translucent || !(opacity >= 1.0f) || !m_material || !m_layers_ready || !m_buffers.vertices)
        return false;
    if (m_projector)
        *context.pass_requests |= kFxRequestProjected;
    FxMatrix world;
    GetMatrix(&world, parent, context.t);
    const bool back = m_back_mode != 0 && m_back_ready && m_back.vertices;
    bool draw_front = true, draw_back = back;
    if (back) {
        const FxMatrix wvp = FxMatrixMultiply(world, view_projection);
        // When the front is wholly culled the back is kept without a test of its own; a sheet
        // turned away from the camera still draws its back.
        draw_front = !FxMeshWhollyCulled(m_buffers, wvp.m);
        draw_back = !draw_front || !FxMeshWhollyCulled(m_back, wvp.m);
    }
    CFxMaterial* back_material = m_back_material ? m_back_material.Get() : m_material.Get();
    // RenderMesh and RenderBack run even for a culled side; only the Append is gated by the
    // culling.
    if (!m_back_first) {
        RenderMesh(context, opacity, false);
        if (draw_front)
            batches.Append(context, m_material.Get(), opacity, m_buffers, world);
    }
    if (back) {
        RenderBack(context, opacity, false);
        if (draw_back)
            batches.Append(context, back_material, opacity, m_back, world);
    }
    if (m_back_first) {
        RenderMesh(context, opacity, false);
        if (draw_front)
            batches.Append(context, m_material.Get(), opacity, m_buffers, world);
    }
    if (context.t != m_mesh_t)
        SetTime(context);
    return true;
}

bool CFxBatchedSurface::GatherProjected(const FxDrawContext& context, const FxMatrix& parent, float opacity,
                                        std::vector<FxMatrix>& matrices, float* projection_opacity) {
    CFxTextureProjector* projector = m_projector.Get();
    if (!projector || projector->GetNext() || !dynamic_cast<FxManyProjections*>(projector))
        return false;
    opacity = Fade(opacity, context.t);
    // Zero opacity counts as handled, so the caller skips it, but no matrix is added.
    if (opacity == 0.0f)
        return true;
    FxMatrix world;
    GetMatrix(&world, parent, context.t);
    projector->Begin(context.t, world, opacity);
    // One list shares one effective opacity. The first surface sets it, and a later surface that
    // differs returns false after its Begin has already run.
    if (projector->GetEffectiveOpacity() != *projection_opacity && !matrices.empty())
        return false;
    *projection_opacity = projector->GetEffectiveOpacity();
    matrices.push_back(projector->GetMatrix());
    if (context.t != m_mesh_t)
        SetTime(context);
    return true;
}
