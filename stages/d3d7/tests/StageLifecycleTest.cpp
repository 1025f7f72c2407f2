/*
 * Exercises CFxD3D7Stage over the real Direct3D 7 layer through StageTest. The tests cover how
 * Init sizes the target for each mode and frame, and when a repeated Init keeps the device or
 * releases and claims again. They also cover how the release routine, refused claims and oversized
 * frames leave the stage, and how a stored device record is opened with or without enumerating.
 * The last tests check the eight-entry light slot pool, the starting values of light and material
 * records, and colour clamping.
 */
#include <cstring>

#include "platform/kernel/Kernel.h"
#include "stages/d3d7/FxStageResults.h"
#include "stages/d3d7/CFxD3D7Records.h"
#include "stages/d3d7/FxStageColor.h"
#include "stages/d3d7/tests/StageFixture.h"

namespace zn::stage::testing {
namespace {

// Width and height pair for the expectations; the operator lets them compare with the stage's
// FxFrameSize values.
struct Size {
    std::uint16_t width, height;
};

bool operator==(FxFrameSize a, Size b) { return a.width == b.width && a.height == b.height; }

TEST_F(StageTest, InitSizesTargetByModeAndFrame) {
    // Mode 0 supersamples into a larger target (720 x 576 gets 1024 x 768). Mode 1 uses the frame
    // as it is. Modes 2 and 3 halve it (720 x 576 gives 360 x 288). Very small frames in modes 2
    // and 3 run as mode 1.
    const struct {
        std::uint32_t mode;
        Size frame;
        std::uint32_t mode_in_effect;
        Size target, half, viewport;
        bool supersampling;
    } cases[] = {
        {0, {720, 576}, 0, {1024, 768}, {0, 0}, {720, 576}, true},
        {0, {320, 240}, 0, {640, 480}, {0, 0}, {320, 240}, true},
        {0, {512, 384}, 0, {1024, 768}, {0, 0}, {512, 384}, true},
        {1, {720, 576}, 1, {720, 576}, {0, 0}, {720, 576}, false},
        {2, {720, 576}, 2, {360, 288}, {360, 288}, {360, 288}, false},
        {3, {720, 576}, 3, {360, 288}, {360, 288}, {360, 288}, false},
        {2, {64, 48}, 1, {64, 48}, {0, 0}, {64, 48}, false},
        {3, {100, 64}, 1, {100, 64}, {0, 0}, {100, 64}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " " << c.frame.width << "x" << c.frame.height);
        // Each case gets a fresh stage and registration record; the replaced objects are freed by
        // the unique_ptr assignments, and the fixture's own TearDown still runs after the loop.
        SetUp();
        ASSERT_EQ(Init(c.frame.width, c.frame.height, c.mode), 0);
        EXPECT_TRUE(m_stage->Initialised());
        EXPECT_EQ(m_stage->Mode(), c.mode_in_effect);
        EXPECT_TRUE(m_stage->TargetSize() == c.target);
        EXPECT_TRUE(m_stage->HalfSize() == c.half);
        EXPECT_TRUE(m_stage->ViewportSize() == c.viewport);
        // The allocated size is the frame in every case; only the target depends on mode.
        EXPECT_TRUE(m_stage->AllocatedSize() == c.frame);
        EXPECT_EQ(TargetWidth(), c.target.width);
        EXPECT_EQ((m_stage->EffectiveFlags() & kFxStageSupersample) != 0, c.supersampling);
        // The device supports supersampling in every case, but only mode 0 puts it into effect.
        EXPECT_EQ(m_stage->DeviceFlags(), FX_STAGE_DEV_HARDWARE | FX_STAGE_DEV_TNL | kFxStageSupersample);
        EXPECT_EQ(m_stage->TestDevice(), 0);
        // Each fresh Init claims once, passing the stage itself and ReleaseRoutine for another
        // program to call.
        ASSERT_EQ(s_registrations.size(), 1u);
        EXPECT_EQ(s_registrations[0].data, m_stage.get());
        EXPECT_EQ(s_registrations[0].routine, &ReleaseRoutine);
        EXPECT_EQ(s_registrations[0].flags, 1);
        TearDown();
    }
}

TEST_F(StageTest, SmallerFramesReuseTheTargetLargerOnesRebuildIt) {
    ASSERT_EQ(Init(720, 576), 0);
    IDirect3DDevice7* device = m_stage->Device();
    ASSERT_EQ(Init(640, 480), 0);
    // A frame no larger than the allocated one keeps the device and the 1024-wide target without a
    // new claim.
    EXPECT_EQ(m_stage->Device(), device);
    EXPECT_EQ(RegistrationFlags(), (std::vector<int>{1}));
    EXPECT_TRUE(m_stage->AllocatedSize() == (Size{720, 576}));
    EXPECT_TRUE(m_stage->FrameSize() == (Size{640, 480}));
    EXPECT_EQ(TargetWidth(), 1024u);

    // Upsizing gives the ownership up and claims it again.
    ASSERT_EQ(Init(800, 600, 1), 0);
    // 800 x 600 exceeds the 720 x 576 allocation, so ownership is released (0) and claimed again
    // (1).
    EXPECT_EQ(RegistrationFlags(), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(m_stage->AllocatedSize() == (Size{800, 600}));
    EXPECT_EQ(TargetWidth(), 800u);

    // Another mode is a full initialisation too, and so is every Init of a small frame in
    // mode 2 (it runs as mode 1).
    s_registrations.clear();
    ASSERT_EQ(Init(64, 48, 2), 0);
    ASSERT_EQ(Init(64, 48, 2), 0);
    // The first Init changes mode, and the second also releases and claims again, because 64 x 48
    // in mode 2 falls back to mode 1.
    EXPECT_EQ(RegistrationFlags(), (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(StageTest, ReleaseRoutineDropsTheDeviceAndTheNextInitRebuildsIt) {
    ASSERT_EQ(Init(320, 240), 0);
    ASSERT_EQ(s_registrations.size(), 1u);
    const Registration claim = s_registrations[0];
    // Calls the registered routine as another program's claim would; it answers 1 and leaves the
    // stage uninitialised, without a device.
    EXPECT_EQ(claim.routine(claim.data), 1);
    EXPECT_FALSE(m_stage->Initialised());
    EXPECT_EQ(m_stage->Device(), nullptr);
    EXPECT_EQ(m_stage->TestDevice(), kFailed);
    EXPECT_EQ(RegistrationFlags(), (std::vector<int>{1, 0}));

    ASSERT_EQ(Init(320, 240), 0);
    EXPECT_EQ(RegistrationFlags(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(m_stage->TestDevice(), 0);
    // The rebuilt device draws again: a clear succeeds.
    EXPECT_EQ(m_stage->Clear(0, 0, 0, 1), 0);

    // Close keeps an initialised stage's device.
    EXPECT_EQ(m_stage->Close(), 0);
    EXPECT_TRUE(m_stage->Initialised());
    EXPECT_EQ(m_stage->TestDevice(), 0);
}

TEST_F(StageTest, RefusedClaimAndUnsupportedFramesFail) {
    s_claim_result = 0;
    // With the claim refused, Init fails with kFailed and the stage stays uninitialised.
    EXPECT_EQ(Init(320, 240), kFailed);
    EXPECT_FALSE(m_stage->Initialised());
    s_claim_result = 1;

    // Frames beyond 1024 x 768 are refused in every mode before anything is given up, each
    // with the result that names its limit (the width first).
    EXPECT_EQ(Init(1280, 720), kFxStageFrameTooWide);
    EXPECT_EQ(Init(1100, 600, 1), kFxStageFrameTooWide);
    // 1100 x 900 is too wide and too tall, and reports the width.
    EXPECT_EQ(Init(1100, 900), kFxStageFrameTooWide);
    EXPECT_EQ(Init(1000, 1000), kFxStageFrameTooTall);
    EXPECT_EQ(Init(720, 769, 1), kFxStageFrameTooTall);
    EXPECT_EQ(Init(1024, 800, 2), kFxStageFrameTooTall);
    // None of the refused frames reached the claim.
    EXPECT_FALSE(m_stage->OwnershipClaimed());
    ASSERT_EQ(Init(1024, 768), 0);  // the largest frame
    s_registrations.clear();
    EXPECT_EQ(Init(1280, 720), kFxStageFrameTooWide);
    EXPECT_EQ(Init(720, 800), kFxStageFrameTooTall);
    EXPECT_TRUE(m_stage->Initialised());
    EXPECT_EQ(m_stage->TestDevice(), 0);
    // A refused frame after a good Init leaves the device and registrations untouched.
    EXPECT_TRUE(s_registrations.empty());

    const FxVideoFormat bad_mode = Format(320, 240, 4);
    // Mode 4 and a null format are both refused with kFailed.
    EXPECT_EQ(m_stage->Init(&bad_mode), kFailed);
    EXPECT_EQ(m_stage->Init(nullptr), kFailed);
}

TEST_F(StageTest, StoredDeviceRecordOpensWithoutEnumerating) {
    const std::string best = m_devices->MappingName(FX_STAGE_ENUM_ALL, 0xFFF5);
    m_record.device.tag = FX_STAGE_DEVICE_TAG;
    std::memcpy(&m_record.device.device, &IID_IDirect3DTnLHalDevice, sizeof(GUID));
    m_record.device.flags = FX_STAGE_DEV_HARDWARE;
    m_stage->SetInitRecord(m_record);
    ASSERT_EQ(Init(320, 240), 0);
    EXPECT_EQ(m_stage->DeviceFlags(), FX_STAGE_DEV_HARDWARE | kFxStageSupersample);
    // A record tagged as a device is opened directly, so the enumerated device list's mapping is
    // never created.
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, best.c_str()), nullptr);

    // A record with another tag takes the best device of the list.
    m_record.device.tag = 0;
    m_stage->SetInitRecord(m_record);
    // Tag 0 makes the stage enumerate, which creates the mapping and picks a device with TnL.
    ASSERT_EQ(Init(320, 240, 1), 0);
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, best.c_str());
    EXPECT_NE(mapping, nullptr);
    CloseHandle(mapping);
    EXPECT_EQ(m_stage->DeviceFlags(), FX_STAGE_DEV_HARDWARE | FX_STAGE_DEV_TNL | kFxStageSupersample);
    // No NVIDIA hardware device here: texels keep their half-pixel offset.
    EXPECT_FLOAT_EQ(m_stage->TexelOffset(), 0.5f);
    EXPECT_FALSE(m_stage->VendorPixelOffset());

    // A stored device that does not exist cannot be opened.
    m_record.device.tag = FX_STAGE_DEVICE_TAG;
    // Altering the stored driver identity makes the record name a device that is not there.
    m_record.device.driver.data1 = 0x1234;
    m_stage->SetInitRecord(m_record);
    EXPECT_EQ(Init(640, 480), kStageInit);
    EXPECT_FALSE(m_stage->Initialised());
    // The failed open leaves the stage uninitialised and without ownership.
    EXPECT_FALSE(m_stage->OwnershipClaimed());
}

TEST_F(StageTest, EightLightSlotsThenFailureAndFreedSlotsAreReused) {
    ASSERT_EQ(Init(320, 240), 0);
    CFxD3D7LightSlot* slots[8] = {};
    for (int i = 0; i < 8; ++i) {
        // Slots are handed out in index order, 0 through 7.
        ASSERT_EQ(m_stage->AllocLightSlot(&slots[i]), 0);
        EXPECT_EQ(static_cast<CFxD3D7LightSlotRecord*>(slots[i])->Index(), static_cast<std::uint32_t>(i));
    }
    // Pre-set to a non-null value, so the check below shows that a failed allocation writes null.
    CFxD3D7LightSlot* ninth = reinterpret_cast<CFxD3D7LightSlot*>(&ninth);
    EXPECT_EQ(m_stage->AllocLightSlot(&ninth), kFailed);
    EXPECT_EQ(ninth, nullptr);

    EXPECT_EQ(m_stage->FreeLightSlot(slots[3]), 0);
    CFxD3D7LightSlot* again = nullptr;
    ASSERT_EQ(m_stage->AllocLightSlot(&again), 0);
    // The lowest free index, 3, is handed out again.
    EXPECT_EQ(static_cast<CFxD3D7LightSlotRecord*>(again)->Index(), 3u);
    slots[3] = again;

    // A slot whose index is not reserved is refused and left to its owner.
    EXPECT_EQ(m_stage->FreeLightSlot(slots[5]), 0);
    auto* stray = new CFxD3D7LightSlotRecord(5);
    // A record with index 5, whose slot has just been freed, is refused and stays the test's to
    // delete, as is a null slot.
    EXPECT_EQ(m_stage->FreeLightSlot(stray), kFailed);
    delete stray;
    EXPECT_EQ(m_stage->FreeLightSlot(nullptr), kFailed);
    // Slot 5 was already freed above, so it is skipped.
    for (int i = 0; i < 8; ++i) {
        if (i != 5) {
            EXPECT_EQ(m_stage->FreeLightSlot(slots[i]), 0);
        }
    }
}

TEST_F(StageTest, RecordsStartAsDocumented) {
    CFxD3D7Light* light = nullptr;
    ASSERT_EQ(m_stage->CreateLight(&light), 0);
    const D3DLIGHT7& l = static_cast<CFxD3D7LightRecord*>(light)->Light();
    std::uint32_t range_bits;
    // The range is compared bit for bit through memcpy rather than as a float.
    std::memcpy(&range_bits, &l.dvRange, 4);
    EXPECT_EQ(range_bits, 0x5F7FFFFFu);
    EXPECT_EQ(l.dvAttenuation0, 1.0f);
    EXPECT_EQ(l.dltType, 0u);
    light->SetColor(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(l.dcvDiffuse.g, 0.5f);
    EXPECT_EQ(l.dcvSpecular.b, 0.75f);
    // SetColor fills diffuse and specular but leaves ambient at 0.
    EXPECT_EQ(l.dcvAmbient.r, 0.0f);
    EXPECT_EQ(m_stage->DeleteLight(light), 0);

    CFxD3D7Material* material = nullptr;
    ASSERT_EQ(m_stage->CreateMaterial(&material), 0);
    EXPECT_EQ(static_cast<CFxD3D7MaterialRecord*>(material)->Material().power, 0.0f);
    EXPECT_EQ(m_stage->DeleteMaterial(material), 0);
    // Deleting a null material succeeds.
    EXPECT_EQ(m_stage->DeleteMaterial(nullptr), 0);
}

TEST_F(StageTest, ColoursAreClampedBeforePacking) {
    // Channels are r, g, b, a, each clamped to 0..1 and scaled by 255 with truncation: 0.5 gives
    // 127 (0x7F), and 1.0 for r and a gives 0xFF, so the result is 0xFFFF7F00.
    EXPECT_EQ(FxPackArgb(1.0f, 0.5f, 0.0f, 1.0f), 0xFFFF7F00u);
    // 1.5 clamps to 0xFF, -0.2 to 0x00 and alpha 2.0 to 0xFF.
    EXPECT_EQ(FxPackArgb(1.5f, -0.2f, 0.5f, 2.0f), 0xFFFF007Fu);
    EXPECT_EQ(FxPackArgb(0.0f, 1.01f, 0.0f, 0.0f), 0x0000FF00u);

    // An over-bright red clears to plain red, not to red with green spilled in.
    ASSERT_EQ(Init(64, 48, 1), 0);
    ASSERT_EQ(m_stage->Clear(1.5f, 0.0f, 0.0f, 1.0f), 0);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(m_stage->RenderTarget()->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::uint32_t pixel;
    // Row 10, byte offset 40, which is pixel 10 at 4 bytes per pixel; alpha is masked off below.
    std::memcpy(&pixel, static_cast<std::uint8_t*>(desc.lpSurface) + 10 * desc.lPitch + 40, 4);
    m_stage->RenderTarget()->Unlock(nullptr);
    EXPECT_EQ(pixel & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
}  // namespace zn::stage::testing
