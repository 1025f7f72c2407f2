/*
 * UiKindsPage builds one page whose controls each bind a field of FxUiKindsParams by its byte
 * offset. UiKindsDefaults writes the starting values that are not zero, and UiKindsDriver puts
 * both into the effect. Its InitParams runs the base version first, which sets the test fields and
 * records the size of FxUiTestParams. It then overwrites both size fields with the size of the
 * whole kinds record before applying the defaults. DeclareParams appends the kinds page and a
 * Background page after the pages the base declares.
 */
#pragma once

// The driver of UiKindsEffect.so: the test effect's two pages, then a page with one
// control of every kind (template 103, the expander opening 104) and the Background page.

#include <cstring>

#include "ui/CFxArrayGroup.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxImagePreview.h"
#include "ui/CFxPageExpander.h"
#include "ui/CFxRadioGroup.h"
#include "ui/CFxSlider.h"
#include "ui/testing/UiKindsEffect.h"
#include "ui/testing/UiTestDriver.h"

// Offsets count from the start of FxUiKindsParams, whose first member is the test params with
// their header, so they are offsets into the whole params block rather than past the test fields.
#define ZN_KINDS_OFFSET(field) static_cast<std::uint32_t>(offsetof(FxUiKindsParams, field))

// The page of every kind over view (the effect's params); owner hears the changes.
inline CFxPage* UiKindsPage(CFxPageBase* owner, FxSettingsView* view) {
    // view may be null here; preset mode is then off.
    auto* page = new CFxPage(kUiKindsPage, kUiKindsTitle, view);
    page->SetPresetMode(view && (view->flags & FX_VIEW_PRESET_MODE) ? 1 : 0);

    auto* check = new CFxCheckBox("Check", owner, kUiKindsCheck, ZN_KINDS_OFFSET(check));
    check->Init(3, 0);
    page->AddControl(check);

    auto* mode = new CFxRadioGroup("Mode", owner, kUiKindsMode, ZN_KINDS_OFFSET(mode));
    // The radio ids run from kUiKindsMode to kUiKindsMode + 3, that is 1302 to 1305: four choices.
    mode->Init(kUiKindsMode, kUiKindsMode + 3, 0);
    page->AddControl(mode);

    auto* level = new CFxSlider("Level", owner, kUiKindsLevel, ZN_KINDS_OFFSET(level));
    level->Init(0.0f, 100.0f, 5.0f);
    level->Decl().edit_id = kUiKindsLevelEdit;
    level->Decl().edit_width = 2;
    level->Decl().label_id = kUiKindsLevelLabel;
    // Level is linked to partners below and above it, whose values live in low and high; those two
    // floats are added next as hidden values of 4 bytes each, the size of a float.
    level->Decl().links = FX_SLIDER_LOWER_PARTNER | FX_SLIDER_UPPER_PARTNER;
    level->Decl().lower_offset = ZN_KINDS_OFFSET(low);
    level->Decl().upper_offset = ZN_KINDS_OFFSET(high);
    page->AddControl(level);
    page->AddControl(new CFxHiddenValue("Low", owner, ZN_KINDS_OFFSET(low), 4));
    page->AddControl(new CFxHiddenValue("High", owner, ZN_KINDS_OFFSET(high), 4));

    auto* gain = new CFxSlider("Gain", owner, kUiKindsGain, ZN_KINDS_OFFSET(gain));
    gain->Init(0.0f, 100.0f, 1.0f);
    gain->Decl().exponential = 1;
    gain->Decl().edit_id = kUiKindsGainEdit;
    page->AddControl(gain);

    auto* speed = new CFxSlider("Speed", owner, kUiKindsSpeed, ZN_KINDS_OFFSET(speed));
    speed->Init(10.0f, 50.0f, 1.0f);
    speed->Decl().reversed = 1;
    speed->Decl().immediate = 1;
    speed->Decl().edit_id = kUiKindsSpeedEdit;
    page->AddControl(speed);

    auto* file = new CFxFileControl("File", owner, kUiKindsBrowse, 303, 300, "BMP", ZN_KINDS_OFFSET(file),
                                    sizeof(FxUiKindsParams::file), "Artwork\\Backgrounds");
    file->SetPathId(kUiKindsPath);
    page->AddControl(file);

    auto* preview = new CFxImagePreview(kUiKindsPreview);
    preview->Init(ZN_KINDS_OFFSET(file), 1);
    preview->SetFileControl(file);
    page->AddControl(preview);

    auto* colour = new CFxColorControl("Colour", owner, kUiKindsColour, ZN_KINDS_OFFSET(colour));
    colour->SetSwatchId(kUiKindsSwatch);
    page->AddControl(colour);

    page->AddControl(new CFxHiddenValue("Hidden", owner, ZN_KINDS_OFFSET(hidden), 4));

    // The side page is not added to page; it reaches the dialog only through the expander More,
    // and it carries Extra (id 1401).
    auto* side = new CFxPage(kUiKindsSidePage, kUiKindsSideTitle, view);
    auto* extra = new CFxCheckBox("Extra", owner, kUiKindsExtra, ZN_KINDS_OFFSET(extra));
    extra->Init(1, 0);
    side->AddControl(extra);
    auto* more = new CFxPageExpander("More", owner, kUiKindsMore);
    more->Init(side, 0);
    page->AddControl(more);

    auto* item = new CFxRadioGroup("Item", owner, kUiKindsItem, ZN_KINDS_OFFSET(item));
    item->Init(kUiKindsItem, kUiKindsItem + 2, 0);
    page->AddControl(item);
    auto* items = new CFxArrayGroup;
    // The group's offsets are the index field item and the array items, with a stride of
    // sizeof(FxUiKindsItem) (8 bytes) and 3 elements. The controls added to it use offsets within
    // one element, so item = 2 means the element starting 16 bytes into items.
    items->Init(ZN_KINDS_OFFSET(item), ZN_KINDS_OFFSET(items), sizeof(FxUiKindsItem), 3);
    auto* on = new CFxCheckBox("On", owner, kUiKindsItemOn, offsetof(FxUiKindsItem, on));
    on->Init(1, 0);
    items->AddControl(on);
    items->AddControl(new CFxHiddenValue("Tag", owner, offsetof(FxUiKindsItem, tag), 4));
    page->AddControl(items);
    return page;
}

