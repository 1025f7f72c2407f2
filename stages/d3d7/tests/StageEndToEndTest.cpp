// The first 3D frames from a host call: the host harness loads the stage's test plug-in,
// which binds a common library that hands out the real stage of Stages/hwstage.so, and
// RenderFrame writes the rendered picture into the host's frame. Two common libraries:
// the real one of the installation folder (it finds and loads the stage itself), and the
// effect runtime's fake one given the stage that the test loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "runtime/Zrl.h"

namespace {

using zn::testing::FxHostHarness;
using zn::testing::OwnedFrame;

constexpr int kWStageEndToEndTest = 720, kHStageEndToEndTest = 576;

// Source pictures: smooth, so that 4:2:2 chroma and resampling stay close.
void SourceA(int x, int y, std::uint8_t rgb[3]) {
    rgb[0] = static_cast<std::uint8_t>(x * 255 / (kWStageEndToEndTest - 1));
    rgb[1] = static_cast<std::uint8_t>(y * 255 / (kHStageEndToEndTest - 1));
    rgb[2] = 64;
}
void SourceB(int x, int y, std::uint8_t rgb[3]) {
    rgb[0] = static_cast<std::uint8_t>(220 - x / 4);
    rgb[1] = 40;
    rgb[2] = static_cast<std::uint8_t>(40 + y * 200 / (kHStageEndToEndTest - 1));
}

// The picture in the host's format (RGB24 directly, YUV 4:2:2 through the runtime's
// conversion of an RGB32 copy).
void Paint(OwnedFrame& frame, void (*source)(int, int, std::uint8_t*)) {
    FxFrameDesc& desc = frame.Desc();
    std::vector<std::uint8_t> rgb32(static_cast<std::size_t>(kWStageEndToEndTest) * kHStageEndToEndTest * 4, 255);
    for (int y = 0; y < kHStageEndToEndTest; ++y)
        for (int x = 0; x < kWStageEndToEndTest; ++x) {
            std::uint8_t c[3];
            source(x, y, c);
            std::uint8_t* p = &rgb32[(static_cast<std::size_t>(y) * kWStageEndToEndTest + x) * 4];
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
        }
    if (desc.format == FX_PIXFMT_RGB24) {
        for (int y = 0; y < kHStageEndToEndTest; ++y)
            for (int x = 0; x < kWStageEndToEndTest; ++x)
                std::copy_n(&rgb32[(static_cast<std::size_t>(y) * kWStageEndToEndTest + x) * 4], 3, desc.Row(y) + 3 * x);
    } else {
        ZrlLevelTable(0)->ZrlRgb32ToYuv422(kWStageEndToEndTest, kHStageEndToEndTest, desc.pixels, desc.stride, rgb32.data(), kWStageEndToEndTest * 4);
    }
}

// The output as RGB (YUV converted back with the plain routines), and the largest
// difference per channel from the expected picture.
int LargestDifference(OwnedFrame& out, const std::vector<std::uint8_t>& expected_rgb) {
    FxFrameDesc& desc = out.Desc();
    std::vector<std::uint8_t> rgb32(static_cast<std::size_t>(kWStageEndToEndTest) * kHStageEndToEndTest * 4);
    if (desc.format == FX_PIXFMT_RGB24) {
        for (int y = 0; y < kHStageEndToEndTest; ++y)
            for (int x = 0; x < kWStageEndToEndTest; ++x)
                std::copy_n(desc.Row(y) + 3 * x, 3, &rgb32[(static_cast<std::size_t>(y) * kWStageEndToEndTest + x) * 4]);
    } else {
        ZrlLevelTable(0)->ZrlYuv422ToRgb32(kWStageEndToEndTest, kHStageEndToEndTest, rgb32.data(), kWStageEndToEndTest * 4, desc.pixels, desc.stride);
    }
    int largest = 0;
    for (std::size_t i = 0; i < expected_rgb.size() / 3; ++i)
        for (int k = 0; k < 3; ++k)
            largest = std::max(largest, std::abs(rgb32[4 * i + 2 - k] - expected_rgb[3 * i + k]));
    return largest;
}

std::vector<std::uint8_t> ExpectedStageEndToEndTest(float weight_b) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWStageEndToEndTest) * kHStageEndToEndTest * 3);
    for (int y = 0; y < kHStageEndToEndTest; ++y)
        for (int x = 0; x < kWStageEndToEndTest; ++x) {
            std::uint8_t a[3], b[3];
            SourceA(x, y, a);
            SourceB(x, y, b);
            for (int k = 0; k < 3; ++k)
                rgb[(static_cast<std::size_t>(y) * kWStageEndToEndTest + x) * 3 + k] =
                    static_cast<std::uint8_t>(std::lround(a[k] * (1.0f - weight_b) + b[k] * weight_b));
        }
    return rgb;
}

struct Case {
    bool real_common;
    int format;
    bool force_fsaa;
    int tolerance;  // per channel, against the exact picture
};

