#pragma once

// The Background page (template 311) of every effect with a backdrop: colour, bitmap or
// a source frame behind the effect, and on its Advanced side page (310, one tab: 312)
// scroll direction, speed and keep aspect. It edits an FxBackground at an offset of the
// view's settings and loads presets written before the "Bkg" keys existed.

#include <cstdint>

#include "fxcore/CFxIniFile.h"
#include "ui/CFxPage.h"

inline constexpr UINT FX_IDD_BACKGROUND = 311;
inline constexpr UINT FX_IDD_SIDE_PAGE = 310;
inline constexpr UINT FX_IDD_ANIMATION = 312;

enum FX_BKG_PAGE : std::uint32_t {
    FX_BKG_PAGE_NO_SOURCE_A = 0x1,
    FX_BKG_PAGE_NO_SOURCE_B = 0x2,
    FX_BKG_PAGE_NO_BITMAP = 0x8,
    FX_BKG_PAGE_NO_ADVANCED = 0x10,
};

// Control ids of templates 310-312.
enum FX_ID_BKG : WORD {
    FX_ID_BKG_COLOR = 3370,  // radios 3370-3374 in FX_BKG order
    FX_ID_BKG_BITMAP = 3371,
    FX_ID_BKG_AVI = 3372,
    FX_ID_BKG_SOURCE_A = 3373,
    FX_ID_BKG_SOURCE_B = 3374,
    FX_ID_BKG_BROWSE = 3375,
    FX_ID_BKG_PATH = 3376,
    FX_ID_BKG_AVI_PATH = 3377,
    FX_ID_BKG_AVI_BROWSE = 3378,
    FX_ID_BKG_COLOR_BUTTON = 3379,
    FX_ID_BKG_SWATCH = 3380,
    FX_ID_BKG_ADVANCED = 3381,
    FX_ID_BKG_SIDE_TABS = 3187,
    FX_ID_BKG_DIRECTION = 3340,  // radios 3340-3347
    FX_ID_BKG_SPEED = 3348,
    FX_ID_BKG_SPEED_EDIT = 3349,
    FX_ID_BKG_KEEP_ASPECT = 3360,
};
inline constexpr WORD kFxArrowIcons = 400;  // icons 400-407: the eight directions

class CFxBackgroundPage : public CFxPage {
public:
    // title_id: the effect's string for the tab. offset: of the FxBackground in view's
    // settings. flags: FX_BKG_PAGE.
    CFxBackgroundPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset,
                      std::uint32_t flags);

    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;

    // A preset without "BkgContents" but with "UseBackgroundBMP": the old keys into the
    // record. 1 when it was such a preset.
    int LoadLegacy(CFxIniFile* stream);

private:
    std::uint32_t m_offset;
    std::uint32_t m_flags;
};
