/*
 * Builds the Background page's chain once, in the constructor: the contents radios, a colour
 * button with a swatch, an optional bitmap file picker, and an optional Advanced expander. The
 * expander's side page has one tab with direction, speed and keep aspect. Each control finds its
 * FxBackground field as the record's offset plus the field's offset. DialogProc lets LoadLegacy
 * take old presets before the chain loads, and after WM_INITDIALOG it hides the controls that the
 * flags or the page leave out.
 */
#include "ui/CFxBackgroundPage.h"

#include <cstring>

#include "ui/CFxCheckBox.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxCondition.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxPageExpander.h"
#include "ui/CFxRadioGroup.h"
#include "ui/CFxSlider.h"
#include "ui/CFxTabControl.h"
#include "ui/FxBackground.h"

namespace {

constexpr UINT kTitleAdvanced = 308;
constexpr UINT kTitleBrowse = 303;
constexpr UINT kFilterPictures = 300;
constexpr UINT kTabImageBackground = 1;

// E.g. a record at offset 100 and a field at offset 4 give 104.
constexpr std::uint32_t Field(std::uint32_t base, std::size_t field) { return base + static_cast<std::uint32_t>(field); }

}  // namespace

CFxBackgroundPage::CFxBackgroundPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset,
                                     std::uint32_t flags)
    : CFxPage(FX_IDD_BACKGROUND, title_id, view), m_offset(offset), m_flags(flags) {
    SetTabImage(kTabImageBackground);
    // The sub-pages built below take the same mode from this page.
    SetPresetMode(view && (view->flags & FX_VIEW_PRESET_MODE) ? 1 : 0);
    const std::uint32_t contents = Field(offset, offsetof(FxBackground, contents));

    auto* radio = new CFxRadioGroup("BkgContents", owner, FX_ID_BKG_COLOR, contents);
    radio->Init(FX_ID_BKG_COLOR, FX_ID_BKG_SOURCE_B, 0);
    AddControl(radio);

    auto* colour = new CFxColorControl("BkgColor", owner, FX_ID_BKG_COLOR_BUTTON, Field(offset, offsetof(FxBackground, color)));
    colour->SetSwatchId(FX_ID_BKG_SWATCH);
    // The button carries a condition on the contents byte equalling FX_BKG_COLOR.
    colour->SetCondition(new CFxByteCondition(contents, FX_BKG_COLOR));
    AddControl(colour);

    if (!(flags & FX_BKG_PAGE_NO_BITMAP)) {
        auto* file = new CFxFileControl("BkgBitmap", owner, FX_ID_BKG_BROWSE, kTitleBrowse, kFilterPictures, "BMP",
                                        Field(offset, offsetof(FxBackground, bitmap)),
                                        sizeof(FxBackground::bitmap), "Artwork\\Backgrounds");
        file->SetPathId(FX_ID_BKG_PATH);
        AddControl(file);
    }

    if (!(flags & FX_BKG_PAGE_NO_ADVANCED)) {
        auto* animation = new CFxPage(FX_IDD_ANIMATION, kTitleAdvanced, view);
        animation->SetPresetMode(GetPresetMode());
        auto* direction = new CFxRadioGroup("BkgAnimation", owner, FX_ID_BKG_DIRECTION,
                                            Field(offset, offsetof(FxBackground, animation)));
        // Eight radios with the arrow icons, conditioned on a speed from 1 to 100.
        direction->Init(FX_ID_BKG_DIRECTION, FX_ID_BKG_DIRECTION + 7, kFxArrowIcons);
        direction->SetCondition(new CFxRangeCondition(Field(offset, offsetof(FxBackground, speed)), 1.0f, 100.0f));
        animation->AddControl(direction);
        auto* speed = new CFxSlider("BkgSpeed", owner, FX_ID_BKG_SPEED, Field(offset, offsetof(FxBackground, speed)));
        speed->Init(0.0f, 100.0f, 1.0f);
        speed->Decl().edit_id = FX_ID_BKG_SPEED_EDIT;
        speed->Decl().edit_width = 3;
        speed->Decl().edit_precision = 0;
        animation->AddControl(speed);
        auto* keep = new CFxCheckBox("BkgKeepAspect", owner, FX_ID_BKG_KEEP_ASPECT,
                                     Field(offset, offsetof(FxBackground, keep_aspect)));
        keep->Init(1, 0);
        // The alternative lets the condition hold for either bitmap or AVI contents.
        keep->SetCondition((new CFxByteCondition(contents, FX_BKG_BITMAP))
                               ->SetAlternative(new CFxByteCondition(contents, FX_BKG_AVI)));
        animation->AddControl(keep);

        auto* side = new CFxPage(FX_IDD_SIDE_PAGE, kTitleAdvanced, view);
        side->SetPresetMode(GetPresetMode());
        auto* tabs = new CFxTabControl("*", owner, FX_ID_BKG_SIDE_TABS, 0);
        tabs->AddPage(animation);
        side->AddControl(tabs);

        auto* expander = new CFxPageExpander("*", owner, FX_ID_BKG_ADVANCED);
        expander->Init(side, 0);
        // Not-equal: the expander goes with any contents except a plain colour.
        expander->SetCondition(new CFxByteCondition(contents, FX_BKG_COLOR, FX_COND_NE));
        AddControl(expander);
    }
}

