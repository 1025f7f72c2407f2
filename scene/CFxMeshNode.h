#pragma once

// The base of every drawable node: a material, an optional chain of projectors, the
// geometry (FxMeshBuffers) and the rectangle last applied to each texture layer.
//
// Per frame: pass 0 starts a new frame once per new t (BeginFrame); pass 1 draws opaque
// meshes and asks for pass 2 (translucent or faded meshes) and pass 3 (meshes with a
// projector); pass 4 hands the outline to the stage. Texture coordinates are rewritten
// only when a layer's rectangle or edge factors changed.

#include <memory>

#include "scene/CFxMaterial.h"
#include "scene/CFxTextureProjector.h"
#include "scene/CFxTransformNode.h"
#include "scene/FxMeshBuffers.h"

class CFxMeshNode : public CFxTransformNode {
public:
    CFxMeshNode(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale, CFxFloatValue* opacity,
                CFxMaterial* material);

    // Forwards to the tracks, the material and the projector. The first successful
    // FX_EVENT_STAGE_READY reads the material's texture info and makes the layer
    // rectangles (FX_ERR_NO_MEMORY and 0 when they cannot be allocated).
    int Notify(std::uint32_t event, void* argument) override;
    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override;

    virtual void BeginFrame(const FxDrawContext& context);
    virtual int Render(const FxDrawContext& context, float opacity);
    // Applies every layer (opacity 1) without drawing.
    virtual void UpdateLayers(const FxDrawContext& context);
    // 1 when the layer's coordinates were rewritten.
    virtual int SetLayerTexCoords(const FxTexCoordRect& rect, float t, int layer);
    virtual void SetTime(const FxDrawContext& context);
    // Fills the outline strips of `buffers`; the base builds none (0).
    virtual int BuildOutline(FxMeshBuffers* buffers, const FxDrawContext& context, const FxMatrix& world);
    // Writes `count` (u, v) pairs `stride` bytes apart starting at `out`.
    virtual void MapTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride) = 0;
    virtual void MapEdgeTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride,
                                  float u_factor, float v_factor) = 0;

    void SetMaterial(CFxMaterial* material) { m_material.Assign(material); }
    void SetProjector(CFxTextureProjector* projector) { m_projector.Assign(projector); }
    void SetOutlineKind(std::uint32_t kind) { m_outline_kind = kind; }
    CFxMaterial* GetMaterial() const { return m_material.Get(); }
    const FxMeshBuffers& GetBuffers() const { return m_buffers; }
    int GetLayerCount() const { return m_layer_count; }
    CFxTextureProjector* GetProjector() const { return m_projector.Get(); }
    bool IsTranslucent() const { return m_translucent != 0; }

    // A rectangle that never equals a real one, so that the first real one is applied.
    static FxTexCoordRect UnsetRect();

protected:
    void DrawNow(const FxDrawContext& context, const FxMatrix& parent, float opacity);
    void CaptureOutline(const FxDrawContext& context, const FxMatrix& parent);
    // Applies every layer of the material; sends the mesh to the stage only when `draw`
    // (false for a side the stage would cull: the states and coordinates stay as if drawn).
    int RenderMesh(const FxDrawContext& context, float opacity, bool draw);
    // Reads the material's texture info and makes the layer rectangles; false when out
    // of memory (reported).
    bool PrepareLayers();

    FxElementRef<CFxMaterial> m_material;
    FxElementRef<CFxTextureProjector> m_projector;
    std::uint32_t m_translucent = 0;
    FxMeshBuffers m_buffers{};
    FxMeshStorage m_storage;
    std::unique_ptr<FxTexCoordRect[]> m_layer_rects;
    bool m_layers_ready = false;
    float m_mesh_t = -1.0f;  // time of the last drawn frame
    std::uint32_t m_dirty = 0;
    int m_layer_count = 0;
    int m_edge_layer = -1;
    float m_edge_u = 0.0f, m_edge_v = 0.0f;
    float m_applied_edge_u = -1.0f, m_applied_edge_v = -1.0f;
    std::uint32_t m_outline_kind = 0;
};
