#pragma once

// The meshes of one pass sorted into vertex batches by the stage state their materials
// set: materials with the same colours, textures and blend modes, applied at the same
// opacity, differ only in their texture windows, which the meshes' coordinates already
// carry, so any one of them draws the whole batch.

#include <cstddef>
#include <vector>

#include "effects/shared/FxVertexBatch.h"
#include "scene/CFxMaterial.h"
#include "scene/FxMeshBuffers.h"

class FxMaterialBatches {
public:
    // Empties every batch for a new pass (their room is kept).
    void Begin();
    // Adds the mesh, carried by `world`, to the batch of materials like `material`; a batch
    // that would pass 16-bit indexing is drawn first. False when the mesh cannot be carried
    // (see FxVertexBatch::Append).
    bool Append(const FxDrawContext& context, CFxMaterial* material, float opacity, const FxMeshBuffers& mesh,
                const FxMatrix& world);
    // Draws every batch, in the order their first meshes came, with the identity world matrix.
    void Draw(const FxDrawContext& context);

private:
    struct Entry {
        CFxMaterial* material = nullptr;
        float opacity = 1.0f;
        FxVertexBatch batch;
    };
    Entry& EntryFor(CFxMaterial* material, float opacity, std::uint32_t stride);
    static void DrawEntry(const FxDrawContext& context, const Entry& entry);

    std::vector<Entry> m_entries;
    std::size_t m_used = 0;
};
