#pragma once

// The organizer's window (template 210): a row of icon buttons, the category tree (3601),
// the preset list (3602), a live preview of the current settings, the names of the
// current effect and preset, and OK/Cancel (editor adapter) or Close (the program). It
// dispatches the buttons' commands to the tree and the list, keeps the buttons' enabled
// states, configures the current settings with the effect's own dialog and shows the
// first-use help topics. Modal; RunModal generates the preset library first.

#include <cstdint>
#include <string>
#include <vector>

#include "fxcore/FxEffectRecords.h"
#include "organizer/CFxOrganizerPanes.h"
#include "organizer/CFxPresetLibrary.h"
#include "organizer/FxCategoryRules.h"
#include "ui/CFxPage.h"

class CFxLauncher;
class CFxPreview;

// What decides which buttons are enabled.
struct FxOrganizerSelection {
    int category_is_user = 0;      // the selected category is a user category
    int category_level = 0;        // of the selected category: 1 top level, 0 none
    int unsaved_shown = 0;         // the list shows the unsaved item
    int preset_selected = 0;       // a preset other than the unsaved item is selected
    std::uint32_t preset_kind = 0;  // of that preset
    std::uint32_t record_kind = 0;  // of the settings the window edits
};

struct FxOrganizerButtons {
    bool rename_category;
    bool delete_category;
    bool new_sub_category;
    bool delete_preset;
    bool rename_preset;
    bool save_preset;
};

// The enabled states of the buttons that depend on the selection; the others stay
// enabled.
FxOrganizerButtons FxOrganizerButtonStates(const FxOrganizerSelection& selection);


class CFxOrganizerWindow : public CFxPage, public CFxOrganizerPanes {
public:
    // view: the record's settings and the help of "FxLauncher"; all four outlive the window.
    CFxOrganizerWindow(CFxLauncher* host, FxPresetRecord* record, FxDialogRequest* request, FxSettingsView* view);
    ~CFxOrganizerWindow() override;

    // Generates the preset library, then runs the window; 0 when the library does not
    // exist.
    INT_PTR RunModal(HWND parent) override;

    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(HWND dialog) override;
    LRESULT OnOk(HWND dialog) override;
    LRESULT OnCancel(HWND dialog) override;
    LRESULT OnCommand(HWND dialog, WPARAM wparam, LPARAM lparam);
    void Refresh();
    // Whether the effect's dialog was accepted.
    int ConfigurePreset() override;
    void UpdateButtons() override;
    void UpdateTexts() override;

    // CFxOrganizerPanes.
    HWND GetPanesWindow() override { return m_dialog; }
    CFxPresetLibrary& GetLibrary() override { return m_library; }
    FxPresetRecord* GetRecord() override { return m_record; }
    CFxCategoryTree& GetTree() override { return *m_tree; }
    CFxPresetList& GetList() override { return *m_list; }
    HMENU GetDropMenu() override { return m_drop_menu; }

    CFxLauncher* GetHost() const { return m_host; }
    FxOrganizerSelection GetSelection();
    CFxPreview* GetPreview() const { return m_preview; }

private:
    // The tree and the list (CFxOrganizerWindowPanes.cpp).
    void CreatePanes();
    void DestroyPanes();
    int InitPanes(HWND dialog);
    LRESULT PaneNotify(NMHDR* header);
    // A button or menu command of the tree or the list; false when it is none.
    bool PaneCommand(WORD id);
    void RestorePaneSelection();
    void StorePaneSelection();
    void ShowUnsavedItem();
    bool IsEditingLabel();
    FxOrganizerSelection PaneSelection();
    std::string PaneSelectedName();

    void SetButtonIcons(HWND dialog);
    void ShowOptions();
    // Shows a one-time hint of the window, after the one open now if any.
    void ShowHint(UINT topic);
    void Preview(WORD command);
    void DrawToolbar(const DRAWITEMSTRUCT& item);

    CFxLauncher* m_host;
    FxPresetRecord* m_record;
    FxDialogRequest* m_request;
    CFxPresetLibrary m_library;
    CFxCategoryTree* m_tree = nullptr;
    CFxPresetList* m_list = nullptr;
    CFxPreview* m_preview = nullptr;
    HICON m_icons[15] = {};
    HICON m_program_icon = nullptr;
    HMENU m_drop_menu = nullptr;
    char m_unsaved_text[100] = {};
    UINT m_first_configure = 1;
    UINT m_first_show = 1;
    // One-time hints: one open at a time, the others waiting in order.
    UINT m_showing_hint = 0;
    std::vector<UINT> m_pending_hints;
    UINT m_holds_preview_class = 0;
    // The options dialog instead of starting the program (button 3604).
    UINT m_options_button = 1;
};
