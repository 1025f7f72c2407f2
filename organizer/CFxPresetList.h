#pragma once

// The right side of the organizer window (control 3602): the presets of the selected
// category as 64 x 64 icons. It loads the chosen preset into the host's record, saves the
// current settings as a preset, renames, deletes, moves and copies presets, and shows
// settings that are no saved preset as the "unsaved" item.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "organizer/CFxDragTracker.h"
#include "organizer/CFxOrganizerPanes.h"
#include "ui/CFxWindow.h"

// Item data: the kind of a listed item.
enum FX_PRESET_ITEM : int {
    FX_ITEM_FACTORY = 4,  // factory presets and kind 6
    FX_ITEM_USER = 5,
    FX_ITEM_UNSAVED = 7,
};

// Commands of the context menu (kFxListMenu).
inline constexpr UINT FX_CMD_PRESET_SAVE = 40001;
inline constexpr UINT FX_CMD_PRESET_RENAME = 40002;
inline constexpr UINT FX_CMD_PRESET_DELETE = 40003;
inline constexpr UINT FX_CMD_PRESET_UNUSED = 40004;
inline constexpr UINT FX_CMD_PRESET_CONFIGURE = 40005;
inline constexpr UINT FX_CMD_PRESET_SAVE_AS = 40006;

// Which items of the context menu are enabled over an item of kind (0: no item).
struct FxPresetMenuState {
    bool save;
    bool rename;
    bool remove;
};
FxPresetMenuState FxPresetMenuRules(int kind, bool unsaved_shown, bool unsaved_selected);

// A badge picture: three bytes per pixel (blue, green, red), top row first.
struct FxBadge {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
// Copies the badge into the bottom-left corner of a 64 x 64 icon (4 bytes per pixel, top
// row first), bottom row on bottom row, clipped to the icon.
void FxApplyBadge(std::uint8_t* icon, const FxBadge& badge);

class CFxPresetList : public CFxWindow {
public:
    explicit CFxPresetList(CFxOrganizerPanes* panes);
    ~CFxPresetList() override;

    // Binds control 3602, loads menu 330 (without 40004), cursor 105 and the badges of
    // bitmaps 201, 200 and 202; sets the colours. 0 on any failure.
    int Init(HWND dialog);
    // A notification of the control; the result for the dialog (DWLP_MSGRESULT).
    LRESULT OnNotify(NMHDR* header);

    // The presets of category ('\' between names), the unsaved item selected.
    void Fill(const std::string& category);
    // A category the user chose: when none of its presets is of the record's effect, the
    // record takes the settings of its first preset of another effect (still unsaved), so
    // the preview and the effect's name show what the category holds.
    void TakeCategoryEffect();
    // The selected preset into the record (kinds 4, 5) or the unsaved item noted (7).
    int LoadPreset(int kind);
    void Save();
    void SaveAs();
    int SaveToCategory(HTREEITEM target);
    void Delete();
    void Rename();
    void SelectNext();
    void SelectPrevious();
    // 1 done, 0 the library failed, -1 the name exists in the target.
    int MoveToCategory(const std::string& name, HTREEITEM target);
    int CopyToCategory(const std::string& name, HTREEITEM target);
    void ShowUnsaved(bool show);
    void StoreSelection();
    void RestoreSelection();
    // Ends a running label edit (command 3618).
    void EndLabelEdit();

    int GetSelectedIndex() const;
    int GetItemKind(int index) const;
    std::string GetItemText(int index) const;
    int GetCount() const;
    // The selected preset's name ("" when none).
    const std::string& GetSelectedName() const { return m_selected; }
    int GetSelectedKind() const { return GetItemKind(GetSelectedIndex()); }
    bool IsUnsavedShown() const { return m_unsaved_index >= 0; }
    bool IsEditing() const { return m_editing; }
    const std::string& GetCategory() const { return m_category; }
    HMENU GetContextMenu() const { return m_menu; }
    HIMAGELIST GetImages() const { return m_images; }

    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void Preview(WORD command);
    void ReloadPreview();
    void PostMessageId(UINT string_id);
    // The icon of a preset file header as an image of the list; -1 on failure.
    int AddIcon(FxPresetFileHeader& header, int replace = -1);
    int AddItem(const std::string& name, int kind, int image);
    // Selects and focuses the item; show: scrolls it into view.
    void SelectItem(int index, bool show = true);
    // Takes the selected preset's item (at index, -1: none) out of the list and selects the
    // unsaved item in its place.
    void RemoveSelected(int index);
    int FindName(const std::string& name) const;
    void Arrange();
    void OnItemChanged(const NMLISTVIEW& change);
    LRESULT OnBeginLabelEdit(const NMLVDISPINFO& info);
    LRESULT OnEndLabelEdit(const NMLVDISPINFO& info);
    void ShowContextMenu();
    void StartDrag(int index, bool right_button);
    void OnDrag(WPARAM event, CFxDragTracker& tracker);
    void Changed();
    // Saves the record as a new preset in folder; its name or "" on failure.
    std::string SaveNew(const std::string& folder);

    CFxOrganizerPanes* m_panes;
    HWND m_dialog = nullptr;
    std::string m_category;
    std::string m_selected;
    std::string m_unsaved_name;
    int m_unsaved_index = -1;
    int m_unsaved_image = -1;
    bool m_editing = false;
    bool m_first_selection = false;  // set by RestoreSelection
    LRESULT m_previous_default = 0;
    HMENU m_menu = nullptr;
    HCURSOR m_drag_cursor = nullptr;
    FxBadge m_badges[3];  // bitmaps 201, 200, 202
    HIMAGELIST m_images = nullptr;
    std::string m_drag_name;
    // The effect of each preset the last Fill listed, by name.
    std::map<std::string, std::string> m_effects;
};
