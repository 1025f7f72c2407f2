/*
 * Turns a shape function into grid geometry and a silhouette outline. UpdateGeometry asks
 * ShapeReset whether the shape changed, and only then does FillVertices call GetPoint for each
 * vertex record, top row first, optionally replacing the normals with ones averaged from
 * neighbouring positions. BuildOutline reads those records back (position in floats 0-2, normal in
 * 3-5) and marks each cell as facing the camera or away. It then writes a 16-bit line list: the
 * closed border first, then each edge between cells with different marks.
 */
#include "effects/shared/CFxBody.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

namespace {

FxVec3 Sub(const float* a, const float* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
FxVec3 Cross(const FxVec3& a, const FxVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const FxVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Mark of a cell in the outline table: 1 facing away, 0 facing the camera, 2 outside.
constexpr std::uint8_t kBorderMark = 2;

}  // namespace

CFxBody::CFxBody(CFxVec2Value* size, CFxMaterial* material, CFxVec3Value* position, CFxVec3Value* rotation,
                 CFxFloatValue* scale, CFxFloatValue* opacity)
    : CFxGridSurface(size, material, position, rotation, scale, opacity) {
    // Rebuilt in every outline pass: the silhouette moves with the shape.
    SetOutlineKind(2);
}

// A zero from ShapeReset leaves the vertex buffer untouched and reports no change.
int CFxBody::UpdateGeometry(const FxDrawContext& context) {
    if (!ShapeReset(context.t))
        return 0;
    FillVertices(m_current_size.x, m_current_size.y, m_buffers.vertices);
    m_geometry_changed = 1;
    return 1;
}

void CFxBody::FillVertices(float width, float height, float* vertices) {
    // The stride is in bytes; each vertex record is walked as stride / 4 floats.
    const std::uint32_t floats = m_buffers.stride / 4;
    float* vertex = vertices;
    // n counts down so that the first record is the top row: m_rows = 2 gives v = 1, then 0.5,
    // then 0.
    for (int n = m_rows; n >= 0; --n) {
        const float v = static_cast<float>(n) / m_rows;
        for (std::uint32_t i = 0; i <= m_cols; ++i) {
            GetPoint(static_cast<float>(i) / m_cols, v, vertex);
            vertex += floats;
        }
    }
    if (m_compute_normals)
        ComputeNormals(width, height, vertices);
}

// Up to four quadrants around each vertex, each from one horizontal and one vertical
// neighbour; a quadrant of coincident points has no direction and is left out.
void CFxBody::ComputeNormals(float, float, float* vertices) {
    const std::uint32_t floats = m_buffers.stride / 4;
    const int cols = m_cols, rows = m_rows;
    // Records lie row by row, cols + 1 per row, so (row, col) maps to row * (cols + 1) + col
    // records in.
    auto at = [&](int row, int col) { return vertices + (static_cast<std::size_t>(row) * (cols + 1) + col) * floats; };
    std::vector<FxVec3> normals(static_cast<std::size_t>(cols + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= cols; ++i) {
            const float* p = at(j, i);
            FxVec3 sum{0, 0, 0};
            const auto add = [&](const float* side, const float* vertical, bool h_first) {
                if (!side || !vertical)
                    return;
                // Each edge vector is flattened: the horizontal one loses its y, the vertical one
                // loses its x.
                FxVec3 h = Sub(p, side), w = Sub(p, vertical);
                h.y = 0.0f;
                w.x = 0.0f;
                // The left-up and right-down pairs either both flip or both keep their directions,
                // so h x w has the same sign for both. Right-up and left-down flip only one
                // vector, so the order is swapped to keep every quadrant's normal on the same
                // side.
                const FxVec3 n = h_first ? Cross(h, w) : Cross(w, h);
                const float length = Length(n);
                // A zero or non-finite cross product, from coincident neighbours, adds nothing, so
                // a collapsed quadrant cannot tilt the average.
                if (length > 0.0f && std::isfinite(length)) {
                    sum.x += n.x / length;
                    sum.y += n.y / length;
                    sum.z += n.z / length;
                }
            };
            const float* left = i > 0 ? at(j, i - 1) : nullptr;
            const float* right = i < cols ? at(j, i + 1) : nullptr;
            const float* up = j > 0 ? at(j - 1, i) : nullptr;
            const float* down = j < rows ? at(j + 1, i) : nullptr;
            add(left, up, true);
            add(right, down, true);
            add(right, up, false);
            add(left, down, false);
            // With no usable quadrant the vertex gets (0, 0, -1), the flat body's camera-facing
            // normal.
            const float length = Length(sum);
            normals[static_cast<std::size_t>(j) * (cols + 1) + i] =
                length > 0.0f && std::isfinite(length) ? FxVec3{sum.x / length, sum.y / length, sum.z / length}
                                                        : FxVec3{0.0f, 0.0f, -1.0f};
        }
    }
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= cols; ++i) {
            const FxVec3& n = normals[static_cast<std::size_t>(j) * (cols + 1) + i];
            // Normals are written to floats 3-5 of each record, right after the position.
            float* normal = at(j, i) + 3;
            normal[0] = n.x;
            normal[1] = n.y;
            normal[2] = n.z;
        }
    }
}

