// The entry point, the host interface and the settings block, driven from a host.

#include "fxcore/tests/FxEffectFixture.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/UserTest.h"

namespace {

// Unknown selectors (4 and -1) answer 0. The 0xEE fill and the zeroed copy compared by memcmp mean
// every byte, padding included, must come out identical from the entry point and from the object's
// GetInfo.
TEST_F(EffectFixture, EntryPointDescribesCreatesAndDestroys) {
    EXPECT_EQ(m_host.Universal(FX_UNIVERSAL_VERSION), 0x30000);
    EXPECT_EQ(m_host.Universal(4), 0);
    EXPECT_EQ(m_host.Universal(-1), 0);
    EXPECT_EQ(m_host.Universal(FX_UNIVERSAL_RELEASE, 0), 1);

    FxEffectInfo info;
    std::memset(&info, 0xEE, sizeof(info));
    ASSERT_EQ(m_host.Universal(FX_UNIVERSAL_INFO, reinterpret_cast<std::intptr_t>(&info)), 1);
    EXPECT_STREQ(info.display_name, "测试效果");
    EXPECT_STREQ(info.internal_name, "TestEffect");
    EXPECT_STREQ(info.category, "标准");
    EXPECT_EQ(info.version_major, 1);
    EXPECT_EQ(info.version_minor, 2);
    EXPECT_EQ(info.flags, 0x1Fu);

    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetVersion(), 0x30000u);
    FxEffectInfo again{};
    EXPECT_EQ(effect->GetInfo(&again), 1);
    EXPECT_EQ(std::memcmp(&info, &again, sizeof(info)), 0);
    Release(effect);
}

TEST_F(EffectFixture, InitSettingsWritesHeaderAndDefaults) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    const std::uint32_t size = effect->GetSettingsSize();
    ASSERT_EQ(size, kFxSettingsHeaderSize + sizeof(FxTestEffectParams));
    // Garbage first: InitSettings must not depend on the buffer's previous contents
    // (except the reserved header bytes, which it never writes).
    std::vector<std::uint8_t> bytes(size, 0xA5);
    // On success InitSettings returns 1 and writes the header's size, lengths, stamps and flags
    // and the params defaults over the 0xA5 garbage; the reserved header bytes are the only ones
    // left as they were.
    ASSERT_EQ(effect->InitSettings(Block(bytes)), 1);
    const FxSettingsHeader& header = Block(bytes)->header;
    EXPECT_EQ(header.size, size);
    EXPECT_EQ(header.header_length, 28u);
    EXPECT_EQ(header.params_offset, 1044u);
    // Both stamp words start as all ones.
    EXPECT_EQ(header.stamp_counter, 0xFFFFFFFFu);
    EXPECT_EQ(header.stamp_time, 0xFFFFFFFFu);
    EXPECT_EQ(header.flags, FX_SETTINGS_ANTIALIAS);  // the effect leaves the flags alone
    // A word sum of 0 is the sealed state. Reseal zeroes the checksum and then stores 0 minus the
    // sum: other words summing to 5 give a checksum of 0xFFFFFFFB and a total of 0 modulo 2^32.
    EXPECT_EQ(Sum(bytes), 0u);
    EXPECT_EQ(header.reserved[0], 0xA5);
    // The params start kFxSettingsHeaderSize bytes in. Their head.size is the params struct's own
    // size, value defaults to 5, and every reserved word is 0.
    const FxTestEffectParams* params = Params(bytes);
    EXPECT_EQ(params->head.size, sizeof(FxTestEffectParams));
    EXPECT_EQ(params->value, 5u);
    for (std::uint32_t word : params->reserved)
        EXPECT_EQ(word, 0u);
    // The byte layout hosts store: size word first, flags at 24, params at 1044.
    std::uint32_t word;
    // Reads raw words instead of fields, so a change of field order or packing in the header would
    // fail here even if the named fields still agreed. Together with the flags check above, this
    // requires FX_SETTINGS_ANTIALIAS to be 4.
    std::memcpy(&word, bytes.data(), 4);
    EXPECT_EQ(word, size);
    std::memcpy(&word, bytes.data() + 24, 4);
    EXPECT_EQ(word, 4u);
}

