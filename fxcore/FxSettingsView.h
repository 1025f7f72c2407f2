#pragma once

// How pages and controls see the settings they edit: every control offset is relative
// to the view's base (the whole FxSettingsBlock for framework pages, the effect's
// FxEffectParams for the effect's own pages).

#include <cstdint>

class FxHelpClient;

enum FX_VIEW : std::uint32_t {
    FX_VIEW_NO_DIALOG = 0x1,      // presets are only loaded or saved; nothing is shown
    FX_VIEW_PRESET_MODE = 0x2,    // the dialog edits a preset rather than a live effect
    FX_VIEW_SINGLE_SOURCE = 0x4,  // the effect draws only source A
};

struct FxSettingsView {
    std::uint8_t* base = nullptr;
    FxHelpClient* help = nullptr;  // NULL: no help
    std::uint32_t flags = 0;       // FX_VIEW
    std::uint32_t params_offset = 0;

    void Clear() { *this = FxSettingsView{}; }
};
