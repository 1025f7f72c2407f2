#pragma once

// A mesh with a back layer: the same positions with negated normals and opposite
// winding, drawn with its own material (or with the front material's coordinates).

#include "scene/CFxMeshNode.h"
#include "scene/FxKeptTriangles.h"

class CFxTwoSidedMeshNode : public CFxMeshNode {
public:
    CFxTwoSidedMeshNode(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale, CFxFloatValue* opacity,
                        CFxMaterial* material);

    // The mesh node's, and the back material's. The first successful ready event takes
    // the back layer count (the front's without a back material) and makes the back
    // rectangles.
    int Notify(std::uint32_t event, void* argument) override;
    int Render(const FxDrawContext& context, float opacity) override;
    void UpdateLayers(const FxDrawContext& context) override;

    // mode non-zero: the back layer exists. A null material: the back uses the front's
    // coordinates.
    virtual void SetBackMaterial(std::uint32_t mode, CFxMaterial* material);
    virtual void ClearBackMaterial(std::uint32_t mode);
    virtual int SetBackTexCoords(const FxTexCoordRect& rect, float t, int layer);

    void SetBackFirst(bool back_first) { m_back_first = back_first ? 1 : 0; }
    const FxMeshBuffers& GetBackBuffers() const { return m_back; }
    int GetBackLayerCount() const { return m_back_layer_count; }
    CFxMaterial* GetBackMaterial() const { return m_back_material.Get(); }
    bool HasBack() const { return m_back_mode != 0; }

protected:
    // Back position = front position, back normal = - front normal.
    virtual void CopyBackVertices(FxMeshBuffers* back, const FxMeshBuffers& front);
    // The front (u, v) pairs of every vertex into the back vertices.
    void CopyFrontPairs();
    // draw false: the back is prepared but not sent (the stage would cull all of it).
    void RenderBack(const FxDrawContext& context, float opacity, bool draw);

    FxElementRef<CFxMaterial> m_back_material;
    std::uint32_t m_back_mode = 0;
    std::uint32_t m_back_first = 0;
    FxMeshBuffers m_back{};
    FxMeshStorage m_back_storage;
    std::unique_ptr<FxTexCoordRect[]> m_back_rects;
    bool m_back_ready = false;
    int m_back_layer_count = 0;
    int m_back_edge_layer = -1;
    float m_applied_back_u = -1.0f, m_applied_back_v = -1.0f;

private:
    // The triangles of a side the stage would draw, remade at every draw.
    FxKeptTriangles m_kept;
};
