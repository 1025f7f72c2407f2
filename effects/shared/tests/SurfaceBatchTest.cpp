// Batched drawing: meshes carried into world space and gathered into one draw per material
// state, what cannot be batched drawn as before.

#include <gtest/gtest.h>

#include <vector>

#include "effects/shared/CFxBatchedSurface.h"
#include "effects/shared/CFxSurfaceBatch.h"
#include "effects/shared/FxVertexBatch.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "scene/CFxConstValues.h"

namespace {

// Reset(32) fixes the vertex stride at 32 bytes, eight floats per vertex, and the third Append is
// refused because its stride of 24 differs. A refused Append adds nothing, so the count stays at
// the two meshes' 4 vertices. The second mesh's indices come out shifted by the 2 vertices already
// held: {0, 1, 0} becomes {2, 3, 2}.
TEST(VertexBatch, CarriesMeshesIntoWorldSpaceOneAfterTheOther) {
    // Two vertices of one layer: position, normal, (u, v).
    const float mesh[2][8] = {{1, 0, 0, 0, 0, -1, 0.25f, 0.5f}, {0, 1, 0, 0, 0, -1, 0.75f, 1.0f}};
    // Three indices over two vertices make one degenerate triangle, which is enough to check how
    // indices are offset.
    const std::uint16_t indices[3] = {0, 1, 0};
    // The matrix works on row vectors, so row 3 holds the move. Tracing vertex (1, 0, 0): x = 1*0
    // + 0*(-1) + 10 = 10 and y = 1*1 + 0*0 + 20 = 21. Vertex (0, 1, 0) goes to (9, 20, 30).
    FxMatrix turn = FxIdentityMatrix();  // a quarter turn about z, then moved by (10, 20, 30)
    turn(0, 0) = 0, turn(0, 1) = 1, turn(1, 0) = -1, turn(1, 1) = 0;
    turn(3, 0) = 10, turn(3, 1) = 20, turn(3, 2) = 30;
    FxVertexBatch batch;
    batch.Reset(32);
    ASSERT_TRUE(batch.Append(&mesh[0][0], 32, 2, indices, 3, FxIdentityMatrix()));
    ASSERT_TRUE(batch.Append(&mesh[0][0], 32, 2, indices, 3, turn));
    EXPECT_FALSE(batch.Append(&mesh[0][0], 24, 2, indices, 3, turn)) << "another layout";
    EXPECT_EQ(batch.VertexCount(), 4u);

    CFxRecordingStage stage;
    batch.Draw(&stage);
    ASSERT_EQ(stage.Draws().size(), 1u);
    const FxRecordedDraw& d = stage.Draws()[0];
    EXPECT_EQ(d.indices, (std::vector<std::uint16_t>{0, 1, 0, 2, 3, 2}));
    EXPECT_EQ(d.Position(2), (std::array<float, 3>{10, 21, 30}));
    EXPECT_EQ(d.Position(3), (std::array<float, 3>{9, 20, 30}));
    // The normal keeps (0, 0, -1) because a turn about z leaves it alone and the move does not
    // touch normals. The texture coordinates are copied unchanged.
    EXPECT_EQ(d.Normal(3), (std::array<float, 3>{0, 0, -1}));
    EXPECT_EQ(d.TexCoord(3, 0), (std::array<float, 2>{0.75f, 1.0f}));

    // A projecting matrix: w = z / 2 + 1. A vertex at w 0 refuses its whole mesh.
    FxMatrix project = FxIdentityMatrix();
    // Column 3 of row 2 makes w = z * 0.5 + 1. The first vertex (2, 4, 2) has w = 2 and divides to
    // (1, 2, 1). The second has z = -2 and gives w = 0, so the whole mesh is refused.
    project(2, 3) = 0.5f;
    const float far[2][8] = {{2, 4, 2, 0, 0, -1, 0, 0}, {2, 4, -2, 0, 0, -1, 0, 0}};
    EXPECT_FALSE(batch.Append(&far[0][0], 32, 2, indices, 3, project));
    EXPECT_EQ(batch.VertexCount(), 4u);
    // Only the first vertex and one index are passed here, so no vertex has w 0 and the mesh is
    // accepted as the fifth vertex, index 4.
    ASSERT_TRUE(batch.Append(&far[0][0], 32, 1, indices, 1, project));
    stage.ClearLog();
    batch.Draw(&stage);
    EXPECT_EQ(stage.Draws()[0].Position(4), (std::array<float, 3>{1, 2, 1}));

    // 16-bit indexing ends a batch.
    EXPECT_TRUE(batch.Fits(FxVertexBatch::kMaxVertices - 5));
    EXPECT_FALSE(batch.Fits(FxVertexBatch::kMaxVertices - 4));
}

// The destructor sends FX_EVENT_STAGE_LOST while the group still exists and only then drops it.
// Every test therefore also checks that losing the stage frees each material the group made on the
// recording stage.
class SurfaceBatchTest : public ::testing::Test {
protected:
    ~SurfaceBatchTest() override {
        m_group->Notify(FX_EVENT_STAGE_LOST, &m_stage);
        m_group.Reset();
        EXPECT_EQ(m_stage.LiveMaterials(), 0);
    }
    // Builds a 1 x 1 surface centred at (x, 0, 0), so its first corner is at (x - 0.5, 0.5, 0). A
    // non-null opacity makes the surface faded.
    CFxBatchedSurface* Surface(CFxMaterialColors* colours, float x, CFxFloatValue* opacity = nullptr) {
        auto* surface = new CFxBatchedSurface(new CFxConstVec2(1, 1), new CFxMaterial(colours),
                                              new CFxConstVec3(x, 0, 0), nullptr, nullptr, opacity);
        surface->ClearBackMaterial(0);
        return surface;
    }
    // The stage is told the pass before drawing. The context carries &m_requests, where the group
    // records the passes it still needs.
    void Draw(std::uint32_t pass) {
        m_stage.SetPass(pass);
        const FxDrawContext context{0.5f, 0, nullptr, pass, &m_stage, nullptr, 0.0f, &m_requests};
        m_group->Draw(context, FxIdentityMatrix(), 1.0f);
    }

