// The render driver on the recording stage: the calls of a frame, antialiasing, the
// change counter, two effects sharing the stage, and the stage semaphore.

#include <cstdio>

#include "fxcore/tests/FxEffectFixture.h"
#include "platform/kernel/Kernel.h"
#include "scene/CFxRenderDriver.h"

namespace {

std::string UploadLine(const FxFrameDesc& frame) {
    char line[64];
    std::snprintf(line, sizeof(line), "UploadTexture 1 %p", static_cast<const void*>(frame.pixels));
    return line;
}

TEST_F(EffectFixture, OneFrameMakesTheseStageCallsInThisOrder) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    m_stage.SetCaps(1);  // the outline pass, no full-scene antialiasing
    // The node asks for the translucent (bit 0) and projected (bit 2) passes.
    std::vector<std::uint8_t> settings = Settings(effect, 0, 5);
    TestFrames frames(8, 8, FX_PIXFMT_RGB32);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
    EXPECT_EQ(m_stage.TakeLog(), (std::vector<std::string>{
                                     // Open: create and initialise the stage, learn its caps.
                                     "Init 8x8 mode 0", "GetCaps", "Deactivate",
                                     // Prepare: the stage held without a scene is set up
                                     // again (another driver may have set it up since), then
                                     // the scene gets it and claims it.
                                     "Activate", "Close", "Init 8x8 mode 0", "CreateTexture 1 8x8 32 0 0",
                                     "Deactivate"}));

    ASSERT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
    const std::vector<std::string> expected = {
        "TestDevice", "Activate",
        "BeginFrame 100 active 0 0 8 8", "SetAntialiasing 0", "SetProjectionMatrix 1 1",
        "Clear 0.063 0.063 0.063 1", "SetAmbientColor 1.000 1.000 1.000 1",
        "SetViewMatrix 0 0 1500",
        "SetPass 0", "SetWorldMatrix 0 0 0",
        "SetPass 1", "SetWorldMatrix 0 0 0", UploadLine(frames.a.Desc()), UploadLine(frames.b.Desc()),
        "SetPass 3", "SetWorldMatrix 0 0 0",
        "SetPass 2", "SetWorldMatrix 0 0 0",
        "SetPass 4", "SetWorldMatrix 0 0 0",
        "EndFrame", "Download 1", "Deactivate"};
    EXPECT_EQ(m_stage.TakeLog(), expected);
    EXPECT_FLOAT_EQ(Last().eye_distance, 1500.0f);

    // Without requests only passes 0 and 1 are drawn.
    std::vector<std::uint8_t> plain = Settings(effect, 0, 0);
    ASSERT_EQ(effect->Update(&video, Block(plain)), 0u);
    m_stage.ClearLog();
    ASSERT_EQ(Render(effect, plain, &frames.set, 0.5f), 0u);
    EXPECT_EQ(m_stage.CountCalls("SetPass"), 3);  // 0, 1 and the outline pass 4
    EXPECT_EQ(m_stage.CountCalls("SetPass 2") + m_stage.CountCalls("SetPass 3"), 0);
}

TEST_F(EffectFixture, NoAntialiasingAtTheEnds) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    m_stage.SetCaps(3);
    std::vector<std::uint8_t> settings = Settings(effect);
    TestFrames frames(8, 8, FX_PIXFMT_RGB32);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
    const struct {
        float t;
        int on;
        bool no_aa_frame;
    } cases[] = {{0.0f, 0, true}, {0.01f, 0, true}, {0.5f, 1, false}, {0.98f, 1, false}, {1.0f, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        m_stage.ClearLog();
        ASSERT_EQ(Render(effect, settings, &frames.set, c.t), 0u);
        EXPECT_EQ(m_stage.CountCalls("SetAntialiasing " + std::to_string(c.on)), 1);
        EXPECT_EQ((Last().flags & FX_RENDER_NO_AA_FRAME) != 0, c.no_aa_frame);
        EXPECT_EQ(m_stage.CountCalls("SetPass 4"), c.no_aa_frame ? 0 : 1);
    }
}

