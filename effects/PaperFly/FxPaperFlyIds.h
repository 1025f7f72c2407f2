#pragma once

// Template, string and control ids of the plug-in trans04 (Paper Fly), read by its
// resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS04_DIRECTION_TITLE 1
#define IDS_TRANS04_ADVANCED_TITLE 2
#define IDS_TRANS04_BACK_SIDE_TITLE 3
#define IDS_TRANS04_BACK_SIDE_CAPTION 4

// Page templates.
#define IDD_TRANS04_DIRECTION 101
#define IDD_TRANS04_ADVANCED 102

// Controls.
#define IDC_TRANS04_DIRECTION 1000
#define IDC_TRANS04_DIRECTION_EDIT 1001
#define IDC_TRANS04_HOLDING 1012
#define IDC_TRANS04_HOLDING_EDIT 1013
#define IDC_TRANS04_INTENSITY 1014
#define IDC_TRANS04_INTENSITY_EDIT 1015
#define IDC_TRANS04_DEPTH 1016
#define IDC_TRANS04_DEPTH_EDIT 1017
#define IDC_TRANS04_FREQUENCY 1020  // 1020-1022: low, middle, high
