#pragma once

// Template, string and control ids of the plug-in trans08, read by its resource script and
// its code. Its direction buttons show the common library's icons 410-413.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS08_PATH_TITLE 1
#define IDS_TRANS08_OPTIONS_TITLE 2
// The common library's tab title.
#define IDS_TRANS08_SHADOW_TITLE 322

// Page templates.
#define IDD_TRANS08_PATH 102
#define IDD_TRANS08_OPTIONS 103

// The common library's icons.
#define IDI_TRANS08_TURN_Y 410  // 410-411: about y, both senses
#define IDI_TRANS08_TURN 412    // 412-413: clockwise, anticlockwise

// Controls.
#define IDC_TRANS08_DIRECTION 1002
#define IDC_TRANS08_DIRECTION_EDIT 1003
#define IDC_TRANS08_DEPTH 1007
#define IDC_TRANS08_DEPTH_EDIT 1008
#define IDC_TRANS08_SPECULAR 1009
#define IDC_TRANS08_OFFSET 1010
#define IDC_TRANS08_OFFSET_EDIT 1011
#define IDC_TRANS08_Y_DIRECTION 1012  // 1012-1013
#define IDC_TRANS08_SPECULAR_EDIT 1014
#define IDC_TRANS08_Z_DIRECTION 1016  // 1016-1017
#define IDC_TRANS08_Z_ROTATION 1018
#define IDC_TRANS08_Z_ROTATION_EDIT 1019
#define IDC_TRANS08_CENTRE_DIRECTION 1020  // 1020-1021
#define IDC_TRANS08_CENTRE_ROTATION 1022
#define IDC_TRANS08_CENTRE_ROTATION_EDIT 1023
#define IDC_TRANS08_Y_ROTATION 1024
#define IDC_TRANS08_Y_ROTATION_EDIT 1025
