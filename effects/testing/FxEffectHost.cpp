/*
 * Hosts one effect plug-in through an FxHostHarness that loads the common library from the dist
 * folder. Furnish links the installed folders into the harness's installation folder and only
 * notes whether presets are wanted. Load then loads the module, creates the effect and copies the
 * preset file, because that file's name needs Info from the loaded plug-in. Pictures paints the
 * two source frames and sets the video format, and Prepare, Render and Unprepare drive the effect
 * with a caller's settings block. The destructor unprepares and releases the effect before
 * unloading the harness.
 */
#include "effects/testing/FxEffectHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/testing/TestEnv.h"

namespace zn::effects::testing {

namespace fs = std::filesystem;

namespace {

// Channel values stay within 0..255 for every s, t in [0, 1]. SourceA spans red 30..230 and green
// 40..220, and SourceB spans red 220..40 and blue 90..230.
struct Rgb {
    int r, g, b;
};

// Two smooth, distinct pictures over s, t in [0, 1].
Rgb SourceA(float s, float t) { return {static_cast<int>(30 + 200 * s), static_cast<int>(40 + 180 * t), 70}; }
Rgb SourceB(float s, float t) { return {static_cast<int>(220 - 180 * s), 50, static_cast<int>(90 + 140 * t)}; }

// BT.601 studio range.
int Luma(const Rgb& c) { return 16 + (66 * c.r + 129 * c.g + 25 * c.b + 128) / 256; }
// Division truncates toward zero, so a negative sum rounds up. For {30, 40, 70}: -1140 - 2960 +
// 7840 + 128 = 3868, 3868 / 256 = 15, so U = 143.
int ChromaU(const Rgb& c) { return 128 + (-38 * c.r - 74 * c.g + 112 * c.b + 128) / 256; }
int ChromaV(const Rgb& c) { return 128 + (112 * c.r - 94 * c.g - 18 * c.b + 128) / 256; }

// The denominators are clamped to at least 1 so a frame one pixel wide or high does not divide by
// zero, and the last column and row reach s, t = 1. YUV422 packs two bytes per pixel: luma, then U
// on even x and V on odd x, each taken from that pixel's own colour. RGB24 is written B, G, R.
// Every other format gets four bytes, B, G, R, 255.
void Paint(FxFrameDesc& frame, Rgb (*source)(float, float)) {
    const float w = static_cast<float>(std::max(frame.width - 1, 1));
    const float h = static_cast<float>(std::max(frame.height - 1, 1));
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.width; ++x) {
            const Rgb c = source(static_cast<float>(x) / w, static_cast<float>(y) / h);
            switch (frame.format) {
            case FX_PIXFMT_YUV422:
                row[2 * x] = static_cast<std::uint8_t>(Luma(c));
                row[2 * x + 1] = static_cast<std::uint8_t>(x % 2 == 0 ? ChromaU(c) : ChromaV(c));
                break;
            case FX_PIXFMT_RGB24:
                row[3 * x] = static_cast<std::uint8_t>(c.b);
                row[3 * x + 1] = static_cast<std::uint8_t>(c.g);
                row[3 * x + 2] = static_cast<std::uint8_t>(c.r);
                break;
            default:
                row[4 * x] = static_cast<std::uint8_t>(c.b);
                row[4 * x + 1] = static_cast<std::uint8_t>(c.g);
                row[4 * x + 2] = static_cast<std::uint8_t>(c.r);
                row[4 * x + 3] = 255;
                break;
            }
        }
    }
}

// A folder `to` holding a link to each entry of `from`: the test may remove or add entries.
void LinkEach(const fs::path& from, const fs::path& to) {
    // Directory and link errors go into `error` and are ignored. A missing source folder gives an
    // empty folder, and an entry that cannot be linked is skipped.
    fs::create_directories(to);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error))
        fs::create_symlink(entry.path(), to / entry.path().filename(), error);
}

}  // namespace

// An empty m_file means Load takes Modules/<module>.so from the dist folder.
FxEffectHost::FxEffectHost(std::string module, std::filesystem::path file)
    : m_module(std::move(module)), m_file(std::move(file)), m_harness(zn::testing::DistDir() / "Orvanta.so") {}

// The effect is unprepared and released while its module is still loaded, before Unload.
FxEffectHost::~FxEffectHost() {
    if (m_effect) {
        m_effect->Unprepare();
        m_harness.Release(m_effect);
    }
    m_harness.Unload();
}

// The Presets folder is always created, even when presets are not asked for, so a preset can be
// saved into an otherwise empty folder.
void FxEffectHost::Furnish(unsigned what) {
    const fs::path dist = zn::testing::DistDir();
    if (what & kFxInstalledStages)
        LinkEach(dist / "Stages", DestDir() / "Stages");
    if (what & kFxInstalledArtwork)
        LinkEach(dist / "Artwork", DestDir() / "Artwork");
    if (what & kFxInstalledHelp)
        LinkEach(dist / "Help", DestDir() / "Help");
    fs::create_directories(DestDir() / "Presets");
    m_copy_presets = (what & kFxInstalledPresets) != 0;
}

