#pragma once

// Template, string and control ids of the plug-in trans10 (Billboard), read by its resource
// script and its code. Its direction buttons show the common library's icons 408-411.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS10_OPTIONS_TITLE 1
#define IDS_TRANS10_ADVANCED_TITLE 2
// Tab titles of the common library.
#define IDS_TRANS10_BACKGROUND_TITLE 320
#define IDS_TRANS10_LIGHT_TITLE 321

// Page templates.
#define IDD_TRANS10_OPTIONS 100
#define IDD_TRANS10_ADVANCED 101

// The common library's icons: turns about x (both senses), then about y.
#define IDI_TRANS10_DIRECTION 408  // 408-411

// Controls.
#define IDC_TRANS10_PANES 1000
#define IDC_TRANS10_PANES_EDIT 1001
#define IDC_TRANS10_ANGLE 1002
#define IDC_TRANS10_ANGLE_EDIT 1003
#define IDC_TRANS10_DIRECTION 1004  // 1004-1007
#define IDC_TRANS10_MOVEMENT 1008
#define IDC_TRANS10_MOVEMENT_EDIT 1009
#define IDC_TRANS10_SEQUENCE 1010
#define IDC_TRANS10_SEQUENCE_EDIT 1011
#define IDC_TRANS10_INV_SEQ_DIR 1012
