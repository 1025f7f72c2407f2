/*
 * Lets a group's surfaces share draws. AddSurface keeps a list of the surfaces beside the group's
 * own children. In the opaque and projected passes, Draw fades and places the group once, then
 * offers each surface to a shared batch and draws alone any surface that declines. Opaque batches
 * go to the stage at the end under an identity world matrix. In the projected pass, projections
 * are gathered for one many-drawing projector and handed to it in a single call.
 */
#include "effects/shared/CFxSurfaceBatch.h"

#include <new>

#include "effects/shared/FxManyProjections.h"
#include "fxcore/CFxStage.h"

bool CFxSurfaceBatch::ReserveSurfaces(int n) {
    if (!Reserve(n))
        return false;
    try {
        // Reserving both lists up front means that, within n surfaces, a later push_back needs no
        // new allocation.
        m_surfaces.reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CFxSurfaceBatch::AddSurface(CFxBatchedSurface* surface) {
    if (!surface)
        return true;
    const int before = GetChildCount();
    // An unchanged child count means the group refused the surface, so the list stays in step with
    // the children.
    if (!AddChild(surface) || GetChildCount() == before)
        return false;
    m_surfaces.push_back(surface);
    return true;
}

void CFxSurfaceBatch::Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) {
    if (context.pass != FX_PASS_OPAQUE && context.pass != FX_PASS_PROJECTED) {
        CFxGroupNode::Draw(context, parent, opacity);
        return;
    }
    // A fully faded group draws nothing in either pass.
    opacity = Fade(opacity, context.t);
    if (opacity == 0.0f)
        return;
    FxMatrix world;
    GetMatrix(&world, parent, context.t);
    if (context.pass == FX_PASS_OPAQUE)
        DrawOpaque(context, world, opacity);
    else
        DrawProjected(context, world, opacity);
}

void CFxSurfaceBatch::DrawOpaque(const FxDrawContext& context, const FxMatrix& world, float opacity) {
    const FxMatrix identity = FxIdentityMatrix();
    FxMatrix view_projection;
    // The world matrix is set to identity because the surfaces gather their sides already placed
    // by world and view_projection.
    context.stage->SetWorldMatrix(identity.m);
    context.stage->GetMatrix(0, view_projection.m);
    m_batches.Begin();
    for (CFxBatchedSurface* surface : m_surfaces)
        if (!surface->GatherOpaque(context, world, opacity, view_projection, m_batches))
            surface->Draw(context, world, opacity);
    m_batches.Draw(context);
}

void CFxSurfaceBatch::DrawProjected(const FxDrawContext& context, const FxMatrix& world, float opacity) {
    m_projections.clear();
    FxManyProjections* many = nullptr;
    float projection_opacity = 0.0f;
    for (CFxBatchedSurface* surface : m_surfaces) {
        auto* projector = dynamic_cast<FxManyProjections*>(surface->GetProjector());
        // Only projections of the first FxManyProjections found are gathered; a surface with
        // another projector draws alone.
        const bool same = !many || projector == many;
        if (same && surface->GatherProjected(context, world, opacity, m_projections, &projection_opacity))
            many = projector ? projector : many;
        else
            surface->Draw(context, world, opacity);
    }
    // projection_opacity holds the value last written by a surface's GatherProjected.
    if (many && !m_projections.empty())
        many->ProjectMany(context, m_projections, projection_opacity);
}
