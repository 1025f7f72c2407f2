// The render driver on the recording stage: the calls of a frame, antialiasing, the
// pictures themselves at the ends, the change counter, two effects sharing the stage, the
// stage semaphore, and drivers of one process on two threads.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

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

TEST_F(EffectFixture, FirstFrameIsAAndLastIsBWhateverTheStageDrew) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    // The stage draws video black (0x10); A holds 0x40 and B 0xC0 in every byte.
    const struct {
        float t;
        std::uint32_t settings;
        std::uint8_t fill;
    } cases[] = {{0.0f, 0, 0x40},
                 {0.5f, 0, 0x10},
                 {1.0f, 0, 0xC0},
                 {0.0f, FX_SETTINGS_REVERSE, 0x40},
                 {1.0f, FX_SETTINGS_REVERSE, 0xC0},
                 {0.0f, FX_SETTINGS_TRAILS, 0x40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << ", settings " << c.settings);
        std::vector<std::uint8_t> settings = Settings(effect, c.settings);
        TestFrames frames(8, 6, FX_PIXFMT_RGB32);
        const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 6, FX_PIXFMT_RGB32);
        ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
        m_stage.ClearLog();
        ASSERT_EQ(Render(effect, settings, &frames.set, c.t), 0u);
        // The frame is drawn and read back all the same.
        EXPECT_EQ(m_stage.CountCalls("EndFrame"), 1);
        EXPECT_EQ(m_stage.CountCalls("Download"), 1);
        for (int y : {0, 5})
            for (int x : {0, 7}) {
                const std::vector<std::uint8_t> pixel = frames.out.Pixel(x, y);
                EXPECT_EQ(std::vector<std::uint8_t>(pixel.begin(), pixel.begin() + 3),
                          std::vector<std::uint8_t>(3, c.fill))
                    << x << ", " << y;
            }
        effect->Unprepare();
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
    auto set_wait = reinterpret_cast<TestEffectSetStageWaitFunc>(m_host.Symbol(kTestEffectSetStageWaitName));
    ASSERT_NE(set_wait, nullptr);
    set_wait(effect, 20);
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

// The recording stage, told which thread has a frame open (from BeginFrame to that
// thread's Deactivate): another thread that activates, tests, sets up, closes or begins a
// frame on the stage meanwhile counts as an overlap. The next frame's read-back can be held
// until the test lets it go.
class ThreadCheckingStage : public CFxRecordingStage {
public:
    int Activate() override {
        Note();
        return CFxRecordingStage::Activate();
    }
    int Deactivate() override {
        {
            std::lock_guard lock(m_mutex);
            if (m_frame_thread == std::this_thread::get_id())
                m_frame_thread = {};
        }
        return CFxRecordingStage::Deactivate();
    }
    int TestDevice() override {
        Note();
        return CFxRecordingStage::TestDevice();
    }
    int Init(const FxVideoFormat* format) override {
        Note();
        return CFxRecordingStage::Init(format);
    }
    int Close() override {
        Note();
        return CFxRecordingStage::Close();
    }
    int BeginFrame(const FxVideoFormat* format) override {
        Note();
        {
            std::lock_guard lock(m_mutex);
            m_frame_thread = std::this_thread::get_id();
        }
        return CFxRecordingStage::BeginFrame(format);
    }
    int Download(FxFrameDesc* out) override {
        const int code = CFxRecordingStage::Download(out);
        std::unique_lock lock(m_mutex);
        if (m_hold == Hold::kArmed) {
            m_hold = Hold::kHeld;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_hold == Hold::kLetGo; });
        }
        return code;
    }

    void HoldNextDownload() {
        std::lock_guard lock(m_mutex);
        m_hold = Hold::kArmed;
    }
    void WaitUntilHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_hold == Hold::kHeld; });
    }
    void LetGo() {
        std::lock_guard lock(m_mutex);
        m_hold = Hold::kLetGo;
        m_changed.notify_all();
    }
    int Overlaps() {
        std::lock_guard lock(m_mutex);
        return m_overlaps;
    }

private:
    enum class Hold { kNone, kArmed, kHeld, kLetGo };

    void Note() {
        std::lock_guard lock(m_mutex);
        if (m_frame_thread != std::thread::id{} && m_frame_thread != std::this_thread::get_id())
            ++m_overlaps;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread::id m_frame_thread;
    int m_overlaps = 0;
    Hold m_hold = Hold::kNone;
};

