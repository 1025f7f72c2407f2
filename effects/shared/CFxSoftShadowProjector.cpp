/*
 * Draws a soft shadow from one or two meshes. It applies the material's layers, draws the meshes
 * once, then draws rings of four diagonal copies, halving the opacity at each ring. Every copy
 * lies one depth step deeper than the one before. Notify takes the material's layer count when the
 * stage is ready. Draw sends only the triangles the kept-triangle filter passes under the matrix
 * currently set.
 */
#include "effects/shared/CFxSoftShadowProjector.h"

#include <algorithm>

#include "fxcore/CFxStage.h"

namespace {
// Each copy lies this much deeper than the one before, so copies never fight for depth.
constexpr float kDepthStep = 0.1f;
}  // namespace

int CFxSoftShadowProjector::Notify(std::uint32_t event, void* argument) {
    const int ok = CFxTextureProjector::Notify(event, argument);
    if (event == FX_EVENT_STAGE_READY && ok && m_material) {
        FxTextureInfo info;
        m_material->GetTextureInfo(&info);
        m_layer_count = info.layer_count;
    }
    return ok;
}

void CFxSoftShadowProjector::ApplyLayers(const FxDrawContext& context, float opacity) {
    FxTexCoordRect rect;
    // At least one layer is applied even when the count is 0.
    for (int i = 0; i < std::max(m_layer_count, 1); ++i)
        m_material->Apply(context, i, opacity, &rect);
}

void CFxSoftShadowProjector::Draw(const FxDrawContext& context, const FxMeshBuffers& buffers) {
    float world_view_projection[16];
    context.stage->GetMatrix(0, world_view_projection);
    // Reads the matrix the stage holds now, so each Draw must follow its SetWorldMatrix.
    const FxMeshBuffers& part = m_kept.Keep(buffers, world_view_projection);
    if (part.index_count != 0)
        context.stage->DrawIndexedTriangles(part.layer_count, part.vertex_count, part.vertices, part.index_count,
                                            part.indices);
}

int CFxSoftShadowProjector::Project(const FxDrawContext& context, const FxMeshBuffers* a, const FxMeshBuffers* b) {
    if (m_effective_opacity == 0.0f || !a || !m_material)
        return 0;
    ApplyLayers(context, m_effective_opacity);
    context.stage->SetWorldMatrix(m_matrix.m);
    Draw(context, *a);
    if (b) {
        FxMatrix deeper = m_matrix;
        for (int row = 0; row < 4; ++row)
            deeper(row, 2) += kDepthStep * deeper(row, 3);
        context.stage->SetWorldMatrix(deeper.m);
        Draw(context, *b);
    }
    static constexpr float kDirections[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    FxMatrix shift = FxIdentityMatrix();
    shift(3, 2) = kDepthStep;
    for (int ring = 1; ring <= m_ring_count; ++ring) {
        // Halved in the member itself; for example, 0.8 gives 0.4 and then 0.2 over two rings.
        m_effective_opacity *= 0.5f;
        ApplyLayers(context, m_effective_opacity);
        const float s = static_cast<float>(ring) * m_ring_spacing;
        // Ring r puts its copies at (+-s, +-s) with s = r * spacing; for example, spacing 2 and
        // ring 3 give offsets of 6.
        for (const auto& d : kDirections) {
            shift(3, 0) = d[0] * s;
            shift(3, 1) = d[1] * s;
            // The depth keeps growing across rings, so the first ring's copies sit at 0.2 to 0.5.
            shift(3, 2) += kDepthStep;
            const FxMatrix world = FxMatrixMultiply(m_matrix, shift);
            context.stage->SetWorldMatrix(world.m);
            Draw(context, *a);
            if (b)
                Draw(context, *b);
        }
    }
    return 0;
}
