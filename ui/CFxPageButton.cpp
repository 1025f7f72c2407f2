/*
 * Runs an owned page as a modal dialog when the button is clicked, and sends preset loading and
 * saving into that page under the button's key as a key group. The button stores no field of its
 * own, since its LoadValue and SaveValue do nothing, so the page's controls hold all the values.
 */
#include "ui/CFxPageButton.h"

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"
#include "ui/FxKeyGroupScope.h"

CFxPageButton::~CFxPageButton() {
    if (m_page)
        m_page->DeleteThis();
}

void CFxPageButton::Init(CFxPage* page, WORD icon_id) {
    // Replacing a page deletes the old one first, because the button owns it.
    if (m_page)
        m_page->DeleteThis();
    m_page = page;
    m_icon_id = icon_id;
}

LRESULT CFxPageButton::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
    if (message == FX_MSG_PERSIST && m_page) {
        // The key group is open only while the page handles this one message.
        FxKeyGroupScope scope(reinterpret_cast<CFxIniFile*>(lparam), m_decl.key);
        m_page->DialogProc(m_page->GetWindow(), message, wparam, lparam);
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxPageButton::OnInitDialog(FxSettingsView* view, HWND dialog) {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (m_icon_id && m_control_window && client) {
        // Shared icons stay with their module.
        if (HICON icon = client->LoadIcon(MAKEINTRESOURCE(m_icon_id), FALSE)) {
            SendMessage(m_control_window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
            m_icon = icon;
        }
    }
    return CFxParamControl::OnInitDialog(view, dialog);
}

LRESULT CFxPageButton::OnCommand(FxSettingsView*, HWND dialog, WPARAM wparam, LPARAM) {
    if (HIWORD(wparam) != BN_CLICKED || !m_page)
        return 0;
    m_page->RunModal(dialog);
    return 1;
}

int CFxPageButton::CheckHelp(FxHelpClient* help) {
    int own = HasHelp(help, m_id);
    if (m_page && m_page->GetChain())
        own = m_page->GetChain()->CheckHelp(help) && own;
    return m_next ? (m_next->CheckHelp(help) && own) : own;
}
