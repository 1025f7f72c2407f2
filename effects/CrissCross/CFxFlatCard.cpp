/*
 * A flat card renders like any grid surface except in the projected pass. There, each shadow
 * projector receives a single cell over the grid's four corners for the front and, on two-sided
 * cards, for the back.
 */
#include "effects/CrissCross/CFxFlatCard.h"

#include <algorithm>

#include "scene/CFxTextureProjector.h"

void CFxFlatCard::MakeCorners(const FxMeshBuffers& side, std::vector<float>& corners, const std::uint16_t* cell,
                              FxMeshBuffers* mesh) const {
    const std::uint32_t floats = side.stride / sizeof(float);
    const std::uint32_t cols = m_cols, last_row = m_rows * (cols + 1u);
    // Vertices are stored row by row, with cols + 1 to a row: for cols 2 and rows 1 the corners
    // are vertices 0, 2, 3 and 5.
    const std::uint32_t grid[4] = {0, cols, last_row, last_row + cols};
    corners.resize(4u * floats);
    for (int k = 0; k < 4; ++k)
        std::copy_n(side.vertices + static_cast<std::size_t>(grid[k]) * floats, floats, corners.data() + k * floats);
    *mesh = side;
    mesh->vertices = corners.data();
    mesh->vertex_count = 4;
    mesh->indices = const_cast<std::uint16_t*>(cell);
    mesh->index_count = 6;
}

int CFxFlatCard::Render(const FxDrawContext& context, float opacity) {
    const std::uint32_t grid_vertices = (m_cols + 1u) * (m_rows + 1u);
    // Other passes, or a buffer shorter than the full grid that MakeCorners would read past, fall
    // back to the grid's own rendering.
    if (context.pass != FX_PASS_PROJECTED || !m_buffers.vertices || m_buffers.vertex_count < grid_vertices)
        return CFxGridSurface::Render(context, opacity);
    const bool two_sided = m_back_mode != 0 && m_back.vertices && m_back.vertex_count >= grid_vertices;
    // The corners in the grid's order: top left, top right, bottom left, bottom right.
    FxWriteGridCell(0, 1, 2, 3, m_diagonal, m_front_cell, two_sided ? m_back_cell : nullptr, 0);
    FxMeshBuffers front{}, back{};
    MakeCorners(m_buffers, m_front_corners, m_front_cell, &front);
    if (two_sided)
        MakeCorners(m_back, m_back_corners, m_back_cell, &back);
    // With m_back_first the back cell goes first; a one-sided card passes no second mesh.
    const FxMeshBuffers* first = two_sided && m_back_first ? &back : &front;
    const FxMeshBuffers* second = !two_sided ? nullptr : (m_back_first ? &front : &back);
    int result = 0;
    // Each projector in the chain gets the same cells. The last one's result is returned, or 0
    // when there is no projector.
    for (CFxTextureProjector* p = m_projector.Get(); p; p = p->GetNext())
        result = p->Project(context, first, second);
    return result;
}
