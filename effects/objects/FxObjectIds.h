#pragma once

// Ids of the parts the object effects (3D Object Transitions, 3D Object Wipe) share: the
// material page and its side page, their strings and controls, read by ObjectMaterial.rc
// and the shared code.

#include "fxcore/FxEffectIds.h"

// Strings.
#define IDS_OBJECT_MATERIAL_TITLE 7
#define IDS_OBJECT_BITMAP_FILTER 50
#define IDS_OBJECT_BITMAP_TITLE 51
#define IDS_OBJECT_ORIGINAL 60
#define IDS_OBJECT_SOURCE_VIDEO 61  // 61-64: video, video B, bitmap, AVI as FX_TEXSRC_

// Page templates.
#define IDD_OBJECT_MATERIAL 150
#define IDD_OBJECT_TEXTURE 151

// Controls.
#define IDC_OBJECT_TEXTURE_REPLACE 1100  // 1100-1104
#define IDC_OBJECT_TEXTURE_NAME 1105  // 1105-1109
#define IDC_OBJECT_TEXTURE_ACTIVE 1110  // 1110-1114
#define IDC_OBJECT_TEXTURE_LABEL 1115  // 1115-1119
#define IDC_OBJECT_TEXTURE_TYPE 1120  // 1120-1122
#define IDC_OBJECT_TEXTURE_BMP_PATH 1126
#define IDC_OBJECT_TEXTURE_BMP 1127
#define IDC_OBJECT_TEXTURE_ADVANCED 1136
#define IDC_OBJECT_TEXTURE_PREVIEW 1137
#define IDC_OBJECT_HIDDEN_CONTROL 0xFFFE  // -2: a control no page shows
