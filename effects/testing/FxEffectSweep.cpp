/*
 * Runs the shared end-to-end checks on an installed plug-in, each in a fresh FxEffectHost loaded
 * through FxSweepLoad. The frames sweep renders the defaults and every built-in preset in each
 * format and compares the packed frames with A, B and one another, optionally checking Reverse
 * against the swapped pictures. The presets sweep parses the installed preset file into sections,
 * loads each preset, saves it to a scratch file and compares the keys as values. The remaining
 * entry points check corrupted blocks, dialog pages, identity, default bytes, template sizes and a
 * save-and-load round trip.
 */
#include "effects/testing/FxEffectSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "effects/testing/FxFrameCompare.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/res/DialogTemplate.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"

namespace zn::effects::testing {

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 720, kHeight = 576;
constexpr float kAspect = 4.0f / 3.0f;
// A middle frame with more of one colour shows too little of either picture.
constexpr double kMostOfOneColour = 0.99;

// Pictures of a plug-in go to screens/<module> under the binary folder.
fs::path Screens(const FxSweepPlugin& plugin) { return zn::testing::BinaryDir() / "screens" / plugin.module; }

const char* FormatName(int format) {
    return format == FX_PIXFMT_RGB32 ? "RGB32" : (format == FX_PIXFMT_RGB24 ? "RGB24" : "YUV422");
}

// With exact set the packed bytes must match; otherwise FxCompare's mean and within-tolerance
// share decide through FxShowsSame.
void ExpectSame(const FxPackedFrame& got, const FxPackedFrame& want, bool exact, const char* what) {
    if (exact) {
        EXPECT_TRUE(got.bytes == want.bytes) << what;
        return;
    }
    const FxDifference d = FxCompare(got, want);
    EXPECT_TRUE(FxShowsSame(d)) << what << ": mean " << d.mean << ", within 10: " << d.within;
}

// The message reports 1 - within as the share of pixels that differ.
void ExpectOther(const FxPackedFrame& got, const FxPackedFrame& other, double least, const std::string& what) {
    const FxDifference d = FxCompare(got, other);
    EXPECT_TRUE(FxShowsOther(d, least)) << what << ": only " << (1.0 - d.within) * 100 << " % of the pixels differ";
}

// The frames of a block; built_in: the defaults or a built-in preset, whose middle frames
// also show some of A or B (a frame of the background alone flashes).
void SweepBlock(const FxSweepPlugin& plugin, FxEffectHost& host, std::vector<std::uint8_t> block, int format,
                const std::string& stem, const std::vector<int>& save, bool built_in) {
    // The block is taken by value, so the Reverse flag set below does not reach the caller's copy.
    // For example, the presets loop sweeps the same block again in the next format without the
    // flag.
    SCOPED_TRACE(stem + " " + FormatName(format));
    host.Pictures(format, kWidth, kHeight, kAspect);
    const FxPackedFrame a = FxPack(host.A()), b = FxPack(host.B());
    ASSERT_EQ(host.Prepare(block), 0u);
    std::vector<FxPackedFrame> middle;
    // The ends are added around the middles: {25, 50, 75} becomes {0, 25, 50, 75, 100}.
    std::vector<int> times = plugin.middles;
    times.insert(times.begin(), 0);
    times.push_back(100);
    for (int percent : times) {
        ASSERT_EQ(host.Render(block, percent / 100.0f), 0u) << "t = " << percent << " %";
        const FxPackedFrame got = FxPack(host.Out());
        // The end frames are only compared for sameness with A or B and are not kept among the
        // middles.
        if (percent == 0 || percent == 100) {
            ExpectSame(got, percent == 0 ? a : b, plugin.exact_ends, percent == 0 ? "t = 0 shows A" : "t = 1 shows B");
            continue;
        }
        const std::string at = "t = " + std::to_string(percent) + " %";
        ExpectOther(got, a, plugin.least_change, at + " against A");
        ExpectOther(got, b, plugin.least_change, at + " against B");
        // Each middle frame must differ from every earlier middle, not just the one before it.
        for (const FxPackedFrame& earlier : middle)
            ExpectOther(got, earlier, plugin.least_change, at + " against an earlier one");
        // The one-colour check is run only for the defaults and presets, and only when the packed
        // frame has 3 channels.
        if (built_in && got.channels == 3) {
            const double plain = FxLargestColourShare(got);
            EXPECT_LT(plain, kMostOfOneColour) << at << ": " << plain * 100 << " % of the frame is one colour";
        }
        middle.push_back(got);
        // Pictures are saved only in the first format and only at the percents named in `save`.
        // snprintf truncates a name longer than the buffer.
        if (format == plugin.formats.front() && std::find(save.begin(), save.end(), percent) != save.end()) {
            char name[96];
            std::snprintf(name, sizeof name, "%s-t%d.png", stem.c_str(), percent);
            EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), Screens(plugin) / name)) << name;
        }
    }
    host.Unprepare();
    if (!plugin.reverse)
        return;

    // B going to A, at 0.75; then Reverse with A and B as they were.
    host.SwapPictures();
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, 0.75f), 0u);
    const FxPackedFrame backwards = FxPack(host.Out());
    host.SwapPictures();
    reinterpret_cast<FxSettingsHeader*>(block.data())->flags |= FX_SETTINGS_REVERSE;
    FxReseal(block);
    ASSERT_EQ(host.Prepare(block), 0u);
    ASSERT_EQ(host.Render(block, 0.0f), 0u);
    ExpectSame(FxPack(host.Out()), a, plugin.exact_ends, "reversed, t = 0 shows A");
    ASSERT_EQ(host.Render(block, 1.0f), 0u);
    ExpectSame(FxPack(host.Out()), b, plugin.exact_ends, "reversed, t = 1 shows B");
    ASSERT_EQ(host.Render(block, 0.25f), 0u);
    ExpectSame(FxPack(host.Out()), backwards, plugin.exact_ends, "reversed, t = 0.25");
    host.Unprepare();
}

}  // namespace

