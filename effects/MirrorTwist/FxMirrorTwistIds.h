#pragma once

// Template, string, control and icon ids of the plug-in trans21 (Mirror Twist), read by
// its resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings: the two pages' tab titles.
#define IDS_TRANS21_SETUP_TITLE 1
#define IDS_TRANS21_SHAPE_TITLE 2

// Page templates.
#define IDD_TRANS21_SETUP 101
#define IDD_TRANS21_SHAPE 102

// Controls.
#define IDC_TRANS21_AXIS 1005  // 1005-1008: the four axes
#define IDC_TRANS21_STOP_LEVEL 1015
#define IDC_TRANS21_START_ANGLE 1022
#define IDC_TRANS21_START_ANGLE_EDIT 1023
#define IDC_TRANS21_SPIN 1024
#define IDC_TRANS21_SPIN_EDIT 1025
#define IDC_TRANS21_SCALE 1030
#define IDC_TRANS21_SCALE_EDIT 1031
#define IDC_TRANS21_MOTION 1032  // 1032-1033: uniform, accelerated
// 1034-1036: mirrored, (none), same path. The group's second button would store 1; the
// page has only the first and the third, which stores 2.
#define IDC_TRANS21_SWIRL 1034
#define IDC_TRANS21_STRIPS 1035  // also the unused middle of the swirl buttons
#define IDC_TRANS21_STRIPS_EDIT 1037

// Icons: the axis buttons, drawn with Twist's.
#define IDI_TRANS21_AXIS 122  // 122-125
