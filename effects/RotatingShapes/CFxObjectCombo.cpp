/*
 * Combo control listing a tag file's entries whose ids match a value under a mask, each shown by
 * its string in the client's language and carrying its id as item data. The setting is a 4-byte
 * id. Fill runs at dialog init, Refresh selects the stored id's item, and Store writes the
 * selected id back and notifies the owner.
 */
#include "effects/RotatingShapes/CFxObjectCombo.h"

#include <cstring>

#include "effects/RotatingShapes/FxShapeLibrary.h"
#include "fxcore/FxCommonClient.h"

namespace {

constexpr int kNameBytes = 255;

}  // namespace

void CFxObjectCombo::SetLibrary(const char* path, std::uint32_t value, std::uint32_t mask) {
    // A null path becomes an empty name. The count resets because the list no longer reflects the
    // library.
    m_library = path ? path : "";
    m_value = value;
    m_mask = mask;
    m_count = 0;
}

void CFxObjectCombo::Fill() {
    SendMessage(m_control_window, CB_RESETCONTENT, 0, 0);
    m_count = 0;
    CFxTagFile file;
    if (!FxOpenShapeLibrary(&file, m_library.c_str()))
        return;
    CFxCommonClient* client = CFxCommonClient::Global();
    const WORD language = client ? client->GetLanguage() : 0;
    // Entries are read by index until an id of 0 ends the list.
    for (int i = 0;; ++i) {
        const DWORD id = file.GetEntryId(nullptr, i);
        if (!id)
            break;
        char name[kNameBytes + 1] = {};
        // Entries outside the mask, or without a name in that language, are skipped.
        if ((id & m_mask) != m_value || !file.GetString(id, name, kNameBytes, language))
            continue;
        const LRESULT at = SendMessage(m_control_window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // A failed insertion (negative index) gets no id and is not counted.
        if (at < 0)
            continue;
        SendMessage(m_control_window, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
        ++m_count;
    }
    file.Release();
}

int CFxObjectCombo::OnInitDialog(FxSettingsView* view, HWND dialog) {
    if (m_control_window)
        Fill();
    Refresh(view, dialog);
    return 1;
}

LRESULT CFxObjectCombo::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM) {
    switch (HIWORD(wparam)) {
    case CBN_EDITCHANGE:
        Refresh(view, dialog);
        return 1;
    case CBN_SELENDOK:
        Store(view, dialog);
        return 1;
    default:
        return 0;
    }
}

void CFxObjectCombo::Refresh(FxSettingsView* view, HWND dialog) {
    const BYTE* field = FieldOf(view);
    if (!field || !m_control_window)
        return;
    if (m_count <= 0) {
        SendMessage(m_control_window, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, field, sizeof value);
    for (int i = 0; i < m_count; ++i) {
        if (static_cast<std::uint32_t>(SendMessage(m_control_window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) ==
            value) {
            SendMessage(m_control_window, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    // With no match, item 0 is selected and stored, so the setting changes to it and the owner is
    // notified.
    SendMessage(m_control_window, CB_SETCURSEL, 0, 0);
    Store(view, dialog);
}

void CFxObjectCombo::Store(FxSettingsView* view, HWND dialog) {
    BYTE* field = FieldOf(view);
    if (!field || !m_control_window)
        return;
    const LRESULT selected = SendMessage(m_control_window, CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    const auto id =
        static_cast<std::uint32_t>(SendMessage(m_control_window, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    std::uint32_t value = 0;
    std::memcpy(&value, field, sizeof value);
    // An unchanged id returns early, so reselecting the current item does not notify the owner.
    if (id == value)
        return;
    std::memcpy(field, &id, sizeof id);
    NotifyOwner(view, dialog, 0);
}

// Load and save both treat the field as 4 bytes, the size of the stored id.
void CFxObjectCombo::LoadValue(CFxIniFile* stream, void* field) { LoadField(stream, FX_INI_VALUE, field, 4); }

void CFxObjectCombo::SaveValue(CFxIniFile* stream, void* field) { SaveField(stream, FX_INI_VALUE, field, 4); }
