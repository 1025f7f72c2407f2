#pragma once

// The page that lists the replaceable textures of the chosen object (a group of the
// object library, or the user's own object file) and stores their tag ids in the slots.

#include <cstdint>
#include <optional>
#include <string>

#include "effects/objects/FxReplaceableTextures.h"
#include "effects/objects/FxTextureSlotParams.h"
#include "ui/CFxPage.h"

class CFxMaterialPage : public CFxPage {
public:
    // layout: where the record keeps the object choice and the slots; first_radio: the five
    // slot radios; first_name: the five name labels.
    CFxMaterialPage(UINT template_id, UINT title_id, FxSettingsView* view, const FxObjectRecordLayout& layout,
                    WORD first_radio, WORD first_name);

    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;

    // Lists the textures of the current object choice into the slots and the page (when
    // dialog is given). Nothing when the choice is the cached one and the page shows it.
    // Non-zero when a slot's texture id or replace state changed.
    int Refresh(HWND dialog);

    const std::string& GetLibraryPath() const { return m_library; }

private:
    struct ObjectChoice {
        std::uint32_t group = 0;
        std::uint32_t custom = 0;
        std::string path;
        bool operator==(const ObjectChoice&) const = default;
    };

    ObjectChoice ChoiceOf() const;
    // The record's fields; null without settings.
    std::uint8_t* Record() const { return m_view && m_view->base ? m_view->base : nullptr; }
    FxTextureSlotParams* Slots() const;
    FxReplaceableTextures List(const ObjectChoice& choice) const;
    void ShowTextures(HWND dialog, const FxReplaceableTextures& textures);

    FxObjectRecordLayout m_layout;
    WORD m_first_radio;
    WORD m_first_name;
    std::string m_library;
    std::optional<ObjectChoice> m_cached;
    bool m_shown = false;  // the page's labels show the cached choice
};
