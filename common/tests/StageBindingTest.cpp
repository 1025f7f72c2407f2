// Finding, loading and initialising the stage library of the installation folder.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/tests/CommonTestSupport.h"
#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

namespace zn::common::testing {
namespace {

using CreateFnStageBindingTest = CFxStage* (*)();
using DetectFn = int (*)(char*);
using InitRecordFn = const FxStageInitRecord* (*)();

// Registry key that keeps one binary device record per stage name, one level below the product
// key.
const std::string kStageDataKey = std::string(kFxProductKey) + "\\StageData";

// Deletes the remembered stage name and the stored hwstage device record, so each test starts as
// if no stage had ever been detected. A key that fails to open is simply skipped.
void ForgetStage() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kFxProductKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, "Stage");
        RegCloseKey(key);
    }
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kStageDataKey.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, "hwstage");
        RegCloseKey(key);
    }
}

// RTLD_NOLOAD only reports whether the stub stage is already mapped in this process and never
// loads it. A non-null handle adds a reference, which callers drop with dlclose.
void* StubLoaded() { return dlopen((StubInstall() / "Stages" / "hwstage.so").c_str(), RTLD_NOW | RTLD_NOLOAD); }

class StageBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is cleared before DestDir is set, so detection in the test sees the stub
        // installation with nothing remembered.
        ForgetStage();
        SetDestDir(StubInstall());
    }
    // Gives each test its own ZANTROP_OBJECT_SUFFIX value, built by UniqueName from "-stage".
    zn::testing::ScopedEnv m_suffix{"ZANTROP_OBJECT_SUFFIX", zn::testing::UniqueName("-stage")};
};

TEST_F(StageBindingTest, DetectionChoosesTheInstalledStageAndRecordsIt) {
    // Each failed check returns its own code from 10 upward, so a nonzero rc names the step that
    // broke.
    const int rc = RunInChild([] {
        CommonLibrary library;
        // Creating the stage through the common library forces detection. The stub hands back its
        // one global stage, so null means no stage was bound.
        CFxStage* stage = library.Get<CreateFnStageBindingTest>("FXSCreateStage")();
        if (!stage)
            return 10;
        void* stub = StubLoaded();
        if (!stub)
            return 11;
        // The record kept by the stub's FXSInitStage must have the full struct size, the device
        // that the stub's FXSEnumOptions reports (monitor 3), and the common library's own
        // FXSRegisterStage as its callback.
        const FxStageInitRecord* record = reinterpret_cast<InitRecordFn>(dlsym(stub, "StubInitRecord"))();
        dlclose(stub);
        // The device record of the detected stage, looked up under its name.
        if (record->size != sizeof(FxStageInitRecord) || record->device.tag != FX_STAGE_DEVICE_TAG ||
            record->device.monitor != 3 || record->registerStage != library.Symbol("FXSRegisterStage"))
            return 12;
        // A second create must return the same object, which with the stub is its single global
        // stage.
        if (library.Get<CreateFnStageBindingTest>("FXSCreateStage")() != stage)
            return 13;
        return 0;
    });
    EXPECT_EQ(rc, 0);
    // Once the child has returned, the registry must name hwstage as the stage and hold its device
    // record byte for byte.
    EXPECT_EQ(zn::registry::ReadString(HKEY_CURRENT_USER, kFxProductKey, "Stage"), "hwstage");
    const auto data = zn::registry::ReadBinary(HKEY_CURRENT_USER, kStageDataKey, "hwstage");
    ASSERT_EQ(data.size(), sizeof(FxStageDeviceRecord));
    FxStageDeviceRecord stored;
    std::memcpy(&stored, data.data(), sizeof stored);
    EXPECT_EQ(stored.tag, FX_STAGE_DEVICE_TAG);
    EXPECT_EQ(stored.monitor, 3u);

    const int detect_rc = RunInChild([] {
        CommonLibrary library;
        // The buffer is seeded with "x", so a match afterwards shows that FXSDetectStage wrote the
        // full library path over it.
        char path[256] = "x";
        if (library.Get<DetectFn>("FXSDetectStage")(path) != 1)
            return 10;
        return std::string(path) == (StubInstall() / "Stages" / "hwstage.so").string() ? 0 : 11;
    });
    EXPECT_EQ(detect_rc, 0);
}

TEST_F(StageBindingTest, AStoredDeviceRecordIsHandedToTheStage) {
    // Monitor 2 differs from the 3 that enumeration yields, so a stage receiving 2 shows that the
    // stored record was used.
    FxStageDeviceRecord chosen{};
    chosen.tag = FX_STAGE_DEVICE_TAG;
    chosen.monitor = 2;
    ASSERT_EQ(zn::registry::WriteBinary(HKEY_CURRENT_USER, kStageDataKey, "hwstage", &chosen, sizeof chosen),
              ERROR_SUCCESS);
    ASSERT_EQ(zn::registry::WriteString(HKEY_CURRENT_USER, kFxProductKey, "Stage", "hwstage"), ERROR_SUCCESS);
    const int rc = RunInChild([] {
        CommonLibrary library;
        if (!library.Get<CreateFnStageBindingTest>("FXSCreateStage")())
            return 10;
        void* stub = StubLoaded();
        const FxStageInitRecord* record = reinterpret_cast<InitRecordFn>(dlsym(stub, "StubInitRecord"))();
        dlclose(stub);
        return record->device.monitor == 2 ? 0 : 11;
    });
    EXPECT_EQ(rc, 0);
}

// Without DestDir the folder that holds the common library is the installation: its
// stage is found there, never the one of another folder.
TEST_F(StageBindingTest, WithoutDestDirTheLibrarysOwnFolderIsTheInstallation) {
    // With DestDir empty, the expected path is built from the folder of OrvantaPath, and the stub
    // of the stub installation must stay unloaded.
    SetDestDir({});
    const int rc = RunInChild([] {
        CommonLibrary library;
        char path[256] = "";
        if (library.Get<DetectFn>("FXSDetectStage")(path) != 1)
            return 11;
        const std::filesystem::path expected = OrvantaPath().parent_path() / "Stages" / "hwstage.so";
        if (std::filesystem::path(path) != expected)
            return 12;
        return StubLoaded() ? 13 : 0;
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(StageBindingTest, TheStageValueNamesALibraryInsideStagesOnly) {
    // Each value is empty or tries to reach outside Stages (a parent step, a subfolder prefix, an
    // absolute path, a backslash). Creation must fail, the stub must stay unloaded, and the value
    // must remain exactly as written.
    for (const char* value : {"../Stages/hwstage", "Stages/hwstage", "..", "", "/tmp/hwstage", "a\\b"}) {
        ASSERT_EQ(zn::registry::WriteString(HKEY_CURRENT_USER, kFxProductKey, "Stage", value), ERROR_SUCCESS);
        const int rc = RunInChild([] {
            CommonLibrary library;
            if (library.Get<CreateFnStageBindingTest>("FXSCreateStage")() != nullptr)
                return 10;
            return StubLoaded() ? 11 : 0;
        });
        EXPECT_EQ(rc, 0) << value;
        EXPECT_EQ(zn::registry::ReadString(HKEY_CURRENT_USER, kFxProductKey, "Stage"), value);
    }
}

}  // namespace
}  // namespace zn::common::testing
