// The organizer window's calls into its category tree (3601) and preset list (3602).

#include "organizer/CFxCategoryTree.h"
#include "organizer/CFxOrganizerWindow.h"
#include "organizer/CFxPresetList.h"
#include "organizer/FxOrganizerIds.h"

// The panes get this window as their CFxOrganizerPanes. They exist before the dialog does, so
// binding them to their controls is left to InitPanes.
void CFxOrganizerWindow::CreatePanes() {
    m_tree = new CFxCategoryTree(this);
    m_list = new CFxPresetList(this);
}

void CFxOrganizerWindow::DestroyPanes() {
    // The pointers are nulled, so a second call deletes nothing.
    delete m_tree;
    delete m_list;
    m_tree = nullptr;
    m_list = nullptr;
}

// The list is initialised first so that it exists for that fill; because of the &&, the tree is
// not initialised when the list fails.
int CFxOrganizerWindow::InitPanes(HWND dialog) {
    // The tree fills the list when it selects its first category.
    return m_list->Init(dialog) && m_tree->Init(dialog) ? 1 : 0;
}

LRESULT CFxOrganizerWindow::PaneNotify(NMHDR* header) {
    // DialogProc passes only the tree's and the list's notifications, so any other id belongs to
    // the list.
    return header->idFrom == FX_ID_CATEGORY_TREE ? m_tree->OnNotify(header) : m_list->OnNotify(header);
}

bool CFxOrganizerWindow::PaneCommand(WORD id) {
    switch (id) {
    case FX_ID_SAVE_AS_NEW:
        m_list->SaveAs();
        return true;
    case FX_ID_DELETE_PRESET:
        m_list->Delete();
        return true;
    case FX_ID_RENAME_PRESET:
        m_list->Rename();
        return true;
    case FX_ID_SAVE_PRESET:
        m_list->Save();
        return true;
    case FX_ID_NEXT_PRESET:
        m_list->SelectNext();
        return true;
    case FX_ID_PREVIOUS_PRESET:
        m_list->SelectPrevious();
        return true;
    case FX_ID_NEXT_CATEGORY:
        m_tree->SelectNext();
        return true;
    case FX_ID_PREVIOUS_CATEGORY:
        m_tree->SelectPrevious();
        return true;
    case FX_ID_NEW_CATEGORY:
        m_tree->NewCategory();
        return true;
    case FX_ID_DELETE_CATEGORY:
        m_tree->DeleteCategory();
        return true;
    case FX_ID_RENAME_CATEGORY:
        m_tree->RenameCategory();
        return true;
    case FX_ID_NEW_SUB_CATEGORY:
        m_tree->NewSubCategory();
        return true;
    case FX_ID_END_LABEL_EDIT:
        // Both panes are told, since either one may hold the open edit.
        m_tree->EndLabelEdit();
        m_list->EndLabelEdit();
        return true;
    default:
        return false;
    }
}

void CFxOrganizerWindow::RestorePaneSelection() {
    // The tree goes first, so the list restores its selection within the restored category.
    m_tree->RestoreSelection();
    m_list->RestoreSelection();
}

void CFxOrganizerWindow::StorePaneSelection() {
    m_tree->StoreSelection();
    m_list->StoreSelection();
}

void CFxOrganizerWindow::ShowUnsavedItem() { m_list->ShowUnsaved(true); }

bool CFxOrganizerWindow::IsEditingLabel() { return m_tree->IsEditing() || m_list->IsEditing(); }

FxOrganizerSelection CFxOrganizerWindow::PaneSelection() {
    // Before the dialog exists the selection is all zeros. An index below 0 means nothing is
    // selected, and the unsaved item never counts as a preset: index 3 holding FX_ITEM_UNSAVED
    // gives preset_selected 0 and preset_kind 0.
    FxOrganizerSelection selection;
    if (!m_dialog)
        return selection;
    selection.category_is_user = m_tree->IsUserCategory() ? 1 : 0;
    selection.category_level = m_tree->GetSelectedLevel();
    selection.unsaved_shown = m_list->IsUnsavedShown() ? 1 : 0;
    const int index = m_list->GetSelectedIndex();
    const int kind = index >= 0 ? m_list->GetItemKind(index) : 0;
    selection.preset_selected = index >= 0 && kind != FX_ITEM_UNSAVED ? 1 : 0;
    selection.preset_kind = selection.preset_selected ? static_cast<std::uint32_t>(kind) : 0;
    return selection;
}

std::string CFxOrganizerWindow::PaneSelectedName() { return m_list->GetSelectedName(); }
