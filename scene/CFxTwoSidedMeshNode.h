#pragma once

// A mesh with a back layer: the same positions with negated normals and opposite
// winding, drawn with its own material (or with the front material's coordinates).

#include "scene/CFxMeshNode.h"
#include "scene/FxKeptTriangles.h"

// Writes a cell's two triangles (six indices) at front[n..n+5] and, when back is given,
// the same triangles wound the other way at back[n..n+5].
inline void FxWriteTwoSidedCell(const std::uint16_t (&cell)[6], std::uint16_t* front, std::uint16_t* back,
                                std::uint32_t n) {
    for (int k = 0; k < 6; k += 3) {
        front[n + k] = cell[k];
        front[n + k + 1] = cell[k + 1];
        front[n + k + 2] = cell[k + 2];
        if (back) {
            back[n + k] = cell[k];
            back[n + k + 1] = cell[k + 2];
            back[n + k + 2] = cell[k + 1];
        }
    }
}

// A grid cell of corners tl, tr, bl, br split along tr-bl (diagonal 1) or tl-br (else).
inline void FxWriteGridCell(std::uint16_t tl, std::uint16_t tr, std::uint16_t bl, std::uint16_t br,
                            std::uint32_t diagonal, std::uint16_t* front, std::uint16_t* back, std::uint32_t n) {
    const std::uint16_t along_tr_bl[6] = {tr, bl, tl, bl, tr, br};
    const std::uint16_t along_tl_br[6] = {tr, br, tl, bl, tl, br};
    FxWriteTwoSidedCell(diagonal == 1 ? along_tr_bl : along_tl_br, front, back, n);
}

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
