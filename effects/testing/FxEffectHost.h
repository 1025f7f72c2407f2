#pragma once

// A host of one installed effect plug-in, as an editor drives it: build/dist/Modules/
// <module>.so loaded with the real common library (Orvanta.so), whose stage is the
// installed Stages/hwstage.so (llvmpipe without a GPU). The installation folder is a
// temporary one that Furnish fills from build/dist (stages, art, presets, help) before
// Load; tests that write their own data leave Furnish out. Pictures A and B are smooth
// and distinct in every format, so that resampling stays close to its source.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/testing/FxHostHarness.h"

namespace zn::effects::testing {

// The folders of build/dist that Furnish makes visible in the host's installation folder,
// each a folder of its own holding a link to each entry of the installed one.
enum FxInstalled : unsigned {
    kFxInstalledStages = 1,
    kFxInstalledArtwork = 2,
    kFxInstalledPresets = 4,  // a copy of the plug-in's Presets/<internal name>.FIP
    kFxInstalledHelp = 8,
    kFxInstalledAll = 15,
};

class FxEffectHost {
public:
    // module: the file name in Modules without ".so" ("trans31"); file: the plug-in's path
    // when it is not installed (a test plug-in).
    explicit FxEffectHost(std::string module, std::filesystem::path file = {});
    ~FxEffectHost();
    FxEffectHost(const FxEffectHost&) = delete;
    FxEffectHost& operator=(const FxEffectHost&) = delete;

    // The preset file needs the internal name: it is copied at Load when asked for here.
    void Furnish(unsigned what = kFxInstalledAll);
    // Loads the plug-in and makes its effect object; false when either fails.
    bool Load();

    const std::string& Module() const { return m_module; }
    std::filesystem::path DestDir() const { return m_harness.DestDir(); }
    zn::testing::FxHostHarness& Harness() { return m_harness; }
    CFxEffect* Effect() { return m_effect; }
    // FxUniversal(1): the plug-in's identity.
    FxEffectInfo Info();
    // The installed preset file, build/dist/Presets/<internal name>.FIP.
    std::filesystem::path InstalledPresets();

    // A fresh block of the defaults (InitSettings).
    std::vector<std::uint8_t> Defaults();
    // The defaults with preset n loaded, its name in *name; empty when there is no preset n.
    std::vector<std::uint8_t> Preset(int n, std::string* name = nullptr);

    // Pictures A and B and the output, of one format and size; display_aspect 0: the
    // frame's own shape.
    void Pictures(int format, int width, int height, float display_aspect = 0.0f);
    FxVideoFormat Format() const { return m_format; }
    void SetFormat(const FxVideoFormat& format) { m_format = format; }
    // Unprepare, then Prepare for the pictures' format: the effect's result.
    std::uint32_t Prepare(std::vector<std::uint8_t>& block);
    // RenderFrame at t into the output (cleared first): the effect's result.
    std::uint32_t Render(std::vector<std::uint8_t>& block, float t, std::uint32_t flags = FX_RENDER_ANTIALIAS);
    void Unprepare();
    // Configure with a preview of 30 frames a second for one second: 1 for OK, 0 for Cancel.
    int Configure(std::vector<std::uint8_t>& block);
    void SwapPictures() { std::swap(m_a, m_b); }

    FxFrameDesc& A() { return m_a->Desc(); }
    FxFrameDesc& B() { return m_b->Desc(); }
    FxFrameDesc& Out() { return m_out->Desc(); }

private:
    std::string m_module;
    std::filesystem::path m_file;
    zn::testing::FxHostHarness m_harness;
    CFxEffect* m_effect = nullptr;
    bool m_copy_presets = false;
    FxVideoFormat m_format{};
    std::unique_ptr<zn::testing::OwnedFrame> m_a, m_b, m_out;
};

// The header's checksum renewed after an edit of the block, as anyone can.
void FxReseal(std::vector<std::uint8_t>& block);

// The names of the plug-ins installed in build/dist/Modules ("trans01", ...), sorted.
std::vector<std::string> FxInstalledModules();

template <typename Params>
Params& FxParamsOf(std::vector<std::uint8_t>& block) {
    return *reinterpret_cast<Params*>(block.data() + kFxSettingsHeaderSize);
}

}  // namespace zn::effects::testing
