#pragma once

// What the tests of Twist and Mirror Twist share: the deliverable's defaults and a preset
// round trip compared byte for byte, and the strips' draws of one frame on the recording
// stage of the fake common library.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxEffectSweep.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"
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

// The installed plug-in with the fake common library, whose stage records every draw.
template <typename Params>
class FxTwistRecorded : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 48;
    // A strip's grid of 60 x 60 cells.
    static constexpr std::uint32_t kStripVertices = 61 * 61;

    explicit FxTwistRecorded(const char* module) : m_module(module) {}
    void SetUp() override {
        ASSERT_TRUE(m_host.Load(zn::testing::DistDir() / "Modules" / (m_module + ".so")));
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
        m_block = zn::testing::FxHostHarness::DefaultSettings(m_effect);
    }
    void TearDown() override {
        if (m_effect) {
            m_effect->Unprepare();
            m_host.Release(m_effect);
        }
    }
    Params& P() { return FxParamsOf<Params>(m_block); }

    // The strips' opaque draws of the frame at t.
    std::vector<FxRecordedDraw> StripDraws(float t) {
        FxReseal(m_block);
        const FxVideoFormat format = zn::testing::FxHostHarness::Format(kW, kH, FX_PIXFMT_RGB32);
        auto* block = reinterpret_cast<FxSettingsBlock*>(m_block.data());
        EXPECT_EQ(m_effect->Prepare(&format, block), 0u);
        CFxRecordingStage* stage = m_host.DefaultStage();
        stage->ClearLog();
        FxFrameSet frames{m_a.Desc(), m_b.Desc(), m_out.Desc()};
        FxRenderRequest request{t, 0, block};
        EXPECT_EQ(m_effect->RenderFrame(&request, &frames), 0u);
        std::vector<FxRecordedDraw> strips;
        for (const FxRecordedDraw& draw : stage->Draws())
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

    std::string m_module;
    zn::testing::FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_block;
    zn::testing::OwnedFrame m_a{kW, kH, FX_PIXFMT_RGB32}, m_b{kW, kH, FX_PIXFMT_RGB32},
        m_out{kW, kH, FX_PIXFMT_RGB32};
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
