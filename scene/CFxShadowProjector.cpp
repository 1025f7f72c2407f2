/*
 * Flattens a mesh onto the projector's plane and draws the result. Each vertex goes through the
 * projector matrix with a perspective divide, and its depth is replaced by one plane depth. The
 * flattened points are written into a scratch array and drawn with an identity world matrix. The
 * scratch array grows as needed and never shrinks.
 */
#include "scene/CFxShadowProjector.h"

#include <new>

#include "fxcore/CFxStage.h"

float CFxShadowProjector::Depth() const {
    // The source's plane depth is used when it is non-negative; otherwise it comes from the
    // matrix, e.g. m(3, 2) = 2 and m(3, 3) = 4 give 0.5.
    const float plane = m_matrix_source ? m_matrix_source->PlaneDepth() : 0.0f;
    if (plane >= 0.0f)
        return plane;
    return m_matrix(3, 2) / m_matrix(3, 3);
}

FxVec3 CFxShadowProjector::ProjectPoint(const FxVec3& p, float depth) const {
    const FxMatrix& m = m_matrix;
    // Row-vector convention: x and y are divided by w, and z is replaced by depth, so every point
    // lands on the same plane.
    const float w = p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + m(3, 3);
    return {(p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0)) / w,
            (p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1)) / w, depth};
}

bool CFxShadowProjector::Reserve(std::uint32_t vertex_count) {
    if (vertex_count <= m_capacity)
        return true;
    // Zero-filled with six floats per vertex; Draw writes only the first three. Old contents are
    // not copied because Draw rewrites every vertex, and capacity stays unchanged when allocation
    // fails.
    std::unique_ptr<float[]> grown(new (std::nothrow) float[static_cast<std::size_t>(vertex_count) * 6]());
    if (!grown)
        return false;
    m_scratch = std::move(grown);
    m_capacity = vertex_count;
    return true;
}

void CFxShadowProjector::Draw(const FxDrawContext& context, const FxMeshBuffers& buffers, float depth) {
    // Drawing nothing this frame is the answer to a scratch array that cannot grow.
    if (!buffers.vertices || !Reserve(buffers.vertex_count))
        return;
    // The stride is in bytes, e.g. 32 gives 8 floats per vertex, of which the first three are read
    // as the position.
    const std::uint32_t floats = buffers.stride / 4;
    for (std::uint32_t i = 0; i < buffers.vertex_count; ++i) {
        const float* v = buffers.vertices + i * floats;
        const FxVec3 p = ProjectPoint({v[0], v[1], v[2]}, depth);
        float* s = m_scratch.get() + i * 6;
        s[0] = p.x;
        s[1] = p.y;
        s[2] = p.z;
    }
    context.stage->DrawIndexedTriangles(0, buffers.vertex_count, m_scratch.get(), buffers.index_count,
                                        buffers.indices);
}

int CFxShadowProjector::Project(const FxDrawContext& context, const FxMeshBuffers* a, const FxMeshBuffers* b) {
    if (m_effective_opacity == 0.0f || !a)
        return 0;
    const float depth = Depth();
    FxTexCoordRect scratch;
    // The texture rectangle Apply fills is not used.
    m_material->Apply(context, 0, m_effective_opacity, &scratch);
    const FxMatrix identity = FxIdentityMatrix();
    // Identity, because the points are already projected.
    context.stage->SetWorldMatrix(identity.m);
    Draw(context, *a, depth);
    if (b)
        Draw(context, *b, depth);
    return 0;
}
