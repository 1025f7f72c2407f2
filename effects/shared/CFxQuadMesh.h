#pragma once

// A projector that draws a flat rectangle of its own through the projector's matrix,
// with one texture-coordinate set per layer of its material: shadows that carry a
// texture. Both windings are drawn, so the rectangle shows from either side.

#include <cstdint>
#include <memory>

#include "scene/CFxTextureProjector.h"

class CFxQuadMesh : public CFxTextureProjector {
public:
    explicit CFxQuadMesh(CFxMaterial* material) : CFxTextureProjector(material) {}

    // The first FX_EVENT_STAGE_READY builds the buffers; FX_ERR_NO_MEMORY and 0 when they
    // cannot be allocated.
    int Notify(std::uint32_t event, void* argument) override;
    int Project(const FxDrawContext& context, const FxMeshBuffers* a, const FxMeshBuffers* b) override;

    // The geometry operations; a tile mesh replaces them.
    virtual int CreateBuffers();
    // Centred on the origin, y up, z = 0.
    virtual void SetSize(float width, float height);
    // The rectangle's corners into one (u, v) set, `stride` bytes apart from vertex to vertex.
    virtual void SetTexCoords(float* first_pair, std::uint32_t stride, const FxTexCoordPair& c0,
                              const FxTexCoordPair& c1, const FxTexCoordPair& c2, const FxTexCoordPair& c3);

    // Without a size input the rectangle keeps this size.
    void SetRectSize(float width, float height) {
        m_width = width;
        m_height = height;
    }
    void SetSizeInput(CFxVec2Value* size) { m_size.Assign(size); }

    int GetLayerCount() const { return m_layer_count; }
    std::uint32_t GetStride() const { return m_stride; }
    const float* GetVertices() const { return m_vertices.get(); }

protected:
    // The material's states for every layer, and each layer's coordinates when its
    // rectangle changed.
    void ApplyLayers(const FxDrawContext& context, float opacity);

    float m_width = 0.0f, m_height = 0.0f;
    FxElementRef<CFxVec2Value> m_size;
    std::uint32_t m_layer_count = 0;
    std::int32_t m_vertex_count = 0;
    std::int32_t m_index_count = 0;
    std::uint32_t m_stride = 24;
    std::unique_ptr<float[]> m_vertices;
    std::unique_ptr<std::uint16_t[]> m_indices;
    std::unique_ptr<FxTexCoordRect[]> m_layer_rects;
};
