/*
 * Draws a frame: a rectangle with a movable window cut out of it, built from four patches (top,
 * bottom, left, right). Every patch has (cols + 1) x (rows + 1) vertices, stored one after
 * another, so patch p starts at p * m_quarter_vertices. BeginFrame samples the window size and
 * centre for the frame's t. UpdateGeometry refills the vertices only when the size or window
 * differs from what SetTime last recorded. MapLayer follows the same rule for texture coordinates.
 * The layout is fixed by BuildIndices, which needs no positions.
 */
#include "scene/CFxQuadGridSurface.h"

CFxQuadGridSurface::CFxQuadGridSurface(CFxVec2Value* size, CFxVec2Value* window_size, CFxVec2Value* window_centre,
                                       CFxMaterial* material)
    : CFxGridSurface(size, material) {
    m_window_size.Assign(window_size);
    m_window_centre.Assign(window_centre);
}

// Example: cols 2 and rows 1 give 4 * 3 * 2 = 24 vertices; left and right swap along and across,
// which keeps the same count.
std::uint32_t CFxQuadGridSurface::GetVertexCount() const { return 4u * (m_cols + 1u) * (m_rows + 1u); }

// Four patches of 6 indices per cell: cols 2 and rows 1 give 48.
std::uint32_t CFxQuadGridSurface::GetIndexCount() const { return 24u * m_cols * m_rows; }

int CFxQuadGridSurface::Notify(std::uint32_t event, void* argument) {
    // The &= still notifies both window values after a failure, and the result is 1 only if all
    // three succeed.
    int ok = CFxGridSurface::Notify(event, argument);
    ok &= FxNotifyElement(m_window_size.Get(), event, argument);
    ok &= FxNotifyElement(m_window_centre.Get(), event, argument);
    return ok;
}

void CFxQuadGridSurface::BeginFrame(const FxDrawContext& context) {
    // An absent value counts as (0, 0): a window of zero size at the origin.
    const FxVec2 size = FxEvaluateOr(m_window_size.Get(), context.t, FxVec2{0.0f, 0.0f});
    const FxVec2 centre = FxEvaluateOr(m_window_centre.Get(), context.t, FxVec2{0.0f, 0.0f});
    m_window[0] = size.x;
    m_window[1] = size.y;
    m_window[2] = centre.x;
    m_window[3] = centre.y;
    // The window is stored first, so m_window holds this frame's values when the base BeginFrame
    // runs.
    CFxGridSurface::BeginFrame(context);
}

bool CFxQuadGridSurface::WindowUnchanged() const {
    // m_built_window starts at -1, so any window with other values counts as changed on the first
    // frame.
    return m_current_size.x == m_built_size.x && m_current_size.y == m_built_size.y &&
           m_window[0] == m_built_window[0] && m_window[1] == m_built_window[1] && m_window[2] == m_built_window[2] &&
           m_window[3] == m_built_window[3];
}

int CFxQuadGridSurface::UpdateGeometry(const FxDrawContext&) {
    if (WindowUnchanged())
        return 0;
    // Only the first six floats of each vertex are rewritten; texture pairs follow through
    // MapLayer, whose own WindowUnchanged test sees the change.
    FillQuadVertices(m_current_size.x, m_current_size.y, {m_window[0], m_window[1]}, {m_window[2], m_window[3]},
                     m_buffers.vertices);
    m_geometry_changed = 1;
    return 1;
}

void CFxQuadGridSurface::SetTime(const FxDrawContext& context) {
    CFxGridSurface::SetTime(context);
    // Recorded after the base call, so the next WindowUnchanged compares against the window that
    // the last build used.
    for (int i = 0; i < 4; ++i)
        m_built_window[i] = m_window[i];
}

int CFxQuadGridSurface::BuildOutline(FxMeshBuffers* buffers, const FxDrawContext& context, const FxMatrix& world) {
    return CFxMeshNode::BuildOutline(buffers, context, world);
}

void CFxQuadGridSurface::FillQuadVertices(float w, float h, const FxVec2& window_size, const FxVec2& centre,
                                          float* vertices) {
    // Set here as well as in BuildIndices, so the vertex offsets below match the index layout
    // whichever runs first.
    m_quarter_vertices = (m_cols + 1u) * (m_rows + 1u);
    const float left = centre.x - window_size.x / 2, right = centre.x + window_size.x / 2;
    const float bottom = centre.y - window_size.y / 2, top = centre.y + window_size.y / 2;
    struct Edge {
        FxVec2 from, to;
    };
    struct Patch {
        Edge inner, outer;
        std::uint32_t along, across;
    };
    // Top and bottom run left to right, left and right bottom to top, so that one
    // triangle order per pair of patches gives all four the grid's winding.
    const Patch patches[4] = {
        {{{left, top}, {right, top}}, {{-w / 2, h / 2}, {w / 2, h / 2}}, m_cols, m_rows},
        {{{left, bottom}, {right, bottom}}, {{-w / 2, -h / 2}, {w / 2, -h / 2}}, m_cols, m_rows},
        {{{left, bottom}, {left, top}}, {{-w / 2, -h / 2}, {-w / 2, h / 2}}, m_rows, m_cols},
        {{{right, bottom}, {right, top}}, {{w / 2, -h / 2}, {w / 2, h / 2}}, m_rows, m_cols},
    };
    const std::uint32_t floats = m_buffers.stride / 4;
    for (int p = 0; p < 4; ++p) {
        const Patch& patch = patches[p];
        for (std::uint32_t e = 0; e <= patch.across; ++e) {
            // f runs 0 on the window edge to 1 on the outer edge; g runs along the edge. Example:
            // w 4, h 2, a 2 x 1 window at the origin, top patch, j 1 of 2 and e 1 of 1 give inner
            // (0, 0.5), outer (0, 1) and vertex (0, 1).
            const float f = static_cast<float>(e) / patch.across;
            for (std::uint32_t j = 0; j <= patch.along; ++j) {
                const float g = static_cast<float>(j) / patch.along;
                const FxVec2 inner{patch.inner.from.x + (patch.inner.to.x - patch.inner.from.x) * g,
                                   patch.inner.from.y + (patch.inner.to.y - patch.inner.from.y) * g};
                const FxVec2 outer{patch.outer.from.x + (patch.outer.to.x - patch.outer.from.x) * g,
                                   patch.outer.from.y + (patch.outer.to.y - patch.outer.from.y) * g};
                // Patch p, row e across and column j along, in the order BuildIndices' at() uses.
                float* v = vertices + (p * m_quarter_vertices + e * (patch.along + 1) + j) * floats;
                v[0] = inner.x + (outer.x - inner.x) * f;
                v[1] = inner.y + (outer.y - inner.y) * f;
                // z is 0 and floats 3 to 5 are set to (0, 0, -1) for every vertex of the flat
                // frame.
                v[2] = 0.0f;
                v[3] = 0.0f;
                v[4] = 0.0f;
                v[5] = -1.0f;
            }
        }
    }
}

