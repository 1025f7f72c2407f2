#pragma once

// The end-to-end sweep of an installed effect plug-in, the same for every plug-in:
//   - frames: the defaults and every built-in preset at t = 0, 0.25, 0.5, 0.75 and 1 at
//     720 x 576 (4:3); t = 0 shows A and t = 1 shows B (FxShowsSame), the middle frames
//     differ from A, from B and from one another (FxShowsOther); those of the defaults and
//     the presets are not one plain colour (FxLargestColourShare: some of A or B is in
//     view at every moment);
//   - presets: every preset of the installed preset file loads under its section's name,
//     carries the plug-in's version, and saving what it loaded writes every key of the
//     section with its value;
//   - hostile blocks (FxHostileBlocks): each prepares and renders without a fault, and the
//     host's block stays byte for byte what it was;
//   - pages (FxVisitPages): every page shown, no declared control missing from its
//     template, a help topic for every control id.
// Pictures go to build/screens/<module>/: defaults-t25.png, -t50, -t75, <preset
// number>-t50.png, page-<template id>.png.
//
// A plug-in's test declares what it is and lets the macro make the four tests:
//
//     const zn::effects::testing::FxSweepPlugin kTrans31{.module = "trans31", .min_presets = 8};
//     ZN_EFFECT_SWEEP_TESTS(Trans31, kTrans31)
//
// Cases of its own go beside them, on FxEffectHost.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxHostileBlocks.h"
#include "effects/testing/FxPageCheck.h"
#include "runtime/FxFrameDesc.h"

namespace zn::effects::testing {

struct FxSweepPlugin {
    std::string module;  // Modules/<module>.so
    int min_presets = 1;  // built-in presets it must have at least
    // Frame formats, each swept in full; the first one's frames are the pictures.
    std::vector<int> formats = {FX_PIXFMT_RGB24};
    // The middle frames checked, in percent (all are pictures of the defaults, the second of
    // each preset): an effect whose picture is briefly out of view there picks others.
    std::vector<int> middles = {25, 50, 75};
    // t = 0 and 1 byte for byte A and B, not only alike.
    bool exact_ends = false;
    // Reverse swept too: t = 0 still A and t = 1 B, and reversed t = 0.25 the frame of B
    // going to A at 0.75.
    bool reverse = false;
    // The share of pixels a middle frame changes at least against A, B and the other
    // middles, for effects whose moving parts start small; 0: FxShowsOther's 5 %.
    double least_change = 0.0;
    // The record's fields where known: the hostile blocks aim at each kind.
    std::vector<FxSweepField> fields;
    // The installation beyond build/dist, before the plug-in loads (default: nothing more).
    std::function<void(FxEffectHost&)> furnish;
    // The block the dialog opens with, from the defaults (to enable what opens side pages).
    std::function<void(std::vector<std::uint8_t>& block)> page_block;
    // More page visits (FxPageVisit::script).
    std::function<void(HWND dialog, const std::function<void(UINT)>& save)> page_script;
};

void FxSweepFrames(const FxSweepPlugin& plugin);
void FxSweepPresets(const FxSweepPlugin& plugin);
void FxSweepHostileBlocks(const FxSweepPlugin& plugin);
void FxSweepPages(const FxSweepPlugin& plugin);

// The frames of one block in one format, as the sweep checks every block (Reverse too when
// the plug-in asks for it); the middle frames named in `save` (t x 100) are saved as
// <stem>-tNN.png when the format is the plug-in's first. For a plug-in's own cases: a
// block of its own that must still go from A to B (its middle frames may show the
// background alone).
void FxSweepBlock(const FxSweepPlugin& plugin, FxEffectHost& host, std::vector<std::uint8_t> block, int format,
                  const std::string& stem, const std::vector<int>& save = {});

// An identity to expect: the names, version and flags.
FxEffectInfo FxIdentity(const char* display_name, const char* internal_name, const char* category,
                        std::uint16_t version_major, std::uint16_t version_minor, std::uint32_t flags);

// The installed plug-in's identity: the names, version and flags of `want`.
void FxExpectIdentity(const FxSweepPlugin& plugin, const FxEffectInfo& want);

// The installed plug-in's identity (FxExpectIdentity), its settings size, and its defaults
// byte for byte: `image` is the record after the settings header.
void FxExpectIdentityAndDefaults(const FxSweepPlugin& plugin, const FxEffectInfo& want,
                                 const std::vector<std::uint8_t>& image);

// The installed plug-in's own page templates `ids` are `units` in size (dialog units).
void FxExpectPageUnits(const FxSweepPlugin& plugin, const std::vector<UINT>& ids, SIZE units);

// The defaults as `change` leaves them (it gets the record after the header), saved as a
// preset and loaded back into fresh defaults by the installed plug-in over the real common
// library, in an installation whose preset folder holds nothing else: byte for byte the same.
void FxExpectPresetKeeps(const FxSweepPlugin& plugin, const std::function<void(void* record)>& change);

// A preset of a preset file: its section's name, its own keys (not the store's
// Application, Version and Saved) and the version it was saved by (hex, major << 16 | minor).
struct FxPresetSection {
    std::string name;
    std::map<std::string, std::string> keys;
    std::string version;
};
// The presets of a preset file, its sections after [SETTINGS], in order.
std::vector<FxPresetSection> FxReadPresets(const std::filesystem::path& path);
// Stored values alike: as numbers where both read as numbers (floats within 1e-5 relative,
// hex words), else as text.
bool FxSameValue(const std::string& x, const std::string& y);

// The host of the sweep: build/dist installed, the plug-in's own furnishing, loaded.
void FxSweepLoad(const FxSweepPlugin& plugin, FxEffectHost& host);

}  // namespace zn::effects::testing

#define ZN_EFFECT_SWEEP_TESTS(Name, plugin)                                                             \
    TEST(Name##Sweep, DefaultsAndEveryPresetGoFromAToB) { zn::effects::testing::FxSweepFrames(plugin); } \
    TEST(Name##Sweep, PresetsSaveEveryValueTheyLoad) { zn::effects::testing::FxSweepPresets(plugin); }   \
    TEST(Name##Sweep, HostileBlocksRenderAndStayUnwritten) {                                             \
        zn::effects::testing::FxSweepHostileBlocks(plugin);                                              \
    }                                                                                                    \
    TEST(Name##Sweep, EveryPageHasItsControlsAndTheirHelp) { zn::effects::testing::FxSweepPages(plugin); }
