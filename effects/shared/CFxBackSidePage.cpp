/*
 * Builds a page of three controls over the FxBackSideParams record found at offset in the
 * settings: a radio group on the select byte, a file control for the bitmap path, and a colour
 * control. The colour control's condition compares the select byte with kSelectColor. All three
 * use keys that are fixed in the constructor, and they are added in this order. OnInitDialog
 * replaces the group box caption with a text loaded through the global client, when one is set and
 * loads, and then runs the base page initialisation.
 */
#include "effects/shared/CFxBackSidePage.h"

#include <cstddef>

#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxCommonClient.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxCondition.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxRadioGroup.h"

namespace {

constexpr UINT kTitleBrowse = 303;
constexpr UINT kFilterPictures = 300;
constexpr UINT kTabImageCFxBackSidePage = 1;
constexpr int kCaptionSize = 1024;
constexpr std::uint8_t kSelectColor = 3;

}  // namespace

CFxBackSidePage::CFxBackSidePage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset)
    : CFxPage(FX_IDD_BACK_SIDE, title_id, view) {
    SetTabImage(kTabImageCFxBackSidePage);
    const auto field = [offset](std::size_t at) { return offset + static_cast<std::uint32_t>(at); };
    // The radio group and the colour condition read the same select byte.
    const std::uint32_t select = field(offsetof(FxBackSideParams, select));

    auto* radio = new CFxRadioGroup("BackSideSelect", owner, FX_ID_BACK_SIDE_SOURCE_A, select);
    radio->Init(FX_ID_BACK_SIDE_SOURCE_A, FX_ID_BACK_SIDE_COLOR, 0);
    AddControl(radio);

    auto* file = new CFxFileControl("BackSideBitmap", owner, FX_ID_BACK_SIDE_BROWSE, kTitleBrowse, kFilterPictures,
                                    "BMP", field(offsetof(FxBackSideParams, bitmap)), sizeof(FxBackSideParams::bitmap),
                                    "Artwork\\Backgrounds");
    file->SetPathId(FX_ID_BACK_SIDE_PATH);
    AddControl(file);

    auto* colour = new CFxColorControl("BackSideColor", owner, FX_ID_BACK_SIDE_COLOR_BUTTON,
                                       field(offsetof(FxBackSideParams, color)));
    colour->SetSwatchId(FX_ID_BACK_SIDE_SWATCH);
    colour->SetCondition(new CFxByteCondition(select, kSelectColor));
    AddControl(colour);
}

int CFxBackSidePage::OnInitDialog(HWND dialog) {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (m_caption_id && client) {
        // The buffer has one byte more than kCaptionSize and is zero-filled. The full buffer size
        // goes to LoadText.
        char caption[kCaptionSize + 1] = {};
        if (client->LoadText(m_caption_id, caption, sizeof(caption)) > 0)
            SetDlgItemText(dialog, FX_ID_BACK_SIDE_GROUP, caption);
    }
    // The caption is set before the base initialisation. When no text loads, the dialog keeps its
    // own caption.
    return CFxPage::OnInitDialog(dialog);
}
