#pragma once

// Template, string, control and bitmap ids of the plug-in trans16 (Rotating Shapes), read
// by its resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS16_OPTIONS_TITLE 3
#define IDS_TRANS16_BACKGROUND_TITLE 5

// Page templates.
#define IDD_TRANS16_OPTIONS 110

// Bitmaps: the ring pattern that cuts the shapes without a library.
#define IDB_TRANS16_RINGS 107

// Icons of the common library: the four orientations, from 408 on.
#define IDI_TRANS16_ORIENTATION 408

// Controls.
#define IDC_TRANS16_ROTATE_A 1006
#define IDC_TRANS16_ROTATE_A_EDIT 1007
#define IDC_TRANS16_ROTATE_B 1008
#define IDC_TRANS16_ROTATE_B_EDIT 1009
#define IDC_TRANS16_FRAME_A 1010  // 1010-1013
#define IDC_TRANS16_FRAME_B 1017  // 1017-1020
#define IDC_TRANS16_SHAPE 1021
#define IDC_TRANS16_SPIN_A 1022
#define IDC_TRANS16_SPIN_B 1023
