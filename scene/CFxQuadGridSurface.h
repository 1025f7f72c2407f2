#pragma once

// A rectangle with a rectangular window cut out (a frame), covered by four patches:
// top, bottom, left and right, each a bilinear grid from its inner edge on the window
// to its outer edge on the rectangle. Top and bottom have cols cells along the edge
// and rows across; left and right rows along and cols across.

#include "scene/CFxGridSurface.h"

class CFxQuadGridSurface : public CFxGridSurface {
public:
    CFxQuadGridSurface(CFxVec2Value* size, CFxVec2Value* window_size, CFxVec2Value* window_centre,
                       CFxMaterial* material = nullptr);

    int Notify(std::uint32_t event, void* argument) override;
    void BeginFrame(const FxDrawContext& context) override;
    int SetLayerTexCoords(const FxTexCoordRect& rect, float t, int layer) override;
    void SetTime(const FxDrawContext& context) override;
    // The frame has no outline of its own.
    int BuildOutline(FxMeshBuffers* buffers, const FxDrawContext& context, const FxMatrix& world) override;
    int SetBackTexCoords(const FxTexCoordRect& rect, float t, int layer) override;
    void BuildIndices(std::uint16_t* indices, std::uint16_t* back_indices, std::uint32_t diagonal) override;
    int UpdateGeometry(const FxDrawContext& context) override;
    std::uint32_t GetVertexCount() const override;
    std::uint32_t GetIndexCount() const override;

    // Window: size (w, h) then centre (x, y).
    virtual void FillQuadVertices(float width, float height, const FxVec2& window_size, const FxVec2& window_centre,
                                  float* vertices);
    // Lays the rectangle over the whole outer rectangle; the window cuts it.
    virtual void MapQuadTexCoords(const FxTexCoordRect& rect, float width, float height, const float window[4],
                                  float* vertices, std::uint32_t stride, int layer);

    CFxVec2Value* GetWindowSize() const { return m_window_size.Get(); }
    CFxVec2Value* GetWindowCentre() const { return m_window_centre.Get(); }

protected:
    std::uint32_t IndicesPerCell() const override { return 24; }

private:
    bool WindowUnchanged() const;
    int MapLayer(const FxTexCoordRect& rect, FxTexCoordRect* stored, const FxMeshBuffers& buffers, int layer);

    FxElementRef<CFxVec2Value> m_window_size;
    FxElementRef<CFxVec2Value> m_window_centre;
    std::uint32_t m_quarter_vertices = 0;
    std::uint32_t m_quarter_indices = 0;
    float m_window[4] = {0, 0, 0, 0};  // size w, h, centre x, y at the frame's t
    float m_built_window[4] = {-1, -1, -1, -1};
};
