/*
 * Fills the About dialog with the effect's name, category and version plus a fixed package line,
 * and adds a logo bitmap control to the page.
 */
#include "ui/CFxAboutPage.h"

#include <cstdio>

#include "ui/CFxBitmapControl.h"

namespace {

constexpr WORD kIdLogoCFxAboutPage = 3020;
constexpr WORD kIdNameCFxAboutPage = 3101;
constexpr WORD kIdCategory = 3102;
constexpr WORD kIdVersion = 3103;
constexpr WORD kIdPackage = 3105;
constexpr WORD kLogoBitmapCFxAboutPage = 350;
constexpr WORD kLogoMaskCFxAboutPage = 351;

}  // namespace

CFxAboutPage::CFxAboutPage(UINT title_id, const FxEffectInfo& info)
    : CFxPage(FX_IDD_ABOUT, title_id, nullptr), m_info(info) {
    m_tab_image = 2;
    AddControl(new CFxBitmapControl(kIdLogoCFxAboutPage, kLogoBitmapCFxAboutPage, kLogoMaskCFxAboutPage, 1));
}

INT_PTR CFxAboutPage::RunModal(HWND parent) {
    // The run template is used only for this modal call and restored afterwards, so the page
    // otherwise keeps template 301.
    m_template_id = FX_IDD_ABOUT_RUN;
    const INT_PTR result = CFxPage::RunModal(parent);
    m_template_id = FX_IDD_ABOUT;
    return result;
}

int CFxAboutPage::OnInitDialog(HWND dialog) {
    // Leaves the fields empty and returns 0 when the base page fails to initialize.
    if (!CFxPage::OnInitDialog(dialog))
        return 0;
    char text[200];
    SetDlgItemText(dialog, kIdNameCFxAboutPage, m_info.display_name);
    // One 200-byte buffer is reused for three lines; snprintf truncates any overlong text to 199
    // characters.
    std::snprintf(text, sizeof(text), "%s - %s", "Orvanta", m_info.category);
    SetDlgItemText(dialog, kIdCategory, text);
    // The minor version is zero-padded to two digits, so 2 and 5 appear as "2.05".
    std::snprintf(text, sizeof(text), "%i.%02i", m_info.version_major, m_info.version_minor);
    SetDlgItemText(dialog, kIdVersion, text);
    std::snprintf(text, sizeof(text), "%s (%02i.%02i.%02i)", "Orvanta Transitions Pack", 1, 0, 16);
    SetDlgItemText(dialog, kIdPackage, text);
    return 1;
}
