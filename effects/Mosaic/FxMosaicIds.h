#pragma once

// Template, string and control ids of the plug-in trans01, read by its resource script and
// its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS01_OPTIONS_TITLE 1
#define IDS_TRANS01_ADVANCED_TITLE 2

// Page templates.
#define IDD_TRANS01_OPTIONS 100
#define IDD_TRANS01_ADVANCED 101

// Icons of the common library: the turn senses about the horizontal and the vertical axis.
#define IDI_TRANS01_SENSE_HORIZONTAL 408
#define IDI_TRANS01_SENSE_VERTICAL 410

// Controls.
#define IDC_TRANS01_TILES_X 1004
#define IDC_TRANS01_TILES_X_EDIT 1005
#define IDC_TRANS01_TILES_Y 1006
#define IDC_TRANS01_TILES_Y_EDIT 1007
#define IDC_TRANS01_ROTATIONS 1008
#define IDC_TRANS01_ROTATIONS_EDIT 1009
#define IDC_TRANS01_SENSE_VERTICAL 1010
#define IDC_TRANS01_SENSE_VERTICAL_REVERSED 1011
#define IDC_TRANS01_SENSE_HORIZONTAL 1012
#define IDC_TRANS01_SENSE_HORIZONTAL_REVERSED 1013
#define IDC_TRANS01_FIRST_AXIS 1014
#define IDC_TRANS01_FIRST_AXIS_ODD 1015
#define IDC_TRANS01_PERSPECTIVE 1020
#define IDC_TRANS01_PERSPECTIVE_EDIT 1021
#define IDC_TRANS01_DEPTH 1022
#define IDC_TRANS01_DEPTH_EDIT 1023
