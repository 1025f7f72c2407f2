#pragma once

// The preset page (template 303) and the settings-file dialog (template 308): a list of
// the presets of one file with Load, Save and Delete, the choice between the effect's
// built-in file (<name>.FIP) and the user's (<name>.FIC), and Import of a settings file
// (.FIX) of the same effect. Values move between the file and the main dialog's
// parameter controls (FX_MSG_PERSIST). The controller loads and saves presets through it
// without any window.

#include <string>

#include "fxcore/CFxPresetStore.h"
#include "fxcore/FxEffectRecords.h"
#include "ui/CFxPage.h"

class CFxMainDialog;

inline constexpr UINT FX_IDD_PRESETS = 303;
inline constexpr UINT FX_IDD_SETTINGS_FILE = 308;

enum FX_PRESET_KIND : int {
    FX_PRESETS_BUILT_IN = 0,  // .FIP
    FX_PRESETS_USER = 1,      // .FIC
};

class CFxPresetPage : public CFxPage {
public:
    // owner: the main dialog whose controls hold the values (not owned).
    CFxPresetPage(UINT template_id, UINT title_id, FxSettingsView* view, CFxMainDialog* owner);

    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(HWND dialog) override;

    // Takes the effect's info; the built-in file <DestDir>/Presets/<internal name without
    // spaces>.FIP is opened. An internal name that would leave the folder opens nothing.
    void SetEffectName(const FxEffectInfo& info);
    // The settings-file dialog: the presets of file (an absolute path).
    void SetFile(const char* file);

    // For the controller. kind: FX_PRESET_KIND, or above 0xFFFF a file name.
    int GetPresetName(const char* kind, int index, char* name);
    int LoadPreset(const char* kind, const char* name);
    int SavePreset(const char* kind, const char* name);

    // The window side of the store: the list filled with the presets (list or combo box)
    // and the information line of one preset.
    void FillList(HWND list, BOOL combo);
    void ShowInfo(HWND window, const char* name);

    // Import (3159): a settings file of this effect chosen and its presets offered.
    int Import(HWND dialog);

    const std::string& GetFileName() const { return m_file; }
    int GetKind() const { return m_kind; }

private:
    // The file of kind: the built-in path with its extension replaced; "" when there is
    // none.
    std::string FileOf(const char* kind) const;
    std::string FileOfKind(int kind) const;
    void Open(const std::string& file);
    // action() with the file of kind open in the store, then the page's own file again;
    // 0 without a file.
    template <typename Action>
    int WithFile(const char* kind, Action&& action);
    void Refresh(HWND dialog);
    void SelectName(HWND dialog, const char* name, bool exact_only);
    int IsWritable();
    void OnLoad(HWND dialog);
    void OnSave(HWND dialog);
    void OnDelete(HWND dialog);
    void WriteClosingSettings();
    void SetDefaultButton(HWND dialog, WORD id);
    std::string EditText(HWND dialog);
    LRESULT OnCommandId(HWND dialog, WORD id, WORD code);

    CFxMainDialog* m_owner;
    CFxPresetStore m_store;
    FxEffectInfo m_info{};
    std::string m_name;  // internal name without spaces; "" when unusable
    std::string m_path;  // the built-in file
    std::string m_file;  // the file open in the store
    std::string m_last_name;  // the name edit's text when the page closed
    int m_kind = FX_PRESETS_BUILT_IN;
    UINT m_settings_file = 0;  // the settings-file dialog (template 308)
    UINT m_in_preset_mode = 0;  // the dialog edits presets (view flag 2)
};