// Each parameter is a host pixel format and whether the output frame is stored bottom-up.
class VideoBlackTest : public EffectFixture, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(VideoBlackTest, PreparesAndRendersVideoBlack) {
    const auto [format, bottom_up] = GetParam();
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect);
    TestFrames frames(6, 4, format, bottom_up);
    // The output is filled with 0x77 first, so a pixel the effect never wrote would not match the
    // expected bytes.
    frames.out.Fill(0x77);

    FxRenderRequest early{0.5f, 0, Block(settings)};
    // Rendering before Prepare fails with FX_ERR_FAILED and leaves the object able to prepare
    // normally.
    EXPECT_EQ(effect->RenderFrame(&early, &frames.set), FX_ERR_FAILED);

    const FxVideoFormat video = zn::testing::FxHostHarness::Format(6, 4, format);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
    ASSERT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);

    // The stage's picture is video black; the expected bytes come from the runtime's own
    // conversion of it into the host's format.
    zn::testing::OwnedFrame black(6, 4, FX_PIXFMT_RGB32);
    // Every pixel of the 6x4 RGB32 source gets the bytes 16,16,16,255. ZrlConvertImage then
    // produces the reference in the host format, so RGB24, YUV422 and bottom-up output need no
    // hand-written bytes.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            std::memcpy(black.Desc().Row(y) + 4 * x, "\x10\x10\x10\xFF", 4);
    zn::testing::OwnedFrame expected(6, 4, format);
    ASSERT_EQ(ZrlConvertImage(&expected.Desc(), &black.Desc()), ZRL_OK);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(frames.out.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
        }
    }
    // For RGB32 the result is also pinned to literal bytes, so a conversion that changed both
    // sides alike would still be caught.
    if (format == FX_PIXFMT_RGB32) {
        EXPECT_EQ(frames.out.Pixel(0, 0), (std::vector<std::uint8_t>{16, 16, 16, 255}));
    }
    EXPECT_EQ(effect->Unprepare(), 0);
    // After Unprepare the same settings no longer render.
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), FX_ERR_FAILED);
}

// Three formats are tried top-down, and RGB24 also bottom-up, so row order is exercised in one
// packed format.
INSTANTIATE_TEST_SUITE_P(HostFormats, VideoBlackTest,
                         ::testing::Values(std::make_tuple(FX_PIXFMT_RGB32, false), std::make_tuple(FX_PIXFMT_RGB24, false),
                                           std::make_tuple(FX_PIXFMT_YUV422, false),
                                           std::make_tuple(FX_PIXFMT_RGB24, true)));

// The byte is flipped after Reseal, so the word sum is no longer 0. Prepare still returns 0,
// records FX_ERR_BAD_SETTINGS and writes the defaults back into the host's block, dropping Reverse
// and pass_requests 5.
TEST_F(EffectFixture, DamagedBlockIsResetYetPrepares) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect, FX_SETTINGS_REVERSE, 5);
    const std::vector<std::uint8_t> defaults = zn::testing::FxHostHarness::DefaultSettings(effect);
    settings[kFxSettingsHeaderSize + 12] ^= 0x01;  // one byte of the params

    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    EXPECT_EQ(effect->Prepare(&video, Block(settings)), 0u);
    EXPECT_EQ(RecordedError(), FX_ERR_BAD_SETTINGS);
    EXPECT_EQ(settings, defaults);  // the host's block now holds the defaults
    EXPECT_TRUE(m_box_captions.empty());
}

