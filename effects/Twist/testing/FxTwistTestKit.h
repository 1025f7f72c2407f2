#pragma once

// What the tests of Twist and Mirror Twist share: the deliverable's defaults and a preset
// round trip compared byte for byte, and the strips' draws of one frame on the recording
// stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxRecordingHost.h"
#include "platform/testing/TestEnv.h"

namespace zn::effects::testing {

// The record of a whole settings block.
inline std::vector<std::uint8_t> FxRecordOf(const std::vector<std::uint8_t>& block) {
    return {block.begin() + kFxSettingsHeaderSize, block.end()};
}

// The records of two blocks alike byte for byte; the first byte that differs is named.
inline void FxExpectSameRecord(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "byte " << i;
}

// The plug-in installed with its stages and an empty preset folder, loaded.
class FxTwistDeliverable : public ::testing::Test {
protected:
    explicit FxTwistDeliverable(const char* module) : m_host(module) {}
    void SetUp() override {
        m_host.Furnish(kFxInstalledStages);
        std::filesystem::create_directories(m_host.DestDir() / "Presets");
        ASSERT_TRUE(m_host.Load());
    }
    // block saved as a preset and loaded into a fresh block of the defaults: the same record.
    void ExpectPresetRoundTrip(std::vector<std::uint8_t> block) {
        FxReseal(block);
        CFxEffect* effect = m_host.Effect();
        ASSERT_EQ(effect->SavePreset("Changed", reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr), 1);
        std::vector<std::uint8_t> loaded = m_host.Defaults();
        char name[64] = {};
        ASSERT_NE(effect->LoadPreset(0, name, reinterpret_cast<FxSettingsBlock*>(loaded.data()), nullptr), 0);
        EXPECT_STREQ(name, "Changed");
        FxExpectSameRecord(FxRecordOf(loaded), FxRecordOf(block));
    }

    FxEffectHost m_host;
};

// The strips' draws of the installed plug-in on the recording stage.
template <typename Params>
class FxTwistRecorded : public ::testing::Test {
protected:
    // A strip's grid of 60 x 60 cells.
    static constexpr std::uint32_t kStripVertices = 61 * 61;

    explicit FxTwistRecorded(const char* module) : m_host(module, 64, 48, 4.0f / 3.0f) {}
    void SetUp() override { ASSERT_TRUE(m_host.Load()); }
    Params& P() { return m_host.P<Params>(); }

    // The strips' opaque draws of the frame at t.
    std::vector<FxRecordedDraw> StripDraws(float t) {
        EXPECT_EQ(m_host.Prepare(), 0u);
        EXPECT_EQ(m_host.Render(t), 0u);
        std::vector<FxRecordedDraw> strips;
        for (const FxRecordedDraw& draw : m_host.Stage().Draws())
            if (draw.vertex_count == kStripVertices && draw.pass == FX_PASS_OPAQUE)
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

// The defaults at 16:9 with a centred underscan area: A at t = 0 and B at t = 1 over the
// whole frame, the margins included; mid-way the ring has drawn back from the margins,
// which show the background. The frames go to build/screens/<module>/underscan-tNN.png.
inline void FxExpectWideUnderscan(FxEffectHost& host) {
    constexpr int kX = 51, kY = 29, kW = 922, kH = 518;
    const auto outside = [](int x, int y) { return x < kX || y < kY || x >= kX + kW || y >= kY + kH; };
    std::vector<std::uint8_t> block = host.Defaults();
    host.Pictures(FX_PIXFMT_RGB24, 1024, 576, 16.0f / 9.0f);
    FxVideoFormat format = host.Format();
    format.active_x = kX;
    format.active_y = kY;
    format.active_width = kW;
    format.active_height = kH;
    host.SetFormat(format);
    ASSERT_EQ(host.Prepare(block), 0u);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(host.Render(block, t), 0u);
        char name[32];
        std::snprintf(name, sizeof name, "underscan-t%02d.png", static_cast<int>(t * 100));
        EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / host.Module() / name));
        if (t != 0.5f)
            EXPECT_TRUE(FxShowsSame(FxCompare(FxPack(host.Out()), FxPack(t == 0.0f ? host.A() : host.B()))));
        else
            EXPECT_TRUE(FxShowsOther(FxCompare(FxPack(host.Out()), FxPack(host.A()), outside)));
    }
}

}  // namespace zn::effects::testing