void FxSweepBlock(const FxSweepPlugin& plugin, FxEffectHost& host, std::vector<std::uint8_t> block, int format,
                  const std::string& stem, const std::vector<int>& save) {
    // Not built in: a plug-in's own block may show the background alone, so the colour-share check
    // is skipped.
    SweepBlock(plugin, host, std::move(block), format, stem, save, false);
}

// Strips a trailing '\r' so files with CRLF line ends read the same. The contents of [SETTINGS]
// and any key line before the first section are skipped. Version is stored apart, and Application
// and Saved are dropped. A repeated key keeps its last value. A file that cannot be opened gives
// an empty list.
std::vector<FxPresetSection> FxReadPresets(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<FxPresetSection> sections;
    std::string line;
    bool settings = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            settings = name == "SETTINGS";
            if (!settings)
                sections.push_back({name, {}});
            continue;
        }
        const auto equals = line.find('=');
        if (settings || sections.empty() || equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        if (key == "Version")
            sections.back().version = line.substr(equals + 1);
        else if (key != "Application" && key != "Saved")
            sections.back().keys[key] = line.substr(equals + 1);
    }
    return sections;
}

// Numbers are compared one leading float at a time, and the rest of each line is compared by
// recursion. For "1.000001 2" against "1 2": the difference 1e-6 is within 1e-5 * max(1, 1), and "
// 2" equals " 2". The tolerance is relative to y, with a floor of 1e-5 when |y| < 1. Text that
// does not read as a float falls to the hex test: "ff" and "FF" both give 255.
bool FxSameValue(const std::string& x, const std::string& y) {
    if (x == y)
        return true;
    std::istringstream xs(x), ys(y);
    float a, b;
    if ((xs >> a) && (ys >> b)) {
        std::string rest_x, rest_y;
        std::getline(xs, rest_x);
        std::getline(ys, rest_y);
        // Angles are written to five or six digits and snap to whole degrees in float.
        return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b)) && FxSameValue(rest_x, rest_y);
    }
    auto hex_words = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of(" 0123456789abcdefABCDEF") == std::string::npos;
    };
    return hex_words(x) && hex_words(y) && std::strtoul(x.c_str(), nullptr, 16) == std::strtoul(y.c_str(), nullptr, 16);
}

// The plug-in's own furnishing runs after Furnish and before Load, so it can change the folders
// before Load copies the presets. A failed ASSERT here only returns, which is why callers wrap
// this in ASSERT_NO_FATAL_FAILURE.
void FxSweepLoad(const FxSweepPlugin& plugin, FxEffectHost& host) {
    host.Furnish();
    if (plugin.furnish)
        plugin.furnish(host);
    ASSERT_TRUE(host.Load()) << plugin.module;
}

