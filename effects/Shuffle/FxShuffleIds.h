#pragma once

// Template, string, control and icon ids of the plug-in trans14 (Shuffle), read by its
// resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS14_OPTIONS_TITLE 1
#define IDS_TRANS14_BACKGROUND_TITLE 2

// Page templates.
#define IDD_TRANS14_OPTIONS 100

// Icons: the four directions, in the order of the direction buttons.
#define IDI_TRANS14_DIRECTION 101  // 101-104

// Controls.
#define IDC_TRANS14_KIND 1000       // 1000-1004
#define IDC_TRANS14_DIRECTION 1005  // 1005-1008
#define IDC_TRANS14_DISTANCE 1009
#define IDC_TRANS14_DISTANCE_EDIT 1010
#define IDC_TRANS14_SPECULAR 1011
#define IDC_TRANS14_SPECULAR_EDIT 1012
