#pragma once

// The category tree and the preset list in a small window of their own over a generated
// library in a temporary installation folder: the window records the commands the two
// send it (messages, help topics, preview) and counts button and text updates.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "organizer/CFxCategoryTree.h"
#include "organizer/CFxPresetList.h"
#include "organizer/tests/OrganizerTestKit.h"

namespace zn::organizer::testing {

// Posted to the window: it takes the mouse capture.
inline constexpr UINT kTakeCapture = WM_APP + 1;

class OrganizerPanesFixture : public OrganizerFixture, public CFxOrganizerPanes {
protected:
    OrganizerPanesFixture();
    ~OrganizerPanesFixture() override;

    // Generates the library and opens the window (tree and list initialised).
    void Open();

    HWND GetPanesWindow() override { return m_window; }
    CFxPresetLibrary& GetLibrary() override { return m_library; }
    FxPresetRecord* GetRecord() override { return m_record; }
    CFxCategoryTree& GetTree() override { return *m_tree; }
    CFxPresetList& GetList() override { return *m_list; }
    HMENU GetDropMenu() override { return m_drop_menu; }
    void UpdateButtons() override { ++m_button_updates; }
    void UpdateTexts() override { ++m_text_updates; }
    int ConfigurePreset() override;

    HWND Tree() const { return GetDlgItem(m_window, FX_ID_CATEGORY_TREE); }
    HWND List() const { return GetDlgItem(m_window, FX_ID_PRESET_LIST); }
    // Runs the queued messages; the string ids of the messages shown meanwhile.
    std::vector<LPARAM> Pump();
    std::vector<LPARAM> Messages() { return Pump(); }
    HTREEITEM Find(const std::string& path) const { return m_tree->FindPath(path); }
    void SelectCategory(const std::string& path);
    // The list's item texts in order.
    std::vector<std::string> Items() const;
    int IndexOf(const std::string& name) const;
    void SelectPreset(const std::string& name);
    // Commits text as the label of the tree item / the list item.
    void EditTreeLabel(HTREEITEM item, const std::string& text);
    void EditListLabel(int index, const std::string& text);
    std::filesystem::path Root() const { return m_library.GetRoot(); }
    // A user preset of Alpha saved in folder.
    void SavePreset(const std::string& folder, const std::string& name, std::uint32_t kind = FX_PRESET_USER);
    // A drag with the button from one screen point to another (past the drag threshold
    // first), on a clock far from the last press so no double click comes of it.
    void Drag(int button_vk, POINT from, POINT to);
    // Screen point of a tree item's label, of a list item's icon.
    POINT TreeItemPoint(HTREEITEM item) const;
    POINT ListItemPoint(int index) const;

    CFxPresetLibrary m_library;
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
    // Runs when a drag begins, before the tree or the list starts it.
    std::function<void()> m_on_begin_drag;

private:
    static INT_PTR Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
};

}  // namespace zn::organizer::testing
