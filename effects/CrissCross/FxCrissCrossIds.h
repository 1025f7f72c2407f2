#pragma once

// Template, string and control ids of the plug-in trans17, read by its resource script and
// its code. Its direction buttons show the common library's icons 408-413.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS17_ROTATION_TITLE 3
#define IDS_TRANS17_BACKGROUND_TITLE 4
#define IDS_TRANS17_SHORT_NAME 201
// Tab titles of the common library.
#define IDS_TRANS17_LIGHT_TITLE 321
#define IDS_TRANS17_SHADOW_TITLE 322
#define IDS_TRANS17_TILT_TITLE 323

// Page templates.
#define IDD_TRANS17_ROTATION 102

// The common library's icons.
#define IDI_TRANS17_TURN_X 408  // 408-409: about x, both senses
#define IDI_TRANS17_TURN_Y 410  // 410-411: about y
#define IDI_TRANS17_TURN_Z 412  // 412-413: clockwise, anticlockwise

// Controls.
#define IDC_TRANS17_ORIENTATION_X 1012  // 1012-1013
#define IDC_TRANS17_ROTATE_X 1014
#define IDC_TRANS17_ROTATE_X_EDIT 1016
#define IDC_TRANS17_ROTATE_Y 1019
#define IDC_TRANS17_ROTATE_Y_EDIT 1021
#define IDC_TRANS17_ROTATE_Z 1022
#define IDC_TRANS17_ROTATE_Z_EDIT 1024
#define IDC_TRANS17_ORIENTATION_Y 1025  // 1025-1026
#define IDC_TRANS17_ORIENTATION_Z 1027  // 1027-1028
