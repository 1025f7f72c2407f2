/*
 * Keeps the material page's texture slots in step with the chosen object. ChoiceOf reads the
 * object choice from the settings record, and List asks either the object library or the custom
 * object file for that object's replaceable textures. Refresh writes the texture ids into the
 * slots, clears replacements when the object source changes and, when there is a window, fills the
 * names and radios through Show. DialogProc decides which messages need a refresh, and m_cached
 * and m_shown let Refresh skip work already done.
 */
#include "effects/3dObjectTransitions/CFxMaterialPage.h"

#include <cstring>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxPaths.h"

namespace {

// Returns null when there is no view or the view has no record yet; both callers check for this.
Fx3dObjectTransitionsParams* ParamsOf(FxSettingsView* view) {
    return view && view->base ? reinterpret_cast<Fx3dObjectTransitionsParams*>(view->base) : nullptr;
}

WORD ClientLanguage() {
    CFxCommonClient* client = CFxCommonClient::Global();
    return client ? client->GetLanguage() : 0;
}

// Turns a slot back into an unreplaced bitmap with no file; texture_id is left alone for Refresh
// to set.
void ResetSlot(FxTextureSlotParams* slot) {
    slot->replace = 0;
    slot->source = FX_TEXSRC_BITMAP;
    std::memset(slot->bitmap, 0, sizeof slot->bitmap);
    std::memset(slot->avi, 0, sizeof slot->avi);
    slot->avi_flags = 0;
}

}  // namespace

CFxMaterialPage::CFxMaterialPage(UINT template_id, UINT title_id, FxSettingsView* view, WORD first_radio,
                                 WORD first_name)
    : CFxPage(template_id, title_id, view), m_first_radio(first_radio), m_first_name(first_name) {
    char path[1024] = {};
    FxMakeAbsolutePath(kFxObjectLibraryPath, path, sizeof path);
    m_library = path;
}

CFxMaterialPage::ObjectChoice CFxMaterialPage::ChoiceOf() const {
    ObjectChoice choice;
    if (const Fx3dObjectTransitionsParams* p = ParamsOf(m_view)) {
        choice.group = p->object_id;
        choice.custom = p->use_custom_object;
        // strnlen stops at the end of the array, so a path that fills every byte with no
        // terminator is still taken whole.
        choice.path.assign(p->custom_object, strnlen(p->custom_object, sizeof p->custom_object));
    }
    return choice;
}

FxReplaceableTextures CFxMaterialPage::List(const ObjectChoice& choice) const {
    if (!choice.custom)
        return FxListLibraryTextures(m_library.c_str(), choice.group, ClientLanguage());
    char path[1024] = {};
    // An empty path lists nothing, and so does a resolve that both fails and writes nothing; a
    // failed resolve that did write a path still lists from it.
    if (choice.path.empty() || (!FxMakeAbsolutePath(choice.path.c_str(), path, sizeof path) && !path[0]))
        return {};
    return FxListCustomTextures(path, ClientLanguage());
}

void CFxMaterialPage::Show(HWND dialog, const FxReplaceableTextures& textures) {
    for (int n = 0; n < kFxTextureSlots; ++n) {
        const bool found = n < textures.count;
        SetDlgItemText(dialog, m_first_name + n, found ? textures.names[n].c_str() : "");
        EnableWindow(GetDlgItem(dialog, m_first_name + n), found);
        EnableWindow(GetDlgItem(dialog, m_first_radio + n), found);
    }
    m_shown = true;
}

int CFxMaterialPage::Refresh(HWND dialog) {
    Fx3dObjectTransitionsParams* p = ParamsOf(m_view);
    if (!p)
        return 0;
    const ObjectChoice choice = ChoiceOf();
    // For the same object as last time there is nothing to do once the names are shown, or when
    // there is no window to show them in.
    if (m_cached && *m_cached == choice && (m_shown || !dialog))
        return 0;
    int changed = 0;
    // Another library object keeps the user's replacements; another custom object cannot.
    if (m_cached && (choice.custom != m_cached->custom || (choice.custom && choice.path != m_cached->path))) {
        for (FxTextureSlotParams& slot : p->slots) {
            changed |= slot.replace != 0;
            ResetSlot(&slot);
        }
    }
    m_cached = choice;

    const FxReplaceableTextures textures = List(choice);
    // Slots past the list get id 0; e.g. three textures leave slot 3 and every later slot at 0,
    // and any id that differs counts as a change.
    for (int n = 0; n < kFxTextureSlots; ++n) {
        const DWORD id = n < textures.count ? textures.ids[n] : 0;
        changed |= p->slots[n].texture_id != id;
        p->slots[n].texture_id = id;
    }
    // The radios show the slot the side page edits.
    if (p->texture_active >= static_cast<std::uint32_t>(textures.count))
        p->texture_active = 0;
    if (dialog) {
        Show(dialog, textures);
        CheckRadioButton(dialog, m_first_radio, m_first_radio + kFxTextureSlots - 1,
                         m_first_radio + static_cast<int>(p->texture_active));
    }
    return changed;
}

LRESULT CFxMaterialPage::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // This is compared before the base class handles the message, against the choice cached at the
    // last refresh.
    const bool object_changed = message == WM_COMMAND && LOWORD(wparam) == FX_CMD_CHANGED && m_cached &&
                                !(*m_cached == ChoiceOf());
    // A new window must get its names even when the choice is already cached.
    if (message == WM_INITDIALOG)
        m_shown = false;
    const LRESULT answer = CFxPage::DialogProc(dialog, message, wparam, lparam);
    bool refresh = false;
    // A reload coming back here refreshes again, but Refresh then returns 0 because the choice is
    // cached and shown, so no further reload is sent.
    switch (message) {
    case WM_INITDIALOG:
    case FX_MSG_PERSIST:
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
