#pragma once

// Template, string, control and icon ids of the plug-in trans22 (Blocks), read by its
// resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS22_CONFIG_TITLE 1
#define IDS_TRANS22_EDGE_BMP_TITLE 2
#define IDS_TRANS22_EDGE_TITLE 4
#define IDS_TRANS22_SOURCE_TITLE 5
#define IDS_TRANS22_ORDER_ITEMS 7  // the order list's items, one a line
#define IDS_TRANS22_PICTURE_FILTER 300  // the common library's picture files
#define IDS_TRANS22_LIGHT_TITLE 321     // the common library's

// Page templates.
#define IDD_TRANS22_CONFIG 101
#define IDD_TRANS22_EDGE 115
#define IDD_TRANS22_SOURCE 116

// Icons of the eight sources.
#define IDI_TRANS22_SOURCE 107  // 107-114

// Controls.
#define IDC_TRANS22_GRID_SIZE 1013
#define IDC_TRANS22_BLOCK_OFFSET 1014
#define IDC_TRANS22_GRID_SIZE_EDIT 1015
#define IDC_TRANS22_BLOCK_OFFSET_EDIT 1016
#define IDC_TRANS22_FALLING_HEIGHT 1017
#define IDC_TRANS22_FALLING_HEIGHT_EDIT 1018
#define IDC_TRANS22_ORDER 1019
#define IDC_TRANS22_SOURCE 1020  // 1020-1027
#define IDC_TRANS22_EDGE_BMP_BROWSE 1028
#define IDC_TRANS22_EDGE_HEIGHT_EDIT 1030
#define IDC_TRANS22_PUSH_DOWN_EDIT 1031
#define IDC_TRANS22_EDGE_HEIGHT 1032
#define IDC_TRANS22_EDGE_COLOR 1033
#define IDC_TRANS22_PUSH_DOWN 1034
#define IDC_TRANS22_EDGE_BMP_ENABLE 1036
#define IDC_TRANS22_EDGE_BMP_PATH 1037
#define IDC_TRANS22_EDGE_COLOR_SWATCH 1038
