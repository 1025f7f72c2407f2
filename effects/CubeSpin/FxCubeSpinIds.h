#pragma once

// Template, string and control ids of the plug-in trans20 (Cube Spin), read by its resource
// script and its code. Its turn buttons show the common library's icons 408-411.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS20_OPTIONS_TITLE 3
#define IDS_TRANS20_BITMAP_TITLE 5
#define IDS_TRANS20_BITMAP_FILTER 6
#define IDS_TRANS20_BACKGROUND_TITLE 7
#define IDS_TRANS20_SHORT_NAME 201
// Tab titles of the common library.
#define IDS_TRANS20_LIGHT_TITLE 321
#define IDS_TRANS20_SHADOW_TITLE 322

// Page templates.
#define IDD_TRANS20_OPTIONS 102

// The common library's icons.
#define IDI_TRANS20_TURN 408  // 408-411: about x in both senses, about y in both senses

// Controls.
#define IDC_TRANS20_ACROSS 1006
#define IDC_TRANS20_ACROSS_EDIT 1007
#define IDC_TRANS20_DOWN 1008
#define IDC_TRANS20_DOWN_EDIT 1009
#define IDC_TRANS20_AXIS 1010  // 1010-1013
#define IDC_TRANS20_BITMAP_PATH 1028
#define IDC_TRANS20_BITMAP_BROWSE 1029
#define IDC_TRANS20_BITMAP_PREVIEW 1030
