/*
 * Curls a page over a roll along direction beta. ShapeReset derives the page's extent along the
 * direction, the curl line and where the roll ends, and may re-pick the grid. GetPoint takes each
 * point's distance d along the direction: it stays flat before the curl line, wraps round a roll
 * whose radius shrinks per radian, or runs straight past the roll's end. LimitRadius, on stage
 * ready, records the sizes ChooseComplexity must keep within.
 */
#include "effects/shared/CFxBodyPageCurl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "fxcore/FxTrace.h"

namespace {

constexpr float kPiCFxBodyPageCurl = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPiCFxBodyPageCurl;
// Radius lost per radian of wrap, as a fraction of the radius: a tenth per full turn.
constexpr float kSpiralFactor = 0.015915494f;
constexpr float kMinimumRadius = 0.01f;

// Non-finite input reads as 0.
float FiniteCFxBodyPageCurl(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

CFxBodyPageCurl::CFxBodyPageCurl(CFxVec2Value* size, CFxMaterial* material, CFxFloatValue* progress,
                                 CFxFloatValue* direction, CFxFloatValue* radius)
    : CFxBody(size, material) {
    CFxBodyPageCurl::InitShape();
    m_progress.Assign(progress);
    m_direction.Assign(direction);
    m_radius_source.Assign(radius);
}

void CFxBodyPageCurl::InitShape() {
    m_offset_x = m_offset_y = 0.0f;
    m_roll_angle = 0.0f;
    m_beta = 0.0f;
    m_radius = 0.1f;
    m_side = 1.0f;
    m_linear = 1;
    m_adaptive = 1;
    m_cached_progress = m_cached_beta = m_cached_radius = -1.0f;
    SetOutlineKind(1);
    m_compute_normals = 0;
}

// Turns are full rotations: 0.5 gives pi.
void CFxBodyPageCurl::SetRoll(float radius, float turns) {
    m_radius = radius;
    m_roll_angle = turns * kTwoPi;
}

int CFxBodyPageCurl::Notify(std::uint32_t event, void* argument) {
    int ok = CFxBody::Notify(event, argument);
    ok &= FxNotifyElement(m_progress.Get(), event, argument);
    ok &= FxNotifyElement(m_direction.Get(), event, argument);
    ok &= FxNotifyElement(m_radius_source.Get(), event, argument);
    // Only once every element has accepted stage ready.
    if (event == FX_EVENT_STAGE_READY && ok)
        LimitRadius();
    return ok;
}

void CFxBodyPageCurl::LimitRadius() {
    if (m_radius_source)
        m_radius = FiniteCFxBodyPageCurl(m_radius_source->Evaluate(0.0f));
    // A roll angle that was never set becomes a half turn.
    if (m_roll_angle == 0.0f)
        m_roll_angle = kPiCFxBodyPageCurl;
    // A roll of one turn or more needs a radius of at least 1 / angle, e.g. 0.159 for 2 pi;
    // shorter rolls only need 0.01.
    m_minimum_radius = m_roll_angle >= kTwoPi ? 1.0f / m_roll_angle : kMinimumRadius;
    // Written so that NaN is raised too: a radius of 0 would divide.
    if (!(m_radius >= m_minimum_radius))
        m_radius = m_minimum_radius;
    // From the raised radius, so that the roll loses a tenth of the radius it has.
    m_spiral_step = m_roll_angle >= kTwoPi ? m_radius * kSpiralFactor : 0.0f;
    // The grid and buffer sizes at this point are the ceiling that ChooseComplexity stays within.
    m_initial_cols = m_cols;
    m_initial_rows = m_rows;
    m_initial_vertices = m_buffers.vertex_count;
    m_initial_indices = m_buffers.index_count;
}

int CFxBodyPageCurl::ShapeReset(float t) {
    int changed = 0;
    if (m_radius_source) {
        const float radius = FiniteCFxBodyPageCurl(m_radius_source->Evaluate(t));
        if (radius != m_cached_radius) {
            m_cached_radius = radius;
            // A new radius below the current minimum is raised to it.
            m_radius = std::max(radius, m_minimum_radius);
            changed = 1;
        }
    }
    float p = m_progress ? FiniteCFxBodyPageCurl(m_progress->Evaluate(t)) : 0.0f;
    float beta = m_direction ? FiniteCFxBodyPageCurl(m_direction->Evaluate(t)) : 0.0f;
    // Wraps the direction into [0, 2 pi): -pi / 2 becomes 3 pi / 2.
    beta = std::fmod(beta, kTwoPi);
    if (beta < 0.0f)
        beta += kTwoPi;
    bool reshaped = false;
    if (m_current_size.x != m_built_size.x || m_current_size.y != m_built_size.y) {
        // A zero width has no shape: the previous aspect stays.
        if (m_current_size.x != 0.0f)
            m_aspect = m_current_size.y / m_current_size.x;
        // Only a change of aspect reshapes, so a uniform resize keeps the grid choice.
        reshaped = m_aspect != m_cached_aspect;
        m_cached_aspect = m_aspect;
        changed = 1;
    }
    if (beta != m_cached_beta) {
        m_cached_beta = beta;
        m_beta = beta;
        m_sin_beta = std::sin(beta);
        m_cos_beta = std::cos(beta);
        reshaped = true;
        changed = 1;
    }
    if (changed) {
        // The half-span of d over the page is extent / 2, in widths: beta = 0 gives 1, and beta =
        // pi / 2 with aspect 0.75 gives 0.75.
        m_extent = std::fabs(m_sin_beta) * m_aspect + std::fabs(m_cos_beta);
        const float w = m_current_size.x, h = m_current_size.y;
        const float along_x = w != 0.0f ? m_cos_beta * m_offset_x / w : 0.0f;
        const float along_y = h != 0.0f ? m_sin_beta * m_offset_y / h : 0.0f;
        // The offsets' component along the direction, in page units, never below 0.
        m_margin = std::max(along_x + along_y, 0.0f);
        if (m_roll_angle >= kTwoPi) {
            // A roll of a turn or more must hold the whole extent, so r >= extent / angle; raising
            // r also raises the spiral step.
            m_minimum_radius = m_extent / m_roll_angle;
            if (m_minimum_radius > m_radius) {
                m_radius = m_minimum_radius;
                m_spiral_step = m_radius * kSpiralFactor;
            }
        }
        if (m_adaptive && reshaped)
            ChooseComplexity();
    }
    // Same progress and nothing else changed: the vertices stay as they are.
    if (p == m_cached_progress && !changed)
        return 0;
    m_cached_progress = p;
    // Negative progress curls to the other side: side = -1 flips the depth and the normal's x and
    // y.
    if (p < 0.0f) {
        m_side = -1.0f;
        p = -p;
    } else {
        m_side = 1.0f;
    }
    // Eases progress: 0 stays 0 and 1 stays 1, while 0.5 becomes 1 - asin(0.5) * 2 / pi, about
    // 0.667.
    if (!m_linear)
        p = 1.0f - std::asin(std::clamp(1.0f - p, -1.0f, 1.0f)) * 2.0f / kPiCFxBodyPageCurl;
    const float b = m_margin, r = m_radius, e = m_extent, alpha = m_roll_angle;
    // p = 0 puts the curl line at e / 2, the far end of d, so nothing curls. p = 1 puts it at -e /
    // 2 - b - r, past the near edge by the margin and the radius.
    m_curl_line = (b + r + e) * (0.5f - p) - (b + r) * 0.5f;
    m_cos_alpha = std::cos(alpha);
    m_sin_alpha = std::sin(alpha);
    // Where the roll ends, along the direction and in depth, so that GetPoint can continue the
    // tail straight from there.
    m_tail_along = m_curl_line + r * m_sin_alpha - m_cos_alpha * (m_curl_line + alpha * r);
    m_tail_depth = r * (m_cos_alpha - 1.0f) + m_sin_alpha * (m_curl_line + alpha * r);
    return 1;
}

void CFxBodyPageCurl::GetPoint(float u, float v, float* vertex) {
    // g and q centre the point, with q scaled by the aspect so that both are in widths; d is its
    // distance along the direction.
    const float g = u - 0.5f, q = (v - 0.5f) * m_aspect;
    const float d = g * m_cos_beta + q * m_sin_beta;
    const float r = m_radius, c = m_spiral_step, side = m_side;
    // theta is how far d lies past the curl line, in radians of the roll; theta <= 0 stays flat
    // with normal (0, 0, -1).
    const float theta = (d - m_curl_line) / r;
    float displacement = 0.0f, depth = 0.0f;
    FxVec3 normal{0.0f, 0.0f, -1.0f};
    if (theta > 0.0f && theta < m_roll_angle) {
        // The spiral shrinks the radius by c per radian of wrap, never below 0.
        const float rolled = std::max(r - theta * c, 0.0f);
        displacement = m_curl_line + rolled * std::sin(theta) - d;
        depth = side * (rolled * (std::cos(theta) - 1.0f) - theta * c / 2.0f);
        const float s = std::sin(theta);
        normal = {-side * s * m_cos_beta, -side * s * m_sin_beta, -std::cos(theta)};
    } else if (theta >= m_roll_angle) {
        displacement = d * m_cos_alpha + m_tail_along - d;
        depth = side * (m_tail_depth - d * m_sin_alpha);
        normal = {-side * m_sin_alpha * m_cos_beta, -side * m_sin_alpha * m_sin_beta, -m_cos_alpha};
    }
    const float w = m_current_size.x;
    vertex[0] = (g + displacement * m_cos_beta) * w;
    // y is scaled by the width as well, because q is already in widths.
    vertex[1] = (q + displacement * m_sin_beta) * w;
    vertex[2] = depth * w;
    vertex[3] = normal.x;
    vertex[4] = normal.y;
    vertex[5] = normal.z;
}

void CFxBodyPageCurl::ChooseComplexity() {
    ++m_complexity_runs;
    const float m = std::fmod(m_beta, kPiCFxBodyPageCurl);
    // The triangle diagonal follows the direction's quadrant: 0 when beta mod pi lies in (0, pi /
    // 2), otherwise 1.
    SetDiagonal(m > 0.0f && m < kPiCFxBodyPageCurl / 2.0f ? 0 : 1);
    // s is the curl line's slope scaled by the aspect. Within [0.1, 10] the grid is re-picked with
    // rows near cols * s and a cell count near c0 * r0; outside that range the initial grid stays.
    const float s = std::fabs(std::tan(m_beta)) * m_aspect;
    const int c0 = m_initial_cols, r0 = m_initial_rows;
    const int vertices = static_cast<int>(m_initial_vertices), indices = static_cast<int>(m_initial_indices);
    int cols = c0, rows = r0;
    if (s >= 0.1f && s <= 10.0f) {
        // E.g. c0 = r0 = 20 and s = 1: cols = int(20 - 0.5) = 19 and rows = 19, using 2166 of 2400
        // indices and 400 of 441 vertices.
        cols = static_cast<int>(std::sqrt(static_cast<float>(c0 * r0) / s) - 0.5f);
        rows = static_cast<int>(cols * s + 0.5f);
        if (6 * cols * rows > indices) {
            rows = rows - 1;
            cols = static_cast<int>(rows / s + 0.5f);
        }
        // The positive root of (cols + 1)(cols * s + 1.5) = vertices, which allows for rows being
        // rounded up.
        if ((cols + 1) * (rows + 1) > vertices) {
            const float f = (s + 1.5f) / s;
            cols = static_cast<int>(std::sqrt(f * f / 4.0f - (1.5f - vertices) / s) - f / 2.0f);
            rows = static_cast<int>(cols * s + 0.5f);
        }
        // At least 2 cells each way, with the other count taken from what the buffers can hold.
        if (rows < 2) {
            rows = 2;
            cols = std::min(indices / 12, vertices / 3 - 1);
        }
        if (cols < 2) {
            cols = 2;
            rows = std::min(indices / 12, vertices / 3 - 1);
        }
        // The buffers were made for the initial counts: anything that does not fit them
        // keeps the initial grid.
        if (cols < 1 || rows < 1 || 6 * cols * rows > indices || (cols + 1) * (rows + 1) > vertices) {
            cols = c0;
            rows = r0;
        }
    }
    // The existing buffers are reused with counts for the new grid, the back side included when it
    // has vertices.
    SetCellCounts(static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows));
    const std::uint32_t index_count = 6u * m_cols * m_rows;
    const std::uint32_t vertex_count = (m_cols + 1u) * (m_rows + 1u);
    m_buffers.index_count = index_count;
    m_buffers.vertex_count = vertex_count;
    if (m_back.vertices) {
        m_back.index_count = index_count;
        m_back.vertex_count = vertex_count;
    }
    const FxTexCoordRect unset = FxMakeTexCoordRect(-1.0f, -1.0f, -1.0f, -1.0f);
    // Layer and back rectangles, and the applied edge values below, are set to -1 once the grid
    // counts change.
    for (int i = 0; i < m_layer_count && m_layer_rects; ++i)
        m_layer_rects[i] = unset;
    for (int i = 0; i < m_back_layer_count && m_back_rects; ++i)
        m_back_rects[i] = unset;
    m_applied_edge_u = m_applied_edge_v = -1.0f;
    m_applied_back_u = m_applied_back_v = -1.0f;
    char line[96];
    std::snprintf(line, sizeof(line), "Complexity(%p): %1.4f: (%2i,%2i) [%4u/%4u]\n", static_cast<void*>(this), s,
                  static_cast<int>(m_cols), static_cast<int>(m_rows), vertex_count, m_initial_vertices);
    FxTrace(line);
    // Indices are rebuilt for the new grid; the back indices are passed only in back mode.
    if (m_buffers.indices)
        BuildIndices(m_buffers.indices, m_back_mode ? m_back.indices : nullptr, m_diagonal);
}
