// The soft square shadow of the Mosaic tiles: its frame of eight vertices, the corners'
// texture coordinates, both windings, and the one ramp texture all tiles of a scene share.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

#include "effects/Mosaic/CFxTileMesh.h"
#include "effects/shared/CFxSharedTexture.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/testing/TestEnv.h"

namespace {

class TileMeshTest : public ::testing::Test {
protected:
    TileMeshTest() : m_harness(zn::testing::DistDir() / "Orvanta.so") {
        m_harness.SetStage(&m_stage);
        m_client.ClearError();
        m_driver.Assign(new SharedTestDriver);
    }
    // A 1 x 1 mesh with border 0.05, made ready on the stage.
    CFxTileMesh* Ready() {
        auto* mesh = new CFxTileMesh(kFxBlack, 0.05f);
        m_meshes.emplace_back(mesh);
        mesh->SetRectSize(1.0f, 1.0f);
        FxStageReadyArgs ready{&m_stage, &m_format, m_driver.Get()};
        EXPECT_EQ(mesh->Notify(FX_EVENT_STAGE_READY, &ready), 1);
        return mesh;
    }
    void Release() {
        for (auto& mesh : m_meshes)
            mesh->Notify(FX_EVENT_STAGE_LOST, &m_stage);
        m_meshes.clear();
    }

    zn::testing::FxHostHarness m_harness;
    SharedTestClient m_client;
    CFxRecordingStage m_stage;
    FxVideoFormat m_format = zn::testing::FxHostHarness::Format(64, 48, FX_PIXFMT_RGB32);
    FxElementRef<CFxRenderDriver> m_driver;
    std::deque<FxElementRef<CFxTileMesh>> m_meshes;
};

TEST_F(TileMeshTest, OuterAndInnerCornersFacingTheCamera) {
    CFxTileMesh* mesh = Ready();
    ASSERT_EQ(mesh->GetLayerCount(), 1);
    ASSERT_EQ(mesh->GetStride(), 32u);
    const float expected[8][2] = {{-0.5f, 0.5f},   {0.5f, 0.5f},   {0.5f, -0.5f},   {-0.5f, -0.5f},
                                  {-0.45f, 0.45f}, {0.45f, 0.45f}, {0.45f, -0.45f}, {-0.45f, -0.45f}};
    const float* v = mesh->GetVertices();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const float* p = v + i * 8;
        EXPECT_NEAR(p[0], expected[i][0], 1e-6f);
        EXPECT_NEAR(p[1], expected[i][1], 1e-6f);
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_EQ(p[3], 0.0f);
        EXPECT_EQ(p[4], 0.0f);
        EXPECT_EQ(p[5], -1.0f);
    }
    Release();
}

TEST_F(TileMeshTest, CornerPairsGoToOuterAndInnerVertices) {
    CFxTileMesh* mesh = Ready();
    constexpr std::uint32_t kStride = 40;  // two layers' worth: the pairs sit 10 floats apart
    std::vector<float> buffer(8 * kStride / 4, -7.0f);
    mesh->SetTexCoords(buffer.data(), kStride, {0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f});
    const float expected[8][2] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.1f, 0.2f}, {0.3f, 0.4f},
                                  {0.5f, 0.6f}, {0.7f, 0.8f}, {0.5f, 0.6f}, {0.7f, 0.8f}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer[i * 10], expected[i][0]) << i;
        EXPECT_EQ(buffer[i * 10 + 1], expected[i][1]) << i;
        EXPECT_EQ(buffer[i * 10 + 2], -7.0f) << i;  // nothing else written
    }
    Release();
}

TEST_F(TileMeshTest, SixtyIndicesInBothWindings) {
    CFxTileMesh* mesh = Ready();
    ASSERT_EQ(mesh->GetIndexCount(), 60);
    const std::uint16_t* index = mesh->GetIndices();
    const std::array<std::array<int, 3>, 10> front = {{{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7},
                                                        {2, 7, 6}, {3, 0, 4}, {3, 4, 7}, {4, 5, 6}, {4, 6, 7}}};
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE(t);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(index[3 * t + k], front[t][k]);
        // The same triangle turned the other way round.
        EXPECT_EQ(index[30 + 3 * t], front[t][2]);
        EXPECT_EQ(index[30 + 3 * t + 1], front[t][1]);
        EXPECT_EQ(index[30 + 3 * t + 2], front[t][0]);
    }
    Release();
}

// Many tiles' shadows go out as one draw, each frame carried by its tile's matrix, and
// each in the one winding the stage keeps: a frame turned over (the second, mirrored)
// keeps the other winding.
TEST_F(TileMeshTest, ManyShadowsInOneDraw) {
    CFxTileMesh* mesh = Ready();
    FxMatrix moved = FxIdentityMatrix();
    moved(3, 0) = 3.0f;
    moved(0, 0) = -1.0f;
    const std::vector<FxMatrix> matrices{FxIdentityMatrix(), moved};
    std::uint32_t requests = 0;
    const FxDrawContext context{0.5f, 0, nullptr, FX_PASS_PROJECTED, &m_stage, nullptr, 0.0f, &requests};
    m_stage.SetPass(FX_PASS_PROJECTED);
    m_stage.ClearLog();
    EXPECT_EQ(mesh->ProjectMany(context, matrices, 0.0f), 0);
    EXPECT_TRUE(m_stage.Draws().empty()) << "nothing at opacity 0";
    mesh->ProjectMany(context, matrices, 0.6f);
    ASSERT_EQ(m_stage.Draws().size(), 1u);
    const FxRecordedDraw& d = m_stage.Draws()[0];
    ASSERT_EQ(d.vertex_count, 16u);
    ASSERT_EQ(d.indices.size(), 60u);
    // The recording stage's matrix is the identity: kept triangles run clockwise in x, y.
    for (std::size_t t = 0; t < 60; t += 3) {
        const auto a = d.Position(d.indices[t]);
        const auto b = d.Position(d.indices[t + 1]);
        const auto c = d.Position(d.indices[t + 2]);
        EXPECT_LT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0f) << t;
    }
    // The first frame keeps the first winding, the mirrored one the second; its eight
    // corners are the first frame's mirrored and moved by 3.
    EXPECT_EQ(d.indices[0], 0);
    EXPECT_EQ(d.indices[1], 1);
    for (std::uint32_t v = 8; v < 16; ++v) {
        bool found = false;
        for (std::uint32_t u = 0; u < 8; ++u)
            found = found || (std::fabs(d.Position(v)[0] - (3.0f - d.Position(u)[0])) < 1e-6f &&
                              d.Position(v)[1] == d.Position(u)[1]);
        EXPECT_TRUE(found) << v;
    }
    Release();
}

TEST_F(TileMeshTest, AllTilesShareOneRampUntilTheLastGoes) {
    CFxTileMesh* first = Ready();
    CFxTileMesh* second = Ready();
    Ready();
    CFxResourceRegistry& resources = m_driver->GetResources();
    EXPECT_EQ(resources.GetCount(), 1);
    CFxTexture* ramp = first->GetMaterial()->GetTexture(0);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(resources.Find(kFxRamp1DKey), ramp);
    EXPECT_EQ(second->GetMaterial()->GetTexture(0), ramp);
    EXPECT_EQ(ramp->GetBitsPerPixel(), 32);
    Release();
    EXPECT_EQ(resources.GetCount(), 0);
    EXPECT_EQ(m_stage.LiveTextures(), 0);
}

}  // namespace
