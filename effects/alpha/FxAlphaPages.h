#pragma once

// Page parts the alpha matte effects share: the sharpness sliders, the edge colour, the
// fixed angle with its flips and preview, and the animation page whose tabs (rotation,
// shake, static) choose AnimationType. Offsets are those of the settings record.

#include <cstdint>

#include "platform/base/WinTypes.h"

class CFxPage;
class CFxPageBase;
class CFxMainDialog;
struct FxSettingsView;

// Control ids the alpha pages share.
enum FX_ALPHA_ID : WORD {
    FX_ALPHA_ID_SHARP = 1000,
    FX_ALPHA_ID_SHARP_EDIT = 1001,
    FX_ALPHA_ID_ACCEL = 1002,
    FX_ALPHA_ID_ACCEL_EDIT = 1003,
    FX_ALPHA_ID_ANIMATION_TABS = 1010,
    FX_ALPHA_ID_ROTATION_ACCEL = 1020,
    FX_ALPHA_ID_ROTATION_ACCEL_EDIT = 1021,
    FX_ALPHA_ID_ROTATION_SPEED = 1022,
    FX_ALPHA_ID_ROTATION_SPEED_EDIT = 1023,
    FX_ALPHA_ID_ROTATION_DIR = 1024,  // and 1025
    FX_ALPHA_ID_SHAKE_ACCEL = 1030,
    FX_ALPHA_ID_SHAKE_ACCEL_EDIT = 1031,
    FX_ALPHA_ID_SHAKE_FREQUENCY = 1032,
    FX_ALPHA_ID_SHAKE_FREQUENCY_EDIT = 1033,
    FX_ALPHA_ID_SHAKE_AMPLITUDE = 1034,
    FX_ALPHA_ID_SHAKE_AMPLITUDE_EDIT = 1035,
    FX_ALPHA_ID_SHAKE_DIR = 1036,  // and 1037
    FX_ALPHA_ID_FLIP_H = 1040,
    FX_ALPHA_ID_FLIP_V = 1041,
    FX_ALPHA_ID_STATIC_ROTATION = 1042,
    FX_ALPHA_ID_STATIC_ROTATION_EDIT = 1043,
    FX_ALPHA_ID_STATIC_PREVIEW = 1044,
    FX_ALPHA_ID_EDGE_SWATCH = 1045,
    FX_ALPHA_ID_EDGE_COLOR = 1046,
    FX_ALPHA_ID_USE_EDGE_COLOR = 1047,
};

// Icons of the common library: the two turning directions.
inline constexpr WORD kFxAlphaTurnIcons = 412;

// Sharp and Acceleration on their sliders.
void FxAlphaAddSharpness(CFxPage* page, CFxPageBase* owner, std::uint32_t sharp_offset,
                         std::uint32_t accel_offset);
// UseEdgeColor and the Edge Color that it enables.
void FxAlphaAddEdgeColour(CFxPage* page, CFxPageBase* owner, std::uint32_t colour_offset, std::uint32_t use_offset);

// The fixed angle, the two flips and the preview that draws them.
struct FxAlphaStillIds {
    const char* angle_key;
    WORD angle, angle_edit, flip_h, flip_v, preview;
    WORD flip_icon;  // the horizontal flip's; the vertical one's follows
};
void FxAlphaAddStill(CFxPage* page, CFxPageBase* owner, const FxAlphaStillIds& ids, std::uint32_t angle_offset,
                     std::uint32_t flip_h_offset, std::uint32_t flip_v_offset);

// The animation page (its template and title given), holding the AnimationType tabs
// over the motion record at motion_offset; the tabs' templates are first_tab_template
// and the two after it, titled strings 3 to 5; flip_icon as FxAlphaStillIds.
struct FxAlphaAnimationIds {
    UINT page_template, page_title, first_tab_template;
    WORD flip_icon;
};
CFxPage* FxAlphaAnimationPage(CFxMainDialog* dialog, FxSettingsView* view, std::uint32_t motion_offset,
                              const FxAlphaAnimationIds& ids);
