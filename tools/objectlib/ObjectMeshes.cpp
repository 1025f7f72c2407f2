/*
 * Turns a shape description into an indexed triangle mesh of 8-float vertices with 16-bit indices.
 * BuildMesh picks the shape by name and drives BuilderObjectMeshes, which appends vertices shifted
 * by the spec's offset. Rect builds flat quads and Grid builds parametric surfaces. Triangle fixes
 * the winding of every triangle from the vertices' normals, so shape code can list corners in any
 * order. A mesh that ends with no vertices or more than 65535 is rejected.
 */
#include "tools/objectlib/ObjectMeshes.h"

#include <cmath>
#include <functional>

namespace zn::objectlib {

namespace {

constexpr float kPi = 3.14159265358979f;

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Normalized(V3 a) {
    const float l = std::sqrt(Dot(a, a));
    // A zero vector is returned unchanged rather than divided by zero.
    return l > 0.0f ? a * (1.0f / l) : a;
}

class BuilderObjectMeshes {
public:
    BuilderObjectMeshes(MeshData& mesh, V3 offset) : m_mesh(mesh), m_offset(offset) {}

    // Only the position is shifted by the offset. Returns the new vertex's index.
    std::uint32_t Vertex(V3 p, V3 n, float u, float v) {
        p = p + m_offset;
        m_mesh.vertices.insert(m_mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        return m_mesh.VertexCount() - 1;
    }
    // A triangle turned so that it faces along its vertices' normals.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const V3 pa = At(a), pb = At(b), pc = At(c);
        const V3 normal = Normal(a) + Normal(b) + Normal(c);
        // If the cross product of the edges ab and ac points against the summed normals, swapping
        // b and c reverses the winding to match them.
        if (Dot(Cross(pb - pa, pc - pa), normal) < 0.0f)
            std::swap(b, c);
        m_mesh.indices.insert(m_mesh.indices.end(), {Index(a), Index(b), Index(c)});
    }
    // A grid of (cols + 1) x (rows + 1) vertices from point(s, t), s and t in 0..1; (s, t)
    // is also the picture position.
    void Grid(int cols, int rows, const std::function<void(float, float, V3*, V3*)>& point) {
        const std::uint32_t first = m_mesh.VertexCount();
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                const float s = static_cast<float>(i) / cols, t = static_cast<float>(j) / rows;
                V3 p, n;
                point(s, t, &p, &n);
                Vertex(p, n, s, t);
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // For cols = 4, the cell at i = 0, j = 0 uses first + 0 and + 1 on its row and
                // first + 5 and + 6 on the next, split along the a-d diagonal.
                const std::uint32_t a = first + j * (cols + 1) + i, b = a + 1, c = a + cols + 1, d = c + 1;
                // Skip the empty triangles at a pole.
                if (Area(a, b, d) > 1e-6f)
                    Triangle(a, b, d);
                if (Area(a, d, c) > 1e-6f)
                    Triangle(a, d, c);
            }
    }
    // A flat rectangle centred on c, u running along right, v along up, facing out.
    void Rect(V3 c, V3 right, V3 up, float w, float h, const std::array<float, 4>& uv) {
        // For the front face, up (0,1,0) cross right (1,0,0) gives (0,0,-1), toward a viewer
        // looking along +z.
        const V3 out = Normalized(Cross(up, right));
        const V3 r = right * (w / 2), u = up * (h / 2);
        // uv holds (u0, v0, u1, v1). The top edge takes v1 because v runs up the picture.
        const std::uint32_t tl = Vertex(c - r + u, out, uv[0], uv[3]);
        const std::uint32_t tr = Vertex(c + r + u, out, uv[2], uv[3]);
        const std::uint32_t bl = Vertex(c - r - u, out, uv[0], uv[1]);
        const std::uint32_t br = Vertex(c + r - u, out, uv[2], uv[1]);
        Triangle(tl, tr, bl);
        Triangle(bl, tr, br);
    }

private:
    V3 At(std::uint32_t i) const { return {m_mesh.vertices[8 * i], m_mesh.vertices[8 * i + 1], m_mesh.vertices[8 * i + 2]}; }
    V3 Normal(std::uint32_t i) const {
        return {m_mesh.vertices[8 * i + 3], m_mesh.vertices[8 * i + 4], m_mesh.vertices[8 * i + 5]};
    }
    // Returns the length of the edge cross product, which is twice the triangle's area.
    float Area(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
        const V3 n = Cross(At(b) - At(a), At(c) - At(a));
        return std::sqrt(Dot(n, n));
    }
    // Truncates to 16 bits. BuildMesh rejects meshes above 65535 vertices, so only meshes whose
    // indices fit are kept.
    static std::uint16_t Index(std::uint32_t i) { return static_cast<std::uint16_t>(i); }

    MeshData& m_mesh;
    V3 m_offset;
};

// The frame of a panel face: its right and up directions as the viewer of that face sees
// them (the viewer of the front looks along +z with y up).
bool FaceFrame(const std::string& face, V3* right, V3* up) {
    struct Frame {
        const char* name;
        V3 right, up;
    };
    static const Frame kFrames[] = {
        {"front", {1, 0, 0}, {0, 1, 0}},  {"back", {-1, 0, 0}, {0, 1, 0}}, {"back_x", {1, 0, 0}, {0, -1, 0}},
        {"left", {0, 0, -1}, {0, 1, 0}},  {"right", {0, 0, 1}, {0, 1, 0}}, {"top", {1, 0, 0}, {0, 0, 1}},
        {"bottom", {1, 0, 0}, {0, 0, -1}},
    };
    for (const Frame& frame : kFrames)
        if (face == frame.name) {
            *right = frame.right;
            *up = frame.up;
            return true;
        }
    return false;
}

}  // namespace

