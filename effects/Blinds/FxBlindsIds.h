#pragma once

// Template, string and control ids of the plug-in trans12 (Blinds), read by its resource
// script and its code. Its direction buttons show the common library's icons 408-411.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS12_OPTIONS_TITLE 1
#define IDS_TRANS12_ADVANCED_TITLE 2
// Tab titles of the common library.
#define IDS_TRANS12_BACKGROUND_TITLE 320
#define IDS_TRANS12_LIGHT_TITLE 321

// Page templates.
#define IDD_TRANS12_OPTIONS 100
#define IDD_TRANS12_ADVANCED 101

// The common library's icons: turns about x (both senses), then about y.
#define IDI_TRANS12_DIRECTION 408  // 408-411

// Controls.
#define IDC_TRANS12_BLINDS 1004
#define IDC_TRANS12_BLINDS_EDIT 1005
#define IDC_TRANS12_ROTATIONS 1008
#define IDC_TRANS12_ROTATIONS_EDIT 1009
#define IDC_TRANS12_DIRECTION 1010  // 1010-1013
#define IDC_TRANS12_PERSPECTIVE 1020
#define IDC_TRANS12_PERSPECTIVE_EDIT 1021
#define IDC_TRANS12_SEQUENCE 1022
#define IDC_TRANS12_SEQUENCE_EDIT 1023
#define IDC_TRANS12_ROTATE_Z 1025
#define IDC_TRANS12_INV_SEQ_DIR 1026
#define IDC_TRANS12_MOVEMENT 1027
#define IDC_TRANS12_MOVEMENT_EDIT 1028
