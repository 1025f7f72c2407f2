/*
 * Keeps the texture slots of an object settings record in line with the chosen object. It reads
 * the choice (library group, custom flag and custom path) at the offsets given by the layout,
 * lists that object's replaceable textures, and writes their ids into the slots. When a dialog is
 * given it also shows their names beside the slot radios. m_cached and m_shown remember the last
 * choice and whether the labels show it, so Refresh returns early when nothing changed. DialogProc
 * decides which messages lead to a Refresh and sends FX_CMD_RELOAD along the chain when the slots
 * or the object changed.
 */
#include "effects/objects/CFxMaterialPage.h"

#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxPaths.h"

namespace {

// Reads through memcpy because record offsets need not be aligned for a 32-bit load.
std::uint32_t Word(const std::uint8_t* record, std::uint32_t offset) {
    std::uint32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Without a global client, the language passed to the texture listers is 0.
WORD ClientLanguage() {
    CFxCommonClient* client = CFxCommonClient::Global();
    return client ? client->GetLanguage() : 0;
}

// A cleared slot is not replaced, uses the bitmap source, and has empty bitmap and clip paths and
// zero clip flags.
void ResetSlot(FxTextureSlotParams* slot) {
    slot->replace = 0;
    slot->source = FX_TEXSRC_BITMAP;
    std::memset(slot->bitmap, 0, sizeof slot->bitmap);
    std::memset(slot->avi, 0, sizeof slot->avi);
    slot->avi_flags = 0;
}

}  // namespace

CFxMaterialPage::CFxMaterialPage(UINT template_id, UINT title_id, FxSettingsView* view,
                                 const FxObjectRecordLayout& layout, WORD first_radio, WORD first_name)
    : CFxPage(template_id, title_id, view), m_layout(layout), m_first_radio(first_radio), m_first_name(first_name) {
    char path[1024] = {};
    FxMakeAbsolutePath(layout.library, path, sizeof path);
    m_library = path;
}

FxTextureSlotParams* CFxMaterialPage::Slots() const {
    std::uint8_t* record = Record();
    // Null when the view has no record; Refresh relies on this to do nothing without settings.
    return record ? reinterpret_cast<FxTextureSlotParams*>(record + m_layout.slots) : nullptr;
}

CFxMaterialPage::ObjectChoice CFxMaterialPage::ChoiceOf() const {
    ObjectChoice choice;
    if (const std::uint8_t* record = Record()) {
        choice.group = Word(record, m_layout.object_id);
        choice.custom = Word(record, m_layout.use_custom);
        const auto* path = reinterpret_cast<const char*>(record + m_layout.custom_path);
        // strnlen bounds the read to the field's size, so a path field that fills its whole size
        // without a terminator is still read safely.
        choice.path.assign(path, strnlen(path, m_layout.custom_path_size));
    }
    return choice;
}

FxReplaceableTextures CFxMaterialPage::List(const ObjectChoice& choice) const {
    if (!choice.custom)
        return FxListLibraryTextures(m_library.c_str(), choice.group, ClientLanguage());
    char path[1024] = {};
    // A custom choice with an empty path, or whose conversion fails with nothing written to the
    // buffer, lists no textures.
    if (choice.path.empty() || (!FxMakeAbsolutePath(choice.path.c_str(), path, sizeof path) && !path[0]))
        return {};
    return FxListCustomTextures(path, ClientLanguage());
}

void CFxMaterialPage::ShowTextures(HWND dialog, const FxReplaceableTextures& textures) {
    // Names and radios past the listed count are blanked and disabled, so a slot the object does
    // not have cannot be picked.
    for (int n = 0; n < kFxTextureSlots; ++n) {
        const bool found = n < textures.count;
        SetDlgItemText(dialog, m_first_name + n, found ? textures.names[n].c_str() : "");
        EnableWindow(GetDlgItem(dialog, m_first_name + n), found);
        EnableWindow(GetDlgItem(dialog, m_first_radio + n), found);
    }
    m_shown = true;
}

int CFxMaterialPage::Refresh(HWND dialog) {
    FxTextureSlotParams* slots = Slots();
    if (!slots)
        return 0;
    const ObjectChoice choice = ChoiceOf();
    // Nothing is done when the choice matches the cache and either the labels already show it or
    // there is no dialog to update.
    if (m_cached && *m_cached == choice && (m_shown || !dialog))
        return 0;
    int changed = 0;
    // Another library object keeps the user's replacements; another custom object cannot.
    if (m_cached && (choice.custom != m_cached->custom || (choice.custom && choice.path != m_cached->path))) {
        for (int n = 0; n < kFxTextureSlots; ++n) {
            // Only slots that were replaced count as a change; clearing an already clear slot does
            // not.
            changed |= slots[n].replace != 0;
            ResetSlot(&slots[n]);
        }
    }
    m_cached = choice;

    const FxReplaceableTextures textures = List(choice);
    // Slots past the listed count get id 0, which the material page's replace controls and the
    // labels read as a slot the object lacks.
    for (int n = 0; n < kFxTextureSlots; ++n) {
        const DWORD id = n < textures.count ? textures.ids[n] : 0;
        changed |= slots[n].texture_id != id;
        slots[n].texture_id = id;
    }
    // The radios show the slot the side page edits.
    std::uint8_t* record = Record();
    // The active index is pulled back to 0 when it is not below the count. With 3 textures, a
    // stored 4 becomes 0. With no textures, 0 is also written.
    std::uint32_t active = Word(record, m_layout.texture_active);
    if (active >= static_cast<std::uint32_t>(textures.count)) {
        active = 0;
        std::memcpy(record + m_layout.texture_active, &active, sizeof active);
    }
    if (dialog) {
        ShowTextures(dialog, textures);
        CheckRadioButton(dialog, m_first_radio, m_first_radio + kFxTextureSlots - 1,
                         m_first_radio + static_cast<int>(active));
    }
    return changed;
}

LRESULT CFxMaterialPage::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // This is evaluated before the base handler runs, so it compares the cache with the record as
    // it stood when the message arrived.
    const bool object_changed = message == WM_COMMAND && LOWORD(wparam) == FX_CMD_CHANGED && m_cached &&
                                !(*m_cached == ChoiceOf());
    // A freshly created dialog has empty labels, so the cached choice must be shown again.
    if (message == WM_INITDIALOG)
        m_shown = false;
    const LRESULT answer = CFxPage::DialogProc(dialog, message, wparam, lparam);
    bool refresh = false;
    switch (message) {
    case WM_INITDIALOG:
    case FX_MSG_PERSIST:
        // A persist message refreshes only on load, not on save.
        refresh = message == WM_INITDIALOG || wparam == FX_PERSIST_LOAD;
        break;
    case WM_SHOWWINDOW:
        refresh = wparam != 0;
        break;
    case WM_COMMAND:
        refresh = LOWORD(wparam) == FX_CMD_RELOAD || object_changed;
        break;
    default:
        break;
    }
    // Presets loaded without windows keep the slots they carry.
    if (refresh && m_dialog && (Refresh(m_dialog) || object_changed))
        ToChain(m_dialog, WM_COMMAND, FX_CMD_RELOAD, 0);
    return answer;
}
