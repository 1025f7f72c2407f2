/*
 * Implements the routing of a page's control chain. OnDialogMessage sends a message to this
 * control's virtual hooks, then PassOn forwards it to m_next, so each message travels from head to
 * tail until a hook ends it. DeleteThis and CheckHelp recurse down the same links, and Append
 * walks them to the tail.
 */
#include "ui/CFxControl.h"

#include <cstdio>

#include "fxcore/FxHelpClient.h"
#include "fxcore/FxTrace.h"

CFxControl::CFxControl(WORD id) : m_id(id) {
    // An id that collides with a framework command is only traced; construction goes on.
    if (FxIsFrameworkCommand(id)) {
        char text[80];
        std::snprintf(text, sizeof text, "Control ID %u takes framework commands\n", static_cast<unsigned>(id));
        FxTrace(text);
    }
}

void CFxControl::DeleteThis() {
    // The rest of the chain is deleted first, recursing once per control, before this control
    // deletes itself.
    if (m_next)
        m_next->DeleteThis();
    m_next = nullptr;
    delete this;
}

LRESULT CFxControl::PassOn(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (m_next)
        return m_next->OnDialogMessage(view, dialog, message, wparam, lparam);
    // The end of the chain answers 1 for WM_INITDIALOG and 0 for anything else.
    return message == WM_INITDIALOG ? 1 : 0;
}

LRESULT CFxControl::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        // The window is looked up again at each WM_INITDIALOG; id 0 means no window and no trace.
        m_control_window = m_id ? GetDlgItem(dialog, m_id) : nullptr;
        if (m_control_window) {
            ShowWindow(m_control_window, SW_SHOWNORMAL);
        } else if (m_id && dialog) {
            char text[80];
            std::snprintf(text, sizeof text, "Control ID %u missing in the dialog\n", static_cast<unsigned>(m_id));
            FxTrace(text);
        }
        // A 0 here returns without passing the message on, so later controls never see
        // WM_INITDIALOG.
        if (!OnInitDialog(view, dialog))
            return 0;
        break;
    case WM_COMMAND: {
        WORD code = LOWORD(wparam);
        // A command for the control's own id ends the chain with OnCommand's result; this is why a
        // control id that equals a framework command is traced in the constructor.
        if (m_id && code == m_id)
            return OnCommand(view, dialog, wparam, lparam);
        if (code == FX_CMD_CHANGED) {
            // Only a 1 stops the change here; any other result lets the next controls see it too.
            if (OnChanged(view, dialog) == 1)
                return 1;
        } else if (code == FX_CMD_RELOAD) {
            Refresh(view, dialog);
        } else if (code == FX_CMD_PREVIEW_STATE) {
            OnPreviewState(dialog, lparam);
        }
        break;
    }
    case WM_NOTIFY:
        // For WM_NOTIFY, wparam carries the sending control's id.
        if (m_id && wparam == m_id)
            return OnNotify(view, dialog, wparam, reinterpret_cast<NMHDR*>(lparam));
        break;
    default:
        break;
    }
    return PassOn(view, dialog, message, wparam, lparam);
}

int CFxControl::CheckHelp(FxHelpClient* help) {
    int own = HasHelp(help, m_id);
    // The next control is checked before own is combined with it, so every missing topic along the
    // chain is traced, not just the first one.
    return m_next ? (m_next->CheckHelp(help) && own) : own;
}

int CFxControl::OnInitDialog(FxSettingsView* view, HWND dialog) {
    Refresh(view, dialog);
    return 1;
}

LRESULT CFxControl::OnCommand(FxSettingsView*, HWND, WPARAM, LPARAM) { return 0; }

LRESULT CFxControl::OnNotify(FxSettingsView*, HWND, WPARAM, NMHDR*) { return 0; }

int CFxControl::OnChanged(FxSettingsView*, HWND) { return 0; }

void CFxControl::Refresh(FxSettingsView*, HWND) {}

void CFxControl::OnPreviewState(HWND, LPARAM) {}

int CFxControl::HasHelp(FxHelpClient* help, UINT id) {
    if (id == 0 || !help)
        return 1;
    if (help->HasTopic(id))
        return 1;
    char text[40];
    std::snprintf(text, sizeof text, "Help missing for ID:%5i\n", static_cast<int>(id));
    FxTrace(text);
    return 0;
}

void CFxControl::Append(CFxControl* control) {
    CFxControl* last = this;
    // Append walks the whole chain each time, so building a chain of n controls takes time on the
    // order of n squared.
    while (last->m_next)
        last = last->m_next;
    last->m_next = control;
}