TEST_F(EffectFixture, ChangedCounterPreparesAgain) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect);
    TestFrames frames(8, 8, FX_PIXFMT_RGB32);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
    ASSERT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
    const int builds = Last().builds;

    volatile DWORD* update_id = m_host.UpdateId();
    ASSERT_NE(update_id, nullptr);
    const DWORD old_id = *update_id;
    *update_id = old_id + 1;
    m_stage.ClearLog();
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
    EXPECT_EQ(Last().builds, builds + 1);
    // The stage was dropped and set up again by the open, then once more by the prepare.
    EXPECT_EQ(m_stage.CountCalls("Init"), 2);
    m_stage.ClearLog();
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
    EXPECT_EQ(Last().builds, builds + 1);
    *update_id = old_id;
}

TEST_F(EffectFixture, LostDeviceIsSetUpAgainWithinTheFrame) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect);
    TestFrames frames(8, 8, FX_PIXFMT_RGB32);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
    const int ready = Last().ready;
    m_stage.SetDeviceLost(1);
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
    EXPECT_EQ(Last().ready, ready + 1);
    EXPECT_EQ(m_stage.LiveTextures(), 1);
    EXPECT_EQ(frames.out.Pixel(3, 3), (std::vector<std::uint8_t>{16, 16, 16, 255}));
}

TEST_F(EffectFixture, TwoEffectsTakeTheSceneInTurn) {
    CFxEffect* first = Create();
    CFxEffect* second = Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::vector<std::uint8_t> settings_1 = Settings(first);
    std::vector<std::uint8_t> settings_2 = Settings(second, FX_SETTINGS_REVERSE);
    TestFrames frames_1(8, 6, FX_PIXFMT_RGB32);
    TestFrames frames_2(8, 6, FX_PIXFMT_RGB24);
    const FxVideoFormat video_1 = zn::testing::FxHostHarness::Format(8, 6, FX_PIXFMT_RGB32);
    const FxVideoFormat video_2 = zn::testing::FxHostHarness::Format(8, 6, FX_PIXFMT_RGB24);
    ASSERT_EQ(first->Prepare(&video_1, Block(settings_1)), 0u);
    ASSERT_EQ(second->Prepare(&video_2, Block(settings_2)), 0u);
    EXPECT_EQ(m_stage.LiveTextures(), 1);  // the first lost the scene to the second

    void* owner_1 = nullptr;
    void* owner_2 = nullptr;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        frames_1.out.Fill(0);
        frames_2.out.Fill(0);
        ASSERT_EQ(Render(first, settings_1, &frames_1.set, 0.25f), 0u);
        EXPECT_FLOAT_EQ(Last().t, 0.25f);
        EXPECT_EQ(Last().source_a, frames_1.a.Desc().pixels);
        owner_1 = m_host.SceneOwner();
        ASSERT_EQ(Render(second, settings_2, &frames_2.set, 0.25f), 0u);
        EXPECT_FLOAT_EQ(Last().t, 0.75f);
        EXPECT_EQ(Last().source_a, frames_2.b.Desc().pixels);
        owner_2 = m_host.SceneOwner();
        EXPECT_NE(owner_1, owner_2);
        EXPECT_EQ(m_stage.LiveTextures(), 1);
        EXPECT_EQ(frames_1.out.Pixel(7, 5), (std::vector<std::uint8_t>{16, 16, 16, 255}));
        EXPECT_EQ(frames_2.out.Pixel(7, 5), (std::vector<std::uint8_t>{16, 16, 16}));
    }
    first->Unprepare();
    second->Unprepare();
    EXPECT_EQ(m_host.SceneOwner(), nullptr);
    EXPECT_EQ(Last().ready, Last().lost);
    EXPECT_EQ(m_stage.CreatedTextures(), Last().ready);
    EXPECT_EQ(m_stage.LiveTextures(), 0);
    EXPECT_EQ(m_stage.LiveLightSlots(), 0);
}

TEST_F(EffectFixture, ReleasesTheStageSemaphoreOnlyWhenItGotIt) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect);
    TestFrames frames(8, 8, FX_PIXFMT_RGB32);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);

    // Another holder keeps "FxStageExclusive": the frame waits, then goes on without it,
    // and must not hand the holder's unit to anyone else.
    HANDLE exclusive = CreateSemaphore(nullptr, 1, 1, kFxStageExclusiveName);
    ASSERT_NE(exclusive, nullptr);
    ASSERT_EQ(WaitForSingleObject(exclusive, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
    EXPECT_EQ(WaitForSingleObject(exclusive, 0), WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(exclusive, 1, &previous));
    EXPECT_EQ(previous, 0);
    CloseHandle(exclusive);
}

}  // namespace
