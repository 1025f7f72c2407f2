/*
 * Shapes a grid mesh as a rippled plane. Each vertex's height and normal come from its distance to
 * the wave centre, measured in picture heights and compared with the current front. ShapeReset
 * evaluates size, amplitude and front at time t and reports whether any changed. FillVertices then
 * writes the grid, keeping each vertex's offset from the centre until the grid or size changes, or
 * copies a leader surface's points when both were shaped with identical values. BuildIndices
 * splits each cell into two triangles, mirroring the diagonal per quarter of the grid, and writes
 * back faces with reversed winding.
 */
#include "effects/Ripple/CFxRippleSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CFxRippleSurface::CFxRippleSurface(CFxVec2Value* size, CFxMaterial* material, CFxVec3Value* position,
                                   CFxFloatValue* scale, CFxFloatValue* opacity)
    : CFxBody(size, material, position, nullptr, scale, opacity) {
    CFxRippleSurface::InitShape();
}

void CFxRippleSurface::SetWave(CFxFloatValue* front, CFxFloatValue* amplitude, float centre_x, float centre_y,
                               float limit, float wave_number) {
    m_front.Assign(front);
    m_amplitude.Assign(amplitude);
    m_centre_x = centre_x;
    m_centre_y = centre_y;
    m_limit = limit;
    m_wave_number = wave_number;
    // The -1 size and the cleared reaches make the next ShapeReset recompute the radius scale and
    // normal depth from the new centre and wave number.
    m_shape_size = {-1.0f, -1.0f};
    m_reach.clear();
    m_filled = false;
}

void CFxRippleSurface::SharePointsOf(CFxRippleSurface* leader) { m_leader.Assign(leader); }

// Defaults: centre (0.5, 0.5) and wave number 2 pi. The -1 caches make the first ShapeReset report
// a change for any real size.
void CFxRippleSurface::InitShape() {
    m_centre_x = m_centre_y = 0.5f;
    m_cached_amplitude = m_cached_front = -1.0f;
    m_shape_size = {-1.0f, -1.0f};
    m_radius_scale = 1.0f;
    m_aspect = 1.0f;
    m_normal_depth = 0.0f;
    m_wave_number = 6.2831855f;
    m_compute_normals = 0;
    m_reach.clear();
    m_filled = false;
}

int CFxRippleSurface::Notify(std::uint32_t event, void* argument) {
    int ok = CFxBody::Notify(event, argument);
    // Results are ANDed, so one failing element fails the notification, yet every element is still
    // notified.
    ok &= FxNotifyElement(m_front.Get(), event, argument);
    ok &= FxNotifyElement(m_amplitude.Get(), event, argument);
    return ok;
}

// D is measured as r is, x in heights: the farthest corner lies at r = D, so a front
// that has run past the band by then leaves every point flat.
void CFxRippleSurface::ResetSize(const FxVec2& size) {
    m_shape_size = size;
    m_aspect = size.y > 0.0f ? size.x / size.y : 1.0f;
    const float lx = std::max(m_centre_x, 1.0f - m_centre_x);
    const float ly = std::max(m_centre_y, 1.0f - m_centre_y);
    // This is D, the distance to the farthest corner. At centre (0.5, 0.5) and aspect 16/9, lx =
    // ly = 0.5, so D = sqrt(0.790 + 0.25), about 1.020.
    m_radius_scale = std::sqrt(m_aspect * lx * (m_aspect * lx) + ly * ly);
    // The normal depth is D times the height over the wave number. It is 0 when the wave number is
    // 0, which avoids a division by zero.
    m_normal_depth = m_wave_number != 0.0f ? m_radius_scale * std::max(size.y, 0.0f) / m_wave_number : 0.0f;
    m_reach.clear();
}

int CFxRippleSurface::ShapeReset(float t) {
    const FxVec2 size = FxEvaluateOr(m_size.Get(), t, FxVec2{0.0f, 0.0f});
    const float amplitude = FxEvaluateOr(m_amplitude.Get(), t, 0.0f);
    const float front = FxEvaluateOr(m_front.Get(), t, 0.0f);
    int changed = 0;
    if (size.x != m_shape_size.x || size.y != m_shape_size.y) {
        ResetSize(size);
        changed = 1;
    }
    // Values are compared exactly, so any change re-shapes the surface. A NaN amplitude or front
    // never equals its cache, so it reports a change every time.
    if (amplitude != m_cached_amplitude || front != m_cached_front) {
        m_cached_amplitude = amplitude;
        m_cached_front = front;
        changed = 1;
    }
    return changed;
}

