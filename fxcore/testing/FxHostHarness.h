#pragma once

// A host for tests: a temporary installation folder whose registry values point at the
// fake common library, plug-ins loaded by absolute path with LoadLibrary, and the host
// interface driven in the documented order. Owned frames for sources and outputs.
//
// Each harness resets the fake common library (built-in recording stage, no scene
// owner). Destroy the effects before the harness; the harness unloads its plug-ins.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxEffectRecords.h"
#include "platform/base/WinTypes.h"
#include "runtime/FxFrameDesc.h"

class CFxRecordingStage;
class CFxStage;

namespace zn::testing {

class ScopedTempDir;

// The fixtures' absolute paths.
std::filesystem::path FakeCommonLibraryPath();
std::filesystem::path TestEffectPluginPath();

// An RGB32 or RGB24 frame saved as a PNG for a person to look at (folders made); false for
// other formats or when it cannot be written.
bool SaveFramePng(const FxFrameDesc& frame, const std::filesystem::path& path);

// A frame from the C heap, freed with the object. Bottom-up frames have a negative stride.
class OwnedFrame {
public:
    OwnedFrame(int width, int height, int format, bool bottom_up = false);
    ~OwnedFrame();
    OwnedFrame(const OwnedFrame&) = delete;
    OwnedFrame& operator=(const OwnedFrame&) = delete;

    FxFrameDesc& Desc() { return m_desc; }
    // Every byte := value.
    void Fill(std::uint8_t value);
    // The pixel's bytes (format-dependent length) at x, y.
    std::vector<std::uint8_t> Pixel(int x, int y) const;

private:
    FxFrameDesc m_desc{};
    std::uint8_t* m_memory = nullptr;
};

class FxHostHarness {
public:
    // common_library: what HKLM "CommonDll" names (default: the fake common library).
    explicit FxHostHarness(const std::filesystem::path& common_library = FakeCommonLibraryPath());
    ~FxHostHarness();
    FxHostHarness(const FxHostHarness&) = delete;
    FxHostHarness& operator=(const FxHostHarness&) = delete;

    const std::filesystem::path& DestDir() const;

    // LoadLibrary by absolute path; false when it does not load or has no FxUniversal.
    bool Load(const std::filesystem::path& plugin = TestEffectPluginPath());
    void Unload();
    HMODULE Module() const { return m_plugin; }
    std::intptr_t Universal(int op, std::intptr_t arg = 0);
    // A symbol of the loaded plug-in.
    void* Symbol(const char* name) const;

    // FxUniversal(0) checked, FxUniversal(2): the new object, NULL on failure.
    CFxEffect* Create();
    // FxUniversal(3).
    void Release(CFxEffect* effect);
    // GetSettingsSize, then InitSettings into a block of that size.
    static std::vector<std::uint8_t> DefaultSettings(CFxEffect* effect);

    static FxVideoFormat Format(int width, int height, int pixel_format);

    // The fake common library (loaded by the plug-in; the harness holds its own reference).
    HMODULE Common() const { return m_common; }
    void* CommonSymbol(const char* name) const;
    CFxRecordingStage* DefaultStage() const;
    void SetStage(CFxStage* stage) const;
    void* SceneOwner() const;
    int SceneClaims() const;
    // The shared change counter, writable as another program would change it.
    volatile DWORD* UpdateId() const;

private:
    std::unique_ptr<ScopedTempDir> m_dest;
    std::filesystem::path m_common_path;
    HMODULE m_common = nullptr;
    HMODULE m_plugin = nullptr;
    std::intptr_t (*m_universal)(int, std::intptr_t) = nullptr;
};

}  // namespace zn::testing
