/*
 * Sorts one pass's meshes into batches keyed by material stage state, opacity and vertex stride,
 * then draws each batch once. Begin resets the count of used entries. Append finds or makes an
 * entry and flushes it when full. Draw walks the used entries in the order they were first made.
 */
#include "effects/shared/FxMaterialBatches.h"

#include "fxcore/CFxStage.h"

namespace {

// The same stage state: colours, textures, blend modes and opacity.
bool SameState(const CFxMaterial& a, const CFxMaterial& b) {
    if (&a == &b)
        return true;
    if (a.GetColors() != b.GetColors() || a.GetTextureCount() != b.GetTextureCount())
        return false;
    for (int slot = 0; slot < kFxMaterialSlots; ++slot)
        if (a.GetTexture(slot) != b.GetTexture(slot) || a.GetBlendMode(slot) != b.GetBlendMode(slot))
            return false;
    return true;
}

}  // namespace

void FxMaterialBatches::Begin() { m_used = 0; }

FxMaterialBatches::Entry& FxMaterialBatches::EntryFor(CFxMaterial* material, float opacity, std::uint32_t stride) {
    for (std::size_t i = 0; i < m_used; ++i) {
        Entry& e = m_entries[i];
        // Opacity must match exactly as a float; the first matching used entry wins.
        if (e.opacity == opacity && e.batch.Stride() == stride && SameState(*e.material, *material))
            return e;
    }
    // Entries past m_used are reused before the vector grows.
    if (m_used == m_entries.size())
        m_entries.emplace_back();
    Entry& e = m_entries[m_used++];
    e.material = material;
    e.opacity = opacity;
    e.batch.Reset(stride);
    return e;
}

bool FxMaterialBatches::Append(const FxDrawContext& context, CFxMaterial* material, float opacity,
                               const FxMeshBuffers& mesh, const FxMatrix& world) {
    if (!material || !mesh.vertices || !mesh.indices)
        return false;
    Entry& e = EntryFor(material, opacity, mesh.stride);
    // A full batch is drawn at once and restarted, so this entry's earlier meshes are drawn before
    // those of entries that Draw reaches later.
    if (!e.batch.Fits(mesh.vertex_count)) {
        DrawEntry(context, e);
        e.batch.Reset(mesh.stride);
    }
    return e.batch.Append(mesh.vertices, mesh.stride, mesh.vertex_count, mesh.indices, mesh.index_count, world);
}

void FxMaterialBatches::DrawEntry(const FxDrawContext& context, const Entry& e) {
    if (e.batch.Empty())
        return;
    const FxMatrix identity = FxIdentityMatrix();
    // The world matrix is the identity because Append already carried each mesh's vertices by its
    // world matrix.
    context.stage->SetWorldMatrix(identity.m);
    // A stride of 40 gives (40 - 24) / 8 = 2 layers to apply. A stride of 24 gives none, and layer
    // 0 is applied once anyway.
    const int layers = static_cast<int>((e.batch.Stride() - 24) / 8);
    FxTexCoordRect rect;
    for (int i = 0; i < layers; ++i)
        e.material->Apply(context, i, e.opacity, &rect);
    if (layers == 0)
        e.material->Apply(context, 0, e.opacity, &rect);
    e.batch.Draw(context.stage);
}

void FxMaterialBatches::Draw(const FxDrawContext& context) {
    for (std::size_t i = 0; i < m_used; ++i)
        DrawEntry(context, m_entries[i]);
}
