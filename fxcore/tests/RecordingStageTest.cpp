// The recording stage keeps every draw whole: tests of effects read positions, turns,
// texture windows and the bound pictures from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fxcore/testing/CFxRecordingStage.h"

namespace {

// Two layers: position, normal, (u0, v0), (u1, v1).
constexpr std::uint32_t kLayers = 2;
constexpr float kQuad[4][10] = {
    {-1, -1, 0, 0, 0, -1, 0.25f, 0.75f, 0, 1},
    {1, -1, 0, 0, 0, -1, 0.75f, 0.75f, 1, 1},
    {1, 1, 0, 0, 0, -1, 0.75f, 0.25f, 1, 0},
    {-1, 1, 0, 0, 0, -1, 0.25f, 0.25f, 0, 0},
};
constexpr std::uint16_t kQuadIndices[] = {0, 1, 2, 0, 2, 3};

// A quarter turn about z, then a move by (5, 6, 7).
constexpr float kTurned[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};

TEST(RecordingStageTest, KeepsEachDrawWithItsMatrixVerticesAndTextures) {
    CFxRecordingStage stage;
    std::uint16_t size[2] = {8, 8};
    FxStageTexture* a = nullptr;
    FxStageTexture* b = nullptr;
    stage.CreateTexture(size, 32, 0, nullptr, 0, &a, nullptr);
    stage.CreateTexture(size, 32, 0, nullptr, 0, &b, nullptr);
    std::uint8_t pixels_a[4] = {}, pixels_b[4] = {};
    FxFrameDesc frame_a, frame_b;
    frame_a.pixels = pixels_a;
    frame_b.pixels = pixels_b;
    stage.UploadTexture(a, &frame_a);
    stage.PrefetchTexture(b, &frame_b);

    stage.SetPass(1);
    stage.SetWorldMatrix(kTurned);
    stage.SetTexture(0, a);
    stage.SetFieldTexture(1, b, 0.5f);
    stage.DrawIndexedTriangles(kLayers, 4, &kQuad[0][0], 6, kQuadIndices);
    stage.ResetTextures(3);  // the stage given and the first two
    stage.SetPass(3);
    stage.DrawTriangles(kLayers, 3, &kQuad[0][0]);

    ASSERT_EQ(stage.Draws().size(), 2u);
    const FxRecordedDraw& first = stage.Draw(0);
    EXPECT_EQ(first.pass, 1u);
    EXPECT_EQ(stage.WorldMatrix(0)[4], -1.0f);
    EXPECT_EQ(first.vertex_count, 4u);
    EXPECT_EQ(first.indices.size(), 6u);
    EXPECT_TRUE(first.HasVertices());
    EXPECT_EQ(first.Normal(2)[2], -1.0f);
    EXPECT_EQ(first.TexCoord(1, 1)[0], 1.0f);
    // (1, -1, 0) turned a quarter about z is (1, 1, 0), then moved.
    const auto p = first.WorldPosition(1);
    EXPECT_EQ(p[0], 6.0f);
    EXPECT_EQ(p[1], 7.0f);
    EXPECT_EQ(p[2], 7.0f);
    EXPECT_EQ(first.textures[0], 1);
    EXPECT_EQ(first.textures[1], 2);
    EXPECT_EQ(stage.TexturePixels(first.textures[0]), pixels_a);
    EXPECT_EQ(stage.TexturePixels(first.textures[1]), pixels_b);
    const auto window = stage.TexWindow(0, 0);
    EXPECT_EQ(window[0], 0.25f);
    EXPECT_EQ(window[1], 0.25f);
    EXPECT_EQ(window[2], 0.75f);
    EXPECT_EQ(window[3], 0.75f);

    const FxRecordedDraw& second = stage.Draw(1);
    EXPECT_EQ(second.pass, 3u);
    EXPECT_TRUE(second.indices.empty());
    EXPECT_EQ(second.textures[0], 0);
    EXPECT_EQ(second.textures[1], 0);
    // Unindexed: the window is taken over the three vertices drawn; a missing layer gives 0s.
    EXPECT_EQ(second.TexWindow(1)[3], 1.0f);
    EXPECT_EQ(second.TexWindow(2)[2], 0.0f);
    EXPECT_FALSE(stage.AnyNanVertex());

    // Deleted textures forget their pictures; the log and the draws go together.
    stage.DeleteTexture(&a, &b);
    EXPECT_EQ(stage.TexturePixels(1), nullptr);
    EXPECT_EQ(stage.CountCalls("DrawIndexedTriangles"), 1);
    stage.ClearLog();
    EXPECT_TRUE(stage.Draws().empty());
}

TEST(RecordingStageTest, FindsNanAndInfiniteVertices) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A bad value in the position, the normal and a texture coordinate in turn.
    for (int field : {0, 4, 9}) {
        for (float bad : {nan, inf, -inf}) {
            CFxRecordingStage stage;
            float quad[4][10];
            std::copy(&kQuad[0][0], &kQuad[0][0] + 40, &quad[0][0]);
            stage.DrawTriangles(kLayers, 4, &kQuad[0][0]);
            quad[2][field] = bad;
            stage.DrawIndexedTriangles(kLayers, 4, &quad[0][0], 6, kQuadIndices);
            EXPECT_FALSE(stage.Draw(0).HasNanVertex());
            EXPECT_TRUE(stage.Draw(1).HasNanVertex()) << field << " " << bad;
            EXPECT_TRUE(stage.AnyNanVertex());
        }
    }
}

TEST(RecordingStageTest, TakingTheLogForgetsTheDraws) {
    CFxRecordingStage stage;
    stage.DrawTriangles(kLayers, 4, &kQuad[0][0]);
    EXPECT_EQ(stage.TakeLog().size(), 1u);
    EXPECT_TRUE(stage.Draws().empty());
    // The world matrix stays set for the draws that follow; identity before any is set.
    CFxRecordingStage fresh;
    fresh.DrawTriangles(kLayers, 4, &kQuad[0][0]);
    EXPECT_EQ(fresh.Draw(0).world[0], 1.0f);
    EXPECT_EQ(fresh.Draw(0).world[12], 0.0f);
}

}  // namespace
