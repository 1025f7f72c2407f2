/*
 * Loads the built hwstage.so with dlopen and checks it only through its exported entry points. The
 * tests cover four things: exactly the expected symbols are visible; device enumeration fills or
 * leaves its buffers as specified; the library hands out one stage object; and its release routine
 * drops the device, which the next Init rebuilds. A plain registration callback stands in for the
 * common library and records the flags of each call in a global vector that SetUp clears. One test
 * holds the cross-process stage mutex to show that release waits for it, and the last runs a stub
 * effect library over the stage and compares its report line by line.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fxcore/CFxStage.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxErrors.h"
#include "platform/d3d7/D3D7.h"
#include "platform/kernel/ProcessMutex.h"
#include "platform/testing/TestEnv.h"

namespace {

// FX_ERR_FAILED as an int, so it compares directly with the int results of the entries and can be
// turned into report text.
constexpr int kFailed = static_cast<int>(FX_ERR_FAILED);

// Flags of each registration call in order (1 when the stage claims, 0 when it releases, as the
// tests below show); global because the callback reaches no fixture state.
std::vector<int> g_register_flags;

// Accepts every call by answering 1 and ignores the routine and data it is given, so Init never
// fails on the claim here.
int RegisterStageStageExportsTest(FxRegisterStageRoutine, void*, int flags) {
    g_register_flags.push_back(flags);
    return 1;
}

// The stage library as the common library binds it.
class StageLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = (zn::testing::DistDir() / "Stages" / "hwstage.so").string();
        // Kept loaded to the end of the process, so that leak reports of the GL driver
        // it brought in still name their libraries.
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        // A failed ASSERT in SetUp ends the test before any entry is called; dlerror names why the
        // load failed.
        ASSERT_NE(m_library, nullptr) << dlerror();
        // Each Bind yields null for a missing symbol; ExportsExactlyItsEntries checks for that,
        // and the other tests call the pointers unchecked.
        test = Bind<FXSTestStageFunc>("FXSTestStage");
        enum_options = Bind<FXSEnumOptionsFunc>("FXSEnumOptions");
        init = Bind<FXSInitStageFunc>("FXSInitStage");
        create = Bind<FXSCreateStageFunc>("FXSCreateStage");
        destroy = Bind<FXSDestroyStageFunc>("FXSDestroyStage");
        release = Bind<int (*)(void*)>("FxStageReleaseCallback");
        // The library's registrations from earlier tests must not show up in this test's
        // expectations.
        g_register_flags.clear();
    }
    void TearDown() override {
        // With RTLD_NODELETE the library stays mapped after dlclose, so its static state, such as
        // the single stage object, carries over into later tests.
        if (m_library)
            dlclose(m_library);
    }
    template <typename F>
    F Bind(const char* name) {
        return reinterpret_cast<F>(dlsym(m_library, name));
    }
    // Zero-initialised, with size set to the full structure so init accepts it; init refuses a
    // smaller size, as the 76-byte record below shows.
    FxStageInitRecord Record() const {
        FxStageInitRecord record{};
        record.size = sizeof(record);
        record.registerStage = &RegisterStageStageExportsTest;
        return record;
    }

    void* m_library = nullptr;
    FXSTestStageFunc test = nullptr;
    FXSEnumOptionsFunc enum_options = nullptr;
    FXSInitStageFunc init = nullptr;
    FXSCreateStageFunc create = nullptr;
    FXSDestroyStageFunc destroy = nullptr;
    int (*release)(void*) = nullptr;
};

TEST_F(StageLibrary, ExportsExactlyItsEntries) {
    for (void* entry : {reinterpret_cast<void*>(test), reinterpret_cast<void*>(enum_options),
                        reinterpret_cast<void*>(init), reinterpret_cast<void*>(create),
                        reinterpret_cast<void*>(destroy), reinterpret_cast<void*>(release)})
        EXPECT_NE(entry, nullptr);
    // Names used inside the library that must not be reachable through dlsym.
    for (const char* hidden : {"ZrlCpuLevel", "FxTexConverters", "DirectDrawCreateEx", "ZrlInitCpu"})
        EXPECT_EQ(dlsym(m_library, hidden), nullptr) << hidden;
}

TEST_F(StageLibrary, EnumOptionsListsTheDevices) {
    EXPECT_EQ(test(), 1);
    // With null buffers the call only reports how many devices there are.
    const int count = enum_options(0, nullptr, nullptr);
    ASSERT_GE(count, 1);
    char name[256];
    std::memset(name, '#', sizeof(name));
    FxStageDeviceRecord record;
    // Sentinel bytes: if an out-of-range call wrote nothing, the tag still reads 0x5A5A5A5A and
    // the name still starts with '#'.
    std::memset(&record, 0x5A, sizeof(record));
    // Index count (one past the last) and index -1 are both out of range: each returns 0 and
    // leaves its buffer untouched.
    EXPECT_EQ(enum_options(count, name, nullptr), 0);
    EXPECT_EQ(enum_options(-1, nullptr, &record), 0);
    EXPECT_EQ(name[0], '#');
    EXPECT_EQ(record.tag, 0x5A5A5A5Au);

    ASSERT_EQ(enum_options(0, name, &record), 1);
    EXPECT_NE(std::string(name).find(" - "), std::string::npos);
    EXPECT_EQ(record.tag, FX_STAGE_DEVICE_TAG);
    // The device GUID is compared as 16 raw bytes.
    EXPECT_EQ(std::memcmp(&record.device, &IID_IDirect3DTnLHalDevice, 16), 0);
    EXPECT_EQ(record.flags, FX_STAGE_DEV_HARDWARE | FX_STAGE_DEV_TNL);
    EXPECT_EQ(record.vendor, FX_VENDOR_OTHER);
    EXPECT_EQ(record.monitor, 0u);
    // The padding bytes of the device record must all be cleared.
    for (std::uint8_t byte : record.zero)
        EXPECT_EQ(byte, 0);
}

TEST_F(StageLibrary, OneStageObjectThatOutlivesDestroy) {
    // Init rejects a null record and a record shorter than the structure, and accepts only the
    // full one.
    EXPECT_EQ(init(nullptr), 0);
    FxStageInitRecord short_record = Record();
    short_record.size = 76;
    EXPECT_EQ(init(&short_record), 0);
    const FxStageInitRecord record = Record();
    ASSERT_EQ(init(&record), 1);

    CFxStage* stage = create();
    ASSERT_NE(stage, nullptr);
    // Create keeps answering the same pointer, even after destroy, so the object outlives every
    // destroy.
    EXPECT_EQ(create(), stage);
    destroy(stage);
    EXPECT_EQ(create(), stage);
    EXPECT_EQ(stage->GetCaps(), 1u);

    FxVideoFormat format{};
    format.width = 320;
    format.height = 240;
    ASSERT_EQ(stage->Init(&format), 0);
    EXPECT_EQ(stage->TestDevice(), 0);
    // A single Init with a 320 x 240 format produces one claim.
    EXPECT_EQ(g_register_flags, (std::vector<int>{1}));

    // The library's release routine drops the device; the next Init builds it again.
    EXPECT_EQ(release(nullptr), 1);
    // Release reports itself with a 0 registration, after which TestDevice fails until Init claims
    // again.
    EXPECT_EQ(g_register_flags, (std::vector<int>{1, 0}));
    EXPECT_EQ(stage->TestDevice(), kFailed);
    ASSERT_EQ(stage->Init(&format), 0);
    EXPECT_EQ(g_register_flags, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(stage->TestDevice(), 0);
    // Leaves the device dropped, so later tests start without one.
    EXPECT_EQ(release(nullptr), 1);
}

// Another program's claim runs the release routine on this program's listener thread. A
// driver holds the stage's turn through a set-up or a frame; the routine that dropped the
// device under it left the set-up calling through released interfaces.
TEST_F(StageLibrary, ReleaseRoutineWaitsForTheDriversTurn) {
    const FxStageInitRecord record = Record();
    ASSERT_EQ(init(&record), 1);
    CFxStage* stage = create();
    FxVideoFormat format{};
    format.width = 320;
    format.height = 240;

    // The named process mutex is held here, in the test's thread, for the whole set-up and the
    // wait below.
    std::unique_lock turn(zn::kernel::ProcessMutex(kFxStageExclusiveName));
    ASSERT_EQ(stage->Init(&format), 0);
    std::atomic<bool> returned{false};
    int result = 0;
    std::thread listener([&] {
        result = release(nullptr);
        returned = true;
    });
    // Polls for up to about 200 ms (100 sleeps of 2 ms) to give release every chance to return
    // early.
    for (int i = 0; i < 100 && !returned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Snapshot taken while the mutex is still held, since returned may change once it is released.
    const bool returned_during_turn = returned;
    if (!returned_during_turn)
        EXPECT_EQ(stage->TestDevice(), 0);
    // Unlocking lets the waiting release go ahead; join waits until it has dropped the device.
    turn.unlock();
    listener.join();
    EXPECT_FALSE(returned_during_turn);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(stage->TestDevice(), kFailed);
}

TEST_F(StageLibrary, EffectLibraryDrivesEveryOperationInOrder) {
    const FxStageInitRecord record = Record();
    ASSERT_EQ(init(&record), 1);
    CFxStage* stage = create();
    // The stub effect library's file name comes from ZN_STAGE_STUB_EFFECT under the binary
    // directory.
    void* effect = dlopen((zn::testing::BinaryDir() / ZN_STAGE_STUB_EFFECT).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(effect, nullptr) << dlerror();
    auto run = reinterpret_cast<int (*)(CFxStage*, char*, int)>(dlsym(effect, "StubEffectRun"));
    ASSERT_NE(run, nullptr);
    std::vector<char> report(8192);
    // StubEffectRun writes one "operation result" line per call into the 8192-byte buffer; its
    // return value is not checked, and the report alone is compared.
    run(stage, report.data(), static_cast<int>(report.size()));
    dlclose(effect);

    // Calls expected to fail are listed with FX_ERR_FAILED's number in their lines.
    const std::string failed = std::to_string(kFailed);
    const std::vector<std::string> expected = {
        "Init 0", "TestDevice 0", "GetCaps 1", "Activate 0", "SetState 7", "GetState 7", "SetState 0",
        "GetState 0", "BeginFrame 0", "SetAntialiasing 0", "SetWorldMatrix 0", "SetViewMatrix 0",
        "SetProjectionMatrix 0", "GetMatrix 0", "GetMatrix=world 1", "GetMatrix=view 1", "SetMirror 0", "Clear 0",
        "ClearDepth 0", "SetAmbientColor 0", "SetPass 0", "SetTextureStageCount 0", "CreateTexture 0",
        "CreateTexture.size 5120256", "UploadTexture 0", "PrefetchTexture 0", "SetTextureFilter 0", "SetTexture 0",
        "SetFieldTexture 0", "SetTextureBlend 0", "SetOpacity 0", "CreateMaterial 0", "Material.Apply 0",
        "CreateLight 0", "AllocLightSlot 0", "LightSlot.Apply 0", "SetFog 0", "DrawTriangles 0",
        "DrawIndexedTriangles 0", "DrawIndexedTriangles.none 0", "CaptureOutline 0", "EndFrame 0",
        "EndFrame.again " + failed, "Download.null " + failed, "CreateTextureFromBitmap 0", "CopyTexture 0",
        "CopyTexture.null " + failed, "RestoreTexture 0", "ResetTextures 0", "DeleteTexture 0",
        "DeleteTexture.cleared 1", "FreeLightSlot 0", "DeleteLight 0", "DeleteMaterial 0", "GetDC 1",
        "ReleaseDC 1", "Deactivate 0", "Close 0", "TestDevice.closed 0",
    };
    std::vector<std::string> lines;
    // The buffer is read as NUL-terminated text and split into lines, so any difference in order
    // or results fails the comparison.
    std::istringstream text(report.data());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
    // Drops the device so that later tests start without one; the result is ignored.
    release(nullptr);
}

}  // namespace