// Presets are numbered from 0 until Preset returns an empty block, and their count must reach
// min_presets. Each preset saves only the second middle frame, which means middles needs at least
// two entries or at() throws.
void FxSweepFrames(const FxSweepPlugin& plugin) {
    FxEffectHost host(plugin.module);
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    for (int format : plugin.formats)
        SweepBlock(plugin, host, host.Defaults(), format, "defaults", plugin.middles, true);
    int presets = 0;
    for (;; ++presets) {
        std::string name;
        std::vector<std::uint8_t> block = host.Preset(presets, &name);
        if (block.empty())
            break;
        SCOPED_TRACE(name);
        char stem[16];
        std::snprintf(stem, sizeof stem, "%02d", presets);
        for (int format : plugin.formats)
            SweepBlock(plugin, host, block, format, stem, {plugin.middles.at(1)}, true);
    }
    EXPECT_GE(presets, plugin.min_presets);
}

// snprintf cuts each name to its field and always ends it with '\0'.
FxEffectInfo FxIdentity(const char* display_name, const char* internal_name, const char* category,
                        std::uint16_t version_major, std::uint16_t version_minor, std::uint32_t flags) {
    FxEffectInfo info{};
    std::snprintf(info.display_name, sizeof info.display_name, "%s", display_name);
    std::snprintf(info.internal_name, sizeof info.internal_name, "%s", internal_name);
    std::snprintf(info.category, sizeof info.category, "%s", category);
    info.version_major = version_major;
    info.version_minor = version_minor;
    info.flags = flags;
    return info;
}

namespace {

void ExpectIdentity(FxEffectHost& host, const FxEffectInfo& want) {
    const FxEffectInfo info = host.Info();
    EXPECT_STREQ(info.display_name, want.display_name);
    EXPECT_STREQ(info.internal_name, want.internal_name);
    EXPECT_STREQ(info.category, want.category);
    EXPECT_EQ(info.version_major, want.version_major);
    EXPECT_EQ(info.version_minor, want.version_minor);
    EXPECT_EQ(info.flags, want.flags);
}

}  // namespace

void FxExpectIdentity(const FxSweepPlugin& plugin, const FxEffectInfo& want) {
    FxEffectHost host(plugin.module);
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    ExpectIdentity(host, want);
}

// The header bytes are left out: only the record after kFxSettingsHeaderSize is compared with
// `image`, after the sizes agree.
void FxExpectIdentityAndDefaults(const FxSweepPlugin& plugin, const FxEffectInfo& want,
                                 const std::vector<std::uint8_t>& image) {
    FxEffectHost host(plugin.module);
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    ExpectIdentity(host, want);
    EXPECT_EQ(host.Effect()->GetSettingsSize(), kFxSettingsHeaderSize + image.size());
    const std::vector<std::uint8_t> block = host.Defaults();
    ASSERT_EQ(block.size(), kFxSettingsHeaderSize + image.size());
    for (std::size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(block[kFxSettingsHeaderSize + i], image[i]) << "byte " << i;
}

// Templates are looked up in the loaded plug-in module; their sizes are in dialog units.
void FxExpectPageUnits(const FxSweepPlugin& plugin, const std::vector<UINT>& ids, SIZE units) {
    FxEffectHost host(plugin.module);
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    for (UINT id : ids) {
        const zn::res::DialogTemplate* found =
            zn::res::FindDialogTemplate(host.Harness().Module(), static_cast<int>(id));
        ASSERT_NE(found, nullptr) << "template " << id;
        EXPECT_EQ(found->cx, units.cx) << "template " << id;
        EXPECT_EQ(found->cy, units.cy) << "template " << id;
    }
}

// The bare harness skips Furnish and creates only an empty Presets folder. The preset is saved
// with no path and then must come back as preset 0, named "All". The effect is released before the
// ASSERTs so an early return cannot skip the release.
void FxExpectPresetKeeps(const FxSweepPlugin& plugin, const std::function<void(void* record)>& change) {
    zn::testing::FxHostHarness host(zn::testing::DistDir() / "Orvanta.so");
    fs::create_directories(host.DestDir() / "Presets");
    ASSERT_TRUE(host.Load(zn::testing::DistDir() / "Modules" / (plugin.module + ".so")));
    CFxEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);
    std::vector<std::uint8_t> block = zn::testing::FxHostHarness::DefaultSettings(effect);
    change(block.data() + kFxSettingsHeaderSize);
    std::vector<std::uint8_t> loaded = zn::testing::FxHostHarness::DefaultSettings(effect);
    char name[64] = {};
    EXPECT_EQ(effect->SavePreset("All", reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr), 1);
    EXPECT_NE(effect->LoadPreset(0, name, reinterpret_cast<FxSettingsBlock*>(loaded.data()), nullptr), 0);
    host.Release(effect);
    EXPECT_STREQ(name, "All");
    ASSERT_EQ(loaded.size(), block.size());
    for (std::size_t i = kFxSettingsHeaderSize; i < block.size(); ++i)
        ASSERT_EQ(loaded[i], block[i]) << "byte " << i - kFxSettingsHeaderSize;
}