CFxRippleSurface::Reach CFxRippleSurface::ReachOf(float u, float v) const {
    // dx is scaled by the aspect, so distances are in picture heights and the rings stay round on
    // a wide picture.
    const float dx = (u - m_centre_x) * m_aspect, dy = v - m_centre_y;
    return {dx, dy, std::sqrt(dx * dx + dy * dy)};
}

void CFxRippleSurface::WritePoint(float u, float v, const Reach& reach, float* vertex) const {
    const float dx = reach.dx, dy = reach.dy, r = reach.r;
    // p is how far the front has run past this point in units of D: the front reaches the farthest
    // corner when the front value is 1.
    const float p = m_cached_front - r / m_radius_scale;
    float z = 0.0f;
    float normal[3] = {0.0f, 0.0f, -1.0f};
    // Only points the front has passed, and that lie less than limit behind it, are displaced. All
    // others stay flat with the normal (0, 0, -1).
    if (p >= 0.0f && p < m_limit) {
        const float phi = p * m_wave_number;
        const float s = std::sin(phi);
        // z = -sin^2(phi) times the amplitude. It is 0 at p = 0 and at every half cycle, so the
        // band starts flat.
        z = -s * s * m_cached_amplitude;
        // The slope of z along r, times D H / k: (gx, gy, -q) is the normal (dz/dx, dz/dy, -1)
        // scaled by q.
        float gx = 0.0f, gy = 0.0f;
        // At the centre the direction along r is undefined, so the slope stays 0 and the normal
        // points along -z.
        if (r != 0.0f) {
            const float slope = std::sin(2.0f * phi) * m_cached_amplitude;
            gx = dx / r * slope;
            gy = dy / r * slope;
        }
        const float length = std::sqrt(gx * gx + gy * gy + m_normal_depth * m_normal_depth);
        // The computed normal is kept only for a finite, positive length. Otherwise the flat
        // normal stays.
        if (length > 0.0f && std::isfinite(length)) {
            normal[0] = gx / length;
            normal[1] = gy / length;
            normal[2] = -m_normal_depth / length;
        }
    }
    // Positions are centred on the body: u = v = 0.5 lands at the origin, and y grows with v.
    vertex[0] = (u - 0.5f) * m_shape_size.x;
    vertex[1] = (v - 0.5f) * m_shape_size.y;
    vertex[2] = z;
    vertex[3] = normal[0];
    vertex[4] = normal[1];
    vertex[5] = normal[2];
}

void CFxRippleSurface::GetPoint(float u, float v, float* vertex) { WritePoint(u, v, ReachOf(u, v), vertex); }

CFxRippleSurface::Shape CFxRippleSurface::CurrentShape() const {
    return {m_cached_front, m_cached_amplitude, m_shape_size.x, m_shape_size.y, m_centre_x, m_centre_y, m_limit,
            m_wave_number};
}

// A copy happens only when the leader last filled its own buffer with a bit-identical Shape and
// the same grid, and neither surface computes normals. The first six floats of each vertex
// (position and normal) are then copied across strides that may differ.
bool CFxRippleSurface::CopyLeader(float* vertices) const {
    const CFxRippleSurface* leader = m_leader.Get();
    const Shape shape = CurrentShape();
    if (!leader || leader == this || !leader->m_filled ||
        std::memcmp(&leader->m_filled_shape, &shape, sizeof(shape)) != 0 ||
        leader->m_cols != m_cols || leader->m_rows != m_rows || !leader->m_buffers.vertices || m_compute_normals ||
        leader->m_compute_normals)
        return false;
    // Strides are in bytes, and each vertex must hold at least the six floats copied.
    const std::uint32_t floats = m_buffers.stride / 4, leader_floats = leader->m_buffers.stride / 4;
    const std::size_t count = (static_cast<std::size_t>(m_cols) + 1) * (static_cast<std::size_t>(m_rows) + 1);
    if (floats < 6 || leader_floats < 6 || leader->m_buffers.vertex_count < count)
        return false;
    const float* from = leader->m_buffers.vertices;
    for (std::size_t k = 0; k < count; ++k)
        std::memcpy(vertices + k * floats, from + k * leader_floats, 6 * sizeof(float));
    return true;
}

