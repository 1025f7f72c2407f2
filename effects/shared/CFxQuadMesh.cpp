/*
 * Draws one rectangle through the projector's matrix. The first stage-ready event allocates the
 * vertices, the indices and one stored texture rectangle per material layer. Project rewrites
 * positions when the size input changes and applies each layer's material states. It rewrites a
 * layer's coordinates only when that layer's rectangle differs from the stored one, then draws 12
 * indices over 4 vertices.
 */
#include "effects/shared/CFxQuadMesh.h"

#include <cmath>
#include <new>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

namespace {

constexpr int kVertexCount = 4;
constexpr int kIndexCount = 12;
// Two triangles in each winding.
constexpr std::uint16_t kIndices[kIndexCount] = {0, 1, 2, 0, 2, 3, 3, 2, 0, 2, 1, 0};

// No real rectangle equals this one, so the first frame writes every layer.
FxTexCoordRect UnsetRect() {
    const float nan = std::nanf("");
    return {{{-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}}, {nan, nan, nan}};
}

}  // namespace

int CFxQuadMesh::Notify(std::uint32_t event, void* argument) {
    int ok = CFxTextureProjector::Notify(event, argument);
    ok &= FxNotifyElement(m_size.Get(), event, argument);
    // Buffers are built only at the first stage-ready event that succeeds while none exist; later
    // events leave them untouched.
    if (event == FX_EVENT_STAGE_READY && ok && !m_vertices) {
        FxTextureInfo info{};
        if (m_material)
            m_material->GetTextureInfo(&info);
        // Without a material, info stays zeroed and the mesh has no coordinate layers.
        m_layer_count = info.layer_count;
        if (!CreateBuffers()) {
            FxReportError(FX_ERR_NO_MEMORY);
            return 0;
        }
    }
    return ok;
}

int CFxQuadMesh::CreateBuffers() {
    const std::uint32_t n = m_layer_count;
    // Each vertex holds 24 bytes of position and normal plus 8 bytes of (u, v) per layer: with two
    // layers the stride is 40 bytes and the array 4 * 40 / 4 = 40 floats, zeroed.
    m_stride = 24 + 8 * n;
    m_vertices.reset(new (std::nothrow) float[kVertexCount * m_stride / sizeof(float)]());
    m_indices.reset(new (std::nothrow) std::uint16_t[kIndexCount]);
    if (n > 0)
        m_layer_rects.reset(new (std::nothrow) FxTexCoordRect[n]);
    // On any failed allocation all three buffers are released and the counts zeroed, so Project
    // finds no vertices and draws nothing.
    if (!m_vertices || !m_indices || (n > 0 && !m_layer_rects)) {
        m_vertices.reset();
        m_indices.reset();
        m_layer_rects.reset();
        m_vertex_count = m_index_count = 0;
        return 0;
    }
    m_vertex_count = kVertexCount;
    m_index_count = kIndexCount;
    // With a size input Project writes the positions; without one the stored size is written now,
    // because SetSize had no effect before the buffers existed.
    if (!m_size)
        SetSize(m_width, m_height);
    const std::uint32_t floats = m_stride / sizeof(float);
    for (int v = 0; v < kVertexCount; ++v) {
        float* normal = m_vertices.get() + v * floats + 3;
        // Every vertex's normal faces -z.
        normal[0] = 0.0f;
        normal[1] = 0.0f;
        normal[2] = -1.0f;
    }
    for (int i = 0; i < kIndexCount; ++i)
        m_indices[i] = kIndices[i];
    for (std::uint32_t i = 0; i < n; ++i)
        m_layer_rects[i] = UnsetRect();
    return 1;
}

void CFxQuadMesh::SetSize(float w, float h) {
    // Before CreateBuffers succeeds there is nothing to write, so a call made earlier has no
    // effect.
    if (!m_vertices)
        return;
    const float corners[kVertexCount][2] = {{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
    const std::uint32_t floats = m_stride / sizeof(float);
    for (int v = 0; v < kVertexCount; ++v) {
        float* p = m_vertices.get() + v * floats;
        p[0] = corners[v][0];
        p[1] = corners[v][1];
        p[2] = 0.0f;
    }
}

// The vertices run clockwise from the top left; the rectangle's corners are top left,
// top right, bottom left, bottom right.
void CFxQuadMesh::SetTexCoords(float* first_pair, std::uint32_t stride, const FxTexCoordPair& c0,
                               const FxTexCoordPair& c1, const FxTexCoordPair& c2, const FxTexCoordPair& c3) {
    // Vertex 2 is the bottom right corner, c3, and vertex 3 the bottom left, c2.
    const FxTexCoordPair* order[kVertexCount] = {&c0, &c1, &c3, &c2};
    const std::uint32_t floats = stride / sizeof(float);
    for (int v = 0; v < kVertexCount; ++v) {
        first_pair[v * floats] = order[v]->u;
        first_pair[v * floats + 1] = order[v]->v;
    }
}

void CFxQuadMesh::ApplyLayers(const FxDrawContext& context, float opacity) {
    FxTexCoordRect rect;
    // With no layers only layer 0's states are applied and no coordinates are written.
    if (m_layer_count == 0) {
        m_material->Apply(context, 0, opacity, &rect);
        return;
    }
    for (std::uint32_t i = 0; i < m_layer_count; ++i) {
        m_material->Apply(context, static_cast<int>(i), opacity, &rect);
        if (!FxSameTexCoordRect(rect, m_layer_rects[i])) {
            m_layer_rects[i] = rect;
            // Layer i's (u, v) pair follows the six position and normal floats, two floats for
            // each earlier layer.
            SetTexCoords(m_vertices.get() + 6 + 2 * i, m_stride, rect.corner[0], rect.corner[1], rect.corner[2],
                         rect.corner[3]);
        }
    }
}

int CFxQuadMesh::Project(const FxDrawContext& context, const FxMeshBuffers*, const FxMeshBuffers*) {
    // A fully transparent mesh, a failed allocation or a missing material draws nothing; the
    // result is 0 either way.
    if (m_effective_opacity == 0.0f || !m_vertices || !m_material)
        return 0;
    if (m_size) {
        const FxVec2 size = m_size->Evaluate(context.t);
        // Positions are rewritten only when the evaluated size differs from the last one written.
        if (size.x != m_width || size.y != m_height) {
            SetSize(size.x, size.y);
            m_width = size.x;
            m_height = size.y;
        }
    }
    context.stage->SetWorldMatrix(m_matrix.m);
    ApplyLayers(context, m_effective_opacity);
    context.stage->DrawIndexedTriangles(m_layer_count, static_cast<std::uint32_t>(m_vertex_count), m_vertices.get(),
                                        static_cast<std::uint32_t>(m_index_count), m_indices.get());
    return 0;
}
