#pragma once

// The Back side page (template 305): what the back of a turned sheet shows — front video,
// back video, a bitmap or a colour — over an FxBackSideParams of the view's settings.

#include <cstdint>

#include "ui/CFxPage.h"

inline constexpr UINT FX_IDD_BACK_SIDE = 305;

enum FX_ID_BACK_SIDE : WORD {
    FX_ID_BACK_SIDE_SOURCE_A = 3170,  // radios 3170-3173 in select order
    FX_ID_BACK_SIDE_SOURCE_B = 3171,
    FX_ID_BACK_SIDE_BITMAP = 3172,
    FX_ID_BACK_SIDE_COLOR = 3173,
    FX_ID_BACK_SIDE_BROWSE = 3174,
    FX_ID_BACK_SIDE_PATH = 3175,
    FX_ID_BACK_SIDE_COLOR_BUTTON = 3176,
    FX_ID_BACK_SIDE_SWATCH = 3177,
    FX_ID_BACK_SIDE_GROUP = 3178,
};

class CFxBackSidePage : public CFxPage {
public:
    // offset: of the FxBackSideParams in view's settings.
    CFxBackSidePage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset);

    // A string of the effect for the group box's caption; 0 keeps the template's.
    void SetCaptionId(std::uint16_t id) { m_caption_id = id; }
    int OnInitDialog(HWND dialog) override;

private:
    std::uint16_t m_caption_id = 0;
};
