/*
 * Builds and updates a flat, tessellated rectangle. On the first ready event SetupGrid picks the
 * column and row counts and allocates the front buffers, plus back buffers in back mode, and
 * BuildIndices writes six indices per cell. Each frame, BeginFrame evaluates the size source, and
 * UpdateGeometry rewrites vertex positions only when that size differs from the one SetTime last
 * recorded. A process-wide minimum cell count is read once from user settings and raises the
 * counts of grids with an edge layer. The outline strip and two texture-coordinate mappings, a
 * bilinear corner blend and an edge ramp, use the same row-major vertex layout.
 */
#include "scene/CFxGridSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxTrace.h"
#include "platform/registry/Registry.h"

namespace {

// Cached result of FxReadMinSBComplexity; 0 means no minimum.
std::uint32_t g_min_sb_complexity = 0;

void TraceCount(const char* format, std::uint32_t value) {
    char line[64];
    // The value is passed as int to match the %i in the formats; output longer than 63 characters
    // is cut off by snprintf.
    std::snprintf(line, sizeof(line), format, static_cast<int>(value));
    FxTrace(line);
}

}  // namespace

std::uint32_t FxReadMinSBComplexity() {
    DWORD value = 0;
    const DWORD fallback = 0;
    if (CFxCommonClient* client = CFxCommonClient::Global()) {
        // Read through the common client when one exists, otherwise straight from HKCU under the
        // product key; both paths default to 0.
        client->ReadUserSetting({REG_DWORD, "Patches", "MinSBComplexity", &value, sizeof(value), &fallback});
    } else {
        value = zn::registry::ReadDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\Patches",
                                        "MinSBComplexity", 0);
    }
    // A value with the top bit set, negative when read as signed, is treated as 0; for example
    // 0xFFFFFFFF becomes 0.
    g_min_sb_complexity = static_cast<std::int32_t>(value) < 0 ? 0 : value;
    return g_min_sb_complexity;
}

std::uint32_t FxMinSBComplexity() {
    static std::once_flag once;
    // The first caller does the read; later calls return the cached value until
    // FxReadMinSBComplexity is called again.
    std::call_once(once, [] { FxReadMinSBComplexity(); });
    return g_min_sb_complexity;
}

CFxGridSurface::CFxGridSurface(CFxVec2Value* size, CFxMaterial* material, CFxVec3Value* position,
                               CFxVec3Value* rotation, CFxFloatValue* scale, CFxFloatValue* opacity)
    : CFxTwoSidedMeshNode(position, rotation, scale, opacity, material) {
    m_size.Assign(size);
}

void CFxGridSurface::SetCellCounts(std::uint16_t cols, std::uint16_t rows) {
    // Counts are kept at least 1, so the divisions by m_cols and m_rows in FillVertices and
    // MapTexCoords never divide by zero.
    m_cols = std::max<std::uint16_t>(cols, 1);
    m_rows = std::max<std::uint16_t>(rows, 1);
}

void CFxGridSurface::SetComplexity(std::uint16_t cols, std::uint16_t rows) { SetCellCounts(cols, rows); }

// For a 3 x 2 grid this gives 4 x 3 = 12 vertices, and GetIndexCount gives 6 x 3 x 2 = 36 indices.
std::uint32_t CFxGridSurface::GetVertexCount() const { return (m_cols + 1u) * (m_rows + 1u); }

std::uint32_t CFxGridSurface::GetIndexCount() const { return 6u * m_cols * m_rows; }

bool CFxGridSurface::AllocateGrid() {
    const std::uint32_t vertices = GetVertexCount(), indices = GetIndexCount();
    if (!m_storage.Allocate(&m_buffers, static_cast<std::uint16_t>(m_layer_count), vertices, indices))
        return false;
    // Back buffers exist only in back mode, with the same vertex and index counts as the front.
    if (m_back_mode &&
        !m_back_storage.Allocate(&m_back, static_cast<std::uint16_t>(m_back_layer_count), vertices, indices))
        return false;
    return true;
}

void CFxGridSurface::FreeGrid() {
    m_storage.Free(&m_buffers);
    m_back_storage.Free(&m_back);
}

