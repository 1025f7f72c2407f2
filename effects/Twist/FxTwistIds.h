#pragma once

// Template, string, control and icon ids of the plug-in trans19 (Twist), read by its
// resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings: the two pages' tab titles.
#define IDS_TRANS19_SETUP_TITLE 1
#define IDS_TRANS19_SHAPE_TITLE 2

// Page templates.
#define IDD_TRANS19_SETUP 101
#define IDD_TRANS19_SHAPE 102

// Controls.
#define IDC_TRANS19_DEPTH 1000
#define IDC_TRANS19_DEPTH_EDIT 1001
#define IDC_TRANS19_AXIS 1005  // 1005-1008: the four axes
#define IDC_TRANS19_SHAPE 1012  // 1012-1014: none, narrow ends, narrow middle
#define IDC_TRANS19_STOP_LEVEL 1015
#define IDC_TRANS19_FORMATION 1016
#define IDC_TRANS19_FORMATION_EDIT 1017
#define IDC_TRANS19_START_ANGLE 1022
#define IDC_TRANS19_START_ANGLE_EDIT 1023
#define IDC_TRANS19_SPIN 1024
#define IDC_TRANS19_SPIN_EDIT 1025
#define IDC_TRANS19_TIME_LAG 1026
#define IDC_TRANS19_TIME_LAG_EDIT 1027
#define IDC_TRANS19_SCALE 1030
#define IDC_TRANS19_SCALE_EDIT 1031
#define IDC_TRANS19_MOTION 1032  // 1032-1033: uniform, accelerated

// Icons.
#define IDI_TRANS19_SHAPE 112  // 112-114: the shape buttons
#define IDI_TWIST_AXIS 122     // 122-125: the axis buttons, the twist family's icons
