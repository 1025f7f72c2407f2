#pragma once

// A node's silhouette drawn flat at full strength and then as rings of offset copies,
// each ring farther out, deeper and at half the opacity of the one before: a soft drop
// shadow.

#include "scene/CFxTextureProjector.h"
#include "scene/FxKeptTriangles.h"

class CFxSoftShadowProjector : public CFxTextureProjector {
public:
    explicit CFxSoftShadowProjector(CFxMaterial* material) : CFxTextureProjector(material) {}

    // On FX_EVENT_STAGE_READY the layer count becomes the material's.
    int Notify(std::uint32_t event, void* argument) override;
    int Query() override { return m_layer_count != 0 ? 1 : 0; }
    int Project(const FxDrawContext& context, const FxMeshBuffers* a, const FxMeshBuffers* b) override;

    // n rings of copies, `spacing` projected units apart.
    void SetRings(int count, float spacing) {
        m_ring_count = count;
        m_ring_spacing = spacing;
    }
    int GetLayerCount() const { return m_layer_count; }
    int GetRingCount() const { return m_ring_count; }
    float GetRingSpacing() const { return m_ring_spacing; }

private:
    void ApplyLayers(const FxDrawContext& context, float opacity);
    // The triangles of buffers the stage would not cull under the world matrix just set.
    void Draw(const FxDrawContext& context, const FxMeshBuffers& buffers);

    int m_ring_count = 0;
    float m_ring_spacing = 0.0f;
    int m_layer_count = 1;
    FxKeptTriangles m_kept;
};
