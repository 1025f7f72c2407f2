#pragma once

// The pages of the animated alpha mattes: options (matte, sharpness, edge colour) and
// animation (rotation, shake and static tabs).

class CFxMainDialog;
struct FxSettingsView;

void FxAlphaAnimatedPages(CFxMainDialog* dialog, FxSettingsView* view);
