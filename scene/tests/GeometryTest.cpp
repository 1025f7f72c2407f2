/*
 * Tests the scene's geometry and what it sends to the recording stage: grid and framed-grid
 * surfaces (counts, winding, the cell counts chosen from complexity, edge factors and the
 * MinSBComplexity registry value, the fallback after a failed allocation, the edge
 * texture-coordinate ramp), object nodes, texture transforms, shadow projection, material and
 * light call sequences, and the facing tests that cull or keep triangles. Most tests hand a scene
 * to the fixture's driver and then call Ready, Frame and Lost in that order, checking the mesh
 * buffers or the stage log in between. Lost comes last in each pass so that the next SetScene
 * starts from a released stage. GeometryTest also writes MinSBComplexity into the current user's
 * registry, so its TearDown puts the value back to 0 for every later test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxObjectNode.h"
#include "scene/CFxQuadGridSurface.h"
#include "scene/CFxShadowProjector.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxLightNode.h"
#include "scene/FxKeptTriangles.h"
#include "scene/FxMeshFacing.h"
#include "scene/tests/SceneTestKit.h"

namespace {

// Float pi for the quarter turns used by the texture transforms and the light node's rotation.
constexpr float kPiGeometryTest = std::numbers::pi_v<float>;

// Adds registry control of the minimum grid complexity to the scene fixture; the value lives in
// HKEY_CURRENT_USER, outside the process, so it must be reset after each test.
class GeometryTest : public SceneFixture {
protected:
    // Writes the DWORD and then calls FxReadMinSBComplexity, so the next grid set up sees the new
    // minimum without a further read.
    static void SetMinSB(DWORD value) {
        zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\Patches", "MinSBComplexity", value);
        FxReadMinSBComplexity();
    }
    // Without this reset a MinSB value from one case would raise the cell counts of every later
    // test in the run.
    void TearDown() override { SetMinSB(0); }
};

// A material whose layer `edge_layer` ramps over the physical size.
class EdgeMaterial : public CFxMaterial {
public:
    // Reports one chosen texture layer as the edge layer, with fixed edge factors; an edge layer
    // of -1 stands for none, as in the first three SetupGrid cases.
    EdgeMaterial(int layers, int edge_layer, float fu, float fv)
        : CFxMaterial(new CFxMaterialColors), m_layers(layers), m_edge(edge_layer), m_fu(fu), m_fv(fv) {}
    // Fills FxTextureInfo in declaration order: 0 first, then the layer count narrowed to 16 bits,
    // the edge layer and the two factors.
    void GetTextureInfo(FxTextureInfo* out) override {
        *out = {0, static_cast<std::uint16_t>(m_layers), m_edge, m_fu, m_fv};
    }
    // The third argument is ignored, so these factors always match those given in GetTextureInfo.
    void GetEdgeFactors(float* u, float* v, float) override {
        *u = m_fu;
        *v = m_fv;
    }

private:
    int m_layers, m_edge;
    float m_fu, m_fv;
};

// Exposes the grid's edge ramp and lets allocation fail on demand.
class TestGrid : public CFxGridSurface {
public:
    using CFxGridSurface::CFxGridSurface;
    // Counts down on each failed call; a negative value never reaches 0, so every call fails.
    int failures = 0;  // allocations that fail before one succeeds (-1: all)
    // One (cols, rows) entry per AllocateGrid call, letting a test see the sizes that were tried
    // in order.
    std::vector<std::pair<int, int>> attempts;

    // Runs the edge mapping without a driver: sets the cells and the physical size directly,
    // allocates one layer and returns layer 0's (u, v) for each vertex in row-major order, row j
    // starting at j * (cols + 1).
    std::vector<FxTexCoordPair> Ramp(std::uint16_t cols, std::uint16_t rows, float w, float h, float fu, float fv,
                                     float limit_u, float limit_v) {
        SetCellCounts(cols, rows);
        m_current_size = {w, h};
        m_storage.Allocate(&m_buffers, 1, GetVertexCount(), GetIndexCount());
        // The u and v limits travel inside the unit rectangle that MapEdgeTexCoords reads.
        FxTexCoordRect rect = FxMakeTexCoordRect(0, 0, 1, 1, 1.0f, limit_u, limit_v);
        MapEdgeTexCoords(rect, FxLayerPairs(m_buffers, 0), m_buffers.vertex_count, m_buffers.stride, fu, fv);
        std::vector<FxTexCoordPair> pairs;
        for (std::uint32_t i = 0; i < m_buffers.vertex_count; ++i) {
            // The stride is in bytes, so stride / 4 is the number of floats from one vertex's pair
            // to the next.
            const float* p = FxLayerPairs(m_buffers, 0) + i * (m_buffers.stride / 4);
            pairs.push_back({p[0], p[1]});
        }
        return pairs;
    }

protected:
    // Records the attempt before deciding, so failed calls show up in `attempts` as well.
    bool AllocateGrid() override {
        attempts.push_back({m_cols, m_rows});
        if (failures != 0) {
            if (failures > 0)
                --failures;
            return false;
        }
        return CFxGridSurface::AllocateGrid();
    }
};

// Twice the signed area of a triangle in the z = 0 plane (x right, y up).
float Area(const FxMeshBuffers& b, const std::uint16_t* tri) {
    const std::uint32_t f = b.stride / 4;
    const float* p0 = b.vertices + tri[0] * f;
    const float* p1 = b.vertices + tri[1] * f;
    const float* p2 = b.vertices + tri[2] * f;
    return (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
}

// Every triangle of `indices` turns the same way (sign -1 or 1); degenerate ones fail.
void ExpectWinding(const FxMeshBuffers& b, const std::uint16_t* indices, std::uint32_t count, float sign) {
    for (std::uint32_t i = 0; i < count; i += 3) {
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(indices[i + k], b.vertex_count);
        // Sign -1 asks for clockwise triangles, 1 for counterclockwise; a zero area fails either
        // way.
        EXPECT_GT(sign * Area(b, indices + i), 0.0f) << "triangle " << i / 3;
    }
}

TEST_F(GeometryTest, GridCountsAndWindingForSeveralSizes) {
    struct Case {
        std::uint16_t cols, rows;
        std::uint32_t diagonal;
    };
    // Each size is tried with both SetDiagonal values; the winding must hold for both.
    for (const Case& c : {Case{1, 1, 1}, Case{2, 3, 1}, Case{10, 10, 1}, Case{3, 2, 0}, Case{7, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows << " diagonal " << c.diagonal);
        // A 160 x 90 surface, so the corners lie at x ±80 and y ±45.
        auto* grid = new CFxGridSurface(new CFxConstVec2(160, 90), new CFxMaterial(new CFxMaterialColors));
        grid->SetComplexity(c.cols, c.rows);
        grid->SetDiagonal(c.diagonal);
        // Gives the surface a back side, so GetBackBuffers has indices to check.
        grid->SetBackMaterial(1, nullptr);
        SetScene(grid);
        ASSERT_EQ(m_driver->Ready(), 1);
        m_driver->Frame(0.0f);
        const FxMeshBuffers& front = grid->GetBuffers();
        const FxMeshBuffers& back = grid->GetBackBuffers();
        // For 2 x 3 cells: 3 * 4 = 12 vertices and 6 * 6 = 36 indices.
        EXPECT_EQ(front.vertex_count, (c.cols + 1u) * (c.rows + 1u));
        EXPECT_EQ(front.index_count, 6u * c.cols * c.rows);  // two triangles per cell
        EXPECT_EQ(back.index_count, front.index_count);
        ExpectWinding(front, front.indices, front.index_count, -1.0f);
        ExpectWinding(back, back.indices, back.index_count, 1.0f);
        // Corners and normals: top left first, facing -z; the back faces +z.
        EXPECT_EQ(front.vertices[0], -80.0f);
        EXPECT_EQ(front.vertices[1], 45.0f);
        // Float 5 is the z of the normal, since each vertex stores position and then normal.
        EXPECT_EQ(front.vertices[5], -1.0f);
        EXPECT_EQ(back.vertices[5], 1.0f);
        // The last vertex is the bottom right corner, opposite the first.
        const float* last = front.vertices + (front.vertex_count - 1) * (front.stride / 4);
        EXPECT_EQ(last[0], 80.0f);
        EXPECT_EQ(last[1], -45.0f);
        m_driver->Lost();
    }
}

TEST_F(GeometryTest, QuadGridCountsWindingAndAClosedWindow) {
    for (auto [cols, rows] : {std::pair<int, int>{1, 1}, {3, 2}, {2, 5}}) {
        SCOPED_TRACE(testing::Message() << cols << " x " << rows);
        // The outer rectangle is 200 x 100 with an 80 x 40 window centred at (10, -5), so the
        // window spans x -30..50 and y -25..15, the bounds checked below.
        auto* frame = new CFxQuadGridSurface(new CFxConstVec2(200, 100), new CFxConstVec2(80, 40),
                                             new CFxConstVec2(10, -5), new CFxMaterial(new CFxMaterialColors));
        frame->SetComplexity(static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows));
        frame->SetBackMaterial(1, nullptr);
        SetScene(frame);
        ASSERT_EQ(m_driver->Ready(), 1);
        m_driver->Frame(0.0f);
        const FxMeshBuffers& b = frame->GetBuffers();
        // Four panels around the window, each (cols + 1)(rows + 1) vertices, and 4 * 6 = 24
        // indices per cell.
        EXPECT_EQ(b.vertex_count, 4u * (cols + 1) * (rows + 1));
        EXPECT_EQ(b.index_count, 24u * cols * rows);
        ExpectWinding(b, b.indices, b.index_count, -1.0f);
        // The back side's index count is taken from the front, so both must match.
        ExpectWinding(frame->GetBackBuffers(), frame->GetBackBuffers().indices, b.index_count, 1.0f);
        // No vertex inside the window, all inside the rectangle.
        for (std::uint32_t i = 0; i < b.vertex_count; ++i) {
            const float* v = b.vertices + i * (b.stride / 4);
            EXPECT_FALSE(v[0] > -30 && v[0] < 50 && v[1] > -25 && v[1] < 15) << i;
            EXPECT_LE(std::fabs(v[0]), 100.0f);
            EXPECT_LE(std::fabs(v[1]), 50.0f);
        }
        m_driver->Lost();
    }
    // A window of size 0 at the centre: every inner-edge vertex is the centre.
    auto* closed = new CFxQuadGridSurface(new CFxConstVec2(200, 100), new CFxConstVec2(0, 0), new CFxConstVec2(0, 0),
                                          new CFxMaterial(new CFxMaterialColors));
    closed->SetComplexity(2, 2);
    SetScene(closed);
    ASSERT_EQ(m_driver->Ready(), 1);
    m_driver->Frame(0.0f);
    const FxMeshBuffers& b = closed->GetBuffers();
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j <= 2; ++j) {
            // With 2 x 2 cells each panel holds 3 * 3 = 9 vertices; the test takes the first three
            // of each panel as its inner edge.
            const float* v = b.vertices + (p * 9 + j) * (b.stride / 4);
            EXPECT_EQ(v[0], 0.0f);
            EXPECT_EQ(v[1], 0.0f);
        }
    }
    m_driver->Lost();
}

TEST_F(GeometryTest, CellCountsChosenBySetupGrid) {
    struct Case {
        const char* what;
        std::uint16_t cols, rows;
        int edge_layer;
        float fu, fv;
        DWORD min_sb;
        std::uint16_t want_cols, want_rows;
    };
    // With an edge layer a 1 x 1 request comes back at least 2 x 2, and odd counts are made even
    // (9 to 8). 110 x 100 cells would need 66000 indices, over the 16-bit limit, so 1 x 1 is used;
    // a huge MinSB stops at 104 x 104 (64896 indices), as 105 x 105 would need 66150. 0xFFFFFFF0
    // gives the same 2 x 2 as no MinSB at all.
    const Case cases[] = {
        {"10 x 10 as asked", 10, 10, -1, 0, 0, 0, 10, 10},
        {"over 65535 indices", 110, 100, -1, 0, 0, 0, 1, 1},
        {"no edge layer ignores MinSB", 1, 1, -1, 0, 0, 8, 1, 1},
        {"u factor 4", 1, 1, 0, 4, 0, 0, 30, 2},
        {"v factor 2", 5, 1, 0, 0, 2, 0, 4, 62},
        {"factor 0.5 and 64 add nothing", 1, 1, 0, 0.5f, 64, 0, 2, 2},
        {"MinSB 8", 3, 1, 0, 0, 0, 8, 8, 8},
        {"MinSB 9 made even", 1, 1, 0, 0, 0, 9, 8, 8},
        {"huge MinSB fits the index limit", 1, 1, 0, 0, 0, 100000, 104, 104},
        {"negative MinSB reads as 0", 1, 1, 0, 0, 0, 0xFFFFFFF0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetMinSB(c.min_sb);
        auto* grid = new CFxGridSurface(new CFxConstVec2(100, 100), new EdgeMaterial(1, c.edge_layer, c.fu, c.fv));
        grid->SetComplexity(c.cols, c.rows);
        SetScene(grid);
        ASSERT_EQ(m_driver->Ready(), 1);
        EXPECT_EQ(grid->GetCols(), c.want_cols);
        EXPECT_EQ(grid->GetRows(), c.want_rows);
        // Indices are 16-bit, so no grid may hold more than 65535 of them.
        EXPECT_LE(grid->GetBuffers().index_count, 65535u);
        EXPECT_EQ(grid->GetBuffers().index_count, 6u * c.want_cols * c.want_rows);
        m_driver->Lost();
    }
    // The quad grid has four times the indices per cell.
    SetMinSB(100000);
    auto* frame = new CFxQuadGridSurface(new CFxConstVec2(100, 100), new CFxConstVec2(10, 10), nullptr,
                                         new EdgeMaterial(1, 0, 0, 0));
    SetScene(frame);
    ASSERT_EQ(m_driver->Ready(), 1);
    EXPECT_EQ(frame->GetCols(), 52);
    EXPECT_EQ(frame->GetBuffers().index_count, 24u * 52 * 52);
    m_driver->Lost();
}

TEST_F(GeometryTest, MinSBComplexityIsReadFromTheUserPatchesKey) {
    SetMinSB(12);
    EXPECT_EQ(FxReadMinSBComplexity(), 12u);
    EXPECT_EQ(FxMinSBComplexity(), 12u);
    // Replacing the DWORD with a string value makes the read return 0, as if the value were
    // missing.
    zn::registry::WriteString(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\Patches", "MinSBComplexity", "12");
    EXPECT_EQ(FxReadMinSBComplexity(), 0u);  // another type reads as missing
    // Like 0xFFFFFFF0 in the table above, a value with the top bit set reads as 0.
    SetMinSB(0x80000000);
    EXPECT_EQ(FxMinSBComplexity(), 0u);
}

// The first try asks for the 30 x 2 that u factor 4 gives; after one failure the grid retries at 1
// x 1, whose 2 x 2 corners give 4 vertices.
TEST_F(GeometryTest, FailedAllocationRetriesAtOneByOne) {
    auto* grid = new TestGrid(new CFxConstVec2(100, 100), new EdgeMaterial(1, 0, 4, 0));
    grid->failures = 1;
    SetScene(grid);
    ASSERT_EQ(m_driver->Ready(), 1);
    ASSERT_EQ(grid->attempts.size(), 2u);
    EXPECT_EQ(grid->attempts[0], (std::pair<int, int>{30, 2}));
    EXPECT_EQ(grid->attempts[1], (std::pair<int, int>{1, 1}));
    EXPECT_EQ(grid->GetBuffers().vertex_count, 4u);
    m_driver->Lost();

    auto* hopeless = new TestGrid(new CFxConstVec2(100, 100), new EdgeMaterial(1, 0, 4, 0));
    // Every allocation fails: after the same two attempts Ready gives 0 and the client holds
    // FX_ERR_NO_MEMORY; no third size is tried.
    hopeless->failures = -1;
    SetScene(hopeless);
    EXPECT_EQ(m_driver->Ready(), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_NO_MEMORY);
    EXPECT_EQ(hopeless->attempts.size(), 2u);
    m_driver->Frame(0.5f);  // draws nothing, touches nothing
    m_driver->Lost();
}

TEST_F(GeometryTest, EdgeRampTable) {
    struct Case {
        const char* what;
        std::uint16_t cols;
        float w, fu, limit;
        std::vector<float> u;  // the first row
    };
    // Width 100 over 10 columns is 10 per column, and with u factor 25 each column adds 10 / 25 =
    // 0.4 from the nearer side. Over 4 columns with factor 60 each column adds 25 / 60 = 100 /
    // 240, so the two sides meet at 200 / 240 in the middle.
    const Case cases[] = {
        {"ramp from both sides", 10, 100, 25, 0, {0, .4f, .8f, 1.2f, 1, 1, 1, 1.2f, .8f, .4f, 0}},
        {"limit 1 rewrites the two innermost", 10, 100, 25, 1, {0, .4f, 1, 1, 1, 1, 1, 1, 1, .4f, 0}},
        {"sides meet in the middle", 4, 100, 60, 0, {0, 100 / 240.f, 200 / 240.f, 100 / 240.f, 0}},
        {"factor 0 on u", 4, 100, 0, 0, {1, 1, 1, 1, 1}},
        {"factor too small for the size", 4, 100, 0.1f, 0, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A grid without a material; Ramp needs no driver, and the reference releases the grid at
        // the end of each pass.
        FxElementRef<TestGrid> grid(new TestGrid(nullptr));
        // rows 4, height 40, v factor 10: v = 0, 1, 2 from the top and the bottom.
        const auto pairs = grid->Ramp(c.cols, 4, c.w, 40, c.fu, 10, c.limit, 0);
        const float v_rows[5] = {0, 1, 2, 1, 0};
        for (std::uint32_t j = 0; j <= 4; ++j) {
            for (std::uint32_t i = 0; i <= c.cols; ++i) {
                const FxTexCoordPair& p = pairs[j * (c.cols + 1) + i];
                EXPECT_NEAR(p.u, c.u[i], 1e-6f) << "column " << i << " row " << j;
                EXPECT_NEAR(p.v, v_rows[j], 1e-6f) << "column " << i << " row " << j;
            }
        }
    }
    FxElementRef<TestGrid> grid(new TestGrid(nullptr));
    // A v limit of 1.5 stops at row 2 (v 2) and rewinds one row: only the outer rows ramp.
    auto pairs = grid->Ramp(2, 4, 100, 40, 0, 10, 0, 1.5f);
    const float limited[5] = {0, 1, 1, 1, 0};
    for (std::uint32_t j = 0; j <= 4; ++j)
        EXPECT_EQ(pairs[j * 3].v, limited[j]) << j;
    // u factor 0 leaves u at 1 even in the first column.
    EXPECT_EQ(pairs[0].u, 1.0f);
    // Both factors 0: every vertex (1, 1).
    pairs = grid->Ramp(2, 2, 100, 40, 0, 0, 0, 0);
    for (const FxTexCoordPair& p : pairs) {
        EXPECT_EQ(p.u, 1.0f);
        EXPECT_EQ(p.v, 1.0f);
    }
}

TEST_F(GeometryTest, GridWritesVerticesOnlyWhenTheSizeChanges) {
    // Width 100 until t 0.5, then linear to 200 at t 1, so at t 0.75 the width is 150 and the left
    // edge at -75.
    auto* size = new CFxVec2LinearTrack({{100, 100, 0.0f}, {100, 100, 0.5f}, {200, 100, 1.0f}});
    auto* grid = new CFxGridSurface(size, new CFxMaterial(new CFxMaterialColors));
    grid->SetComplexity(2, 2);
    SetScene(grid);
    ASSERT_EQ(m_driver->Ready(), 1);
    m_driver->Frame(0.1f);
    // The first frame writes the vertices; at t 0.2 the size is still 100 x 100, so nothing is
    // written.
    EXPECT_TRUE(grid->GeometryChanged());
    m_driver->Frame(0.2f);
    EXPECT_FALSE(grid->GeometryChanged());
    m_driver->Frame(0.75f);
    EXPECT_TRUE(grid->GeometryChanged());
    EXPECT_EQ(grid->GetBuffers().vertices[0], -75.0f);
    m_driver->Lost();
}

TEST_F(GeometryTest, GridTextureMappingPutsCornersOnCorners) {
    // The texture's corners span u 0.1..0.9 and v 0.2..0.8; over 2 x 1 cells the middle column
    // lands at u 0.5.
    auto* texture = new TestTexture(kFxBlendNone, {{{0.1f, 0.2f}, {0.9f, 0.2f}, {0.1f, 0.8f}, {0.9f, 0.8f}}, {1, 1, 1}});
    auto* grid = new CFxGridSurface(new CFxConstVec2(4, 2), new CFxMaterial(new CFxMaterialColors, texture));
    grid->SetComplexity(2, 1);
    grid->SetBackMaterial(1, nullptr);
    SetScene(grid);
    ASSERT_EQ(m_driver->Ready(), 1);
    m_driver->Frame(0.0f);
    const FxMeshBuffers& b = grid->GetBuffers();
    const float want[6][2] = {{0.1f, 0.2f}, {0.5f, 0.2f}, {0.9f, 0.2f}, {0.1f, 0.8f}, {0.5f, 0.8f}, {0.9f, 0.8f}};
    for (int i = 0; i < 6; ++i) {
        const float* front = FxLayerPairs(b, 0) + i * (b.stride / 4);
        const float* back = FxLayerPairs(grid->GetBackBuffers(), 0) + i * (b.stride / 4);
        EXPECT_NEAR(front[0], want[i][0], 1e-6f) << i;
        EXPECT_NEAR(front[1], want[i][1], 1e-6f) << i;
        // Without a back material the back layer copies the front's coordinates.
        EXPECT_EQ(back[0], front[0]);
        EXPECT_EQ(back[1], front[1]);
    }
    // Seen from the front (the recording stage's matrices are identities) the back is
    // prepared but not sent: the stage would cull all of it.
    EXPECT_EQ(m_stage.CountCalls("DrawIndexedTriangles 1 6 12"), 1);
    m_driver->Lost();
}

TEST_F(GeometryTest, ObjectNodeMapsFileCoordinatesAndChecksItsGeometry) {
    // Three vertices with two pairs each; file (u, v) of the first pair.
    const float vertices[3][10] = {{0, 0, 0, 0, 0, -1, 0, 0, 9, 9},
                                   {1, 0, 0, 0, 0, -1, 1, 0, 9, 9},
                                   {0, 1, 0, 0, 0, -1, 1, 1, 9, 9}};
    const std::uint16_t indices[3] = {0, 1, 2};
    const std::uint16_t bad[3] = {0, 1, 3};
    FxElementRef<CFxObjectNode> rejected(new CFxObjectNode(nullptr));
    // Index 3 is past the three vertices, and an index count of 2 is no whole triangle; both are
    // refused.
    EXPECT_FALSE(rejected->SetGeometry(2, 3, &vertices[0][0], 3, bad));
    EXPECT_FALSE(rejected->SetGeometry(2, 3, &vertices[0][0], 2, indices));

    auto* texture = new TestTexture(kFxBlendNone, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {1, 1, 1}});
    auto* node = new CFxObjectNode(new CFxMaterial(new CFxMaterialColors, texture));
    ASSERT_TRUE(node->SetGeometry(2, 3, &vertices[0][0], 3, indices));
    SetScene(node);
    ASSERT_EQ(m_driver->Ready(), 1);
    EXPECT_EQ(node->GetLayerCount(), 1);  // the material's 1, not the file's 2
    m_driver->Frame(0.0f);
    const FxMeshBuffers& b = node->GetBuffers();
    // File (0, 0) -> corner 2 (0, 1); (1, 0) -> corner 3 (1, 1); (1, 1) -> corner 1 (1, 0).
    const float want[3][2] = {{0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 3; ++i) {
        // Floats 6 and 7 are the first pair, the one the material's single layer maps.
        EXPECT_EQ(b.vertices[i * 10 + 6], want[i][0]) << i;
        EXPECT_EQ(b.vertices[i * 10 + 7], want[i][1]) << i;
        EXPECT_EQ(b.vertices[i * 10 + 8], 9.0f);  // the second pair is left alone
    }
    EXPECT_EQ(m_stage.CountCalls("DrawIndexedTriangles 2 3 3"), 1);
    m_driver->Lost();

    // Read from a file without a material: a white ambient one; without geometry: no memory.
    auto* loaded = new CFxObjectNode(nullptr, FxObjectOrigin::File);
    SetScene(loaded);
    EXPECT_EQ(m_driver->Ready(), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_NO_MEMORY);
    ASSERT_NE(loaded->GetMaterial(), nullptr);
    EXPECT_EQ(m_stage.CountCalls("Material.SetAmbient 1 1 1 1"), 1);
    m_driver->Lost();
}

TEST_F(GeometryTest, TextureTransformTable) {
    const FxTexCoordRect unit = FxMakeTexCoordRect(0, 0, 1, 1, 1.0f, 0.5f, 0.25f);
    struct Case {
        const char* what;
        CFxTexTransform* transform;
        FxTexCoordRect in;
        float want[4][2];
    };
    // Corners run top left, top right, bottom left, bottom right, so the unit quad reads (0,0),
    // (1,0), (0,1), (1,1).
    const float h = 0.5f;
    // Track and crop windows count v from the bottom: the window at y 0 with height 0.5 maps to v
    // 1 - 0.5 = 0.5 .. 1. The crop of (10, 20, 50, 40) in 100 x 100 gives u 0.1..0.6 and v 1 - 0.6
    // = 0.4 .. 1 - 0.2 = 0.8; without a blend track the crop is fully applied.
    Case cases[] = {
        {"tracks: whole quad", new CFxTexTransformTracks(new CFxConstVec2(0, 0), new CFxConstVec2(1, 1)), unit,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"tracks: centre window", new CFxTexTransformTracks(new CFxConstVec2(.25f, .25f), new CFxConstVec2(.5f, .5f)),
         unit, {{.25f, .25f}, {.75f, .25f}, {.25f, .75f}, {.75f, .75f}}},
        {"tracks: window at the bottom left",
         new CFxTexTransformTracks(new CFxConstVec2(0, 0), new CFxConstVec2(.5f, .5f)), unit,
         {{0, .5f}, {.5f, .5f}, {0, 1}, {.5f, 1}}},
        {"keys: angle 0", new CFxTexTransformKeys(new CFxConstFloat(0)), unit, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"keys: quarter turn, aspect 1", new CFxTexTransformKeys(new CFxConstFloat(kPiGeometryTest / 2)), unit,
         {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {"keys: quarter turn, aspect 2", new CFxTexTransformKeys(new CFxConstFloat(kPiGeometryTest / 2)),
         FxMakeTexCoordRect(0, 0, 1, 1, 2.0f),
         {{.5f + h / 2, .5f - 1.0f}, {.5f + h / 2, .5f + 1.0f}, {.5f - h / 2, .5f - 1.0f}, {.5f - h / 2, .5f + 1.0f}}},
        {"crop: blend 0", new CFxTexTransformCrop({0, 0, 100, 100}, {10, 20, 50, 40}, new CFxConstFloat(0)), unit,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"crop: picture is the frame", new CFxTexTransformCrop({5, 5, 64, 48}, {5, 5, 64, 48}), unit,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"crop: blend 1, fractions from the bottom",
         new CFxTexTransformCrop({0, 0, 100, 100}, {10, 20, 50, 40}), unit,
         {{.1f, .4f}, {.6f, .4f}, {.1f, .8f}, {.6f, .8f}}},
        {"crop: letterbox", new CFxTexTransformCrop({0, 0, 100, 100}, {0, 25, 100, 50}, new CFxConstFloat(1)), unit,
         {{0, .25f}, {1, .25f}, {0, .75f}, {1, .75f}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FxElementRef<CFxTexTransform> holder(c.transform);
        FxTexCoordRect out;
        c.transform->Map(&out, 0.5f, c.in);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(out.corner[i].u, c.want[i][0], 1e-6f) << "corner " << i;
            EXPECT_NEAR(out.corner[i].v, c.want[i][1], 1e-6f) << "corner " << i;
        }
        // The three trailing values of the rectangle pass through every transform unchanged.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out.trailing[i], c.in.trailing[i]);
    }
    // Inner transforms run first: a window of a window.
    FxElementRef<CFxTexTransform> outer(
        new CFxTexTransformTracks(new CFxConstVec2(.5f, 0), new CFxConstVec2(.5f, .5f)));
    outer->SetInner(new CFxTexTransformTracks(new CFxConstVec2(0, 0), new CFxConstVec2(.5f, .5f)));
    FxTexCoordRect out;
    outer->MapChain(&out, 0.0f, unit);
    EXPECT_NEAR(out.corner[0].u, .25f, 1e-6f);
    EXPECT_NEAR(out.corner[0].v, .75f, 1e-6f);
    EXPECT_NEAR(out.corner[3].u, .5f, 1e-6f);
    EXPECT_NEAR(out.corner[3].v, 1.0f, 1e-6f);
}

TEST_F(GeometryTest, ShadowProjectionOfAPoint) {
    struct Case {
        FxVec3 light;
        float offset_x, offset_y;
        FxVec3 point, want;
    };
    // From the light at z -100 through (10, 0, 50) the line meets z 0 at two thirds of the way, 10
    // * 2 / 3 = 20 / 3; the offset (3, 4) is added after the projection.
    const Case cases[] = {
        {{0, 0, -100}, 0, 0, {5, 5, 0}, {5, 5, 0}},          // on the plane: itself
        {{0, 0, -100}, 3, 4, {5, 5, 0}, {8, 9, 0}},          // plus the offset
        {{0, 0, -100}, 0, 0, {10, 0, 50}, {20 / 3.f, 0, 0}}, // along the line from the light
        {{20, 10, -50}, 0, 0, {20, 10, 70}, {20, 10, 0}},    // straight below the light
        {{0, 0, -100}, 3, 4, {10, 0, 50}, {20 / 3.f + 3, 4, 0}},
    };
    for (const Case& c : cases) {
        FxElementRef<CFxShadowProjector> shadow(new CFxShadowProjector(
            kFxBlack, new CFxProjectorMatrix(0, c.light.x, c.light.y, c.light.z, c.offset_x, c.offset_y)));
        // Begin sets up the projection for time 0 with an identity world matrix; ProjectPoint is
        // only called after it.
        shadow->Begin(0.0f, FxIdentityMatrix(), 1.0f);
        const FxVec3 p = shadow->ProjectPoint(c.point, shadow->Depth());
        EXPECT_NEAR(p.x, c.want.x, 1e-4f);
        EXPECT_NEAR(p.y, c.want.y, 1e-4f);
        EXPECT_EQ(p.z, 0.0f);
    }
    // Drawn in pass 3: the projector's colours, world identity, then the flat mesh.
    auto* shadow = new CFxShadowProjector(kFxBlack, new CFxProjectorMatrix(0, 0, 0, -100, 0, 0),
                                          new CFxConstFloat(0.5f));
    auto* quad = new TestQuad("Q", &m_stage, 0, new CFxMaterial(new CFxMaterialColors), new CFxConstVec3(0, 0, 50));
    quad->SetProjector(shadow);
    SetScene(new CFxGroupNode({quad}));
    ASSERT_EQ(m_driver->Ready(), 1);
    m_stage.ClearLog();
    m_driver->Frame(0.0f);
    // Only the log from pass 3 onwards is compared; the earlier passes draw the quad itself.
    std::string log = TakeLog();
    EXPECT_EQ(log.substr(log.find("SetPass 3")),
              "SetPass 3\n"
              "SetTextureStageCount 0\n"
              "SetTextureBlend 0 0 0 1\n"
              "SetOpacity 0.5\n"
              "Material.Apply\n"
              "ResetTextures 0\n"
              "SetWorldMatrix 0 0 0\n"
              "DrawIndexedTriangles 0 4 6\n");
    m_driver->Lost();
}

TEST_F(GeometryTest, MaterialApplySequences) {
    FxStageReadyArgs ready{&m_stage, nullptr, nullptr};
    FxDrawContext context = Context(0.0f);
    FxTexCoordRect rect;

    FxElementRef<CFxMaterial> none(new CFxMaterial(CFxMaterialColors::Ambient(kFxWhite)));
    // STAGE_READY makes the stage material; Apply comes only after it.
    none->Notify(FX_EVENT_STAGE_READY, &ready);
    m_stage.ClearLog();
    none->Apply(context, 0, 0.5f, &rect);
    EXPECT_EQ(TakeLog(),
              "SetTextureStageCount 0\nSetTextureBlend 0 0 0 1\nSetOpacity 0.5\nMaterial.Apply\nResetTextures 0\n");
    // Without a texture layer Apply hands back the empty rectangle.
    EXPECT_TRUE(FxSameTexCoordRect(rect, FxEmptyTexCoordRect()));

    FxElementRef<CFxMaterial> one(new CFxMaterial(new CFxMaterialColors, new TestTexture(2)));
    FxTextureInfo info;
    one->GetTextureInfo(&info);
    EXPECT_EQ(info.layer_count, 1);
    EXPECT_EQ(info.translucent, 1u);
    EXPECT_EQ(info.edge_layer, -1);
    one->Notify(FX_EVENT_STAGE_READY, &ready);
    m_stage.ClearLog();
    one->Apply(context, 0, 1.0f, &rect);
    // The texture's blend 2 shows in the layer's own SetTextureBlend after the base blend line.
    EXPECT_EQ(TakeLog(), "SetTextureStageCount 1\nSetTextureBlend 0 0 0 1\nSetOpacity 1\nSetTextureBlend 0 2 1 1\n"
                         "Material.Apply\nSetTexture 0 0\n");

    FxElementRef<CFxMaterial> two(new CFxMaterial(new CFxMaterialColors));
    // AddTexture returns the new layer's index; the third call gives -1 as the material already
    // holds two layers.
    EXPECT_EQ(two->AddTexture(new TestTexture(kFxBlendNone), nullptr), 0);
    EXPECT_EQ(two->AddTexture(new TestTexture(16 | 32), new CFxTexTransformKeys(new CFxConstFloat(kPiGeometryTest / 2))), 1);
    EXPECT_EQ(two->AddTexture(new TestTexture(1), nullptr), -1);  // full: nothing changes
    two->GetTextureInfo(&info);
    EXPECT_EQ(info.layer_count, 2);
    EXPECT_EQ(info.translucent, 0u);
    two->Notify(FX_EVENT_STAGE_READY, &ready);
    m_stage.ClearLog();
    // Opacity 0 leaves out SetOpacity; layer 1 logs its blend value 16 | 32 = 48.
    two->Apply(context, 0, 0.0f, &rect);  // opacity 0: no SetOpacity
    two->Apply(context, 1, 0.0f, &rect);
    EXPECT_EQ(TakeLog(), "SetTextureStageCount 2\nSetTextureBlend 0 0 0 1\nSetTextureBlend 1 0 0 1\n"
                         "SetTextureBlend 1 48 1 1\nMaterial.Apply\nSetTexture 0 0\nSetTexture 1 0\n");
    // The rectangle holds the last layer applied, turned a quarter: top left becomes (1, 0), as in
    // the keys case above.
    EXPECT_NEAR(rect.corner[0].u, 1.0f, 1e-6f);  // layer 1 went through its quarter turn
    EXPECT_NEAR(rect.corner[0].v, 0.0f, 1e-6f);
    // STAGE_LOST releases each stage material, so none stays live.
    none->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    one->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    two->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    EXPECT_EQ(m_stage.LiveMaterials(), 0);
}

// A stage that cannot make materials or lights.
class PoorStage : public CFxRecordingStage {
public:
    // Returns 0 with a null material, which the driver treats as a stage that could not make one.
    int CreateMaterial(CFxD3D7Material** out) override {
        *out = nullptr;
        Record("CreateMaterial failed");
        return 0;
    }
    int CreateLight(CFxD3D7Light** out) override {
        *out = nullptr;
        Record("CreateLight failed");
        return 0;
    }
};

// Ready still succeeds but reports FX_ERR_STAGE_RESOURCES; the frame then draws the quad without
// Material.Apply and sends no light calls.
TEST_F(GeometryTest, MaterialsAndLightsTheStageCouldNotMakeAreSkipped) {
    PoorStage stage;
    auto* quad = new TestQuad("Q", &stage, 0, new CFxMaterial(CFxMaterialColors::Ambient(kFxWhite)));
    auto* light = new CFxLightNode(nullptr, nullptr, nullptr, new CFxLight(FX_LIGHT_SPOT, nullptr));
    FxElementRef<CFxGroupNode> root(new CFxGroupNode({light, quad}));
    // A driver of its own over the poor stage; Lost runs before the stage goes out of scope.
    SceneDriver driver(&stage, root.Get(), nullptr);
    EXPECT_EQ(driver.Ready(), 1);
    EXPECT_EQ(m_client.GetError(), FX_ERR_STAGE_RESOURCES);
    stage.ClearLog();
    driver.Frame(0.0f);
    EXPECT_EQ(Join(stage.TakeLog()), "SetPass 0\nQ.BeginFrame\nSetPass 1\nSetWorldMatrix 0 0 0\n"
                                     "SetTextureStageCount 0\nSetTextureBlend 0 0 0 1\nSetOpacity 1\n"
                                     "ResetTextures 0\nDrawIndexedTriangles 0 4 6\n");
    driver.Lost();
}

TEST_F(GeometryTest, EachLightKindOnTheStage) {
    struct Case {
        std::int32_t kind;
        std::vector<std::string> ready, frame;
    };
    // A quarter turn about x takes (0, 0, 1) to (0, -1, 0), the direction logged for the
    // directional and spot kinds.
    const float r = kPiGeometryTest / 2;  // the node turns a quarter about x: (0, 0, 1) becomes (0, -1, 0)
    // Kind 0 is logged as stage type 3, kinds 1 and 2 as type 1 with a position, kind 3 as type 2;
    // only the spot kind sets its cone, and that when the light is made.
    const Case cases[] = {
        {0, {"CreateLight", "AllocLightSlot 0"},
         {"Light.SetType 3 0 0", "Light.SetColor 1 0.5 0.25", "Light.SetDirection 0 -1 0", "LightSlot.Apply 0"}},
        {1, {"CreateLight", "AllocLightSlot 0"},
         {"Light.SetType 1 0 0", "Light.SetColor 1 0.5 0.25", "Light.SetPosition 1 2 3", "LightSlot.Apply 0"}},
        {2, {"CreateLight", "AllocLightSlot 0"},  // not a listed kind: a point light
         {"Light.SetType 1 0 0", "Light.SetColor 1 0.5 0.25", "Light.SetPosition 1 2 3", "LightSlot.Apply 0"}},
        {3, {"CreateLight", "Light.SetSpotCone 30 60 2", "AllocLightSlot 0"},
         {"Light.SetType 2 0 0", "Light.SetColor 1 0.5 0.25", "Light.SetPosition 1 2 3", "Light.SetDirection 0 -1 0",
          "LightSlot.Apply 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CFxLight* light = FxCreateLight({{c.kind, 30, 60, 2}}, new CFxConstColor(1, 0.5f, 0.25f, 1));
        auto* node = new CFxLightNode(new CFxConstVec3(1, 2, 3), new CFxConstVec3(r, 0, 0), nullptr, light);
        SetScene(new CFxGroupNode({node}));
        ASSERT_EQ(m_driver->Ready(), 1);
        EXPECT_EQ(m_stage.TakeLog(), c.ready);
        m_driver->Frame(0.0f);
        std::vector<std::string> frame = m_stage.TakeLog();
        // Round the direction's tiny float residue away.
        for (std::string& line : frame) {
            if (line.rfind("Light.SetDirection", 0) == 0) {
                float x, y, z;
                ASSERT_EQ(std::sscanf(line.c_str(), "Light.SetDirection %f %f %f", &x, &y, &z), 3);
                char text[64];
                // Rounding clears the float residue of the rotation, and adding 0.0f turns a
                // rounded -0 into 0 so it prints as "0".
                std::snprintf(text, sizeof(text), "Light.SetDirection %g %g %g", std::round(x) + 0.0f,
                              std::round(y) + 0.0f, std::round(z) + 0.0f);
                line = text;
            }
        }
        std::vector<std::string> want = {"SetPass 0"};
        want.insert(want.end(), c.frame.begin(), c.frame.end());
        want.push_back("SetPass 1");
        EXPECT_EQ(frame, want);
        m_driver->Lost();
        // Lost deletes the stage light and frees the slot it held.
        EXPECT_EQ(m_stage.TakeLog(), (std::vector<std::string>{"DeleteLight", "FreeLightSlot 0"}));
    }
    // Attenuation and range go to the stage light when it is made.
    auto* light = new CFxLight(FX_LIGHT_POINT, nullptr);
    light->SetAttenuation(1, 0.5f, 0);
    light->SetRange(300);
    SetScene(new CFxLightNode(nullptr, nullptr, nullptr, light));
    ASSERT_EQ(m_driver->Ready(), 1);
    // Attenuation and range are logged with the light's creation, before its slot is allocated.
    EXPECT_EQ(m_stage.TakeLog(), (std::vector<std::string>{"CreateLight", "Light.SetAttenuation 1 0.5 0",
                                                            "Light.SetRange 300 0 0", "AllocLightSlot 0"}));
    m_driver->Lost();
}

}  // namespace

// A unit perspective (clip = x, y, z, w = z: the eye at the origin looking along +z) and
// one quad of four corners in either winding: seen from the front it is drawn and its
// reverse is culled; edge-on, reaching behind the eye or with a bad index it counts as drawn.
TEST(MeshFacingTest, CullsOnlyASideSurelyTurnedAway) {
    // Row-major rows of the matrix: the third row carries z into both clip z and clip w.
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    struct Case {
        const char* what;
        float corners[4][3];  // top left, top right, bottom left, bottom right
        bool front_culled, back_culled;
    };
    const Case cases[] = {
        {"facing the eye", {{-1, 1, 5}, {1, 1, 5}, {-1, -1, 5}, {1, -1, 5}}, false, true},
        {"turned half way", {{-1, 1, 6}, {1, 1, 4}, {-1, -1, 6}, {1, -1, 4}}, false, true},
        {"seen from behind", {{1, 1, 5}, {-1, 1, 5}, {1, -1, 5}, {-1, -1, 5}}, true, false},
        {"edge-on", {{0, 1, 6}, {0, 1, 4}, {0, -1, 6}, {0, -1, 4}}, false, false},
        {"behind the eye in part", {{1, 1, 5}, {-1, 1, -1}, {1, -1, 5}, {-1, -1, -1}}, false, false},
    };
    // The same two triangles over the four corners, listed in opposite turns.
    const std::uint16_t front[6] = {1, 2, 0, 2, 1, 3};
    const std::uint16_t back[6] = {1, 0, 2, 2, 3, 1};
    for (const Case& c : cases) {
        // Six floats per vertex, position then a zeroed normal, matching FxVertexStride(0).
        float vertices[4][6] = {};
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 3; ++k)
                vertices[v][k] = c.corners[v][k];
        FxMeshBuffers mesh{};
        mesh.vertex_count = 4;
        mesh.index_count = 6;
        mesh.stride = FxVertexStride(0);
        mesh.vertices = &vertices[0][0];
        mesh.indices = const_cast<std::uint16_t*>(front);
        EXPECT_EQ(FxMeshWhollyCulled(mesh, perspective), c.front_culled) << c.what;
        mesh.indices = const_cast<std::uint16_t*>(back);
        EXPECT_EQ(FxMeshWhollyCulled(mesh, perspective), c.back_culled) << c.what;
        // Index 4 is past the four vertices, so the mesh must not count as culled.
        const std::uint16_t bad[3] = {1, 0, 4};
        mesh.indices = const_cast<std::uint16_t*>(bad);
        mesh.index_count = 3;
        EXPECT_FALSE(FxMeshWhollyCulled(mesh, perspective)) << c.what;
    }
}

// Three quads side by side under the same perspective, each facing the eye or seen from
// behind, with one texture layer: the kept part holds exactly the triangles of the quads
// facing the eye, in their order, over copies of the vertices they use (coordinates too).
TEST(MeshFacingTest, KeptTrianglesAreTheDrawnOnesOverTheirOwnVertices) {
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    constexpr int kFloats = 8;  // position, normal, one (u, v) pair
    struct Case {
        const char* what;
        bool facing[3];
        bool whole;  // the mesh itself comes back
    };
    const Case cases[] = {
        {"all facing", {true, true, true}, true},
        {"the middle one turned away", {true, false, true}, false},
        {"only the last facing", {false, false, true}, false},
        {"all turned away", {false, false, false}, false},
    };
    for (const Case& c : cases) {
        std::vector<float> vertices(12 * kFloats, 0.0f);
        std::vector<std::uint16_t> indices;
        for (int q = 0; q < 3; ++q) {
            const float o = 3.0f * q, turn = c.facing[q] ? 1.0f : -1.0f;
            // A turn of -1 mirrors the corners in x, so the same indices wind the other way and
            // the quad is seen from behind.
            const float corners[4][2] = {{-turn, 1}, {turn, 1}, {-turn, -1}, {turn, -1}};
            for (int v = 0; v < 4; ++v) {
                float* p = &vertices[(4 * q + v) * kFloats];
                p[0] = corners[v][0] + o;
                p[1] = corners[v][1];
                p[2] = 5.0f;
                // u holds the vertex's own index, so a kept copy can be traced back to its source
                // vertex.
                p[6] = static_cast<float>(4 * q + v);  // u names the vertex
                p[7] = 0.5f;
            }
            for (int k : {1, 2, 0, 2, 1, 3})
                indices.push_back(static_cast<std::uint16_t>(4 * q + k));
        }
        FxMeshBuffers mesh{};
        mesh.layer_count = 1;
        mesh.vertex_count = 12;
        mesh.index_count = 18;
        mesh.stride = FxVertexStride(1);
        mesh.vertices = vertices.data();
        mesh.indices = indices.data();
        FxKeptTriangles kept;
        const FxMeshBuffers& part = kept.Keep(mesh, perspective);
        // Only when every quad faces the eye does Keep return the mesh itself rather than a copy.
        EXPECT_EQ(&part == &mesh, c.whole) << c.what;
        // The triangles drawn, as the vertex each corner names.
        std::vector<float> want, got;
        for (int q = 0; q < 3; ++q)
            for (int k = 0; c.facing[q] && k < 6; ++k)
                want.push_back(static_cast<float>(indices[6 * q + k]));
        ASSERT_EQ(part.stride, mesh.stride) << c.what;
        for (std::uint32_t i = 0; i < part.index_count; ++i) {
            ASSERT_LT(part.indices[i], part.vertex_count) << c.what;
            const float* p = part.vertices + part.indices[i] * kFloats;
            // The stored u gives the source vertex, whose floats the copy must repeat exactly.
            const float* original = &vertices[static_cast<std::size_t>(p[6]) * kFloats];
            EXPECT_TRUE(std::equal(p, p + kFloats, original)) << c.what;
            got.push_back(p[6]);
        }
        EXPECT_EQ(got, want) << c.what;
        // Each kept quad brings its own four vertices: two kept quads give 12 indices and 8
        // vertices.
        EXPECT_EQ(part.vertex_count, c.whole ? 12u : static_cast<std::uint32_t>(want.size() / 6 * 4)) << c.what;
        // The kept part is empty exactly when the whole mesh counts as culled.
        EXPECT_EQ(part.index_count == 0, FxMeshWhollyCulled(mesh, perspective)) << c.what;
    }
    // An index beyond the vertices: the mesh as it is, for the stage to judge.
    float vertices[3][6] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    const std::uint16_t bad[3] = {0, 1, 3};
    FxMeshBuffers mesh{};
    mesh.vertex_count = 3;
    mesh.index_count = 3;
    mesh.stride = FxVertexStride(0);
    mesh.vertices = &vertices[0][0];
    mesh.indices = const_cast<std::uint16_t*>(bad);
    FxKeptTriangles kept;
    // Index 3 is past the three vertices: Keep gives back the mesh unchanged rather than a copy.
    EXPECT_EQ(&kept.Keep(mesh, perspective), &mesh);
}
