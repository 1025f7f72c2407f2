/*
 * Backs a dialog button that works in one of two modes. In program mode, the constructor resolves
 * the path to an absolute one and hides the button when the result cannot be run; a click then
 * spawns that program. In action mode, the button is a check box that mirrors whether the action
 * is attached: OnInitDialog sets the check and shows the button, a click asks for the opposite
 * state, and the attach report arriving as WM_COMMAND updates the check. Both message handlers end
 * by handing the message on to CFxControl.
 */
#include "ui/CFxCommandButton.h"

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"
#include "fxcore/FxPaths.h"
#include "platform/kernel/Process.h"

CFxCommandButton::CFxCommandButton(WORD id, const char* path, WORD icon_id) : CFxControl(id), m_icon_id(icon_id) {
    char absolute[256] = {};
    // A null path is resolved as an empty one, and the result is written into a zero-filled
    // 256-byte buffer.
    FxMakeAbsolutePath(path ? path : "", absolute, sizeof(absolute));
    m_path = absolute;
    // The hidden state is decided once, here; Run checks the same flag, so a hidden button never
    // spawns anything.
    m_hidden = zn::kernel::IsRunnableProgram(m_path) ? 0 : 1;
}

CFxCommandButton::CFxCommandButton(WORD id, CFxAction* action, WORD icon_id)
    : CFxControl(id), m_action(action), m_icon_id(icon_id) {}

int CFxCommandButton::OnInitDialog(FxSettingsView* view, HWND dialog) {
    if (m_control_window && m_action) {
        CheckDlgButton(dialog, m_id, m_action->IsAttached() ? BST_CHECKED : BST_UNCHECKED);
        // In action mode the button is always shown, whatever m_hidden held before.
        m_hidden = 0;
    }
    if (m_control_window) {
        ShowWindow(m_control_window, m_hidden ? SW_HIDE : SW_SHOWNORMAL);
        CFxCommonClient* client = CFxCommonClient::Global();
        if (m_icon_id && client) {
            // Shared icons stay with their module.
            if (HICON icon = client->LoadIcon(MAKEINTRESOURCE(m_icon_id), FALSE)) {
                SendMessage(m_control_window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
                m_icon = icon;
            }
        }
    }
    return CFxControl::OnInitDialog(view, dialog);
}

pid_t CFxCommandButton::Run() {
    if (m_hidden)
        return 0;
    auto started = zn::kernel::SpawnProcess(m_path, {});
    // An empty result from SpawnProcess, meaning the program did not start, becomes 0.
    return started ? *started : 0;
}

LRESULT CFxCommandButton::OnCommand(FxSettingsView*, HWND, WPARAM wparam, LPARAM) {
    // Only clicks act; any other notification code returns 0 without toggling or spawning.
    if (HIWORD(wparam) != BN_CLICKED)
        return 0;
    if (m_action) {
        // The click only requests the opposite state; this method does not set the check, which
        // follows the attach report handled in OnDialogMessage.
        if (m_action->IsAttached())
            m_action->RequestDetach();
        else
            m_action->RequestAttach();
        return 1;
    }
    Run();
    return 1;
}

LRESULT CFxCommandButton::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
    // The report carries FX_CMD_ACTION_ATTACHED in the low word, the action's command id in the
    // high word and the new state in lparam, where nonzero means checked.
    if (message == WM_COMMAND && m_action && LOWORD(wparam) == FX_CMD_ACTION_ATTACHED &&
        HIWORD(wparam) == m_action->GetCommandId() && m_control_window)
        CheckDlgButton(dialog, m_id, lparam ? BST_CHECKED : BST_UNCHECKED);
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}
