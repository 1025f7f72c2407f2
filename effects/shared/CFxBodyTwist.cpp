#include "effects/shared/CFxBodyTwist.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CFxBodyTwist::CFxBodyTwist(CFxVec2Value* size, CFxMaterial* material, const FxTwistInputs& inputs)
    : CFxBody(size, material) {
    CFxBodyTwist::InitShape();
    m_turn.Assign(inputs.turn);
    m_offset_input.Assign(inputs.offset);
    m_formation.Assign(inputs.formation);
    m_scale_input.Assign(inputs.scale);
}

void CFxBodyTwist::InitShape() {
    m_stop_mode = 0;
    m_stop_level = 0.0f;
    m_stop_fraction = 1.0f;
    m_callback_data = 100.0f;
    m_callback = nullptr;
    m_cached_turn = -1.0f;
    m_offset = {0.0f, 0.0f, 1.0f};
    m_amount = 0.0f;
    m_scale = 1.0f;
    m_compute_normals = 0;
}

int CFxBodyTwist::Notify(std::uint32_t event, void* argument) {
    int ok = CFxBody::Notify(event, argument);
    ok &= FxNotifyElement(m_turn.Get(), event, argument);
    ok &= FxNotifyElement(m_offset_input.Get(), event, argument);
    ok &= FxNotifyElement(m_formation.Get(), event, argument);
    ok &= FxNotifyElement(m_scale_input.Get(), event, argument);
    return ok;
}

int CFxBodyTwist::ShapeReset(float t) {
    const float turn = FxEvaluateOr(m_turn.Get(), t, 0.0f);
    const float amount = FxEvaluateOr(m_formation.Get(), t, 0.0f);
    const float scale = FxEvaluateOr(m_scale_input.Get(), t, 1.0f);
    int changed = m_current_size.x != m_built_size.x || m_current_size.y != m_built_size.y;
    if (m_offset_input) {
        const FxVec3 o = m_offset_input->Evaluate(t);
        if (o.x != m_offset.x || o.y != m_offset.y || o.z != m_offset.z) {
            m_offset = o;
            changed = 1;
        }
    }
    if (turn != m_cached_turn) {
        if (m_stop_mode) {
            const float a = std::fabs(turn), b = std::fabs(m_stop_level);
            if (a < b)
                m_stop_fraction = t >= 0.5f ? kFxTwistSecondHalf : 1.0f - a / b;
            else if (turn == m_stop_level)
                m_stop_fraction = 0.0f;
        }
        m_cached_turn = turn;
        changed = 1;
    }
    if (amount != m_amount) {
        m_amount = amount;
        changed = 1;
    }
    if (scale != m_scale) {
        m_scale = scale;
        changed = 1;
    }
    return changed;
}

float CFxBodyTwist::RowAngle(float v) const {
    const float turn = m_cached_turn;
    if (!m_stop_mode)
        return -v * turn;
    const float s = m_stop_fraction;
    if (s == kFxTwistSecondHalf) {
        // A level of 0 has no rows left to catch up: the strip lies flat.
        if (m_stop_level == 0.0f)
            return 0.0f;
        const float h = std::fabs(turn) / std::fabs(m_stop_level);
        return h == 0.0f ? 0.0f : -turn * std::min(v / h, 1.0f);
    }
    return v >= s && s != 1.0f ? -(v - s) * turn / (1.0f - s) : 0.0f;
}

CFxBodyTwist::Row CFxBodyTwist::MakeRow(float v) const {
    const float theta = RowAngle(v);
    const float normal_angle = theta - std::numbers::pi_v<float> / 2.0f;
    return {v, std::cos(theta), std::sin(theta), std::cos(normal_angle), std::sin(normal_angle)};
}

void CFxBodyTwist::WritePoint(float u, const Row& row, float* vertex) const {
    const float v = row.v;
    if (m_callback)
        u += (m_callback(u, v, m_callback_data) - u) * m_amount;
    const float w = m_current_size.x, h = m_current_size.y;
    vertex[0] = (u - 0.5f) * (row.cosine + m_offset.x) * w;
    vertex[1] = (v - 0.5f + m_offset.y) * m_scale * h;
    vertex[2] = (u - 0.5f) * (row.sine + m_offset.z) * w;
    vertex[3] = row.normal_cosine;
    vertex[4] = 0.0f;
    vertex[5] = row.normal_sine;
}

void CFxBodyTwist::GetPoint(float u, float v, float* vertex) { WritePoint(u, MakeRow(v), vertex); }

