/*
 * Keeps one dialog item enabled or greyed by a condition over the view's settings. OnDialogMessage
 * calls Follow at dialog start and on change or reload commands. Follow stores the condition's
 * result in m_state, which WM_ENABLE then combines with the page's own enabling.
 */
#include "effects/shared/CFxEnableLink.h"

// The link takes no control id of its own: the item's commands belong to whatever control
// stands for it further down the chain.
CFxEnableLink::CFxEnableLink(WORD item_id, CFxCondition* condition) : CFxControl(0), m_item_id(item_id) {
    m_condition.Assign(condition);
}

void CFxEnableLink::Follow(FxSettingsView* view, HWND dialog, UINT message, WORD code) {
    // Without a condition or settings the item and m_state are left as they are, so m_state stays
    // 1 and WM_ENABLE follows the page alone.
    if (!m_condition || !view || !view->base)
        return;
    const UINT result = m_condition->Evaluate(view) ? 1 : 0;
    const bool init = message == WM_INITDIALOG;
    // WM_INITDIALOG sets the item even when the result equals the stored state, so a freshly made
    // item gets its state once.
    if (result != m_state || init) {
        HWND item = GetDlgItem(dialog, m_item_id);
        EnableWindow(item, result);
        // Repainting is skipped at dialog start and on a reload.
        if (!init && code != FX_CMD_RELOAD)
            InvalidateRect(item, nullptr, TRUE);
    }
    m_state = result;
}

LRESULT CFxEnableLink::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        Follow(view, dialog, message, 0);
        break;
    case WM_COMMAND:
        if (LOWORD(wparam) == FX_CMD_CHANGED || LOWORD(wparam) == FX_CMD_RELOAD)
            Follow(view, dialog, message, LOWORD(wparam));
        break;
    case WM_ENABLE:
        // The page's enable in wparam holds only while the condition held at the last evaluation;
        // with no condition, only the page decides.
        EnableWindow(GetDlgItem(dialog, m_item_id), wparam && (!m_condition || m_state));
        break;
    default:
        break;
    }
    // Every message still goes on to the base control.
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}
