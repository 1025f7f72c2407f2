/*
 * Builds the Shadow settings page and adjusts its dialog once it exists. The constructor makes an
 * enable control and, depending on the option bits, gated controls for visibility, border, size or
 * offset, colour and position. Each control is bound to one member of the FxShadowParams that sits
 * at the given offset in the view's settings. Size and offset share one slider, edit, label and
 * field, and size wins when both bits are set. OnInitDialog runs the base setup first, then
 * relabels that shared slot or hides the colour controls to match the options.
 */
#include "effects/shared/CFxShadowPage.h"

#include <cstddef>

#include "effects/shared/FxGroupPageBuilder.h"
#include "effects/shared/FxGroupParams.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxXYPad.h"

namespace {

constexpr UINT kTabImageCFxShadowPage = 1;
constexpr const char* kOffsetLabel = "偏移:";

}  // namespace

CFxShadowPage::CFxShadowPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset,
                             std::uint32_t options)
    : CFxPage(FX_IDD_SHADOW, title_id, view), m_options(options) {
    SetTabImage(kTabImageCFxShadowPage);
    // Adds a member's offsetof to the block's offset, so each control addresses its own member;
    // for example, offset 64 and a member at 8 give field 72.
    const auto field = [offset](std::size_t at) { return offset + static_cast<std::uint32_t>(at); };
    // Every control below goes through AddGated on this group, whose switch is the shadow's enable
    // field.
    FxGroupPageBuilder group(this, owner, "ShadowEnable", FX_ID_SHADOW_ENABLE, field(offsetof(FxShadowParams, enable)));

    group.AddGated(group.Slider("ShadowVisible", FX_ID_SHADOW_VISIBLE, field(offsetof(FxShadowParams, visible)), 10.0f,
                                100.0f, 10.0f, FX_ID_SHADOW_VISIBLE_EDIT, 3));
    if (options & FX_SHADOW_PAGE_BORDER) {
        // The border always runs from 0 to 100, in steps of 25 with FX_SHADOW_PAGE_BORDER_25 and
        // in steps of 10 otherwise.
        const float step = (options & FX_SHADOW_PAGE_BORDER_25) ? 25.0f : 10.0f;
        group.AddGated(group.Slider("ShadowBorder", FX_ID_SHADOW_BORDER, field(offsetof(FxShadowParams, border)), 0.0f,
                                    100.0f, step, FX_ID_SHADOW_BORDER_EDIT, 2, FX_ID_SHADOW_BORDER_LABEL));
    }
    if (options & (FX_SHADOW_PAGE_SIZE | FX_SHADOW_PAGE_OFFSET)) {
        const bool size = (options & FX_SHADOW_PAGE_SIZE) != 0;
        // Only the name and the maximum differ between the two uses: 200 for size and 100 for
        // offset.
        group.AddGated(group.Slider(size ? "ShadowSize" : "ShadowOffset", FX_ID_SHADOW_SIZE,
                                    field(offsetof(FxShadowParams, size)), 10.0f, size ? 200.0f : 100.0f, 10.0f,
                                    FX_ID_SHADOW_SIZE_EDIT, 3, FX_ID_SHADOW_SIZE_LABEL));
    }
    if (!(options & FX_SHADOW_PAGE_NO_COLOR)) {
        // The colour control is made unless FX_SHADOW_PAGE_NO_COLOR is set; its template controls
        // are then hidden in OnInitDialog.
        auto* colour = new CFxColorControl("ShadowColor", owner, FX_ID_SHADOW_COLOR_BUTTON,
                                           field(offsetof(FxShadowParams, color)));
        colour->SetSwatchId(FX_ID_SHADOW_SWATCH, FX_ID_SHADOW_COLOR_LABEL);
        group.AddGated(colour);
    }
    if (options & (FX_SHADOW_PAGE_POS_ICON | FX_SHADOW_PAGE_POS)) {
        auto* pad = new CFxXYPad("ShadowPos", owner, FX_ID_SHADOW_POS, field(offsetof(FxShadowParams, position)), 0,
                                 kFxPadHandleIcon);
        // When both position bits are set, the icon label and the button icon are used.
        if (options & FX_SHADOW_PAGE_POS_ICON) {
            pad->SetLabel(FX_ID_SHADOW_POS_ICON_LABEL);
            pad->SetButtonIcon(kFxPadButtonIcon);
        } else {
            pad->SetLabel(FX_ID_SHADOW_POS_LABEL);
        }
        pad->SetZoneMode(0);
        pad->SetSnap(0);
        pad->SetAttachOnFocus(0);
        group.AddGated(pad);
    }
}

int CFxShadowPage::OnInitDialog(HWND dialog) {
    // The base runs first so that the dialog is set up before its texts change, and its result is
    // passed back unchanged.
    const int answer = CFxPage::OnInitDialog(dialog);
    // Relabels the shared slot only when it shows the offset alone.
    if (!(m_options & FX_SHADOW_PAGE_SIZE) && (m_options & FX_SHADOW_PAGE_OFFSET))
        SetDlgItemText(dialog, FX_ID_SHADOW_SIZE_LABEL, kOffsetLabel);
    if (m_options & FX_SHADOW_PAGE_NO_COLOR)
        for (WORD id : {FX_ID_SHADOW_COLOR_BUTTON, FX_ID_SHADOW_SWATCH, FX_ID_SHADOW_COLOR_LABEL})
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    return answer;
}
