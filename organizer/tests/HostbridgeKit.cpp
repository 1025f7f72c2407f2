/*
 * Builds the one fake editor that all tests share and the picture and record helpers they use. The
 * first Get creates it: it copies the installation into a temporary folder, records that folder as
 * HKLM DestDir, creates the program's own common-library client, opens hostbridge.so by absolute
 * path and resolves its three entry points. A global gtest environment calls Unload after all
 * tests have run, which closes the library and deletes the editor. Pictures are bottom-up 24-bit
 * frames. Records edited through TestParams need Seal afterwards so that their checksum and stamp
 * match the new contents.
 */
#include "organizer/tests/HostbridgeKit.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

namespace zn::organizer::testing {

namespace fs = std::filesystem;

namespace {

class EditorTestClient : public CFxCommonClient {
public:
    // Copies 10 characters plus the terminator, so the caller's buffer must hold at least 11
    // bytes; the 11 returned counts that terminator.
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "FakeEditor");
        return 11;
    }
    // The title is text resource 100, loaded through LoadText and bounded by the caller's size.
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

}  // namespace

void CopyInstallation(const fs::path& dest, zn::testing::Libraries libraries) {
    zn::testing::CopyDist(dest, libraries);
    // The test plug-in is copied under kTestModule's name, so it appears in Modules/ as
    // AdapterTest.so.
    fs::copy_file(zn::testing::BinaryDir() / ZN_VX_TEST_EFFECT, dest / "Modules" / (std::string(kTestModule) + ".so"));
}

// The pointer lives inside this function so that Get and Unload share one slot; it is null before
// the first Get and again after Unload.
FakeEditor*& FakeEditor::Instance() {
    static FakeEditor* editor = nullptr;
    return editor;
}

FakeEditor& FakeEditor::Get() {
    if (!Instance())
        Instance() = new FakeEditor;
    return *Instance();
}

// Closing hostbridge.so before delete lets the library unload while the editor's members, the
// temporary folder holder among them, still exist. Resetting the slot makes a second Unload do
// nothing and lets a later Get build a new editor.
void FakeEditor::Unload() {
    FakeEditor* editor = Instance();
    if (!editor)
        return;
    if (editor->m_library)
        dlclose(editor->m_library);
    delete editor;
    Instance() = nullptr;
}

namespace {

// The editor unloads its plug-ins before it ends.
class UnloadAtEnd : public ::testing::Environment {
public:
    void TearDown() override { FakeEditor::Unload(); }
};
// Registered during static initialisation, so it exists before any test runs; gtest takes
// ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const g_unload = ::testing::AddGlobalTestEnvironment(new UnloadAtEnd);

}  // namespace

FakeEditor::FakeEditor() {
    m_dest = m_temp.Path() / "dist";
    CopyInstallation(m_dest);
    // DestDir is written before the library is opened, so the adapter finds this copy when it
    // loads.
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", m_dest.string());
    m_client = std::make_unique<EditorTestClient>();
    // RTLD_NOW resolves every symbol at open time; RTLD_LOCAL keeps the adapter's symbols out of
    // the lookup for libraries loaded later.
    m_library = dlopen((m_dest / "hostbridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        ADD_FAILURE() << dlerror();
        // A constructor has no way to return failure, and every test needs the library, so the
        // process stops here.
        std::abort();
    }
    m_get_info = reinterpret_cast<VxGetEffInfoFunc>(dlsym(m_library, "vxDLLGetEffInfo"));
    m_get_default = reinterpret_cast<VxGetDefaultFunc>(dlsym(m_library, "vxDLLGetDefault"));
    m_apply = reinterpret_cast<VxApplyEffectFunc>(dlsym(m_library, "vxDLLApplyEffect"));
}

VxTestEffectState* FakeEditor::TestEffectState() {
    // RTLD_NOLOAD only returns a handle when the plug-in is already loaded and never loads it. The
    // dlclose below drops just the reference taken here, so the state pointer stays valid.
    void* module = dlopen((m_dest / "Modules" / (std::string(kTestModule) + ".so")).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return nullptr;
    auto state = reinterpret_cast<VxTestEffectStateFunc>(dlsym(module, kVxTestEffectStateName));
    dlclose(module);
    return state ? state() : nullptr;
}

// Walks 3 * width bytes from At(0, y) on each row, so the row padding is skipped. other must be at
// least as large as this picture.
int EditorPicture::MaxDifference(EditorPicture& other) {
    int most = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            most = std::max(most, std::abs(At(0, y)[x] - other.At(0, y)[x]));
    return most;
}

// Example at width 720: u = 255 * x / 719 runs from 0 to 255. Blue is then 20..83 for which 0 and
// 167..230 for which 1, and red is a constant 190 against 60, so the two patterns differ at every
// pixel. max(1, …) avoids division by zero when width or height is 1.
EditorPicture Pattern(int width, int height, int which) {
    EditorPicture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.At(x, y);
            const int u = 255 * x / std::max(1, width - 1), v = 255 * y / std::max(1, height - 1);
            p[0] = static_cast<std::uint8_t>(which ? 230 - u / 4 : 20 + u / 4);
            p[1] = static_cast<std::uint8_t>(which ? 40 + v / 3 : 200 - v / 3);
            p[2] = static_cast<std::uint8_t>(which ? 60 : 190);
        }
    return picture;
}

VxTestEffectParams* TestParams(FxPresetRecord* record) {
    // Reads the record's settings params as the test plug-in's layout, which is only meaningful
    // when the record names that module.
    return reinterpret_cast<VxTestEffectParams*>(record->Settings()->Params());
}

void Seal(FxPresetRecord* record, std::uint32_t stamp) {
    FxSettingsBlock* block = record->Settings();
    // The checksum field is zeroed before the sum is taken, so the old value does not enter the
    // new one.
    block->header.checksum = 0;
    CFxCommonClient::StoreChecksum(block, block->header.size, &block->header.checksum);
    // Both stamp fields take the new value. A new stamp is what makes the adapter build its scene
    // again, as the stamp test shows.
    record->stamp_counter = stamp;
    record->stamp_time = stamp;
}

}  // namespace zn::organizer::testing
