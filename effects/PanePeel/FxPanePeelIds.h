#pragma once

// Template, string, icon and control ids of the plug-in trans05 (Pane Peel), read by its
// resource script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS05_OPTIONS_TITLE 1
#define IDS_TRANS05_BACK_SIDE_TITLE 2
#define IDS_TRANS05_BACK_SIDE_CAPTION 3

// Page templates.
#define IDD_TRANS05_OPTIONS 102

// Icons: the peel starts with the outermost pane, or with the innermost one.
#define IDI_TRANS05_PEEL_OUTSIDE 104
#define IDI_TRANS05_PEEL_INSIDE 105

// Controls.
#define IDC_TRANS05_PANES 1001
#define IDC_TRANS05_PANES_EDIT 1002
#define IDC_TRANS05_FREQUENCY 1003
#define IDC_TRANS05_FREQUENCY_EDIT 1004
#define IDC_TRANS05_PEEL_START 1005  // 1005-1006: outside first, inside first
#define IDC_TRANS05_ANGLE 1007
#define IDC_TRANS05_ANGLE_EDIT 1008
#define IDC_TRANS05_LIGHT 1010
