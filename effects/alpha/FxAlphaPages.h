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
