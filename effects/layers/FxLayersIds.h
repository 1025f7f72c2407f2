#pragma once

// Template, string, control and icon ids of the flat layer family: Blend (trans11) and
// Split (trans15). The Advanced page and its ids are the same in both; where the drivers
// number a control differently its name carries the driver.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_LAYERS_OPTIONS_TITLE 1
#define IDS_LAYERS_ADVANCED_TITLE 2

// Page templates.
#define IDD_LAYERS_OPTIONS 101
#define IDD_LAYERS_ADVANCED 102

// Icons: Blend's two movements (sides, corners); the turn buttons show the common
// library's turn icons 412 and 413.
#define IDI_BLEND_MOVEMENT 103  // 103-104
#define IDI_LAYERS_TURN 412     // 412-413

// Controls of the Options page.
#define IDC_BLEND_MOVEMENT 1000  // 1000-1001
#define IDC_SPLIT_LAYERS 1000
#define IDC_SPLIT_LAYERS_EDIT 1001
#define IDC_LAYERS_MOVEMENT_X 1002
#define IDC_LAYERS_MOVEMENT_X_EDIT 1003
#define IDC_LAYERS_MOVEMENT_Y 1004
#define IDC_LAYERS_MOVEMENT_Y_EDIT 1005
#define IDC_LAYERS_ZOOM 1006
#define IDC_LAYERS_ZOOM_EDIT 1007

// Controls of the Advanced page.
#define IDC_LAYERS_FADE_DELAY 1008
#define IDC_LAYERS_FADE_DELAY_EDIT 1009
#define IDC_LAYERS_ROTATIONS 1010
#define IDC_LAYERS_ROTATIONS_EDIT 1011
#define IDC_LAYERS_DIRECTION 1012  // 1012-1013
#define IDC_LAYERS_ROTATION_DELAY 1014
#define IDC_LAYERS_ROTATION_DELAY_EDIT 1015
