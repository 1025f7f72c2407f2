// The organizer window's calls into its category tree (3601) and preset list (3602).

#include "organizer/CFxOrganizerWindow.h"
#include "organizer/FxOrganizerIds.h"

void CFxOrganizerWindow::CreatePanes() {}

void CFxOrganizerWindow::DestroyPanes() {}

int CFxOrganizerWindow::InitPanes(HWND) { return 1; }

LRESULT CFxOrganizerWindow::PaneNotify(NMHDR*) { return 0; }

bool CFxOrganizerWindow::PaneCommand(WORD) { return false; }

void CFxOrganizerWindow::RestorePaneSelection() { m_unsaved_requested = m_record && m_record->unsaved ? 1 : 0; }

void CFxOrganizerWindow::StorePaneSelection() {}

void CFxOrganizerWindow::ShowUnsavedItem() { m_unsaved_requested = 1; }

bool CFxOrganizerWindow::IsEditingLabel() { return false; }

FxOrganizerSelection CFxOrganizerWindow::PaneSelection() {
    FxOrganizerSelection selection;
    selection.unsaved_shown = static_cast<int>(m_unsaved_requested);
    return selection;
}