// While one frame is held, a second thread gets this long to reach the stage. Without turns
// it gets there at once and the test sees the overlap; with turns it waits for the held
// frame, which goes on after this time. A slow machine can only hide a fault, never fail a
// sound driver.
constexpr auto kChanceToOverlap = std::chrono::milliseconds(250);

class ThreadedStageTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        m_host.SetStage(&m_threaded);
        m_set_wait = reinterpret_cast<TestEffectSetStageWaitFunc>(m_host.Symbol(kTestEffectSetStageWaitName));
        ASSERT_NE(m_set_wait, nullptr);
    }

    // A frame on its own thread, held in its read-back until LetGo.
    std::future<std::uint32_t> HeldFrame(CFxEffect* effect, std::vector<std::uint8_t>& settings, FxFrameSet* frames) {
        m_threaded.HoldNextDownload();
        auto frame = std::async(std::launch::async, [=, this, &settings] { return Render(effect, settings, frames, 0.25f); });
        m_threaded.WaitUntilHeld();
        return frame;
    }

    // A member of the fixture, so it outlives the effects released at TearDown.
    ThreadCheckingStage m_threaded;
    TestEffectSetStageWaitFunc m_set_wait = nullptr;
};

TEST_F(ThreadedStageTest, SecondDriverWaitsForTheHolderPastTheOtherProgramsTimeout) {
    CFxEffect* first = Create();
    CFxEffect* second = Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::vector<std::uint8_t> settings_1 = Settings(first);
    std::vector<std::uint8_t> settings_2 = Settings(second);
    TestFrames frames_1(8, 6, FX_PIXFMT_RGB32);
    TestFrames frames_2(8, 6, FX_PIXFMT_RGB32);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 6, FX_PIXFMT_RGB32);
    ASSERT_EQ(first->Prepare(&video, Block(settings_1)), 0u);
    ASSERT_EQ(second->Prepare(&video, Block(settings_2)), 0u);
    // The second gives up on "FxStageExclusive" at once, as after another program's
    // timeout: within the process it must still wait for the first.
    m_set_wait(second, 0);

    std::future<std::uint32_t> frame_1 = HeldFrame(first, settings_1, &frames_1.set);
    auto frame_2 = std::async(std::launch::async, [&] { return Render(second, settings_2, &frames_2.set, 0.25f); });
    frame_2.wait_for(kChanceToOverlap);
    m_threaded.LetGo();
    EXPECT_EQ(frame_1.get(), 0u);
    EXPECT_EQ(frame_2.get(), 0u);

    EXPECT_EQ(m_threaded.Overlaps(), 0);
    EXPECT_NE(m_host.SceneOwner(), nullptr);
    EXPECT_EQ(m_threaded.LiveTextures(), 1);
    EXPECT_EQ(frames_1.out.Pixel(7, 5), (std::vector<std::uint8_t>{16, 16, 16, 255}));
    EXPECT_EQ(frames_2.out.Pixel(7, 5), (std::vector<std::uint8_t>{16, 16, 16, 255}));
}

int OtherProgramLetGo(void*) { return 1; }

TEST_F(ThreadedStageTest, LostStageRoutineWaitsForTheFrameAndTheNextFrameSetsUpAgain) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect);
    TestFrames frames(8, 6, FX_PIXFMT_RGB32);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 6, FX_PIXFMT_RGB32);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
    const int ready = Last().ready;
    auto claim = reinterpret_cast<FxRegisterStageFunc>(m_host.CommonSymbol("FXSRegisterScene"));
    ASSERT_NE(claim, nullptr);

    // Another claimant takes the scene during the frame: the common library runs the
    // driver's lost-stage routine on the claimant's thread.
    int other_owner = 0;
    std::future<std::uint32_t> frame = HeldFrame(effect, settings, &frames.set);
    auto claimed = std::async(std::launch::async, [&] { return claim(OtherProgramLetGo, &other_owner, 1); });
    claimed.wait_for(kChanceToOverlap);
    m_threaded.LetGo();
    EXPECT_EQ(frame.get(), 0u);
    EXPECT_EQ(claimed.get(), 1);
    EXPECT_EQ(m_threaded.Overlaps(), 0);
    EXPECT_EQ(m_host.SceneOwner(), &other_owner);
    EXPECT_EQ(m_threaded.LiveTextures(), 0);

    frames.out.Fill(0);
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
    EXPECT_EQ(Last().ready, ready + 1);
    EXPECT_EQ(m_threaded.LiveTextures(), 1);
    EXPECT_EQ(frames.out.Pixel(7, 5), (std::vector<std::uint8_t>{16, 16, 16, 255}));
}

}  // namespace
