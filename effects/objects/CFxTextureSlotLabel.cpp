/*
 * Builds the text of the label beside one texture slot and sets it on the dialog. It copies the
 * slot out of the record at a fixed offset and turns it into text. The text is empty for an id of
 * 0, the original-texture string when the slot is not replaced, or else the source string,
 * followed by the file name for bitmap and clip sources.
 */
#include "effects/objects/CFxTextureSlotLabel.h"

#include <cstring>

#include "effects/objects/FxObjectIds.h"
#include "effects/objects/FxTextureSlotParams.h"
#include "fxcore/FxCommonClient.h"

namespace {

// Without a global client the text is empty.
std::string LoadString(UINT id) {
    char text[128] = {};
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->LoadText(id, text, sizeof text);
    return text;
}

// The file part of a stored path field, which may use either separator.
std::string FileName(const char* field, std::size_t size) {
    const std::string path(field, strnlen(field, size));
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string CFxTextureSlotLabel::Text(const FxTextureSlotParams& slot) {
    if (slot.texture_id == 0)
        return {};
    if (!slot.replace)
        return LoadString(IDS_OBJECT_ORIGINAL);
    if (slot.source > FX_TEXSRC_AVI)
        return {};
    // The string id is the source's value added to IDS_OBJECT_SOURCE_VIDEO. Sources above
    // FX_TEXSRC_AVI were already turned away above.
    std::string text = LoadString(IDS_OBJECT_SOURCE_VIDEO + slot.source);
    if (slot.source == FX_TEXSRC_BITMAP)
        text += FileName(slot.bitmap, sizeof slot.bitmap);
    else if (slot.source == FX_TEXSRC_AVI)
        text += FileName(slot.avi, sizeof slot.avi);
    return text;
}

int CFxTextureSlotLabel::OnChanged(FxSettingsView* view, HWND dialog) {
    Refresh(view, dialog);
    return 0;
}

void CFxTextureSlotLabel::Refresh(FxSettingsView* view, HWND dialog) {
    if (!view || !view->base)
        return;
    FxTextureSlotParams slot;
    // A copy is taken because the offset may leave the slot unaligned within the record.
    std::memcpy(&slot, view->base + m_slot_offset, sizeof slot);
    SetDlgItemText(dialog, m_id, Text(slot).c_str());
}
