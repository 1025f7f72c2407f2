#pragma once

// Template, string and control ids of the plug-in trans09 (Ripple), read by its resource
// script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS09_OPTIONS_TITLE 1
#define IDS_TRANS09_LIGHTS_TITLE 2

// Page templates.
#define IDD_TRANS09_OPTIONS 101
#define IDD_TRANS09_LIGHTS 102

// Controls.
#define IDC_TRANS09_DENSE 1002
#define IDC_TRANS09_DENSE_EDIT 1003
#define IDC_TRANS09_SPREAD 1004
#define IDC_TRANS09_EXTINCT 1005
#define IDC_TRANS09_FREQUENCY 1006
#define IDC_TRANS09_FREQUENCY_EDIT 1007
#define IDC_TRANS09_CENTER 1008
#define IDC_TRANS09_CENTER_X 1009  // and 1010 for y
#define IDC_TRANS09_DISOLVE 1011
#define IDC_TRANS09_DISOLVE_START 1012  // and 1013 for the end
#define IDC_TRANS09_SHADE 1020
#define IDC_TRANS09_SPECULAR 1021
#define IDC_TRANS09_LIGHT_DIRECTION_EDIT 1023
#define IDC_TRANS09_LIGHT_DIRECTION 1024
