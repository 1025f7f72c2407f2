/*
 * Maps a button's checked state onto the mask bits of a settings byte. Clicks set or clear all
 * mask bits together, Refresh checks the box only when every mask bit is set, and presets store a
 * DWORD of 0 or 1.
 */
#include "ui/CFxCheckBox.h"

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"

void CFxCheckBox::Init(BYTE mask, WORD icon_id) {
    m_mask = mask;
    m_icon_id = icon_id;
}

int CFxCheckBox::OnInitDialog(FxSettingsView* view, HWND dialog) {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (m_icon_id && m_control_window && client) {
        HICON icon = client->LoadIcon(MAKEINTRESOURCE(m_icon_id), FALSE);
        // Shared icons stay with their module.
        if (icon) {
            SendMessage(m_control_window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
            m_icon = icon;
        }
    }
    Refresh(view, dialog);
    return 1;
}

LRESULT CFxCheckBox::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) {
    BYTE* field = FieldOf(view);
    if (HIWORD(wparam) != BN_CLICKED || !field)
        return 0;
    // Example: mask 0x06 on a field of 0x01 gives 0x07 when checked and 0x01 when unchecked.
    if (SendMessage(m_control_window, BM_GETCHECK, 0, 0) == BST_CHECKED)
        *field = static_cast<BYTE>(*field | m_mask);
    else
        *field = static_cast<BYTE>(*field & ~m_mask);
    NotifyOwner(view, dialog, lparam);
    return 1;
}

void CFxCheckBox::Refresh(FxSettingsView* view, HWND) {
    const BYTE* field = FieldOf(view);
    if (!field || !m_control_window)
        return;
    // With mask 0x06, a field of 0x02 shows unchecked, because only one of the two bits is set.
    const bool on = (*field & m_mask) == m_mask;
    SendMessage(m_control_window, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CFxCheckBox::LoadValue(CFxIniFile* stream, void* field) {
    DWORD value = 0;
    if (!LoadField(stream, FX_INI_VALUE, &value, sizeof(value)))
        return;
    BYTE* byte = static_cast<BYTE*>(field);
    *byte = static_cast<BYTE>(value ? (*byte | m_mask) : (*byte & ~m_mask));
}

void CFxCheckBox::SaveValue(CFxIniFile* stream, void* field) {
    const DWORD value = (*static_cast<const BYTE*>(field) & m_mask) ? 1 : 0;
    SaveField(stream, FX_INI_VALUE, &value, sizeof(value));
}