bool FxEffectHost::Load() {
    if (!m_harness.Load(m_file.empty() ? zn::testing::DistDir() / "Modules" / (m_module + ".so") : m_file))
        return false;
    m_effect = m_harness.Create();
    if (!m_effect)
        return false;
    // The copy happens here and not in Furnish because InstalledPresets needs Info, and Info needs
    // the loaded plug-in.
    const fs::path presets = InstalledPresets();
    if (m_copy_presets && fs::exists(presets))
        fs::copy_file(presets, DestDir() / "Presets" / presets.filename(), fs::copy_options::overwrite_existing);
    return true;
}

// The zero-initialised record is filled through Universal(1). The last byte of internal_name is
// forced to '\0' so the name reads as a bounded string even if the plug-in filled the whole array.
FxEffectInfo FxEffectHost::Info() {
    FxEffectInfo info{};
    m_harness.Universal(1, reinterpret_cast<std::intptr_t>(&info));
    info.internal_name[sizeof info.internal_name - 1] = '\0';
    return info;
}

fs::path FxEffectHost::InstalledPresets() {
    return zn::testing::DistDir() / "Presets" / (std::string(Info().internal_name) + ".FIP");
}

std::vector<std::uint8_t> FxEffectHost::Defaults() { return zn::testing::FxHostHarness::DefaultSettings(m_effect); }

// Loading starts from a fresh block of the defaults, so any field the preset leaves out keeps its
// default. An empty result marks the end of the presets, and FxSweepFrames stops there.
std::vector<std::uint8_t> FxEffectHost::Preset(int n, std::string* name) {
    std::vector<std::uint8_t> block = Defaults();
    char text[256] = {};
    if (!m_effect->LoadPreset(n, text, reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr))
        return {};
    if (name)
        *name = text;
    return block;
}

void FxEffectHost::Pictures(int format, int width, int height, float display_aspect) {
    m_a = std::make_unique<zn::testing::OwnedFrame>(width, height, format);
    m_b = std::make_unique<zn::testing::OwnedFrame>(width, height, format, true);
    m_out = std::make_unique<zn::testing::OwnedFrame>(width, height, format);
    Paint(m_a->Desc(), SourceA);
    Paint(m_b->Desc(), SourceB);
    // The format comes from the harness for this size; a positive display_aspect then replaces its
    // aspect.
    m_format = zn::testing::FxHostHarness::Format(width, height, format);
    if (display_aspect > 0.0f)
        m_format.display_aspect = display_aspect;
}

// Unpreparing first lets callers prepare again after changing the block or the pictures without a
// separate Unprepare.
std::uint32_t FxEffectHost::Prepare(std::vector<std::uint8_t>& block) {
    m_effect->Unprepare();
    return m_effect->Prepare(&m_format, reinterpret_cast<FxSettingsBlock*>(block.data()));
}

std::uint32_t FxEffectHost::Render(std::vector<std::uint8_t>& block, float t, std::uint32_t flags) {
    // YUV422 output is filled with 128 and every other format with 0, so a render that writes
    // nothing never shows the previous frame.
    Out().format == FX_PIXFMT_YUV422 ? m_out->Fill(128) : m_out->Fill(0);
    FxFrameSet frames{A(), B(), Out()};
    FxRenderRequest request{t, flags, reinterpret_cast<FxSettingsBlock*>(block.data())};
    return m_effect->RenderFrame(&request, &frames);
}

void FxEffectHost::Unprepare() { m_effect->Unprepare(); }

int FxEffectHost::Configure(std::vector<std::uint8_t>& block) {
    FxDialogRequest request{};
    request.preview_rate = 30;
    request.preview_duration = 1.0f;
    return m_effect->Configure(&request, reinterpret_cast<FxSettingsBlock*>(block.data()));
}

// The checksum is computed over the whole block and stored in the block's own header. Any edit,
// such as setting FX_SETTINGS_REVERSE, must be followed by this before the block is prepared.
void FxReseal(std::vector<std::uint8_t>& block) {
    auto* header = reinterpret_cast<FxSettingsHeader*>(block.data());
    CFxCommonClient::StoreChecksum(block.data(), static_cast<DWORD>(block.size()), &header->checksum);
}

// directory_iterator is used without an error_code, so a missing Modules folder throws. Sorting
// gives a stable order.
std::vector<std::string> FxInstalledModules() {
    std::vector<std::string> modules;
    for (const fs::directory_entry& entry : fs::directory_iterator(zn::testing::DistDir() / "Modules"))
        if (entry.path().extension() == ".so")
            modules.push_back(entry.path().stem().string());
    std::sort(modules.begin(), modules.end());
    return modules;
}

}  // namespace zn::effects::testing
