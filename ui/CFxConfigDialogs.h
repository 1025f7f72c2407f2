#pragma once

// The configuration framework's operations of an effect: the configuration dialog with
// its pages, Configure, and the preset operations through the preset page with no window
// (view flag 1). Every plug-in hands Standard() to its effect objects; tests and effects
// with pages of their own kind derive from it.

#include <cstdint>

#include "fxcore/CFxEffectDialogs.h"
#include "fxcore/FxSettingsView.h"

class CFxEffectController;
class CFxMainDialog;
class CFxPresetPage;

// One configuration run (or one preset load or save without a dialog).
struct FxDialogContext {
    FxSettingsView block_view;   // the whole FxSettingsBlock
    FxSettingsView params_view;  // the effect's FxEffectParams inside it
    HWND parent = nullptr;
    std::uint32_t preview_rate = 30;
    float preview_duration = 1.0f;
    // When set, only the preset page is wanted and it is stored here.
    CFxPresetPage** preset_page_out = nullptr;
};

class CFxConfigDialogs : public CFxEffectDialogs {
public:
    // The framework's dialogs as plug-ins use them; they hold no state.
    static CFxConfigDialogs& Standard();

    CFxConfigDialogs() = default;
    virtual ~CFxConfigDialogs() = default;
    CFxConfigDialogs(const CFxConfigDialogs&) = delete;
    CFxConfigDialogs& operator=(const CFxConfigDialogs&) = delete;

    int Configure(CFxEffectController& controller, HWND parent, std::uint32_t preview_rate, float preview_duration,
                  FxSettingsBlock* block) override;
    int LoadPreset(CFxEffectController& controller, int index, char* name_out, FxSettingsBlock* block,
                   const char* kind) override;
    int SavePreset(CFxEffectController& controller, const char* name, FxSettingsBlock* block,
                   const char* kind) override;

    // The configuration dialog with its pages; NULL when it cannot be built.
    virtual CFxMainDialog* BuildConfigDialog(CFxEffectController& controller, FxDialogContext* context);
    virtual CFxMainDialog* CreateMainDialog(CFxEffectController& controller, FxDialogContext* context);
    // Hook for effects that add pages of their own kind.
    virtual void AddExtraPages(CFxEffectController& controller, CFxMainDialog* dialog, FxDialogContext* context,
                               std::uint32_t allowed) {
        (void)controller;
        (void)dialog;
        (void)context;
        (void)allowed;
    }
};
