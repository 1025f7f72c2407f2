#pragma once

// Template, string, control and icon ids of the plug-in trans06, read by its resource
// script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS06_OPTIONS_TITLE 3
#define IDS_TRANS06_ROTATION_TITLE 5
#define IDS_TRANS06_SHORT_NAME 201
// Tab titles of the common library.
#define IDS_TRANS06_BACKGROUND_TITLE 320
#define IDS_TRANS06_LIGHT_TITLE 321
#define IDS_TRANS06_SHADOW_TITLE 322

// Page templates.
#define IDD_TRANS06_OPTIONS 101
#define IDD_TRANS06_ROTATION 102

// Icons.
#define IDI_TRANS06_AXIS 109  // 109-110: axis vertical, horizontal
#define IDI_TRANS06_FLIP 111  // 111-112: flip up, down
#define IDI_TRANS06_SPIN 113  // 113-114: spin left, right

// Controls.
#define IDC_TRANS06_ROTATIONS 1001
#define IDC_TRANS06_ROTATIONS_EDIT 1002
#define IDC_TRANS06_DEPTH 1003
#define IDC_TRANS06_DEPTH_EDIT 1004
#define IDC_TRANS06_SPIN 1005
#define IDC_TRANS06_SPIN_EDIT 1006
#define IDC_TRANS06_PERCENT 1007
#define IDC_TRANS06_PERCENT_EDIT 1008
#define IDC_TRANS06_AXIS 1010  // 1010-1011
#define IDC_TRANS06_BORDER 1012
#define IDC_TRANS06_BORDER_EDIT 1013
#define IDC_TRANS06_FLIP_DIRECTION 1014  // 1014-1015
#define IDC_TRANS06_SPIN_DIRECTION 1016  // 1016-1017
#define IDC_TRANS06_HALF_ROTATION 1018  // 1018-1019