// The same points as GetPoint at the grid's (u, v), rows from v = 1 down.
void CFxBodyTwist::FillVertices(float width, float height, float* vertices) {
    const std::uint32_t floats = m_buffers.stride / 4;
    float* vertex = vertices;
    m_row_angles.clear();
    for (int n = m_rows; n >= 0; --n) {
        const float v = static_cast<float>(n) / m_rows;
        m_row_angles.push_back(RowAngle(v));
        const Row row = MakeRow(v);
        for (std::uint32_t i = 0; i <= m_cols; ++i) {
            WritePoint(static_cast<float>(i) / m_cols, row, vertex);
            vertex += floats;
        }
    }
    if (m_compute_normals)
        ComputeNormals(width, height, vertices);
    if ((m_follow.rows > 0.0f || m_follow.columns > 0.0f) && vertices == m_buffers.vertices)
        FollowTwist();
}

namespace {

// How far a band of rows g0..g1 of the given angles strays from the twisted surface when
// drawn as one: the chord of its turn and the unevenness of the angles in between, each
// carried out to `reach` from the axis.
float BandError(const std::vector<float>& angles, std::uint32_t g0, std::uint32_t g1, float reach) {
    const float a0 = angles[g0], a1 = angles[g1];
    float uneven = 0.0f;
    for (std::uint32_t r = g0 + 1; r < g1; ++r) {
        const float even = a0 + (a1 - a0) * static_cast<float>(r - g0) / static_cast<float>(g1 - g0);
        uneven = std::max(uneven, std::fabs(angles[r] - even));
    }
    return reach * (1.0f - std::cos(std::fabs(a1 - a0) / 2.0f)) + reach * uneven;
}

// How far a cell `width` wide across a band turning by `turn` strays, split in two
// triangles, from the band's surface at its middle.
float CellError(float width, float turn) { return width * std::sin(std::min(turn, 3.0f) / 2.0f) / 2.0f; }

}  // namespace

void CFxBodyTwist::FollowTwist() {
    const std::uint32_t cols = m_cols, rows = m_rows;
    const std::vector<float>& angles = m_row_angles;
    if (!m_buffers.indices || angles.size() != rows + 1u)
        return;
    // Half the width, out to the farthest point a row's turn carries.
    const float reach = std::fabs(m_current_size.x) / 2.0f * (1.0f + std::fabs(m_offset.x) + std::fabs(m_offset.z));
    // A formation moves points along the rows unevenly: every cell then stays.
    const bool keep_all = (m_callback && m_amount != 0.0f) || !std::isfinite(reach);
    m_band_rows.assign(1, 0);
    float widest = 0.0f;  // the largest turn across one band
    for (std::uint32_t g0 = 0; g0 < rows;) {
        std::uint32_t g1 = g0 + 1;
        while (!keep_all && g1 < rows && BandError(angles, g0, g1 + 1, reach) <= m_follow.rows)
            ++g1;
        widest = std::max(widest, std::fabs(angles[g1] - angles[g0]));
        m_band_rows.push_back(g1);
        g0 = g1;
    }
    // Columns: the widest step dividing the grid whose cells stay within the tolerance.
    m_column_step = 1;
    const float column = 2.0f * reach / static_cast<float>(cols);
    for (std::uint32_t s = cols; s > 1 && !keep_all; --s)
        if (cols % s == 0 && CellError(column * static_cast<float>(s), widest) <= m_follow.columns) {
            m_column_step = s;
            break;
        }
    const std::uint32_t step = m_column_step;
    std::uint16_t* front = m_buffers.indices;
    std::uint16_t* back = m_back_mode ? m_back.indices : nullptr;
    std::uint32_t n = 0;
    for (std::size_t b = 0; b + 1 < m_band_rows.size(); ++b) {
        const std::uint32_t top = m_band_rows[b], bottom = m_band_rows[b + 1];
        for (std::uint32_t i = 0; i < cols; i += step) {
            const auto tl = static_cast<std::uint16_t>(top * (cols + 1u) + i);
            const auto tr = static_cast<std::uint16_t>(tl + step);
            const auto bl = static_cast<std::uint16_t>(bottom * (cols + 1u) + i);
            const auto br = static_cast<std::uint16_t>(bl + step);
            FxWriteGridCell(tl, tr, bl, br, m_diagonal, front, back, n);
            n += 6;
        }
    }
    m_buffers.index_count = n;
    if (back)
        m_back.index_count = n;
}