TEST_F(EffectFixture, BlockOfAnotherSizeIsNeverReadPastItsEnd) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    // Exactly as long as its size word says, and shorter (or longer) than the effect's:
    // an ASan build catches any read or write beyond it.
    for (std::uint32_t size : {8u, 1044u, effect->GetSettingsSize() - 4, effect->GetSettingsSize() + 4}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes = Settings(effect, FX_SETTINGS_REVERSE);
        bytes.resize(size);
        Block(bytes)->header.size = size;
        const std::vector<std::uint8_t> before = bytes;
        // The bytes are copied into a heap buffer of exactly size bytes, because the vector may
        // keep spare capacity past its size after resize.
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size]);
        std::memcpy(exact.get(), bytes.data(), size);
        auto* block = reinterpret_cast<FxSettingsBlock*>(exact.get());

        EXPECT_EQ(effect->Prepare(&video, block), 0u);
        EXPECT_EQ(RecordedError(), FX_ERR_BAD_SETTINGS);
        // Unlike the damaged block of the right size, a block of another size is left untouched:
        // no defaults are written into it.
        EXPECT_EQ(std::memcmp(exact.get(), before.data(), size), 0);  // not written either

        // It renders with the defaults: no Reverse.
        TestFrames frames(8, 8, FX_PIXFMT_RGB32);
        FxRenderRequest request{0.25f, 0, block};
        EXPECT_EQ(effect->RenderFrame(&request, &frames.set), 0u);
        // The time arrives as 0.25 unchanged, so Reverse from the rejected block was not applied
        // (with Reverse, 0.25 reaches the driver as 0.75).
        EXPECT_FLOAT_EQ(Last().t, 0.25f);
        effect->Unprepare();
    }
}

TEST_F(EffectFixture, ReverseSwapsSourcesAndOnlyFieldBitsPass) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect, FX_SETTINGS_REVERSE);
    TestFrames frames(8, 8, FX_PIXFMT_RGB32);
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);

    // With FX_SETTINGS_REVERSE, 0.25 reaches the driver as 0.75 and sources A and B swap. Of the
    // all-ones request flags only the two field bits pass, and REVERSE and ANTIALIAS are added
    // from the settings.
    ASSERT_EQ(Render(effect, settings, &frames.set, 0.25f, 0xFFFFFFFF), 0u);
    EXPECT_FLOAT_EQ(Last().t, 0.75f);
    EXPECT_EQ(Last().source_a, frames.b.Desc().pixels);
    EXPECT_EQ(Last().source_b, frames.a.Desc().pixels);
    EXPECT_EQ(Last().flags, FX_RENDER_FIELD1 | FX_RENDER_FIELD2 | FX_RENDER_REVERSE | FX_RENDER_ANTIALIAS);

    // The field bits of the previous frame are replaced, not kept.
    ASSERT_EQ(Render(effect, settings, &frames.set, 0.5f, FX_RENDER_FIELD1 | FX_RENDER_PREVIEW), 0u);
    // PREVIEW is dropped, and FIELD2 from the previous frame is not carried over.
    EXPECT_EQ(Last().flags, FX_RENDER_FIELD1 | FX_RENDER_REVERSE | FX_RENDER_ANTIALIAS);
    ASSERT_EQ(Render(effect, settings, &frames.set, 0.5f, 0), 0u);
    // With no request flags, only the two bits taken from the settings remain.
    EXPECT_EQ(Last().flags, FX_RENDER_REVERSE | FX_RENDER_ANTIALIAS);
}

// The same object is prepared and unprepared once per case. The log is cleared after Prepare, so
// the count sees only the frame's BeginFrame.
TEST_F(EffectFixture, OverscanOffRendersTheWholeFrame) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    FxVideoFormat video = zn::testing::FxHostHarness::Format(16, 12, FX_PIXFMT_RGB32);
    video.active_x = 2;
    video.active_y = 3;
    video.active_width = 10;
    video.active_height = 6;
    TestFrames frames(16, 12, FX_PIXFMT_RGB32);
    const struct {
        std::uint32_t flags;
        const char* begin_frame;
    } cases[] = {{0, "BeginFrame 100 active 0 0 16 12"}, {FX_SETTINGS_OVERSCAN, "BeginFrame 100 active 2 3 10 6"}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> settings = Settings(effect, c.flags);
        ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
        m_stage.ClearLog();
        ASSERT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
        EXPECT_EQ(m_stage.CountCalls(c.begin_frame), 1) << c.begin_frame;
        effect->Unprepare();
    }
}

