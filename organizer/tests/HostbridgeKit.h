#pragma once

// The fake editor of the adapter's tests: hostbridge.so loaded by absolute path from a
// temporary copy of build/dist (HKLM DestDir recorded first, as an installer would) whose
// Modules/ folder also holds the test plug-in AdapterTest.so, first by name. One per test
// program: the editor loads the library once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "fxcore/FxCommonClient.h"

#include "organizer/FxPresetRecord.h"
#include "organizer/VxRecords.h"
#include "organizer/tests/VxTestEffect.h"
#include "platform/testing/TestEnv.h"

namespace zn::organizer::testing {

inline constexpr const char* kTestModule = "AdapterTest";

// A copy of build/dist at dest with the test plug-in added to Modules/; its libraries are
// links with Libraries::kLinked, for a test that loads none of them itself.
void CopyInstallation(const std::filesystem::path& dest,
                      zn::testing::Libraries libraries = zn::testing::Libraries::kCopied);

class FakeEditor {
public:
    static FakeEditor& Get();
    // Unloads hostbridge.so, as the editor does before it ends.
    static void Unload();

    const std::filesystem::path& DestDir() const { return m_dest; }
    int GetEffInfo(VxInfoRecord* info) { return m_get_info(info); }
    int GetDefault(FxPresetRecord* record) { return m_get_default(record); }
    int Apply(int mode, void* record, int field_type) { return m_apply(mode, record, field_type); }
    // The test program's own client of the installation's common library.
    CFxCommonClient& Client() { return *m_client; }
    // What the test plug-in's driver saw last (the plug-in is loaded by then).
    VxTestEffectState* TestEffectState();

private:
    FakeEditor();
    static FakeEditor*& Instance();

    zn::testing::ScopedTempDir m_temp;
    std::filesystem::path m_dest;
    std::unique_ptr<CFxCommonClient> m_client;
    void* m_library = nullptr;
    VxGetEffInfoFunc m_get_info = nullptr;
    VxGetDefaultFunc m_get_default = nullptr;
    VxApplyEffectFunc m_apply = nullptr;
};

// An editor frame: 24-bit pixels, rows bottom-up, padded to 4 bytes.
struct EditorPicture {
    EditorPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(RowBytes()) * h) {}
    int RowBytes() const { return (3 * width + 3) & ~3; }
    // Pixel (x, y) counted from the top: blue, green, red.
    std::uint8_t* At(int x, int y) { return pixels.data() + static_cast<std::size_t>(height - 1 - y) * RowBytes() + 3 * x; }
    // The largest difference of any colour byte; the padding is not compared.
    int MaxDifference(EditorPicture& other);

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};

// Smooth patterns that differ everywhere between which 0 and 1.
EditorPicture Pattern(int width, int height, int which);

// A settings record buffer of VX_SETTINGS_SIZE bytes.
struct EditorRecord {
    EditorRecord() : bytes(VX_SETTINGS_SIZE, 0) { Get()->capacity = VX_SETTINGS_SIZE; }
    FxPresetRecord* Get() { return reinterpret_cast<FxPresetRecord*>(bytes.data()); }
    std::vector<std::uint8_t> bytes;
};

// The test plug-in's params inside a record; Seal renews the block's checksum and the
// record's stamp after an edit.
VxTestEffectParams* TestParams(FxPresetRecord* record);
void Seal(FxPresetRecord* record, std::uint32_t stamp);

}  // namespace zn::organizer::testing
