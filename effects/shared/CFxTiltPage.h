#pragma once

// The Tilt page (template 317) over an FxTiltParams of the view's settings: on or off,
// depth, the three angles, and the timing band (or a single time) with the pause.

#include <cstdint>

#include "ui/CFxPage.h"

class CFxAngleTriple;

inline constexpr UINT FX_IDD_TILT = 317;

enum FX_TILT_PAGE : std::uint32_t {
    FX_TILT_PAGE_DEPTH = 0x1,
    FX_TILT_PAGE_PAUSE = 0x2,
    FX_TILT_PAGE_NO_GAP = 0x4,       // no least gap in the band; the single time up to 100
    FX_TILT_PAGE_SINGLE_TIME = 0x8,  // one time slider instead of the band
};

enum FX_ID_TILT : WORD {
    FX_ID_TILT_ENABLE = 3500,
    FX_ID_TILT_DEPTH = 3501,
    FX_ID_TILT_DEPTH_EDIT = 3502,
    FX_ID_TILT_DEPTH_FRAME = 3503,
    FX_ID_TILT_POS = 3504,
    FX_ID_TILT_POS_X_EDIT = 3505,
    FX_ID_TILT_POS_Y_EDIT = 3506,
    FX_ID_TILT_ANGLES = 3507,
    FX_ID_TILT_ANGLE_X_EDIT = 3508,
    FX_ID_TILT_ANGLE_Y_EDIT = 3509,
    FX_ID_TILT_ANGLE_Z_EDIT = 3510,
    FX_ID_TILT_TIMING = 3511,
    FX_ID_TILT_TIMING_START_EDIT = 3512,
    FX_ID_TILT_TIMING_END_EDIT = 3513,
    FX_ID_TILT_PAUSE = 3514,
    FX_ID_TILT_TIME = 3515,
    FX_ID_TILT_TIME_EDIT = 3516,
};

// The least band (percent) that lets the transition pause while the scene tilts.
inline constexpr float kFxTiltPauseGap = 20.0f;

class CFxTiltPage : public CFxPage {
public:
    // offset: of the FxTiltParams in view's settings. options: FX_TILT_PAGE.
    CFxTiltPage(CFxPageBase* owner, UINT title_id, FxSettingsView* view, std::uint32_t offset, std::uint32_t options);

    CFxAngleTriple* GetAngles() const { return m_angles; }
    int OnInitDialog(HWND dialog) override;

private:
    std::uint32_t m_options;
    CFxAngleTriple* m_angles = nullptr;  // in the chain
};
