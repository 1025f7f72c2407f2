#pragma once

// Template, string and control ids of the plug-in trans07, read by its resource script and
// its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS07_OPTIONS_TITLE 1
#define IDS_TRANS07_SHORT_NAME 201
// The common library's tab title.
#define IDS_TRANS07_SHADOW_TITLE 322

// Page templates.
#define IDD_TRANS07_OPTIONS 102

// Controls.
#define IDC_TRANS07_SPECULAR 1009
#define IDC_TRANS07_BOUNCES 1010
#define IDC_TRANS07_ELASTICITY 1011
#define IDC_TRANS07_DEPTH 1012
#define IDC_TRANS07_START 1013
#define IDC_TRANS07_SPECULAR_EDIT 1014
#define IDC_TRANS07_BOUNCES_EDIT 1016
#define IDC_TRANS07_ELASTICITY_EDIT 1017
#define IDC_TRANS07_DEPTH_EDIT 1018
#define IDC_TRANS07_START_EDIT 1019