// For each cause: the pixel format, whether the harness is given no stage, what the recording
// stage's init returns, whether the params make BuildScene fail, and the code Prepare must return.
struct PrepareFailure {
    const char* name;
    int pixel_format;
    bool no_stage;
    int init_result;
    bool fail_build;
    std::uint32_t code;
};

class PrepareFailureTest : public EffectFixture, public ::testing::WithParamInterface<PrepareFailure> {};

// Every cause must show exactly one message box with the same caption, leave Render failing with
// FX_ERR_FAILED, and end with LiveTextures at 0, so any texture made before the failure is
// released.
TEST_P(PrepareFailureTest, ShowsTheErrorOnceAndStaysUnprepared) {
    const PrepareFailure& c = GetParam();
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect);
    Params(settings)->fail_build = c.fail_build;
    Reseal(settings);
    if (c.no_stage)
        m_host.SetStage(nullptr);
    m_stage.SetInitResult(c.init_result);
    ExpectMessageBox();

    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, c.pixel_format);
    EXPECT_EQ(effect->Prepare(&video, Block(settings)), c.code);
    ASSERT_EQ(m_box_captions.size(), 1u);
    EXPECT_EQ(m_box_captions[0], "Orvanta转变错误");
    TestFrames frames(8, 8, FX_PIXFMT_RGB32);
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), FX_ERR_FAILED);
    EXPECT_EQ(m_stage.LiveTextures(), 0);
}

// A reserved 32-bit format gives FX_ERR_FAILED and a missing stage gives FX_ERR_NO_STAGE. A stage
// init that returns FX_ERR_STAGE_INIT passes that code through, and a failed BuildScene gives
// FX_ERR_FAILED. The name field becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Causes, PrepareFailureTest,
    ::testing::Values(PrepareFailure{"Reserved32", FX_PIXFMT_RESERVED32, false, 0, false, FX_ERR_FAILED},
                      PrepareFailure{"NoStage", FX_PIXFMT_RGB32, true, 0, false, FX_ERR_NO_STAGE},
                      PrepareFailure{"StageInit", FX_PIXFMT_RGB32, false, static_cast<int>(FX_ERR_STAGE_INIT), false,
                                     FX_ERR_STAGE_INIT},
                      PrepareFailure{"BuildScene", FX_PIXFMT_RGB32, false, 0, true, FX_ERR_FAILED}),
    [](const ::testing::TestParamInfo<PrepareFailure>& info) { return std::string(info.param.name); });

// True when "FxStageExclusive" is free: nothing that threw kept the stage taken.
bool StageExclusiveFree() {
    // If the semaphore does not exist, nothing can hold it. A zero-timeout wait takes a count only
    // if one is free, and that count is given straight back, so the check leaves the count as it
    // found it.
    HANDLE exclusive = OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, "FxStageExclusive");
    if (!exclusive)
        return true;
    const bool free = WaitForSingleObject(exclusive, 0) == WAIT_OBJECT_0;
    if (free)
        ReleaseSemaphore(exclusive, 1, nullptr);
    CloseHandle(exclusive);
    return free;
}