// The parser has already checked the number of args for each shape. An unknown shape adds no
// vertices and fails the count check at the end.
Result<MeshData> BuildMesh(const MeshSpec& spec) {
    MeshData mesh;
    BuilderObjectMeshes b(mesh, {spec.at[0], spec.at[1], spec.at[2]});
    const std::vector<float>& a = spec.args;
    const std::array<float, 4> full{0.0f, 0.0f, 1.0f, 1.0f};
    if (spec.shape == "panel") {
        V3 right, up;
        if (!FaceFrame(spec.face, &right, &up))
            return Error{0, "unknown face \"" + spec.face + "\""};
        b.Rect({0, 0, 0}, right, up, a[0], a[1], spec.uv);
    } else if (spec.shape == "box") {
        const float w = a[0], h = a[1], d = a[2];
        // Each box face's right and up are chosen so that Rect's up cross right points away from
        // the centre. The face at z = -d/2 faces -z.
        b.Rect({0, 0, -d / 2}, {1, 0, 0}, {0, 1, 0}, w, h, full);
        b.Rect({0, 0, d / 2}, {-1, 0, 0}, {0, 1, 0}, w, h, full);
        b.Rect({-w / 2, 0, 0}, {0, 0, -1}, {0, 1, 0}, d, h, full);
        b.Rect({w / 2, 0, 0}, {0, 0, 1}, {0, 1, 0}, d, h, full);
        b.Rect({0, h / 2, 0}, {1, 0, 0}, {0, 0, 1}, w, d, full);
        b.Rect({0, -h / 2, 0}, {1, 0, 0}, {0, 0, -1}, w, d, full);
    } else if (spec.shape == "sphere") {
        const float r = a[0];
        // a[1] columns around and a[2] rows from bottom to top. phi falls from pi at t = 0 (y =
        // -r) to 0 at t = 1 (y = r). At s = 0, t = 0.5 the normal is (0, 0, -1).
        b.Grid(static_cast<int>(a[1]), static_cast<int>(a[2]), [r](float s, float t, V3* p, V3* n) {
            const float phi = (1.0f - t) * kPi, theta = s * 2.0f * kPi;
            *n = {std::sin(phi) * std::sin(theta), std::cos(phi), -std::sin(phi) * std::cos(theta)};
            *p = *n * r;
        });
    } else if (spec.shape == "cylinder") {
        const float r = a[0], h = a[1];
        const int slices = static_cast<int>(a[2]);
        // The side wall is one row high, from y = -h/2 at t = 0 to h/2 at t = 1. Its seam vertices
        // appear twice, at s = 0 and s = 1, with different u.
        b.Grid(slices, 1, [r, h](float s, float t, V3* p, V3* n) {
            const float theta = s * 2.0f * kPi;
            *n = {std::sin(theta), 0.0f, -std::cos(theta)};
            *p = {r * n->x, (t - 0.5f) * h, r * n->z};
        });
        // Each cap is a one-row grid whose second row shrinks to the centre. Grid drops the
        // zero-area triangles this leaves, and Triangle winds both caps from their own normal.
        for (const float side : {1.0f, -1.0f})
            b.Grid(slices, 1, [r, h, side](float s, float t, V3* p, V3* n) {
                const float theta = s * 2.0f * kPi, radius = (1.0f - t) * r;
                *n = {0.0f, side, 0.0f};
                *p = {radius * std::sin(theta), side * h / 2, -radius * std::cos(theta)};
            });
    } else if (spec.shape == "torus") {
        const float big = a[0], small = a[1];
        // a[2] columns around the ring, which lies in the xy-plane about the z axis, and a[3] rows
        // around the tube of radius small.
        b.Grid(static_cast<int>(a[2]), static_cast<int>(a[3]), [big, small](float s, float t, V3* p, V3* n) {
            const float theta = s * 2.0f * kPi, phi = t * 2.0f * kPi;
            const V3 ring{std::cos(theta), std::sin(theta), 0.0f};
            *n = ring * std::cos(phi) + V3{0.0f, 0.0f, -std::sin(phi)};
            *p = ring * big + *n * small;
        });
    } else if (spec.shape == "pyramid") {
        const float w = a[0], h = a[1], d = a[2];
        const V3 apex{0.0f, h / 2, 0.0f};
        const V3 base[4] = {{-w / 2, -h / 2, -d / 2}, {w / 2, -h / 2, -d / 2}, {w / 2, -h / 2, d / 2}, {-w / 2, -h / 2, d / 2}};
        for (int i = 0; i < 4; ++i) {
            const V3 p0 = base[i], p1 = base[(i + 1) % 4];
            // Each side gets its own three vertices and one flat normal, so edges stay sharp.
            const V3 n = Normalized(Cross(p1 - p0, apex - p0) * -1.0f);
            b.Triangle(b.Vertex(p0, n, 0.0f, 0.0f), b.Vertex(p1, n, 1.0f, 0.0f), b.Vertex(apex, n, 0.5f, 1.0f));
        }
        // Base normal: up (0,0,-1) cross right (1,0,0) gives (0,-1,0), facing down.
        b.Rect({0.0f, -h / 2, 0.0f}, {1, 0, 0}, {0, 0, -1}, w, d, full);
    }
    if (mesh.VertexCount() == 0 || mesh.VertexCount() > 65535)
        return Error{0, "the mesh has " + std::to_string(mesh.VertexCount()) + " vertices (1 to 65535)"};
    return mesh;
}

}  // namespace zn::objectlib
