#pragma once

// The configuration pages of 3D Object Transitions: lights (102), background, fades (104),
// material (150) with its side page (151).

#include <cstdint>

#include "fxcore/FxSettingsView.h"
#include "platform/base/WinTypes.h"

class CFxMainDialog;

// Template, string and control ids of the plug-in's resources.
enum : WORD {
    kFxIdCustomObjectTitle = 2,
    kFxIdCustomObjectFilter = 3,
    kFxIdLightsTitle = 4,
    kFxIdBackgroundTitle = 5,
    kFxIdFadesTitle = 6,
    kFxIdMaterialTitle = 7,
    kFxIdBitmapFilter = 50,
    kFxIdBitmapTitle = 51,

    kFxIddLights = 102,
    kFxIddFades = 104,
    kFxIddMaterial = 150,
    kFxIddTexture = 151,

    kFxIdHiddenControl = 0xFFFE,  // -2: a control no page shows
    kFxIdAmbient = 1005,
    kFxIdAmbientEdit = 1006,
    kFxIdObjFadeOut = 1021,
    kFxIdAFadeOut = 1022,
    kFxIdObjFadeIn = 1032,
    kFxIdBFadeIn = 1033,
    kFxIdAFadeOutTime = 1040,
    kFxIdAFadeOutEdit = 1041,
    kFxIdBFadeInTime = 1042,
    kFxIdBFadeInEdit = 1043,
    kFxIdObjFadeOutTime = 1044,
    kFxIdObjFadeOutEdit = 1045,
    kFxIdObjFadeInTime = 1046,
    kFxIdObjFadeInEdit = 1047,
    kFxIdUseCustomLights = 1083,
    kFxIdLightSelector = 1084,
    kFxIdLightPosition = 1085,
    kFxIdLightPositionX = 1086,  // and 1087 for y
    kFxIdLightDepth = 1088,
    kFxIdLightDepthEdit = 1089,
    kFxIdLightSwatch = 1090,
    kFxIdLightColor = 1091,
    kFxIdLightOn = 1092,
    kFxIdTextureReplace = 1100,  // 1100-1104
    kFxIdTextureName = 1105,     // 1105-1109
    kFxIdTextureActive = 1110,   // 1110-1114
    kFxIdTextureLabel = 1115,    // 1115-1119
    kFxIdTextureType = 1120,     // 1120-1122
    kFxIdTextureBmpPath = 1126,
    kFxIdTextureBmp = 1127,
    kFxIdTextureAdvanced = 1136,
    kFxIdTexturePreview = 1137,
};

// Adds the pages over view (the effect's params) to dialog.
void Fx3dObjectTransitionsPages(CFxMainDialog* dialog, FxSettingsView* view);
