#pragma once

// Template, string, control, icon and bitmap ids of the plug-in trans18 (Rolling Cube), read
// by its resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS18_OPTIONS_TITLE 3
#define IDS_TRANS18_BORDER_TITLE 4
#define IDS_TRANS18_BITMAP_TITLE 5
#define IDS_TRANS18_BITMAP_FILTER 6
#define IDS_TRANS18_SHORT_NAME 201
// Tab titles of the common library.
#define IDS_TRANS18_LIGHT_TITLE 321
#define IDS_TRANS18_TILT_TITLE 323

// Page templates.
#define IDD_TRANS18_OPTIONS 102
#define IDD_TRANS18_BORDER 105

// Pictures: the border picture when the chosen one cannot be loaded (256 x 128, 24 bits),
// and the three roll directions (left, right, both sides).
#define IDB_TRANS18_BORDER 103
#define IDI_TRANS18_ROLL 114  // 114-116

// Controls.
#define IDC_TRANS18_ACROSS 1006
#define IDC_TRANS18_ACROSS_EDIT 1007
#define IDC_TRANS18_DOWN 1008
#define IDC_TRANS18_DOWN_EDIT 1009
#define IDC_TRANS18_ROLL_DIRECTION 1016  // 1016-1018: left, right, both sides
#define IDC_TRANS18_BORDER_TYPE 1019     // 1019-1021: video, colour, picture
#define IDC_TRANS18_BITMAP_TYPE 1022     // 1022-1023: the whole picture on each face, spread over the grid
#define IDC_TRANS18_BITMAP_PATH 1028
#define IDC_TRANS18_BITMAP_BROWSE 1029
#define IDC_TRANS18_BITMAP_PREVIEW 1030
#define IDC_TRANS18_BORDER_COLOUR 3379
#define IDC_TRANS18_BORDER_SWATCH 3380
