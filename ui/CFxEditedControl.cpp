/*
 * Handles the messages of a stepping control ahead of CFxParamControl's routing. Subclasses call
 * AttachEdit when the dialog starts, call StartCommitTimer on each step, and supply EditId and
 * TakeEdit. Because the timer id is the control's window handle, a WM_TIMER whose wparam equals
 * that handle belongs to this control; Commit then stops the timer and tells the owner. WM_DESTROY
 * stops the timer and releases the edit.
 */
#include "ui/CFxEditedControl.h"

LRESULT CFxEditedControl::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
    switch (message) {
    case WM_TIMER:
        // The timer id is this control's window handle, which is unique among the dialog's
        // controls, so timers of other controls are not taken.
        if (m_control_window && wparam == reinterpret_cast<WPARAM>(m_control_window)) {
            Commit(view, dialog);
            return 1;
        }
        break;
    case WM_COMMAND:
        // Every notification from the edit is consumed here; only EN_KILLFOCUS takes its text.
        if (m_edit && LOWORD(wparam) == EditId()) {
            if (HIWORD(wparam) == EN_KILLFOCUS)
                TakeEdit(view, dialog);
            return 1;
        }
        // Enter arrives as FX_CMD_DEFAULT with the focused window in lparam.
        if (LOWORD(wparam) == FX_CMD_DEFAULT && m_edit && reinterpret_cast<HWND>(lparam) == m_edit)
            return OnEnterKey(view, dialog);
        // Enter on the control itself (a slider) is not taken: the dialog's default button acts.
        if (LOWORD(wparam) == FX_CMD_DEFAULT && m_control_window && reinterpret_cast<HWND>(lparam) == m_control_window)
            return 0;
        break;
    case WM_DESTROY:
        // A step still waiting for its timer is dropped here without telling the owner.
        StopCommitTimer(dialog);
        Detach();
        m_edit = nullptr;
        break;
    default:
        break;
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxEditedControl::OnEnterKey(FxSettingsView* view, HWND dialog) {
    TakeEdit(view, dialog);
    return 1;
}

void CFxEditedControl::Enable(HWND dialog, BOOL on) {
    CFxParamControl::Enable(dialog, on);
    if (const WORD edit_id = EditId())
        EnableWindow(GetDlgItem(dialog, edit_id), on);
}

LRESULT CFxEditedControl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Only the up and down arrows are forwarded to the control; every other key goes to the base
    // window procedure.
    if (m_control_window && hwnd == m_edit && (message == WM_KEYDOWN || message == WM_KEYUP) &&
        (wparam == VK_UP || wparam == VK_DOWN))
        return SendMessage(m_control_window, message, wparam, lparam);
    return CFxParamControl::WindowProc(hwnd, message, wparam, lparam);
}

void CFxEditedControl::AttachEdit(HWND dialog) {
    // Any earlier subclassing is released first, so attaching again on a later WM_INITDIALOG
    // starts fresh.
    Detach();
    const WORD edit_id = EditId();
    m_edit = edit_id ? GetDlgItem(dialog, edit_id) : nullptr;
    if (m_edit) {
        Attach(m_edit);
        ShowWindow(m_edit, SW_SHOWNORMAL);
    }
}

void CFxEditedControl::StartCommitTimer(HWND dialog) {
    // SetTimer with an existing id replaces that timer, so each step restarts the 500 ms wait; the
    // owner is told once the steps pause.
    m_timer = SetTimer(dialog, reinterpret_cast<UINT_PTR>(m_control_window), kFxCommitMs, nullptr) != 0;
}

void CFxEditedControl::StopCommitTimer(HWND dialog) {
    // KillTimer is called only when a timer was set and a dialog is known.
    if (m_timer && dialog)
        KillTimer(dialog, reinterpret_cast<UINT_PTR>(m_control_window));
    m_timer = false;
}

void CFxEditedControl::Commit(FxSettingsView* view, HWND dialog) {
    StopCommitTimer(dialog);
    NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_control_window));
}
