#pragma once

// What the tests of Twist and Mirror Twist share: the strips' draws of one frame on the
// recording stage, and a hostile block that must still go from A to B.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxRecordingHost.h"

namespace zn::effects::testing {

// The strips' draws of the installed plug-in on the recording stage.
template <typename Params>
class FxTwistRecorded : public ::testing::Test {
protected:
    // A strip's grid of 60 x 60 cells; a draw sends at most these, fewer where the stage
    // would cull part of the side or where the cells follow the twist (down to one cell
    // when the strip lies flat). The ring and the background have a handful and are never
    // turned, so a draw of a few vertices is a strip's when its matrix turns it.
    static constexpr std::uint32_t kStripVertices = 61 * 61;
    static constexpr std::uint32_t kFewVertices = 64;

    explicit FxTwistRecorded(const char* module) : m_host(module, 64, 48, 4.0f / 3.0f) {}
    void SetUp() override { ASSERT_TRUE(m_host.Load()); }
    Params& P() { return m_host.P<Params>(); }

    // The strips' opaque draws of the frame at t (of each side, the part not culled).
    std::vector<FxRecordedDraw> StripDraws(float t) {
        EXPECT_EQ(m_host.Prepare(), 0u);
        EXPECT_EQ(m_host.Render(t), 0u);
        std::vector<FxRecordedDraw> strips;
        for (const FxRecordedDraw& draw : m_host.Stage().Draws())
            if ((draw.vertex_count > kFewVertices || std::fabs(draw.world[10] - 1.0f) > 1e-4f) &&
                draw.vertex_count <= kStripVertices && draw.pass == FX_PASS_OPAQUE)
                strips.push_back(draw);
        return strips;
    }
    // Every strip lies flat and shows its back to the camera (its z axis reversed).
    static void ExpectFlatAndTurnedOver(const std::vector<FxRecordedDraw>& strips) {
        for (const FxRecordedDraw& draw : strips) {
            ASSERT_TRUE(draw.HasVertices());
            float depth = 0.0f;
            for (std::size_t i = 0; i < draw.vertex_count; ++i)
                depth = std::max(depth, std::fabs(draw.Position(i)[2]));
            EXPECT_LT(depth, 1e-3f);
            EXPECT_NEAR(draw.world[10], -1.0f, 1e-4f);
        }
    }

    FxRecordingHost m_host;
};

// Hostile values in one block: it still goes from A to B, and the host's block is only read.
inline void FxExpectHostileBlockUnwritten(const FxSweepPlugin& plugin, FxEffectHost& host,
                                          std::vector<std::uint8_t> block) {
    FxReseal(block);
    const std::vector<std::uint8_t> before = block;
    FxSweepBlock(plugin, host, block, FX_PIXFMT_RGB24, "hostile");
    host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, 0.5f), 0u);
    EXPECT_EQ(block, before);
}

}  // namespace zn::effects::testing
