/*
 * Builds the shared material page for the object effects. For each of the five slots it adds a
 * replace control and a slot label. It also adds an expander that opens the texture side page. The
 * side page edits whichever slot the active index selects, through an array group. A condition
 * shows the expander only when that slot is replaced.
 */
#include "effects/objects/FxObjectMaterialPages.h"

#include <cstring>

#include "effects/objects/CFxMaterialPage.h"
#include "effects/objects/CFxTextureSlotLabel.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxArrayGroup.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxImagePreview.h"
#include "ui/CFxPageExpander.h"
#include "ui/CFxRadioGroup.h"

namespace {

using Slot = FxTextureSlotParams;

// The slot the radios select has its replace flag set.
class CFxSelectedSlotReplaced : public CFxCondition {
public:
    // Takes the offsets of the active index and of the first slot within the record.
    CFxSelectedSlotReplaced(std::uint32_t texture_active, std::uint32_t slots)
        : m_texture_active(texture_active), m_slots(slots) {}
    int Test(FxSettingsView* view) override {
        if (!view->base)
            return 0;
        std::uint32_t active = 0;
        std::memcpy(&active, view->base + m_texture_active, sizeof active);
        // An index outside the slot range counts as not replaced instead of reading past the
        // slots.
        if (active >= kFxTextureSlots)
            return 0;
        Slot slot;
        std::memcpy(&slot, view->base + m_slots + active * sizeof(Slot), sizeof slot);
        return slot.replace != 0;
    }

private:
    std::uint32_t m_texture_active, m_slots;
};

CFxPage* TexturePage(CFxPageBase* owner, FxSettingsView* view, const FxObjectRecordLayout& layout) {
    auto* page = new CFxPage(IDD_OBJECT_TEXTURE, 0, view);
    auto* slots = new CFxArrayGroup;
    // The group reads the active index at texture_active and addresses slot number active at slots
    // + active × sizeof(Slot). So the controls added to it use offsets relative to one slot.
    slots->Init(layout.texture_active, layout.slots, sizeof(Slot), kFxTextureSlots);
    auto* type = new CFxRadioGroup("TextureType", owner, IDC_OBJECT_TEXTURE_TYPE, ZN_OFFSET(Slot, source));
    type->Init(IDC_OBJECT_TEXTURE_TYPE, IDC_OBJECT_TEXTURE_TYPE + 2, 0);
    slots->AddControl(type);
    auto* bitmap = new CFxFileControl("TextureBmp", owner, IDC_OBJECT_TEXTURE_BMP, IDS_OBJECT_BITMAP_TITLE,
                                      IDS_OBJECT_BITMAP_FILTER, "BMP", ZN_OFFSET(Slot, bitmap),
                                      sizeof(Slot::bitmap), "Artwork\\Backgrounds");
    bitmap->SetPathId(IDC_OBJECT_TEXTURE_BMP_PATH);
    // The file control for the bitmap counts only while the slot's source equals FX_TEXSRC_BITMAP.
    bitmap->SetCondition(new CFxByteCondition(ZN_OFFSET(Slot, source), FX_TEXSRC_BITMAP, FX_COND_EQ));
    slots->AddControl(bitmap);
    auto* preview = new CFxImagePreview(IDC_OBJECT_TEXTURE_PREVIEW);
    // The preview reads the bitmap path at the same slot offset as the file control, and is tied
    // to that control.
    preview->Init(ZN_OFFSET(Slot, bitmap), 1);
    preview->SetFileControl(bitmap);
    slots->AddControl(preview);
    slots->AddControl(FxMakeRowControl(kFxTextureSlotRows, "TextureId", owner));
    // The clip has no control on the page; its path is kept as a path.
    slots->AddControl(new CFxFileControl("TextureAvi", owner, IDC_OBJECT_HIDDEN_CONTROL, 0, 0, "AVI",
                                         ZN_OFFSET(Slot, avi), sizeof(Slot::avi), nullptr));
    slots->AddControl(FxMakeRowControl(kFxTextureSlotRows, "TextureAviFlags", owner));
    page->AddControl(slots);
    return page;
}

}  // namespace

CFxPage* FxObjectMaterialPage(CFxPageBase* owner, FxSettingsView* view, FxSettingRows rows,
                              const FxObjectRecordLayout& layout) {
    auto* page = new CFxMaterialPage(IDD_OBJECT_MATERIAL, IDS_OBJECT_MATERIAL_TITLE, view, layout,
                                     IDC_OBJECT_TEXTURE_ACTIVE, IDC_OBJECT_TEXTURE_NAME);
    page->AddControl(FxMakeRowControl(rows, "TextureActive", owner));
    for (int n = 0; n < kFxTextureSlots; ++n) {
        // Slot n starts at layout.slots + n × sizeof(Slot).
        const std::uint32_t slot = layout.slots + n * sizeof(Slot);
        CFxParamControl* replace = FxMakeRowControl(rows, kFxTextureReplaceKeys[n], owner);
        // A replace control is enabled only for a slot whose texture_id is not 0, that is, a
        // texture the chosen object has.
        replace->SetCondition(new CFxByteCondition(slot + ZN_OFFSET(Slot, texture_id), 0, FX_COND_NE));
        page->AddControl(replace);
        page->AddControl(new CFxTextureSlotLabel(static_cast<WORD>(IDC_OBJECT_TEXTURE_LABEL + n), slot));
    }
    auto* advanced = new CFxPageExpander("*", owner, IDC_OBJECT_TEXTURE_ADVANCED);
    advanced->Init(TexturePage(owner, view, layout), 0);
    // The side page's expander is enabled only when the slot chosen by the radios is replaced.
    advanced->SetCondition(new CFxSelectedSlotReplaced(layout.texture_active, layout.slots));
    page->AddControl(advanced);
    return page;
}
