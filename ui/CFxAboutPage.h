#pragma once

// The About page: the effect's name, category and version with the logo. Its size is
// that of template 301; it runs as template 323.

#include "fxcore/FxEffectRecords.h"
#include "ui/CFxPage.h"

inline constexpr UINT FX_IDD_ABOUT = 301;
inline constexpr UINT FX_IDD_ABOUT_RUN = 323;

class CFxAboutPage : public CFxPage {
public:
    CFxAboutPage(UINT title_id, const FxEffectInfo& info);

    INT_PTR RunModal(HWND parent) override;
    int OnInitDialog(HWND dialog) override;

private:
    FxEffectInfo m_info;
};