// Each preset is loaded and saved alone to Saved.FIP, and the file is removed after each so the
// next save starts empty. Every key of the source section must appear in the saved file with the
// same value; extra keys there are allowed.
void FxSweepPresets(const FxSweepPlugin& plugin) {
    FxEffectHost host(plugin.module);
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    const fs::path source = host.InstalledPresets();
    const std::vector<FxPresetSection> sections = FxReadPresets(source);
    ASSERT_GE(static_cast<int>(sections.size()), plugin.min_presets) << source;
    const fs::path saved = host.DestDir() / "Saved.FIP";
    const FxEffectInfo info = host.Info();
    char version[16];
    // The version is written as hex of major << 16 | minor; major 1 and minor 2 give "10002".
    // FxSameValue compares it as a hex word.
    std::snprintf(version, sizeof version, "%x", (unsigned{info.version_major} << 16) | info.version_minor);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const FxPresetSection& section = sections[i];
        SCOPED_TRACE(section.name);
        EXPECT_TRUE(FxSameValue(section.version, version))
            << "saved by " << section.version << ", the plug-in is " << version;
        std::string name;
        std::vector<std::uint8_t> block = host.Preset(static_cast<int>(i), &name);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(name, section.name);
        ASSERT_EQ(host.Effect()->SavePreset("Saved", reinterpret_cast<FxSettingsBlock*>(block.data()),
                                            saved.c_str()),
                  1);
        const std::vector<FxPresetSection> written = FxReadPresets(saved);
        ASSERT_EQ(written.size(), 1u);
        for (const auto& [key, value] : section.keys) {
            const auto found = written[0].keys.find(key);
            ASSERT_NE(found, written[0].keys.end()) << key;
            EXPECT_TRUE(FxSameValue(found->second, value)) << key << ": " << found->second << " for " << value;
        }
        fs::remove(saved);
    }
    EXPECT_TRUE(host.Preset(static_cast<int>(sections.size())).empty()) << "a preset the file does not hold";
}

// The pictures are remade at 160 x 120 for every block. Render results are ignored: the only
// checks are that preparing and rendering finish and that the block bytes still equal the copy
// taken before.
void FxSweepHostileBlocks(const FxSweepPlugin& plugin) {
    FxEffectHost host(plugin.module);
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    for (FxHostileBlock& hostile : FxHostileBlocks(host.Defaults(), plugin.fields)) {
        SCOPED_TRACE(hostile.what);
        const std::vector<std::uint8_t> before = hostile.block;
        host.Pictures(plugin.formats.front(), 160, 120);
        // A block may name what cannot be had (a file, an object): preparing may fail.
        if (host.Prepare(hostile.block) == 0)
            for (float t : {0.0f, 0.5f, 1.0f})
                host.Render(hostile.block, t);
        host.Unprepare();
        EXPECT_TRUE(hostile.block == before) << "the host's block was written";
    }
}

void FxSweepPages(const FxSweepPlugin& plugin) {
    FxEffectHost host(plugin.module);
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    std::vector<std::uint8_t> block = host.Defaults();
    // The edited defaults are resealed so the dialog gets a block whose checksum matches.
    if (plugin.page_block) {
        plugin.page_block(block);
        FxReseal(block);
    }
    const FxPageReport report = FxVisitPages(host, block, {Screens(plugin), plugin.page_script, {}});
    ASSERT_TRUE(report.ran);
    EXPECT_TRUE(report.help_open) << "no help file for " << host.Info().internal_name;
    EXPECT_FALSE(report.pages.empty());
    EXPECT_TRUE(std::find(report.pages.begin(), report.pages.end(), 0u) == report.pages.end())
        << "a page without template";
    EXPECT_EQ(report.missing_controls, std::vector<unsigned>{}) << "declared controls their templates lack";
    EXPECT_EQ(report.missing_topics, std::vector<unsigned>{}) << "control ids without a help topic";
}

}  // namespace zn::effects::testing