// Only fields with non-zero starting values are set; the rest keep what the block already held.
inline void UiKindsDefaults(FxUiKindsParams* p) {
    p->level = 50.0f;
    p->low = 20.0f;
    p->high = 80.0f;
    p->gain = 10.0f;
    p->speed = 20.0f;
    std::strcpy(p->file, kFxDefaultBackgroundBitmap);
    p->colour[0] = 1.0f;
    p->colour[3] = 0.5f;
    FxBackgroundSetDefaults(&p->background);
}

class UiKindsDriver : public UiTestDriver {
public:
    // GetInfo then reports UiKinds as the internal name instead of UiTest.
    UiKindsDriver() { m_internal_name = kUiKindsEffectName; }

    std::uint32_t GetParamSize() override { return sizeof(FxUiKindsParams); }
    void InitParams(FxEffectParams* params, std::uint32_t* flags) override {
        UiTestDriver::InitParams(params, flags);
        auto* p = reinterpret_cast<FxUiKindsParams*>(params);
        p->test.head.size = sizeof(FxUiKindsParams);
        p->test.head.used = sizeof(FxUiKindsParams);
        UiKindsDefaults(p);
    }
    // With no dialog the base returns 0 and nothing is built; otherwise the base's 2 pages plus
    // these 2 make 4.
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override {
        const int pages = UiTestDriver::DeclareParams(dialog, view);
        if (!dialog)
            return pages;
        dialog->AddPage(UiKindsPage(dialog, view));
        dialog->AddPage(new CFxBackgroundPage(dialog, kUiKindsBackgroundTitle, view, kUiKindsBackground, 0));
        return pages + 2;
    }
};