int CFxGridSurface::SetupGrid() {
    // A grid whose plain index count is already over the limit falls back to 1 x 1 before the edge
    // adjustments.
    if (GetIndexCount() > kFxMaxIndexCount)
        SetComplexity(1, 1);
    if (m_edge_layer != -1 || m_back_edge_layer != -1) {
        // Counted wide: MinSBComplexity may be anything a user typed.
        std::uint64_t cols = m_cols, rows = m_rows;
        // An edge factor strictly between 1 and 64 asks for at least 127 / factor cells; for
        // example, factor 4 gives 31.
        if (m_edge_u > 1.0f && m_edge_u < 64.0f) {
            cols = std::max<std::uint64_t>(cols, static_cast<std::uint64_t>(127.0f / m_edge_u));
            TraceCount("Increase X complexity to: %i\n", static_cast<std::uint32_t>(cols));
        }
        if (m_edge_v > 1.0f && m_edge_v < 64.0f) {
            rows = std::max<std::uint64_t>(rows, static_cast<std::uint64_t>(127.0f / m_edge_v));
            TraceCount("Increase Y complexity to: %i\n", static_cast<std::uint32_t>(rows));
        }
        if (const std::uint64_t m = FxMinSBComplexity()) {
            cols = std::max(cols, m);
            rows = std::max(rows, m);
        }
        // Both counts are rounded down to even and kept at least 2; for example, 31 becomes 30 and
        // 1 becomes 2.
        cols = std::max<std::uint64_t>(cols & ~1ull, 2);
        rows = std::max<std::uint64_t>(rows & ~1ull, 2);
        // Never wrap the 16-bit indices: shrink both counts in proportion, then step
        // the larger one down (keeping both even and at least 2) until they fit.
        const std::uint64_t per_cell = IndicesPerCell();
        // For example, 6 indices per cell at 200 x 200 need 240000 indices; the scale is
        // sqrt(65535 / 240000), about 0.5226, which gives 104 x 104 = 64896 indices, within the
        // limit.
        if (per_cell * cols * rows > kFxMaxIndexCount) {
            const double scale = std::sqrt(static_cast<double>(kFxMaxIndexCount) / (per_cell * cols * rows));
            cols = std::max<std::uint64_t>(static_cast<std::uint64_t>(cols * scale) & ~1ull, 2);
            rows = std::max<std::uint64_t>(static_cast<std::uint64_t>(rows * scale) & ~1ull, 2);
        }
        // Handles what the rounding in the scaled step still leaves over the limit, taking 2 cells
        // from the larger count on each pass.
        while (per_cell * cols * rows > kFxMaxIndexCount) {
            std::uint64_t& larger = cols >= rows ? cols : rows;
            larger = std::max<std::uint64_t>(larger - 2, 2);
        }
        SetCellCounts(static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows));
    }
    if (AllocateGrid())
        return 1;
    // A partly successful allocation is freed before deciding whether to retry.
    FreeGrid();
    // Already 1 x 1, so there is nothing smaller to try.
    if (static_cast<std::uint32_t>(m_cols) * m_rows == 1)
        return 0;
    // One retry at exactly 1 x 1: the edge and MinSBComplexity increases are not
    // applied again.
    SetComplexity(1, 1);
    if (AllocateGrid())
        return 1;
    FreeGrid();
    return 0;
}

void CFxGridSurface::BuildIndices(std::uint16_t* indices, std::uint16_t* back_indices, std::uint32_t diagonal) {
    std::uint32_t n = 0;
    for (std::uint32_t j = 0; j < m_rows; ++j) {
        for (std::uint32_t i = 0; i < m_cols; ++i) {
            // Vertices are row-major with cols + 1 per row: in a 2 x 2 grid, cell (1, 1) has tl 4,
            // tr 5, bl 7, br 8.
            const auto tl = static_cast<std::uint16_t>(j * (m_cols + 1u) + i);
            const auto tr = static_cast<std::uint16_t>(tl + 1);
            const auto bl = static_cast<std::uint16_t>((j + 1) * (m_cols + 1u) + i);
            const auto br = static_cast<std::uint16_t>(bl + 1);
            // n is the cell's offset into the index arrays and advances by 6 per cell.
            FxWriteGridCell(tl, tr, bl, br, diagonal, indices, back_indices, n);
            n += 6;
        }
    }
}

int CFxGridSurface::Notify(std::uint32_t event, void* argument) {
    int ok = CFxTwoSidedMeshNode::Notify(event, argument);
    ok &= FxNotifyElement(m_size.Get(), event, argument);
    // The null vertex pointer marks a grid not yet set up, so buffers are built once, and only
    // when every notify above succeeded.
    if (event == FX_EVENT_STAGE_READY && ok && !m_buffers.vertices) {
        if (!SetupGrid()) {
            FxReportError(FX_ERR_NO_MEMORY);
            return 0;
        }
        BuildIndices(m_buffers.indices, m_back_mode ? m_back.indices : nullptr, m_diagonal);
    } else if (event == FX_EVENT_FRAME) {
        m_mesh_t = -1.0f;
    }
    return ok;
}