LRESULT CFxBackgroundPage::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // A legacy load returns before the chain runs, so the chain does not read the missing Bkg keys
    // over the converted record.
    if (message == FX_MSG_PERSIST && wparam == FX_PERSIST_LOAD && LoadLegacy(reinterpret_cast<CFxIniFile*>(lparam)))
        return 0;
    const LRESULT answer = CFxPage::DialogProc(dialog, message, wparam, lparam);
    // Hiding runs after the base class, so it overrides whatever the chain showed during
    // WM_INITDIALOG.
    if (message == WM_INITDIALOG) {
        // The chain shows every control it has; these stay out of sight.
        const struct {
            WORD id;
            bool hide;
        } hidden[] = {
            {FX_ID_BKG_AVI, true},
            {FX_ID_BKG_AVI_PATH, true},
            {FX_ID_BKG_AVI_BROWSE, true},
            {FX_ID_BKG_SOURCE_A, (m_flags & FX_BKG_PAGE_NO_SOURCE_A) != 0},
            {FX_ID_BKG_SOURCE_B, (m_flags & FX_BKG_PAGE_NO_SOURCE_B) != 0},
            {FX_ID_BKG_BITMAP, (m_flags & FX_BKG_PAGE_NO_BITMAP) != 0},
            {FX_ID_BKG_BROWSE, (m_flags & FX_BKG_PAGE_NO_BITMAP) != 0},
            {FX_ID_BKG_PATH, (m_flags & FX_BKG_PAGE_NO_BITMAP) != 0},
            {FX_ID_BKG_ADVANCED, (m_flags & FX_BKG_PAGE_NO_ADVANCED) != 0},
        };
        for (const auto& h : hidden)
            if (h.hide)
                ShowWindow(GetDlgItem(dialog, h.id), SW_HIDE);
    }
    return answer;
}

int CFxBackgroundPage::LoadLegacy(CFxIniFile* stream) {
    if (!stream || !m_view || !m_view->base)
        return 0;
    DWORD scratch = 0;
    // A preset that already has BkgContents is a current one; 0 lets the chain load it.
    if (stream->Get(FX_INI_VALUE, "BkgContents", &scratch, sizeof(scratch), nullptr))
        return 0;
    DWORD use_bitmap = 0;
    // A preset with neither key is not an old preset either, so this also returns 0.
    if (!stream->Get(FX_INI_VALUE, "UseBackgroundBMP", &use_bitmap, sizeof(use_bitmap), nullptr))
        return 0;
    FxBackground bkg;
    // Starts from the current record, so fields the old keys lack keep their values until they are
    // reset below.
    std::memcpy(&bkg, m_view->base + m_offset, sizeof(bkg));
    bkg.contents = use_bitmap ? FX_BKG_BITMAP : FX_BKG_COLOR;
    float colour[4];
    std::memcpy(colour, bkg.color, sizeof(colour));
    // The colour is replaced only when the key was read; otherwise the current colour stays.
    if (stream->Get(FX_INI_VALUE, "BackgroundColor", colour, sizeof(colour), nullptr))
        std::memcpy(bkg.color, colour, sizeof(colour));
    // The old key held 256 bytes; the field keeps 254 and a terminator.
    char file[256] = {};
    if (stream->Get(FX_INI_STRING, "BackgroundFile", file, sizeof(file), nullptr)) {
        file[sizeof(file) - 1] = 0;
        // A path shorter than the field is copied with zero fill. A longer one is dropped, and the
        // previous path stays.
        if (std::strlen(file) < sizeof(bkg.bitmap)) {
            std::memset(bkg.bitmap, 0, sizeof(bkg.bitmap));
            std::memcpy(bkg.bitmap, file, std::strlen(file));
        }
    }
    // Fields the old format never held are reset: no second path, no scrolling, speed 0, no aspect
    // keeping.
    std::memset(bkg.second_path, 0, sizeof(bkg.second_path));
    bkg.animation = 0;
    bkg.speed = 0.0f;
    bkg.keep_aspect = 0;
    bkg.reserved = 0;
    std::memcpy(m_view->base + m_offset, &bkg, sizeof(bkg));
    return 1;
}