// The same points as GetPoint at the grid's (u, v), rows from v = 1 down.
void CFxRippleSurface::FillVertices(float width, float height, float* vertices) {
    // m_filled is set only for fills into the surface's own vertex buffer, which is the buffer a
    // follower reads. A fill into another array leaves it false.
    m_filled = false;
    if (CopyLeader(vertices)) {
        m_filled = vertices == m_buffers.vertices;
        m_filled_shape = CurrentShape();
        return;
    }
    const std::uint32_t floats = m_buffers.stride / 4;
    const std::size_t count = (static_cast<std::size_t>(m_cols) + 1) * (static_cast<std::size_t>(m_rows) + 1);
    // Cached reaches are reused only for the same vertex count and column count. A change of rows
    // alone changes the count.
    const bool known = m_reach.size() == count && m_reach_cols == m_cols;
    if (!known) {
        m_reach.resize(count);
        m_reach_cols = m_cols;
    }
    float* vertex = vertices;
    std::size_t k = 0;
    // Rows run from v = 1 down to 0, so vertex 0 is the top-left corner. A grid of 88 columns and
    // 50 rows has 89 x 51 = 4539 vertices.
    for (int n = m_rows; n >= 0; --n) {
        const float v = static_cast<float>(n) / m_rows;
        for (std::uint32_t i = 0; i <= m_cols; ++i, ++k) {
            const float u = static_cast<float>(i) / m_cols;
            if (!known)
                m_reach[k] = ReachOf(u, v);
            WritePoint(u, v, m_reach[k], vertex);
            vertex += floats;
        }
    }
    // With m_compute_normals set, ComputeNormals runs over the written vertices, and CopyLeader
    // refuses to copy in either direction.
    if (m_compute_normals)
        ComputeNormals(width, height, vertices);
    m_filled = vertices == m_buffers.vertices;
    m_filled_shape = CurrentShape();
}

// Cell (row i from the top, column j): f = 0 splits it from top right to bottom left,
// f = 1 from top left to bottom right. The quarters are the halves of the cell rows and
// columns, so that the middle row and column go with the second half.
void CFxRippleSurface::BuildIndices(std::uint16_t* indices, std::uint16_t* back_indices, std::uint32_t) {
    const std::uint32_t cols = m_cols, rows = m_rows;
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < cols; ++j) {
            const std::uint32_t c = j + (cols + 1) * i, d = j + (cols + 1) * (i + 1);
            // f is 1 only where exactly one of row and column lies in the second half. With 4 x 4
            // cells, cell (0, 0) gets f = 0 and cell (0, 2) gets f = 1.
            const std::uint32_t f = ((i >= rows / 2) != (j >= cols / 2)) ? 1 : 0;
            // Top corners are c and c+1, bottom corners d and d+1. For f = 0 the triangles are
            // (c+1, d, c) and (d, c+1, d+1), sharing the diagonal c+1 to d.
            const std::uint32_t cell[6] = {c + 1, d + f, c, d, c + (1 - f), d + 1};
            for (int k = 0; k < 6; k += 3) {
                for (int m = 0; m < 3; ++m)
                    indices[n + k + m] = static_cast<std::uint16_t>(cell[k + m]);
                if (back_indices) {
                    // The back list swaps each triangle's second and third index, reversing its
                    // winding so it faces the other way.
                    back_indices[n + k] = static_cast<std::uint16_t>(cell[k]);
                    back_indices[n + k + 1] = static_cast<std::uint16_t>(cell[k + 2]);
                    back_indices[n + k + 2] = static_cast<std::uint16_t>(cell[k + 1]);
                }
            }
            // Six indices per cell: 88 x 50 cells need 26400 of them, all pointing into 16-bit
            // vertex indices.
            n += 6;
        }
    }
}