// A throw while building turns into FX_ERR_FAILED and one message box. Update on the
// still-unprepared object fails the same way with a second box. The stage semaphore must be free
// afterwards, and the object must recover once the params stop asking for the throw.
TEST_F(EffectFixture, AnExceptionInPrepareReachesTheHostAsTheErrorShown) {
    CFxEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> settings = Settings(effect);
    Params(settings)->throw_in = FX_TEST_THROW_BUILD;
    Reseal(settings);
    ExpectMessageBox();
    const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
    EXPECT_EQ(effect->Prepare(&video, Block(settings)), FX_ERR_FAILED);
    ASSERT_EQ(m_box_captions.size(), 1u);
    TestFrames frames(8, 8, FX_PIXFMT_RGB32);
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), FX_ERR_FAILED);  // left unprepared
    ExpectMessageBox();
    EXPECT_EQ(effect->Update(&video, Block(settings)), FX_ERR_FAILED);
    EXPECT_EQ(m_box_captions.size(), 2u);
    EXPECT_TRUE(StageExclusiveFree());

    // The same object prepares and renders once the driver stops throwing.
    Params(settings)->throw_in = FX_TEST_THROW_NONE;
    Reseal(settings);
    ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
    EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), 0u);
}

// A throw while drawing maps to FX_ERR_FAILED, or to FX_ERR_NO_MEMORY for the out-of-memory
// variant. The code is both returned and recorded, and no message box is shown.
TEST_F(EffectFixture, AnExceptionInAFrameReachesTheHostAsTheFramesError) {
    const struct {
        FxTestEffectThrow throw_in;
        std::uint32_t code;
    } cases[] = {{FX_TEST_THROW_DRAW, FX_ERR_FAILED}, {FX_TEST_THROW_DRAW_OOM, FX_ERR_NO_MEMORY}};
    for (const auto& c : cases) {
        CFxEffect* effect = Create();
        ASSERT_NE(effect, nullptr);
        std::vector<std::uint8_t> settings = Settings(effect);
        Params(settings)->throw_in = c.throw_in;
        Reseal(settings);
        const FxVideoFormat video = zn::testing::FxHostHarness::Format(8, 8, FX_PIXFMT_RGB32);
        ASSERT_EQ(effect->Prepare(&video, Block(settings)), 0u);
        TestFrames frames(8, 8, FX_PIXFMT_RGB32);
        m_stage.ClearLog();
        // Two frames show that a failing frame does not unprepare the object: the second frame
        // still reaches BeginFrame, gets the same code, and Unprepare afterwards returns 0.
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(Render(effect, settings, &frames.set, 0.5f), c.code) << c.throw_in;
            EXPECT_EQ(RecordedError(), c.code);
            // The frame the stage began is ended, and the stage is given back.
            EXPECT_EQ(m_stage.CountCalls("BeginFrame"), frame + 1);
            EXPECT_EQ(m_stage.CountCalls("EndFrame"), frame + 1);
            EXPECT_TRUE(StageExclusiveFree());
        }
        EXPECT_EQ(effect->Unprepare(), 0);
        Release(effect);
    }
    EXPECT_TRUE(m_box_captions.empty());  // frame errors are the host's to show
}

// Load still succeeds with a missing library. The harness is local rather than the fixture's, so
// the dialog script is cleared here by hand.
TEST(EffectBindingTest, FailedBindingAnswersZeroToVersion) {
    // No common library where the registry says: the load shows the error once and the
    // entry point refuses every host.
    zn::testing::FxHostHarness host("/nonexistent/Orvanta.so");
    std::vector<std::string> captions;
    zn::user::SetDialogScript([&](HWND dialog) {
        char caption[256] = {};
        GetWindowText(dialog, caption, sizeof(caption));
        captions.emplace_back(caption);
        zn::user::ClickDlgItem(dialog, IDOK);
    });
    ASSERT_TRUE(host.Load());
    EXPECT_EQ(captions, std::vector<std::string>{"Orvanta转变错误"});
    EXPECT_EQ(host.Universal(FX_UNIVERSAL_VERSION), 0);
    EXPECT_EQ(host.Create(), nullptr);
    zn::user::ClearDialogScripts();
}

}  // namespace