    SharedTestClient m_client;
    CFxRecordingStage m_stage;
    std::uint32_t m_requests = 0;
    FxElementRef<CFxSurfaceBatch> m_group{new CFxSurfaceBatch};
};

// The white surfaces at 0 and 2 share one draw of 2 quads (8 vertices, 12 indices), and black at 5
// gets its own. The faded white at 7 is left for the translucent pass.
TEST_F(SurfaceBatchTest, OneDrawPerMaterialStateTheFadedOnTheirOwn) {
    auto* white = CFxMaterialColors::Ambient(kFxWhite);
    auto* black = CFxMaterialColors::Ambient(kFxBlack);
    ASSERT_TRUE(m_group->ReserveSurfaces(4));
    // Two materials of the same colours share a batch; other colours get their own.
    ASSERT_TRUE(m_group->AddSurface(Surface(white, 0)));
    ASSERT_TRUE(m_group->AddSurface(Surface(black, 5)));
    ASSERT_TRUE(m_group->AddSurface(Surface(white, 2)));
    ASSERT_TRUE(m_group->AddSurface(Surface(white, 7, new CFxConstFloat(0.5f))));
    FxStageReadyArgs ready{&m_stage, nullptr, nullptr};
    // STAGE_READY must reach the group before the first draw; the test requires the group to
    // answer it with 1.
    ASSERT_EQ(m_group->Notify(FX_EVENT_STAGE_READY, &ready), 1);

    // The setup pass runs first, and clearing the log afterwards leaves only the opaque pass's
    // draws to count.
    Draw(FX_PASS_SETUP);
    m_stage.ClearLog();
    Draw(FX_PASS_OPAQUE);
    ASSERT_EQ(m_stage.Draws().size(), 2u);
    const FxRecordedDraw& whites = m_stage.Draws()[0];
    // Batched vertices are already in world space, so both draws use the identity world matrix:
    // world[0] is 1 and world[12], the x move, is 0.
    EXPECT_EQ(whites.world, m_stage.Draws()[1].world);
    EXPECT_EQ(whites.world[0], 1.0f);
    EXPECT_EQ(whites.world[12], 0.0f);
    ASSERT_EQ(whites.vertex_count, 8u);
    EXPECT_EQ(whites.Position(0), (std::array<float, 3>{-0.5f, 0.5f, 0}));
    EXPECT_EQ(whites.Position(4), (std::array<float, 3>{1.5f, 0.5f, 0}));
    EXPECT_EQ(whites.indices.size(), 12u);
    EXPECT_EQ(m_stage.Draws()[1].Position(0), (std::array<float, 3>{4.5f, 0.5f, 0}));
    EXPECT_TRUE(m_requests & kFxRequestTranslucent) << "the faded surface waits for its pass";

    m_stage.ClearLog();
    Draw(FX_PASS_TRANSLUCENT);
    ASSERT_EQ(m_stage.Draws().size(), 1u);
    // The faded surface is not batched: its x of 7 stays in its world matrix instead of its
    // vertices.
    EXPECT_EQ(m_stage.Draws()[0].world[12], 7.0f) << "drawn on its own, as before";
}

}  // namespace
