#pragma once

// Template, string and control ids of the plug-in trans13 (Confetti), read by its resource
// script and its code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS13_OPTIONS_TITLE 1

// Page templates.
#define IDD_TRANS13_OPTIONS 100

// Controls.
#define IDC_TRANS13_GRANULARITY 1001
#define IDC_TRANS13_GRANULARITY_EDIT 1002
#define IDC_TRANS13_SHAPE 1003
#define IDC_TRANS13_SHAPE_EDIT 1004
#define IDC_TRANS13_DELAY 1005
#define IDC_TRANS13_DELAY_EDIT 1006
#define IDC_TRANS13_NO_ROTATION 1007
#define IDC_TRANS13_SPEEDUP 1008
#define IDC_TRANS13_SPEEDUP_EDIT 1009
#define IDC_TRANS13_BACKSIDE 1010  // 1010-1011
#define IDC_TRANS13_COLOR 1012
#define IDC_TRANS13_COLOR_SWATCH 1013
