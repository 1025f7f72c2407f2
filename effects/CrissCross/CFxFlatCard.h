#pragma once

// A flat card: a grid that stays in its plane. Its shadow is that of its outline, so the
// shadow projectors get one cell over its four corners instead of every cell the lighting
// needs.

#include <cstdint>
#include <vector>

#include "scene/CFxGridSurface.h"

class CFxFlatCard : public CFxGridSurface {
public:
    using CFxGridSurface::CFxGridSurface;

    int Render(const FxDrawContext& context, float opacity) override;

private:
    // The corners of side into corners (four vertices) and one cell over them into mesh.
    void MakeCorners(const FxMeshBuffers& side, std::vector<float>& corners, const std::uint16_t* cell,
                     FxMeshBuffers* mesh) const;

    std::vector<float> m_front_corners, m_back_corners;
    std::uint16_t m_front_cell[6] = {}, m_back_cell[6] = {};
};
