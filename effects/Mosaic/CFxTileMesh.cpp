/*
 * Builds and draws the soft square shadow of Mosaic tiles. A ready event gives the mesh an
 * emissive material over a ramp texture shared through the driver's registry. CreateBuffers
 * allocates the eight-vertex frame and its index list, SetSize places the corners, and
 * SetTexCoords maps the ramp across the border. ProjectMany then appends one copy of the frame per
 * tile matrix into a vertex batch, drawing and emptying the batch whenever the next copy would not
 * fit.
 */
#include "effects/Mosaic/CFxTileMesh.h"

#include <cmath>
#include <new>

#include "effects/shared/CFxSharedTexture.h"
#include "fxcore/CFxStage.h"
#include "platform/res/Resources.h"
#include "scene/CFxRenderDriver.h"

namespace {

constexpr int kVertices = 8;
constexpr int kIndices = 60;
// The frame between the outer and the inner rectangle (four sides of two triangles) and
// the inner rectangle, then all of it again in the other winding.
constexpr std::uint16_t kFrame[kIndices] = {
    0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7,
    5, 1, 0, 4, 5, 0, 6, 2, 1, 5, 6, 1, 7, 3, 2, 6, 7, 2, 4, 0, 3, 7, 4, 3, 6, 5, 4, 7, 6, 4,
};

FxTexCoordRect UnsetRect() {
    const float nan = std::nanf("");
    return {{{-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}}, {nan, nan, nan}};
}

// The ramp texture of the driver's scene, made and registered when it has none yet.
CFxTexture* SharedRamp(const FxStageReadyArgs& ready) {
    // Without a driver there is no registry: a new ramp is made on each call and left
    // unregistered, so no other mesh shares it.
    CFxResourceRegistry* registry = ready.driver ? &ready.driver->GetResources() : nullptr;
    auto* texture = registry ? static_cast<CFxSharedTexture*>(registry->Find(kFxRamp1DKey)) : nullptr;
    if (texture)
        return texture;
    texture = new (std::nothrow) CFxSharedTexture;
    if (!texture)
        return nullptr;
    texture->Load(MAKEINTRESOURCE(kFxRamp1DBitmap), 0);
    texture->SetLinear(1);
    if (registry)
        texture->Register(registry, kFxRamp1DKey);
    return texture;
}

}  // namespace

CFxTileMesh::CFxTileMesh(const FxColor& colour, float border)
    : CFxQuadMesh(nullptr), m_colour(colour), m_border(border) {}

int CFxTileMesh::Notify(std::uint32_t event, void* argument) {
    // Only a ready event that finds no material builds one; if the allocation fails the material
    // stays null, ProjectMany draws nothing, and the next ready event tries again.
    if (event == FX_EVENT_STAGE_READY && !m_material) {
        const auto* ready = static_cast<const FxStageReadyArgs*>(argument);
        m_material.Assign(new (std::nothrow) CFxMaterial(CFxMaterialColors::Emissive(m_colour), SharedRamp(*ready)));
    }
    return CFxQuadMesh::Notify(event, argument);
}

int CFxTileMesh::CreateBuffers() {
    const std::uint32_t n = m_layer_count;
    // 24 bytes for position and normal (six floats), plus 8 per texture layer for a u, v pair: two
    // layers give a stride of 40 bytes, ten floats.
    m_stride = 24 + 8 * n;
    // The trailing () zeroes the vertices, so only the normal's z needs writing below.
    m_vertices.reset(new (std::nothrow) float[kVertices * m_stride / sizeof(float)]());
    m_indices.reset(new (std::nothrow) std::uint16_t[kIndices]);
    if (n > 0)
        m_layer_rects.reset(new (std::nothrow) FxTexCoordRect[n]);
    // If any allocation fails, all three buffers are dropped and both counts zeroed, so the mesh
    // never holds a partial set.
    if (!m_vertices || !m_indices || (n > 0 && !m_layer_rects)) {
        m_vertices.reset();
        m_indices.reset();
        m_layer_rects.reset();
        m_vertex_count = m_index_count = 0;
        return 0;
    }
    m_vertex_count = kVertices;
    m_index_count = kIndices;
    const std::uint32_t floats = m_stride / sizeof(float);
    for (int v = 0; v < kVertices; ++v)
        m_vertices[v * floats + 5] = -1.0f;
    for (int i = 0; i < kIndices; ++i)
        m_indices[i] = kFrame[i];
    for (std::uint32_t i = 0; i < n; ++i)
        m_layer_rects[i] = UnsetRect();
    if (!m_size)
        SetSize(m_width, m_height);
    return 1;
}

