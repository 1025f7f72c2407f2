/*
 * Opens and closes an owned page beside the owner dialog by sending FX_MSG_SIDE_PAGE to the owner.
 * It keeps the button's check mark and caption arrows in step with whether the page is open. A
 * FX_CMD_SIDE_PAGE_CLOSED naming this page clears the open state. While the page is open it also
 * gets the dialog's reload and change commands, and it takes part in presets under the expander's
 * key.
 */
#include "ui/CFxPageExpander.h"

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"
#include "ui/CFxMainDialog.h"
#include "ui/FxKeyGroupScope.h"

CFxPageExpander::~CFxPageExpander() {
    if (m_page)
        m_page->DeleteThis();
}

void CFxPageExpander::Init(CFxPage* page, UINT disable_tabs, WORD icon_id) {
    if (m_page)
        m_page->DeleteThis();
    m_page = page;
    m_disable_tabs = disable_tabs;
    m_icon_id = icon_id;
}

LRESULT CFxPageExpander::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                         LPARAM lparam) {
    if (message == FX_MSG_PERSIST && m_page) {
        FxKeyGroupScope scope(reinterpret_cast<CFxIniFile*>(lparam), m_decl.key);
        m_page->DialogProc(m_page->GetWindow(), message, wparam, lparam);
    } else if (message == WM_COMMAND && m_page) {
        const WORD code = LOWORD(wparam);
        // Only the notice for this expander's own page closes it; other expanders ignore it.
        if (code == FX_CMD_SIDE_PAGE_CLOSED && reinterpret_cast<CFxPage*>(lparam) == m_page) {
            m_open = 0;
            ShowState();
        } else if ((code == FX_CMD_RELOAD || code == FX_CMD_CHANGED) && m_open && m_page->IsOpen()) {
            // The side page's conditions follow the dialog's changes too.
            m_page->DialogProc(m_page->GetWindow(), message, wparam, lparam);
        }
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxPageExpander::OnInitDialog(FxSettingsView* view, HWND dialog) {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (m_icon_id && m_control_window && client) {
        // Shared icons stay with their module.
        if (HICON icon = client->LoadIcon(MAKEINTRESOURCE(m_icon_id), FALSE)) {
            SendMessage(m_control_window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
            m_icon = icon;
        }
    }
    m_caption.clear();
    if (m_control_window) {
        char text[256] = {};
        GetWindowText(m_control_window, text, sizeof(text));
        m_caption = text;
    }
    // Example: the caption "More >>" gives 5, and opening then shows "More <<"; without ">>" only
    // the check mark changes.
    m_arrows = m_caption.find(">>");
    // Every new dialog starts with the page closed.
    m_open = 0;
    ShowState();
    return CFxParamControl::OnInitDialog(view, dialog);
}

LRESULT CFxPageExpander::OnCommand(FxSettingsView*, HWND dialog, WPARAM wparam, LPARAM) {
    if (HIWORD(wparam) == BN_CLICKED)
        SetOpen(dialog, !m_open);
    return 1;
}

void CFxPageExpander::SetOpen(HWND, int open) {
    if (!m_page || !m_decl.owner)
        return;
    // Normalised to 0 or 1 so that, say, 5 compares equal to an open state of 1.
    open = open ? 1 : 0;
    if (static_cast<UINT>(open) == m_open) {
        // Nothing to change, but the button's mark and caption are set again from the state.
        ShowState();
        return;
    }
    m_decl.owner->DialogProc(m_decl.owner->GetWindow(), FX_MSG_SIDE_PAGE, m_disable_tabs,
                             reinterpret_cast<LPARAM>(open ? m_page : nullptr));
    // Open only when the owner really opened the page window, so a failed opening leaves the
    // expander closed.
    m_open = open && m_page->IsOpen() ? 1 : 0;
    ShowState();
}

void CFxPageExpander::ShowState() {
    if (!m_control_window)
        return;
    SendMessage(m_control_window, BM_SETCHECK, m_open ? BST_CHECKED : BST_UNCHECKED, 0);
    if (m_arrows != std::string::npos) {
        std::string caption = m_caption;
        caption.replace(m_arrows, 2, m_open ? "<<" : ">>");
        SetWindowText(m_control_window, caption.c_str());
    }
}

void CFxPageExpander::Enable(HWND dialog, BOOL on) {
    // Disabling the expander closes its open page first.
    if (!on && m_open)
        SetOpen(dialog, 0);
    CFxParamControl::Enable(dialog, on);
}

int CFxPageExpander::CheckHelp(FxHelpClient* help) {
    int own = HasHelp(help, m_id);
    if (m_page && m_page->GetChain())
        own = m_page->GetChain()->CheckHelp(help) && own;
    return m_next ? (m_next->CheckHelp(help) && own) : own;
}