void CFxGridSurface::FillVertices(float w, float h, float* vertices) {
    // The stride is in bytes; dividing by 4 gives floats per vertex.
    const std::uint32_t floats = m_buffers.stride / 4;
    for (std::uint32_t j = 0; j <= m_rows; ++j) {
        for (std::uint32_t i = 0; i <= m_cols; ++i) {
            float* v = vertices + (j * (m_cols + 1u) + i) * floats;
            // x runs from -w/2 at the left column to +w/2 at the right; for example, w = 4 and
            // cols = 2 give x = -2, 0, 2. y runs from +h/2 at the top row to -h/2 at the bottom.
            v[0] = w * i / m_cols - w / 2;
            v[1] = h / 2 - h * j / m_rows;
            v[2] = 0.0f;
            v[3] = 0.0f;
            v[4] = 0.0f;
            v[5] = -1.0f;
        }
    }
}

int CFxGridSurface::UpdateGeometry(const FxDrawContext&) {
    // Exact comparison with the size recorded by SetTime. m_built_size starts at (-1, -1), so the
    // first frame with buffers always writes.
    if (m_current_size.x == m_built_size.x && m_current_size.y == m_built_size.y)
        return 0;
    FillVertices(m_current_size.x, m_current_size.y, m_buffers.vertices);
    m_geometry_changed = 1;
    return 1;
}

void CFxGridSurface::UpdateBackGeometry() {
    // The back vertices are copied only in a frame where the front ones were rewritten.
    if (m_geometry_changed && m_back.vertices)
        CopyBackVertices(&m_back, m_buffers);
}

void CFxGridSurface::BeginFrame(const FxDrawContext& context) {
    CFxTwoSidedMeshNode::BeginFrame(context);
    // Without a size source the size is (0, 0).
    m_current_size = FxEvaluateOr(m_size.Get(), context.t, FxVec2{0.0f, 0.0f});
    // Cleared each frame, so GeometryChanged reports only this frame's rewrite.
    m_geometry_changed = 0;
    if (!m_buffers.vertices)
        return;
    UpdateGeometry(context);
    if (m_back_mode)
        UpdateBackGeometry();
}

void CFxGridSurface::SetTime(const FxDrawContext& context) {
    CFxTwoSidedMeshNode::SetTime(context);
    // Records the size the vertices now hold, which the next UpdateGeometry compares against.
    m_built_size = m_current_size;
}

int CFxGridSurface::BuildOutline(FxMeshBuffers* buffers, const FxDrawContext&, const FxMatrix&) {
    // The outline buffer, 5 indices in 1 strip, is allocated once and then reused.
    if (!buffers->outline_indices && !m_storage.AllocateOutline(buffers, 5, 1)) {
        FxReportError(FX_ERR_NO_MEMORY);
        return 0;
    }
    const std::uint32_t cols = m_cols, rows = m_rows;
    // A closed loop over the four corner vertices: top left, top right, bottom right, bottom left,
    // then top left again. For 2 x 2 this gives 0, 2, 8, 6, 0.
    const std::uint32_t strip[5] = {0, cols, (rows + 1) * (cols + 1) - 1, rows * (cols + 1), 0};
    for (int i = 0; i < 5; ++i)
        buffers->outline_indices[i] = static_cast<std::uint16_t>(strip[i]);
    // Holds the position of the strip's last index.
    buffers->outline_strip_ends[0] = 4;
    buffers->outline_index_count = 5;
    buffers->outline_strip_count = 1;
    return 1;
}

void CFxGridSurface::MapTexCoords(const FxTexCoordRect& r, float* out, std::uint32_t count, std::uint32_t stride) {
    const FxTexCoordPair &r0 = r.corner[0], &r1 = r.corner[1], &r2 = r.corner[2], &r3 = r.corner[3];
    const std::uint32_t floats = stride / 4;
    for (std::uint32_t j = 0; j <= m_rows; ++j) {
        // m is 1 on the top row and 0 on the bottom; s below is 0 in the left column and 1 in the
        // right.
        const float m = 1.0f - static_cast<float>(j) / m_rows;
        for (std::uint32_t i = 0; i <= m_cols; ++i) {
            const std::uint32_t index = j * (m_cols + 1u) + i;
            // Stops early when the output has room for fewer vertices than the grid has.
            if (index >= count)
                return;
            const float s = static_cast<float>(i) / m_cols;
            float* pair = out + index * floats;
            // Bilinear blend of the four corners: bottom left (s = 0, m = 0) gets corner 2, top
            // left corner 0, top right corner 1 and bottom right corner 3.
            pair[0] = r2.u + (r0.u - r2.u) * m + (r3.u - r2.u) * s + (r1.u - r0.u - r3.u + r2.u) * s * m;
            pair[1] = r2.v + (r0.v - r2.v) * m + (r3.v - r2.v) * s + (r1.v - r0.v - r3.v + r2.v) * s * m;
        }
    }
}

