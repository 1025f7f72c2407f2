#pragma once

// Template, string and control ids of the plug-in trans02 (Page Peel), read by its
// resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS02_OPTIONS_TITLE 1
#define IDS_TRANS02_BACK_SIDE_TITLE 2
#define IDS_TRANS02_BITMAP_TITLE 3

// Page templates.
#define IDD_TRANS02_OPTIONS 102
#define IDD_TRANS02_BACK_SIDE 103

// Controls.
#define IDC_TRANS02_ACCELERATE 1000
#define IDC_TRANS02_ROLL 1001
#define IDC_TRANS02_DIRECTION 1002
#define IDC_TRANS02_DIRECTION_EDIT 1003
#define IDC_TRANS02_RADIUS 1004
#define IDC_TRANS02_RADIUS_EDIT 1005
#define IDC_TRANS02_LIGHT 1006
#define IDC_TRANS02_BORDER 1007
#define IDC_TRANS02_BORDER_EDIT 1008
#define IDC_TRANS02_BACK_SELECT 1009  // 1009-1012: front video, back video, bitmap, colour
#define IDC_TRANS02_BITMAP_BROWSE 1013
#define IDC_TRANS02_BITMAP_PATH 1014
#define IDC_TRANS02_COLOR 1015
#define IDC_TRANS02_COLOR_SWATCH 1016