int CFxBody::BuildOutline(FxMeshBuffers* buffers, const FxDrawContext& context, const FxMatrix& world) {
    const std::uint32_t cols = m_cols, rows = m_rows;
    // Length of the closed border loop: cols along the top, rows down the right, cols along the
    // bottom, and rows + 1 up the left, ending back on vertex 0.
    const std::uint32_t border = 2 * cols + 2 * rows + 1;
    // Indices are 16 bit: segments beyond what the list can address are left out.
    const std::uint32_t index_capacity = std::min<std::uint32_t>(border + 8 * cols * rows, 0xFFFF);
    // Each cell has at most four listed sides of two indices, which gives the 8 * cols * rows
    // above. There is one strip end per side, plus one for the border.
    const std::uint32_t strip_capacity = std::min<std::uint32_t>(1 + 4 * cols * rows, 0xFFFF);
    // Storage only grows here. On failure, out of memory is reported and no outline is built.
    if ((buffers->outline_index_capacity < index_capacity || buffers->strip_end_capacity < strip_capacity) &&
        !m_storage.AllocateOutline(buffers, index_capacity, strip_capacity)) {
        FxReportError(FX_ERR_NO_MEMORY);
        return 0;
    }
    // Which cells face away from the camera, from two opposite corners of each cell: every
    // vertex is carried into world space once, a row at a time.
    const std::uint32_t floats = buffers->stride / 4;
    const auto transformed = [&](std::uint32_t index, WorldVertex* out) {
        const float* v = buffers->vertices + static_cast<std::size_t>(index) * floats;
        const FxMatrix& m = world;
        // Row-vector convention: v * M, with translation in row 3 and a divide by w. Normals take
        // only the 3 x 3 part and are not divided.
        const float w = v[0] * m(0, 3) + v[1] * m(1, 3) + v[2] * m(2, 3) + m(3, 3);
        out->position = {(v[0] * m(0, 0) + v[1] * m(1, 0) + v[2] * m(2, 0) + m(3, 0)) / w,
                         (v[0] * m(0, 1) + v[1] * m(1, 1) + v[2] * m(2, 1) + m(3, 1)) / w,
                         (v[0] * m(0, 2) + v[1] * m(1, 2) + v[2] * m(2, 2) + m(3, 2)) / w};
        out->normal = {v[3] * m(0, 0) + v[4] * m(1, 0) + v[5] * m(2, 0),
                       v[3] * m(0, 1) + v[4] * m(1, 1) + v[5] * m(2, 1),
                       v[3] * m(0, 2) + v[4] * m(1, 2) + v[5] * m(2, 2)};
    };
    const std::uint32_t table_cols = cols + 2;
    // A ring of border marks around the cells lets every neighbour lookup below index the table
    // without bounds checks; cell (j, i) sits at (j + 1, i + 1).
    m_outline_marks.assign(static_cast<std::size_t>(rows + 2) * table_cols, kBorderMark);
    std::vector<std::uint8_t>& marks = m_outline_marks;
    m_outline_rows.resize(2 * (static_cast<std::size_t>(cols) + 1));
    WorldVertex* upper = m_outline_rows.data();
    // upper and lower hold two grid rows and are swapped after each row, so every vertex is
    // transformed once.
    WorldVertex* lower = upper + cols + 1;
    // With no rows there are no cells to mark, so the top row is not needed.
    if (rows > 0)
        for (std::uint32_t i = 0; i <= cols; ++i)
            transformed(i, &upper[i]);
    for (std::uint32_t j = 0; j < rows; ++j) {
        for (std::uint32_t i = 0; i <= cols; ++i)
            transformed((j + 1) * (cols + 1) + i, &lower[i]);
        for (std::uint32_t i = 0; i < cols; ++i) {
            const FxVec3 &p0 = upper[i].position, &n0 = upper[i].normal;
            // The two opposite corners of cell (j, i): top-left from the upper row and
            // bottom-right from the lower.
            const FxVec3 &p1 = lower[i + 1].position, &n1 = lower[i + 1].normal;
            const FxVec3 mid{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2, (p0.z + p1.z) / 2};
            const FxVec3 n{n0.x + n1.x, n0.y + n1.y, n0.z + n1.z};
            // Dot of the summed corner normals with the vector from the eye at (0, 0, -d) to the
            // cell's midpoint. Zero or more means the cell faces away and is marked 1.
            const float facing = mid.x * n.x + mid.y * n.y + (mid.z + context.eye_distance) * n.z;
            marks[(j + 1) * table_cols + i + 1] = facing >= 0.0f ? 1 : 0;
        }
        std::swap(upper, lower);
    }
    std::uint16_t* list = buffers->outline_indices;
    std::uint32_t count = 0;
    // Border loop, e.g. cols = 2, rows = 1: 0, 1 along the top, 2 down the right, 5, 4 along the
    // bottom, then 3, 0 up the left.
    for (std::uint32_t i = 0; i < cols; ++i)
        list[count++] = static_cast<std::uint16_t>(i);
    for (std::uint32_t k = 1; k <= rows; ++k)
        list[count++] = static_cast<std::uint16_t>((cols + 1) * k - 1);
    for (std::uint32_t k = 1; k <= cols; ++k)
        list[count++] = static_cast<std::uint16_t>((rows + 1) * (cols + 1) - k);
    for (std::uint32_t j = rows + 1; j-- > 0;)
        list[count++] = static_cast<std::uint16_t>((cols + 1) * j);
    std::uint32_t strips = 0;
    // Each strip end is the index of that strip's last list entry; the border is strip 0.
    buffers->outline_strip_ends[strips++] = static_cast<std::uint16_t>(count - 1);
    const std::uint32_t g = cols + 1;
    for (std::uint32_t k = 1; k <= rows; ++k) {
        for (std::uint32_t l = 0; l < cols; ++l) {
            const std::uint8_t mark = marks[k * table_cols + l + 1];
            // q is the cell's top-left vertex. Its sides are left (q, q + g), top (q, q + 1),
            // right (q + 1, q + g + 1) and bottom (q + g, q + g + 1), each paired with the mark of
            // the cell across it.
            const std::uint32_t q = (k - 1) * g + l;
            const struct {
                std::uint8_t neighbour;
                std::uint32_t a, b;
            } sides[4] = {{marks[k * table_cols + l], q, q + g},
                          {marks[(k - 1) * table_cols + l + 1], q, q + 1},
                          {marks[k * table_cols + l + 2], q + 1, q + g + 1},
                          {marks[(k + 1) * table_cols + l + 1], q + g, q + g + 1}};
            for (const auto& side : sides) {
                // Sides on the grid border are already in the loop, and sides between equal marks
                // are not silhouette. An edge between differing cells is listed once from each of
                // its two cells.
                if (side.neighbour == kBorderMark || side.neighbour == mark)
                    continue;
                // Once the 16-bit capacity is reached, the rest of this cell's sides are dropped,
                // and later cells fail the same check because count only grows.
                if (count + 2 > buffers->outline_index_capacity || strips + 1 > buffers->strip_end_capacity)
                    break;
                list[count++] = static_cast<std::uint16_t>(side.a);
                list[count++] = static_cast<std::uint16_t>(side.b);
                buffers->outline_strip_ends[strips++] = static_cast<std::uint16_t>(count - 1);
            }
        }
    }
    buffers->outline_index_count = count;
    buffers->outline_strip_count = strips;
    return 1;
}
