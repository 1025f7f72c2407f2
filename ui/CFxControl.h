#pragma once

// One element of a page's control chain: it stands for one dialog control (or none, id 0)
// and sees every message of its page. A page passes each message to the head of its chain
// with OnDialogMessage; each control handles what is its own and passes the message on,
// so controls never need to know each other. The chain is singly linked and owned from
// its head: DeleteThis of the head deletes the whole chain.

#include "fxcore/FxSettingsView.h"
#include "ui/CFxWindow.h"
#include "ui/FxCommands.h"

class FxHelpClient;

class CFxControl : public CFxWindow {
public:
    explicit CFxControl(WORD id);

    // Deletes the rest of the chain, then this control.
    void DeleteThis() override;
    // Routing (kinds that override it call it after their own part):
    //   WM_INITDIALOG: the control window is looked up, OnInitDialog; 0 stops the chain
    //     with 0, else the next control gets it (1 at the end);
    //   WM_COMMAND with the control id in the low word: OnCommand, whose result ends it;
    //   WM_COMMAND FX_CMD_CHANGED: OnChanged (1 stops the chain with 1), FX_CMD_RELOAD:
    //     Refresh, FX_CMD_PREVIEW_STATE: OnPreviewState; these go on down the chain;
    //   WM_NOTIFY for the control id: OnNotify, whose result ends it;
    //   anything else goes on; the end of the chain answers 0.
    virtual LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    // Whether every control of the chain from here on has its help topic.
    virtual int CheckHelp(FxHelpClient* help);
    // Refresh; 1. A 0 stops WM_INITDIALOG.
    virtual int OnInitDialog(FxSettingsView* view, HWND dialog);
    virtual LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam);
    virtual LRESULT OnNotify(FxSettingsView* view, HWND dialog, WPARAM wparam, NMHDR* header);
    // 1 when the change was consumed (the chain stops).
    virtual int OnChanged(FxSettingsView* view, HWND dialog);
    // Shows the settings value in the control.
    virtual void Refresh(FxSettingsView* view, HWND dialog);
    virtual void OnPreviewState(HWND dialog, LPARAM lparam);
    // Id 0: 1. Else whether the help has a topic for id (a missing one is traced).
    virtual int HasHelp(FxHelpClient* help, UINT id);

    // Appends control at the end of the chain; the chain owns it.
    void Append(CFxControl* control);
    CFxControl* GetNext() const { return m_next; }
    WORD GetId() const { return m_id; }
    HWND GetControlWindow() const { return m_control_window; }

protected:
    LRESULT PassOn(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

    CFxControl* m_next = nullptr;
    WORD m_id;
    HWND m_control_window = nullptr;
};