void CFxQuadGridSurface::BuildIndices(std::uint16_t* indices, std::uint16_t* back_indices, std::uint32_t) {
    m_quarter_vertices = (m_cols + 1u) * (m_rows + 1u);
    m_quarter_indices = 6u * m_cols * m_rows;
    std::uint32_t n = 0;
    for (std::uint32_t p = 0; p < 4; ++p) {
        // Top and bottom run cols along and rows across; left and right are swapped, as in
        // FillQuadVertices.
        const std::uint32_t along = p < 2 ? m_cols : m_rows, across = p < 2 ? m_rows : m_cols;
        const auto at = [&](std::uint32_t e, std::uint32_t j) {
            return static_cast<std::uint16_t>(p * m_quarter_vertices + e * (along + 1) + j);
        };
        for (std::uint32_t e = 0; e < across; ++e) {
            for (std::uint32_t j = 0; j < along; ++j) {
                std::uint16_t cell[6];
                // Bottom and right run in the same direction as top and left but lie on the other
                // side of the window, so their cells take the mirrored triangle order to keep one
                // winding.
                if (p == 0 || p == 2) {
                    const std::uint16_t t[6] = {at(e, j), at(e + 1, j), at(e + 1, j + 1),
                                                at(e, j), at(e + 1, j + 1), at(e, j + 1)};
                    std::copy(t, t + 6, cell);
                } else {
                    const std::uint16_t t[6] = {at(e, j), at(e, j + 1), at(e + 1, j + 1),
                                                at(e, j), at(e + 1, j + 1), at(e + 1, j)};
                    std::copy(t, t + 6, cell);
                }
                // Each cell writes 6 indices at n; n counts front indices only.
                FxWriteTwoSidedCell(cell, indices, back_indices, n);
                n += 6;
            }
        }
    }
}

void CFxQuadGridSurface::MapQuadTexCoords(const FxTexCoordRect& r, float w, float h, const float*, float* vertices,
                                          std::uint32_t stride, int layer) {
    // A zero size would divide by zero below, so the layer keeps its old coordinates.
    if (w == 0.0f || h == 0.0f)
        return;
    const std::uint32_t floats = stride / 4;
    const std::uint32_t count = GetVertexCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        float* v = vertices + i * floats;
        float* pair = v + 6 + 2 * layer;
        // Planar mapping over the outer rectangle: x from -w/2 to w/2 gives 0 to 1 between corner
        // 0 and corner 1. v runs from the top edge (0) down to the bottom (1), towards corner 2.
        // Window vertices take the values of the spot they cover.
        pair[0] = r.corner[0].u + (r.corner[1].u - r.corner[0].u) * (v[0] / w + 0.5f);
        pair[1] = r.corner[0].v + (r.corner[2].v - r.corner[0].v) * (0.5f - v[1] / h);
    }
}

int CFxQuadGridSurface::MapLayer(const FxTexCoordRect& rect, FxTexCoordRect* stored, const FxMeshBuffers& buffers,
                                 int layer) {
    // Skips only when both the rectangle and the window are unchanged, since a moved window moves
    // the inner vertices under the same rectangle.
    if (FxSameTexCoordRect(rect, *stored) && WindowUnchanged())
        return 0;
    *stored = rect;
    MapQuadTexCoords(rect, m_current_size.x, m_current_size.y, m_window, buffers.vertices, buffers.stride, layer);
    // Marks the buffers as needing an upload; the stored rectangle keeps the next call from
    // redoing the same work.
    m_dirty = 1;
    return 1;
}

int CFxQuadGridSurface::SetLayerTexCoords(const FxTexCoordRect& rect, float, int layer) {
    // The layer must be within both the material's layer count and the buffers' pairs, and
    // vertices must exist.
    if (layer < 0 || layer >= m_layer_count || layer >= m_buffers.layer_count || !m_buffers.vertices)
        return 0;
    return MapLayer(rect, &m_layer_rects[layer], m_buffers, layer);
}

int CFxQuadGridSurface::SetBackTexCoords(const FxTexCoordRect& rect, float, int layer) {
    if (layer < 0 || layer >= m_back_layer_count || layer >= m_back.layer_count || !m_back.vertices)
        return 0;
    return MapLayer(rect, &m_back_rects[layer], m_back, layer);
}
