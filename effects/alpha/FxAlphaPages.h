#pragma once

// Page parts the alpha matte effects share: the sharpness sliders, the edge colour, the
// fixed angle with its flips and preview, and the animation page whose tabs (rotation,
// shake, static) choose AnimationType. Offsets are those of the settings record.

#include <cstdint>

#include "effects/shared/FxSettingRow.h"
#include "platform/base/WinTypes.h"

class CFxPage;
class CFxPageBase;
class CFxMainDialog;
struct FxSettingsView;

// Icons of the common library: the two turning directions.
inline constexpr WORD kFxAlphaTurnIcons = 412;

// The controls below are made from a record's rows (effects/alpha/FxAlphaRows.h); a
// row a function names must be in the table.

// Sharp and Acceleration on their sliders.
void FxAlphaAddSharpness(CFxPage* page, CFxPageBase* owner, FxSettingRows rows);
// UseEdgeColor and the Edge Color that it enables.
void FxAlphaAddEdgeColour(CFxPage* page, CFxPageBase* owner, FxSettingRows rows);

// The fixed angle (the row angle_key), the two flips and the preview that draws them.
void FxAlphaAddStill(CFxPage* page, CFxPageBase* owner, FxSettingRows rows, const char* angle_key, WORD preview_id);

// The animation page (its template and title given), holding the AnimationType tabs over
// the motion record's rows (FxAlphaMotionRows, joined into the record's); the tabs'
// templates are first_tab_template and the two after it, titled strings 3 to 5.
struct FxAlphaAnimationIds {
    UINT page_template, page_title, first_tab_template;
};
CFxPage* FxAlphaAnimationPage(CFxMainDialog* dialog, FxSettingsView* view, FxSettingRows rows,
                              const FxAlphaAnimationIds& ids);