int RegisterStageStageEndToEndTest(FxRegisterStageRoutine, void*, int) { return 1; }

// The entry points a plug-in binds; a common library without all of them is refused.
constexpr const char* kBoundNames[] = {"FXSUpdateID",    "FXSAllocateBuffer", "FXSReleaseBuffer",
                                       "FXSCreateStage", "FXSDestroyStage",   "FXSRegisterScene",
                                       "FXSSetRichText", "FXSGetRichText",    "FXSRenderText"};

class StageEndToEndTest : public ::testing::TestWithParam<Case> {};

// Tolerances per channel: RGB24 renders each texel exactly (0). YUV 4:2:2 goes through
// two conversions and loses chroma resolution (4 on these gradients). Supersampling
// (t = 0.5 and 0.75 are antialiased frames) averages neighbouring texels (2). The mix at
// t = 0.75 allows 2 more for the blend's rounding.
TEST_P(StageEndToEndTest, RendersSourceAThenBThroughTheRealStage) {
    const Case c = GetParam();
    const std::filesystem::path stage_library = zn::testing::DistDir() / "Stages" / "hwstage.so";
    FxHostHarness host(c.real_common ? zn::testing::DistDir() / "Orvanta.so" : zn::testing::FakeCommonLibraryPath());
    ASSERT_NE(host.Common(), nullptr);
    HMODULE stage_module = nullptr;
    if (c.real_common) {
        for (const char* name : kBoundNames)
            ASSERT_NE(host.CommonSymbol(name), nullptr) << "Orvanta.so must export " << name << " for plug-ins to bind it";
        std::filesystem::create_directory_symlink(zn::testing::DistDir() / "Stages", host.DestDir() / "Stages");
    } else {
        stage_module = LoadLibrary(stage_library.string().c_str());
        ASSERT_NE(stage_module, nullptr);
        auto init = reinterpret_cast<int (*)(const FxStageInitRecord*)>(GetProcAddress(stage_module, "FXSInitStage"));
        auto create = reinterpret_cast<CFxStage* (*)()>(GetProcAddress(stage_module, "FXSCreateStage"));
        FxStageInitRecord record{};
        record.size = sizeof(record);
        record.registerStage = &RegisterStageStageEndToEndTest;
        ASSERT_TRUE(init && create && init(&record));
        host.SetStage(create());
    }
    if (c.force_fsaa)
        zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\Patches", "ForceFSAA", 1);
    ASSERT_TRUE(host.Load(zn::testing::BinaryDir() / ZN_STAGE_TEST_EFFECT));
    CFxEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = FxHostHarness::DefaultSettings(effect);
    auto* block = reinterpret_cast<FxSettingsBlock*>(settings.data());

    OwnedFrame a(kWStageEndToEndTest, kHStageEndToEndTest, c.format), b(kWStageEndToEndTest, kHStageEndToEndTest, c.format), out(kWStageEndToEndTest, kHStageEndToEndTest, c.format);
    Paint(a, SourceA);
    Paint(b, SourceB);
    FxFrameSet frames{a.Desc(), b.Desc(), out.Desc()};
    const FxVideoFormat format = FxHostHarness::Format(kWStageEndToEndTest, kHStageEndToEndTest, c.format);
    ASSERT_EQ(effect->Prepare(&format, block), 0u);

    struct Step {
        float t;
        float weight_b;
    };
    for (const Step& step : {Step{0.0f, 0.0f}, Step{1.0f, 1.0f}, Step{0.75f, 0.5f}, Step{0.5f, 0.0f}}) {
        SCOPED_TRACE(step.t);
        out.Fill(0);
        FxRenderRequest request{step.t, FX_RENDER_ANTIALIAS, block};
        ASSERT_EQ(effect->RenderFrame(&request, &frames), 0u);
        EXPECT_LE(LargestDifference(out, ExpectedStageEndToEndTest(step.weight_b)), c.tolerance + (step.weight_b == 0.5f ? 2 : 0));
        if (step.weight_b == 0.5f) {
            // Visibly neither source.
            EXPECT_GT(LargestDifference(out, ExpectedStageEndToEndTest(0.0f)), 40);
            EXPECT_GT(LargestDifference(out, ExpectedStageEndToEndTest(1.0f)), 40);
        }
    }
    effect->Unprepare();
    host.Release(effect);
    host.Unload();
    // The stage library stays loaded to the end of the process, so that leak reports of
    // the GL driver it loaded can still be told apart by their library names.
    host.SetStage(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, StageEndToEndTest,
                         ::testing::Values(Case{true, FX_PIXFMT_RGB24, false, 0}, Case{true, FX_PIXFMT_YUV422, false, 4},
                                           Case{false, FX_PIXFMT_RGB24, false, 0},
                                           Case{false, FX_PIXFMT_YUV422, false, 4},
                                           Case{false, FX_PIXFMT_RGB24, true, 2}));

}  // namespace
