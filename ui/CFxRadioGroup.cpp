/*
 * Binds radio buttons first..last to one settings byte that holds the checked button's index. A
 * click stores id - first, re-checks the range and tells the owner. LoadValue and SaveValue keep
 * the byte as a DWORD.
 */
#include "ui/CFxRadioGroup.h"

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"

void CFxRadioGroup::Init(WORD first_id, WORD last_id, WORD first_icon_id) {
    m_first = first_id;
    // A last below first collapses the group to the single button first.
    m_last = last_id < first_id ? first_id : last_id;
    m_first_icon = first_icon_id;
}

LRESULT CFxRadioGroup::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wparam);
        if (id >= m_first && id <= m_last && HIWORD(wparam) == BN_CLICKED) {
            if (BYTE* field = FieldOf(view)) {
                *field = static_cast<BYTE>(id - m_first);
                // The whole range is one choice, whatever groups the template's styles make.
                Refresh(view, dialog);
                NotifyOwner(view, dialog, lparam);
            }
            // A click in the range counts as handled even when the view has no field.
            return 1;
        }
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxRadioGroup::OnInitDialog(FxSettingsView* view, HWND dialog) {
    CFxCommonClient* client = CFxCommonClient::Global();
    m_icons.clear();
    // Ids the template lacks are skipped; button first + i gets icon first_icon + i.
    for (int id = m_first; id <= m_last; ++id) {
        HWND button = GetDlgItem(dialog, id);
        if (!button)
            continue;
        if (m_first_icon && client) {
            if (HICON icon = client->LoadIcon(MAKEINTRESOURCE(m_first_icon + (id - m_first)), FALSE)) {
                SendMessage(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
                m_icons.push_back(icon);
            }
        }
        ShowWindow(button, SW_SHOWNORMAL);
    }
    Refresh(view, dialog);
    return 1;
}

void CFxRadioGroup::Refresh(FxSettingsView* view, HWND dialog) {
    const BYTE* field = FieldOf(view);
    if (field && dialog)
        CheckRadioButton(dialog, m_first, m_last, m_first + *field);
}

void CFxRadioGroup::Enable(HWND dialog, BOOL on) {
    for (int id = m_first; id <= m_last; ++id)
        EnableWindow(GetDlgItem(dialog, id), on);
}

int CFxRadioGroup::CheckHelp(FxHelpClient* help) {
    int own = 1;
    for (int id = m_first; id <= m_last; ++id)
        own = HasHelp(help, static_cast<UINT>(id)) && own;
    // The rest of the chain is checked before own is combined, so it is visited whatever this
    // group found.
    return m_next ? (m_next->CheckHelp(help) && own) : own;
}

void CFxRadioGroup::LoadValue(CFxIniFile* stream, void* field) {
    DWORD value = 0;
    // A failed load leaves the byte as it was; with buttons 3000..3002 only 0..2 are taken, and a
    // stored 3 is dropped.
    if (!LoadField(stream, FX_INI_VALUE, &value, sizeof(value)))
        return;
    // An index past the last button would check nothing and keep a value no button shows.
    if (value <= static_cast<DWORD>(m_last - m_first))
        *static_cast<BYTE*>(field) = static_cast<BYTE>(value);
}

void CFxRadioGroup::SaveValue(CFxIniFile* stream, void* field) {
    // Widened to the DWORD that LoadValue reads back.
    const DWORD value = *static_cast<const BYTE*>(field);
    SaveField(stream, FX_INI_VALUE, &value, sizeof(value));
}
