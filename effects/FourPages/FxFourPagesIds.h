#pragma once

// Template, string and control ids of the plug-in trans03 (Four Pages), read by its
// resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS03_OPTIONS_TITLE 1
#define IDS_TRANS03_BACK_SIDE_TITLE 2
#define IDS_TRANS03_BACK_SIDE_CAPTION 3

// Page templates.
#define IDD_TRANS03_OPTIONS 100

// Controls.
#define IDC_TRANS03_ROLL 1000
#define IDC_TRANS03_ACCELERATION 1001
#define IDC_TRANS03_ACCELERATION_EDIT 1002
#define IDC_TRANS03_RADIUS 1003
#define IDC_TRANS03_RADIUS_EDIT 1004
#define IDC_TRANS03_DIRECTION 1005
#define IDC_TRANS03_DIRECTION_EDIT 1006
#define IDC_TRANS03_SYMMETRIC 1007
#define IDC_TRANS03_LIGHT 1008
#define IDC_TRANS03_BORDER_EDIT 1009
#define IDC_TRANS03_BORDER 1018
