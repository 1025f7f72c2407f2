#pragma once

// A setting shown on a stepping control (trackbar, dial) and in an optional companion
// edit. The edit's text is taken when it loses the focus or on Enter; arrow keys in it
// step the control. Steps on the control are told to the owner after kFxCommitMs of rest,
// through a timer whose id is the control's window.

#include "ui/CFxParamControl.h"

inline constexpr UINT kFxCommitMs = 500;

class CFxEditedControl : public CFxParamControl {
public:
    using CFxParamControl::CFxParamControl;

    // Before the parameter routing: the commit timer, the edit's focus loss and Enter, and
    // WM_DESTROY (timer stopped, edit released).
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnEnterKey(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    // The subclassed edit: arrow keys up and down go to the control.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

protected:
    // The companion edit's id in the dialog; 0: none.
    virtual WORD EditId() const = 0;
    // Finds, subclasses and shows the edit.
    void AttachEdit(HWND dialog);
    void StartCommitTimer(HWND dialog);
    // Stops the timer; the owner is told at once.
    virtual void Commit(FxSettingsView* view, HWND dialog);
    // The edit's text taken as the value.
    virtual void TakeEdit(FxSettingsView* view, HWND dialog) = 0;

    HWND m_edit = nullptr;
    bool m_timer = false;

private:
    void StopCommitTimer(HWND dialog);
};
