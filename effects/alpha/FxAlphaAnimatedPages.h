#pragma once

// The pages of the animated alpha mattes: options (matte, sharpness, edge colour) and
// animation (rotation, shake and static tabs).

#include "effects/shared/FxSettingRow.h"

class CFxMainDialog;
struct FxSettingsView;

// rows: the record's (CFxAlphaAnimated::Rows).
void FxAlphaAnimatedPages(CFxMainDialog* dialog, FxSettingsView* view, FxSettingRows rows);
