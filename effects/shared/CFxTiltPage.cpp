/*
 * Builds the Tilt page's controls. Each control is bound to a field of an FxTiltParams that sits
 * at `offset` in the view's settings. The FX_TILT_PAGE option bits decide which optional controls
 * exist: the depth slider and its frame, a single time slider or a timing band, and the pause
 * checkbox. The angles and the position pad are always added. A group builder made from the enable
 * checkbox gates every control added through AddGated. OnInitDialog shows the depth frame, when
 * there is one, before the base page sets up the dialog.
 */
#include "effects/shared/CFxTiltPage.h"

#include <cstddef>

#include "effects/shared/CFxAngleTriple.h"
#include "effects/shared/CFxEnableLink.h"
#include "effects/shared/CFxRangeSlider.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/FxGroupPageBuilder.h"
#include "effects/shared/FxGroupParams.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxXYPad.h"

namespace {

constexpr UINT kTabImageCFxTiltPage = 1;
constexpr BYTE kPauseMask = 2;

}  // namespace

CFxTiltPage::CFxTiltPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset,
                         std::uint32_t options)
    : CFxPage(FX_IDD_TILT, title_id, view), m_options(options) {
    SetTabImage(kTabImageCFxTiltPage);
    // Turns a member's byte offset inside FxTiltParams into its offset in the view's settings;
    // with offset 64 and a member at 8, the control is bound to 72.
    const auto field = [offset](std::size_t at) { return offset + static_cast<std::uint32_t>(at); };
    // The builder has to exist before the other controls, since On() and AddGated need its enable
    // control to gate on.
    FxGroupPageBuilder group(this, owner, "TiltEnable", FX_ID_TILT_ENABLE, field(offsetof(FxTiltParams, enable)));

    if (options & FX_TILT_PAGE_DEPTH) {
        // The link is added directly rather than gated, and ties the depth frame to the group's on
        // state.
        AddControl(new CFxEnableLink(FX_ID_TILT_DEPTH_FRAME, group.On()));
        group.AddGated(group.Slider("TiltDepth", FX_ID_TILT_DEPTH, field(offsetof(FxTiltParams, depth)), 0.0f, 100.0f,
                                    5.0f, FX_ID_TILT_DEPTH_EDIT, 3));
    }

    m_angles = new CFxAngleTriple("TiltAngle", owner, FX_ID_TILT_ANGLES, field(offsetof(FxTiltParams, angle)));
    m_angles->Init(0, 90, 1);
    m_angles->SetEdits(FX_ID_TILT_ANGLE_X_EDIT, FX_ID_TILT_ANGLE_Y_EDIT, FX_ID_TILT_ANGLE_Z_EDIT, 3, 0);
    group.AddGated(m_angles);

    auto* pad = new CFxXYPad("TiltPos", owner, FX_ID_TILT_POS, field(offsetof(FxTiltParams, position)),
                             FX_ID_TILT_POS_X_EDIT, kFxPadHandleIcon);
    pad->SetZoneMode(0);
    pad->SetEdgeMargin(0.0f);
    group.AddGated(pad);

    // One offset is shared by the time slider or the band, and by the pause's condition below.
    const std::uint32_t timing = field(offsetof(FxTiltParams, timing));
    if (options & FX_TILT_PAGE_SINGLE_TIME) {
        // Without FX_TILT_PAGE_NO_GAP the single time stops at 80, which with kFxTiltPauseGap (20)
        // adds up to 100.
        const float max = (options & FX_TILT_PAGE_NO_GAP) ? 100.0f : 80.0f;
        group.AddGated(group.Slider("TiltTime", FX_ID_TILT_TIME, timing, 10.0f, max, 1.0f, FX_ID_TILT_TIME_EDIT, 2));
    } else {
        auto* band = new CFxRangeSlider("TiltTiming", owner, FX_ID_TILT_TIMING, timing);
        band->Init(10.0f, 90.0f, 1.0f);
        band->SetEdit(FX_ID_TILT_TIMING_START_EDIT, 2, 0);
        if (!(options & FX_TILT_PAGE_NO_GAP))
            band->SetGap(kFxTiltPauseGap);
        group.AddGated(band);
    }

    if (options & FX_TILT_PAGE_PAUSE) {
        auto* pause = new CFxCheckBox("TiltPause", owner, FX_ID_TILT_PAUSE, field(offsetof(FxTiltParams, pause)));
        pause->Init(kPauseMask, 0);
        // The pause is gated twice: by the enable control, and by a condition built on the timing
        // field and kFxTiltPauseGap.
        group.AddGated(pause, new CFxTiltRangeCondition(timing, kFxTiltPauseGap));
    }
}

int CFxTiltPage::OnInitDialog(HWND dialog) {
    // The enable link greys the depth frame but has no setting to show it by.
    if (m_options & FX_TILT_PAGE_DEPTH)
        ShowWindow(GetDlgItem(dialog, FX_ID_TILT_DEPTH_FRAME), SW_SHOWNORMAL);
    return CFxPage::OnInitDialog(dialog);
}
