#pragma once

// The Shadow page (template 315) over an FxShadowParams of the view's settings: on or off,
// visibility, border, size or offset, colour.

#include <cstdint>

#include "ui/CFxPage.h"

inline constexpr UINT FX_IDD_SHADOW = 315;

enum FX_SHADOW_PAGE : std::uint32_t {
    FX_SHADOW_PAGE_BORDER = 0x1,
    FX_SHADOW_PAGE_SIZE = 0x2,    // wins over the offset
    FX_SHADOW_PAGE_OFFSET = 0x4,
    FX_SHADOW_PAGE_POS_ICON = 0x8,
    FX_SHADOW_PAGE_POS = 0x10,
    FX_SHADOW_PAGE_BORDER_25 = 0x20,  // with the border: steps of 25
    FX_SHADOW_PAGE_NO_COLOR = 0x40,
};

enum FX_ID_SHADOW : WORD {
    FX_ID_SHADOW_ENABLE = 3450,
    FX_ID_SHADOW_VISIBLE = 3451,
    FX_ID_SHADOW_VISIBLE_EDIT = 3452,
    FX_ID_SHADOW_COLOR_BUTTON = 3453,
    FX_ID_SHADOW_SWATCH = 3454,
    FX_ID_SHADOW_BORDER_LABEL = 3455,
    FX_ID_SHADOW_BORDER = 3456,
    FX_ID_SHADOW_BORDER_EDIT = 3457,
    FX_ID_SHADOW_SIZE_LABEL = 3458,
    FX_ID_SHADOW_SIZE = 3459,
    FX_ID_SHADOW_SIZE_EDIT = 3460,
    FX_ID_SHADOW_POS_LABEL = 3461,
    FX_ID_SHADOW_POS = 3462,
    FX_ID_SHADOW_POS_ICON_LABEL = 3463,
    FX_ID_SHADOW_COLOR_LABEL = 3464,
};

class CFxShadowPage : public CFxPage {
public:
    // offset: of the FxShadowParams in view's settings. options: FX_SHADOW_PAGE.
    CFxShadowPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset,
                  std::uint32_t options);

    int OnInitDialog(HWND dialog) override;

private:
    std::uint32_t m_options;
};