namespace {

// How many lines from each side get a ramp coordinate: one factor's worth and one more,
// at most half of all.
std::uint32_t RampLines(float factor, std::uint32_t cells, float extent) {
    // For example, factor 2, 10 cells and extent 4 give g = 20 and k = 20 / 4 + 1 = 6; since 12 >
    // 10, k becomes 5.
    const float g = factor * cells;
    std::uint32_t k = static_cast<std::uint32_t>(std::trunc(g / extent)) + 1;
    if (2 * k > cells)
        k = cells / 2;
    return k;
}

}  // namespace

void CFxGridSurface::MapEdgeTexCoords(const FxTexCoordRect& r, float* out, std::uint32_t count, std::uint32_t stride,
                                      float fu, float fv) {
    const std::uint32_t floats = stride / 4;
    const std::uint32_t cols = m_cols, rows = m_rows;
    // If the output is too small for the grid, nothing is written.
    if (count < (cols + 1) * (rows + 1))
        return;
    const float w = m_current_size.x, h = m_current_size.y;
    float* first = out;  // the first row holds the u values every row copies
    // With both factors 0, every vertex gets (1, 1).
    if (fu == 0.0f && fv == 0.0f) {
        for (std::uint32_t i = 0; i < count; ++i) {
            out[i * floats] = 1.0f;
            out[i * floats + 1] = 1.0f;
        }
        return;
    }
    for (std::uint32_t i = 0; i <= cols; ++i)
        first[i * floats] = 1.0f;
    // The ramp is skipped when extent / factor reaches 1000.
    if (fu != 0.0f && w / fu < 1000.0f) {
        const float g = fu * cols;
        const std::uint32_t k = RampLines(fu, cols, w);
        float last = 0.0f;
        for (std::uint32_t i = 0; i <= k; ++i) {
            // u rises by w / (fu x cols) per line from each side: fu = 2, cols = 10 and w = 4 give
            // k = 5 and u = 0, 0.2, 0.4, 0.6, 0.8, 1.0, mirrored from both edges.
            last = i * w / g;
            first[i * floats] = last;
            first[(cols - i) * floats] = last;
        }
        const float limit = r.trailing[1];
        // When trailing[1] is non-zero and below the last ramp value, the two innermost ramp
        // lines, k - 1 and k, go back to 1.
        if (limit != 0.0f && limit < last) {
            for (std::uint32_t i = (k >= 1 ? k - 1 : 0); i <= k; ++i) {
                first[i * floats] = 1.0f;
                first[(cols - i) * floats] = 1.0f;
            }
        }
    }
    const auto write_row = [&](std::uint32_t j, float v) {
        // Row j starts j x (cols + 1) vertices into the output.
        float* row = out + j * (cols + 1) * floats;
        for (std::uint32_t i = 0; i <= cols; ++i) {
            row[i * floats] = first[i * floats];
            row[i * floats + 1] = v;
        }
    };
    // Rows 0..ramp_end from the top and from the bottom get the ramp; the rest v = 1.
    std::int64_t ramp_end = -1;
    float ramp_g = 1.0f;
    if (fv != 0.0f && h / fv < 1000.0f) {
        ramp_g = fv * rows;
        const std::uint32_t k = RampLines(fv, rows, h);
        const float limit = r.trailing[2];
        ramp_end = k;
        for (std::uint32_t i = 0; i <= k; ++i) {
            if (limit != 0.0f && limit < i * h / ramp_g) {
                ramp_end = static_cast<std::int64_t>(i) - 2;  // stop, and rewind one row
                break;
            }
        }
    }
    // Every row is first written with v = 1; the descending loop below then overwrites the ramp
    // rows from top and bottom.
    for (std::uint32_t j = 1; j + 1 <= rows; ++j)
        write_row(j, 1.0f);
    write_row(0, 1.0f);
    write_row(rows, 1.0f);
    for (std::int64_t i = ramp_end; i >= 0; --i) {
        const float v = static_cast<float>(i) * h / ramp_g;
        write_row(static_cast<std::uint32_t>(i), v);
        write_row(rows - static_cast<std::uint32_t>(i), v);
    }
}