void CFxTileMesh::SetSize(float w, float h) {
    // Before CreateBuffers there is nothing to place, so the call is ignored.
    if (!m_vertices)
        return;
    // Worked: w = h = 1 with border 0.05 puts the outer corners at ±0.5 and the inner ones at
    // ±0.45, leaving a frame 0.05 wide for the fade.
    const float d = m_border;
    const float corners[kVertices][2] = {
        {-w / 2, h / 2},         {w / 2, h / 2},         {w / 2, -h / 2},         {-w / 2, -h / 2},
        {d - w / 2, h / 2 - d}, {w / 2 - d, h / 2 - d}, {w / 2 - d, d - h / 2}, {d - w / 2, d - h / 2},
    };
    const std::uint32_t floats = m_stride / sizeof(float);
    for (int v = 0; v < kVertices; ++v) {
        float* p = m_vertices.get() + v * floats;
        p[0] = corners[v][0];
        p[1] = corners[v][1];
        p[2] = 0.0f;
    }
}

void CFxTileMesh::SetTexCoords(float* first_pair, std::uint32_t stride, const FxTexCoordPair& c0,
                               const FxTexCoordPair& c1, const FxTexCoordPair& c2, const FxTexCoordPair& c3) {
    // Opposite corners share a coordinate pair, so four pairs cover all eight vertices.
    const FxTexCoordPair* order[kVertices] = {&c0, &c1, &c0, &c1, &c2, &c3, &c2, &c3};
    // The stride is given in bytes and converted to floats; first_pair points at the first
    // vertex's u.
    const std::uint32_t floats = stride / sizeof(float);
    for (int v = 0; v < kVertices; ++v) {
        first_pair[v * floats] = order[v]->u;
        first_pair[v * floats + 1] = order[v]->v;
    }
}

int CFxTileMesh::ProjectMany(const FxDrawContext& context, const std::vector<FxMatrix>& matrices, float opacity) {
    m_effective_opacity = opacity;
    // The opacity is stored before the early returns, so a zero opacity is still recorded.
    if (opacity == 0.0f || !m_vertices || !m_material || matrices.empty())
        return 0;
    // The material's states and the ramp's coordinates, as Project sets them for one tile.
    ApplyLayers(context, opacity);
    const FxMatrix identity = FxIdentityMatrix();
    const auto vertex_count = static_cast<std::uint32_t>(m_vertex_count);
    const auto index_count = static_cast<std::uint32_t>(m_index_count);
    m_batch.Reset(m_stride);
    for (const FxMatrix& matrix : matrices) {
        // 16-bit indices can address at most 65536 vertices; when the next tile's eight vertices
        // would not fit, the batch so far is drawn and emptied.
        if (!m_batch.Fits(vertex_count)) {
            // Append is given each tile's own matrix, so the draw itself uses the identity world
            // matrix.
            context.stage->SetWorldMatrix(identity.m);
            m_batch.DrawKept(context.stage, m_kept);
            m_batch.Reset(m_stride);
        }
        m_batch.Append(m_vertices.get(), m_stride, vertex_count, m_indices.get(), index_count, matrix);
    }
    context.stage->SetWorldMatrix(identity.m);
    // Each shadow is drawn in both windings; the one turned away is left out here.
    return m_batch.DrawKept(context.stage, m_kept);
}
