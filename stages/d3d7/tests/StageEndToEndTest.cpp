// The first 3D frames from a host call: the host harness loads the stage's test plug-in,
// which binds a common library that hands out the real stage of Stages/hwstage.so, and
// RenderFrame writes the rendered picture into the host's frame. Two common libraries:
// the real one of the installation folder (it finds and loads the stage itself), and the
// effect runtime's fake one given the stage that the test loads.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/ProcessMutex.h"
#include "platform/kernel/tests/ChildProcess.h"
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

// Two programs rendering at once: each claim makes the other program's listener thread
// give up its device. The first program renders last and ends while it holds the stage;
// the second program's last claim meets it just as its exit handlers destroy its stage.
// Every frame must be the one a program rendering alone makes, and every program must end
// cleanly.
class StageTwoProgramsTest : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 120, kFrames = 2, kRuns = 2;
    static constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kW) * kH * 3;

    // What the programs share with the test.
    struct Shared {
        std::atomic<bool> solo_done;
        std::atomic<int> at_start;
        std::atomic<bool> second_waits;  // for the first program's end, to render its last frame
        std::atomic<bool> first_ending;
        std::uint8_t solo[kFrames][kFrameBytes];
    };

    void SetUp() override {
        // A forked program must not inherit a GL context: no test of this program may have
        // loaded the stage before.
        const std::string stage = (zn::testing::DistDir() / "Stages" / "hwstage.so").string();
        void* loaded = dlopen(stage.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (loaded)
            dlclose(loaded);
        ASSERT_EQ(loaded, nullptr) << "the stage library is loaded already";
        void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        m_shared = new (memory) Shared{};
    }
    void TearDown() override {
        if (m_shared)
            munmap(m_shared, sizeof(Shared));
    }

    // Waits until `done` holds, 20 s at most.
    template <typename Done>
    static void Await(Done done) {
        for (int i = 0; i < 20000 && !done(); ++i)
            usleep(1000);
    }

    // The first program's exit handler that runs just before its stage ends: in its turn on
    // the stage it lets the second program claim, and gives the claim time to reach this
    // program's listener, whose release then meets the end of the stage.
    static void LetTheLastClaimMeetTheEnd() {
        std::lock_guard turn(zn::kernel::ProcessMutex(kFxStageExclusiveName));
        s_ending->store(true);
        usleep(20000);
    }

    // One program: prepares the effect (with `solo_first`, then renders every frame alone
    // into the solo frames), meets the other at the start line, renders the frames compared
    // with the solo ones in turns with it and releases the effect; then it ends as editors
    // do, through its exit handlers with every library still loaded. Its exit status: the
    // frames that failed or differ, 100 when it could not start.
    pid_t StartProgram(FxHostHarness& host, bool first, bool solo_first) {
        return zn::kernel::testing::RunChild([&host, this, first, solo_first]() -> int {
            CFxEffect* effect = host.Create();
            OwnedFrame a(kW, kH, FX_PIXFMT_RGB24), b(kW, kH, FX_PIXFMT_RGB24), out(kW, kH, FX_PIXFMT_RGB24);
            if (!effect || out.Desc().stride != kW * 3)
                std::exit(100);
            std::vector<std::uint8_t> settings = FxHostHarness::DefaultSettings(effect);
            auto* block = reinterpret_cast<FxSettingsBlock*>(settings.data());
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const std::uint8_t pa[3] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(2 * y), 64};
                    const std::uint8_t pb[3] = {200, static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - y)};
                    std::memcpy(a.Desc().Row(y) + 3 * x, pa, 3);
                    std::memcpy(b.Desc().Row(y) + 3 * x, pb, 3);
                }
            FxFrameSet frames{a.Desc(), b.Desc(), out.Desc()};
            // Frame i into the solo frames, or true when it equals solo frame i.
            auto render = [&](int i, bool keep) {
                out.Fill(0);
                FxRenderRequest request{(i + 0.5f) / kFrames, FX_RENDER_ANTIALIAS, block};
                if (effect->RenderFrame(&request, &frames) != 0)
                    return false;
                if (keep)
                    std::memcpy(m_shared->solo[i], out.Desc().Row(0), kFrameBytes);
                return keep || std::memcmp(m_shared->solo[i], out.Desc().Row(0), kFrameBytes) == 0;
            };
            if (!solo_first)
                Await([this] { return m_shared->solo_done.load(); });
            const FxVideoFormat format = FxHostHarness::Format(kW, kH, FX_PIXFMT_RGB24);
            if (effect->Prepare(&format, block) != 0)
                std::exit(100);
            for (int i = 0; solo_first && i < kFrames; ++i)
                if (!render(i, true))
                    std::exit(100);
            m_shared->solo_done = true;
            if (first) {
                // Registered after the stage library loaded: runs before its objects end.
                s_ending = &m_shared->first_ending;
                std::atexit(&LetTheLastClaimMeetTheEnd);
            }
            m_shared->at_start.fetch_add(1);
            Await([this] { return m_shared->at_start.load() == 2; });
            int bad = 0;
            for (int i = 0; i < kFrames - 1; ++i)
                bad += render(i, false) ? 0 : 1;
            if (first) {
                Await([this] { return m_shared->second_waits.load(); });
            } else {
                m_shared->second_waits = true;
                Await([this] { return m_shared->first_ending.load(); });
            }
            bad += render(kFrames - 1, false) ? 0 : 1;
            effect->Unprepare();
            host.Release(effect);
            std::exit(bad);
        });
    }

    Shared* m_shared = nullptr;
    static inline std::atomic<bool>* s_ending = nullptr;
};

TEST_F(StageTwoProgramsTest, EveryFrameEqualsTheSoloRender) {
    FxHostHarness host(zn::testing::DistDir() / "Orvanta.so");
    ASSERT_NE(host.Common(), nullptr);
    std::filesystem::create_directory_symlink(zn::testing::DistDir() / "Stages", host.DestDir() / "Stages");
    ASSERT_TRUE(host.Load(zn::testing::BinaryDir() / ZN_STAGE_TEST_EFFECT));
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        m_shared->at_start = 0;
        m_shared->second_waits = false;
        m_shared->first_ending = false;
        const pid_t first = StartProgram(host, true, run == 0);
        const pid_t second = StartProgram(host, false, false);
        EXPECT_EQ(zn::kernel::testing::WaitChild(first), 0);
        EXPECT_EQ(zn::kernel::testing::WaitChild(second), 0);
    }
}

}  // namespace
