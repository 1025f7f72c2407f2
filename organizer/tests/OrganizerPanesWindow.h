#pragma once

// The category tree and the preset list in a small window of their own (template 9210),
// as the organizer window holds them: it records the commands the two send it (messages,
// help topics, preview) and counts button and text updates. Used by the headless tests
// and by the program that the on-screen test drives.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "organizer/CFxCategoryTree.h"
#include "organizer/CFxPresetList.h"

namespace zn::organizer::testing {

// Posted to the window: it takes the mouse capture.
inline constexpr UINT kTakeCapture = WM_APP + 1;

// Screen points of a tree view item's label and of a list view item's icon.
POINT TreeItemScreenPoint(HWND tree, HTREEITEM item);
POINT ListItemScreenPoint(HWND list, int index);

// The window with a popup (a menu) painted over it where it stands on the screen, as PNG.
bool SaveWindowWithPopup(HWND window, HWND popup, const std::filesystem::path& path);

class OrganizerPanesWindow : public CFxOrganizerPanes {
public:
    OrganizerPanesWindow() = default;
    ~OrganizerPanesWindow() override;

    // The window over library and record, tree and list initialised; false on failure.
    bool OpenPanes(CFxPresetLibrary* library, FxPresetRecord* record);
    // Cancel (Escape) destroys the window and posts WM_QUIT.
    void SetQuitOnCancel() { m_quit_on_cancel = true; }

    HWND GetPanesWindow() override { return m_window; }
    CFxPresetLibrary& GetLibrary() override { return *m_panes_library; }
    FxPresetRecord* GetRecord() override { return m_record; }
    CFxCategoryTree& GetTree() override { return *m_tree; }
    CFxPresetList& GetList() override { return *m_list; }
    HMENU GetDropMenu() override { return m_drop_menu; }
    void UpdateButtons() override { ++m_button_updates; }
    void UpdateTexts() override { ++m_text_updates; }
    int ConfigurePreset() override;

    HWND Tree() const { return GetDlgItem(m_window, FX_ID_CATEGORY_TREE); }
    HWND List() const { return GetDlgItem(m_window, FX_ID_PRESET_LIST); }
    HTREEITEM Find(const std::string& path) const { return m_tree->FindPath(path); }
    // Selects the category at path / the preset of that name in the list (as the user
    // would); false when there is no such item.
    bool SelectCategory(const std::string& path);
    bool SelectPreset(const std::string& name);
    // The list's item texts in order, and the index of one (-1: none).
    std::vector<std::string> Items() const;
    int IndexOf(const std::string& name) const;
    // Screen point of a tree item's label, of a list item's icon.
    POINT TreeItemPoint(HTREEITEM item) const { return TreeItemScreenPoint(Tree(), item); }
    POINT ListItemPoint(int index) const { return ListItemScreenPoint(List(), index); }

protected:
    CFxPresetLibrary* m_panes_library = nullptr;
    FxPresetRecord* m_record = nullptr;
    std::unique_ptr<CFxCategoryTree> m_tree;
    std::unique_ptr<CFxPresetList> m_list;
    HWND m_window = nullptr;
    HMENU m_drop_menu = nullptr;
    std::vector<LPARAM> m_messages;
    std::vector<LPARAM> m_help;
    std::vector<WORD> m_preview;
    int m_button_updates = 0;
    int m_text_updates = 0;
    int m_configured = 0;
    bool m_quit_on_cancel = false;
    // Runs when a drag begins, before the tree or the list starts it.
    std::function<void()> m_on_begin_drag;

private:
    static INT_PTR Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
};

}  // namespace zn::organizer::testing
