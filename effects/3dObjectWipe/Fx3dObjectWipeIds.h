#pragma once

// Template, string, control and icon ids of the plug-in trans30 (3D Object Wipe), read by
// its resource script and its code; those of the material pages are the object effects'
// (effects/objects/FxObjectIds.h).

#include "effects/objects/FxObjectIds.h"
#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_TRANS30_OPTIONS_TITLE 1
#define IDS_TRANS30_OBJECT_TITLE 2
#define IDS_TRANS30_CUSTOM_OBJECT_TITLE 3
#define IDS_TRANS30_CUSTOM_OBJECT_FILTER 4

// Page templates.
#define IDD_TRANS30_OPTIONS 101
#define IDD_TRANS30_OBJECT 111

// Icons: the four directions, from 105 on; the common library's two spin directions.
#define IDI_TRANS30_DIRECTION 105  // 105-108
#define IDI_TRANS30_SPIN 408

// Controls.
#define IDC_TRANS30_SPIN 1011
#define IDC_TRANS30_SPIN_EDIT 1012
#define IDC_TRANS30_SPIN_DIRECTION 1013  // 1013-1014
#define IDC_TRANS30_DIRECTION 1023  // 1023-1026: left, right, down, up
#define IDC_TRANS30_CUSTOM_BUTTON 1027
#define IDC_TRANS30_ORIENTATION_EDIT 1032
#define IDC_TRANS30_FLIP 1033
#define IDC_TRANS30_ORIENTATION 1034
#define IDC_TRANS30_ROTATE_90 1035
#define IDC_TRANS30_CUSTOM_PATH 1036
#define IDC_TRANS30_CUSTOM_USE 1037
#define IDC_TRANS30_CUSTOM_GROUP 1039
