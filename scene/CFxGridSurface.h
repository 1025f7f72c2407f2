#pragma once

// A flat rectangle of the size source's width and height, centred on the node's origin
// in the z = 0 plane and facing -z, tessellated into cols x rows cells: the video
// planes of the effects and the base of the parametric bodies.
//
// Indices are 16 bit, so a grid never has more than 65535 of them (see SetupGrid).

#include "scene/CFxTwoSidedMeshNode.h"

// HKCU "Patches\MinSBComplexity" under the product key: the least cell count of grids
// with an edge ramp. Read once and kept; missing or negative is 0.
std::uint32_t FxMinSBComplexity();
// Reads the value again (the first call of FxMinSBComplexity does this).
std::uint32_t FxReadMinSBComplexity();

inline constexpr std::uint32_t kFxMaxIndexCount = 0xFFFF;

class CFxGridSurface : public CFxTwoSidedMeshNode {
public:
    explicit CFxGridSurface(CFxVec2Value* size, CFxMaterial* material = nullptr, CFxVec3Value* position = nullptr,
                            CFxVec3Value* rotation = nullptr, CFxFloatValue* scale = nullptr,
                            CFxFloatValue* opacity = nullptr);

    // The two-sided mesh's and the size source's. The first ready event chooses the
    // cell counts and makes the buffers (FX_ERR_NO_MEMORY and 0 when even 1 x 1 cannot
    // be allocated). FX_EVENT_FRAME makes the next frame start anew.
    int Notify(std::uint32_t event, void* argument) override;
    void BeginFrame(const FxDrawContext& context) override;
    void SetTime(const FxDrawContext& context) override;
    int BuildOutline(FxMeshBuffers* buffers, const FxDrawContext& context, const FxMatrix& world) override;
    void MapTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride) override;
    void MapEdgeTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride,
                          float u_factor, float v_factor) override;

    virtual void SetCellCounts(std::uint16_t cols, std::uint16_t rows);
    // What builders call; final once the buffers exist.
    virtual void SetComplexity(std::uint16_t cols, std::uint16_t rows);
    // Chooses the cell counts (edge ramps need enough cells; MinSBComplexity; the 16-bit
    // index limit) and allocates the buffers. 1 on success.
    virtual int SetupGrid();
    virtual void BuildIndices(std::uint16_t* indices, std::uint16_t* back_indices, std::uint32_t diagonal);
    // Writes the vertices when the shape changed; 1 when it did.
    virtual int UpdateGeometry(const FxDrawContext& context);
    virtual void UpdateBackGeometry();
    virtual void FillVertices(float width, float height, float* vertices);
    virtual std::uint32_t GetVertexCount() const;
    virtual std::uint32_t GetIndexCount() const;

    // 1 (default): cells split from top right to bottom left; otherwise top left to
    // bottom right.
    void SetDiagonal(std::uint32_t diagonal) { m_diagonal = diagonal; }
    CFxVec2Value* GetSize() const { return m_size.Get(); }
    std::uint16_t GetCols() const { return m_cols; }
    std::uint16_t GetRows() const { return m_rows; }
    bool GeometryChanged() const { return m_geometry_changed != 0; }

protected:
    // Indices per cell (6 here; 24 for the four patches of a quad grid).
    virtual std::uint32_t IndicesPerCell() const { return 6; }
    // Allocates the front (and, with a back layer, back) buffers at the current counts.
    virtual bool AllocateGrid();
    void FreeGrid();

    FxElementRef<CFxVec2Value> m_size;
    std::uint16_t m_cols = 1, m_rows = 1;
    std::uint32_t m_diagonal = 1;
    FxVec2 m_current_size{0.0f, 0.0f};
    FxVec2 m_built_size{-1.0f, -1.0f};
    std::uint32_t m_geometry_changed = 0;
};
