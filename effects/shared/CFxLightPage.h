#pragma once

// The Light page (template 314) over an FxLightParams of the view's settings: on or off,
// ambient level, colour and specular level.

#include <cstdint>

#include "ui/CFxPage.h"

inline constexpr UINT FX_IDD_LIGHT = 314;

enum FX_LIGHT_PAGE : std::uint32_t {
    FX_LIGHT_PAGE_SPECULAR = 0x1,
    FX_LIGHT_PAGE_POS_ALWAYS = 0x2,  // the position stays enabled with the light off
};

enum FX_ID_LIGHT : WORD {
    FX_ID_LIGHT_AMBIENT = 3401,
    FX_ID_LIGHT_AMBIENT_EDIT = 3402,
    FX_ID_LIGHT_COLOR_BUTTON = 3403,
    FX_ID_LIGHT_SWATCH = 3404,
    FX_ID_LIGHT_SPECULAR_LABEL = 3409,
    FX_ID_LIGHT_SPECULAR = 3410,
    FX_ID_LIGHT_SPECULAR_EDIT = 3411,
    FX_ID_LIGHT_POS = 3412,
    FX_ID_LIGHT_ENABLE = 3413,
};

class CFxLightPage : public CFxPage {
public:
    // offset: of the FxLightParams in view's settings. options: FX_LIGHT_PAGE.
    CFxLightPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset, std::uint32_t options);
};
