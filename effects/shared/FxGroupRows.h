#pragma once

// The rows of the shared sub-records (light, shadow, tilt, back side, background), relative
// to the sub-record's start. A plug-in joins them into its table at the sub-record's
// offset (FxRowsAt) and changes a default or range there when its own differ
// (FxRowAtOffset). The defaults are those of FxInitLightParams, FxShadowParams::SetDefaults,
// FxInitTiltParams and FxBackgroundSetDefaults; the ranges the widest any group page offers
// (and a shadow's visibility down to 0, no shadow).

#include <array>
#include <cstddef>

#include "effects/shared/FxGroupParams.h"
#include "effects/shared/FxSettingRow.h"
#include "ui/FxBackground.h"

inline constexpr float kFxBackSideGrey = 0.5f;

inline constexpr std::array kFxLightRows{
    FxSettingRow::Float("LightAmbient", offsetof(FxLightParams, ambient), 50.0f, 0.0f, 100.0f, 5.0f),
    FxSettingRow::Flags("LightEnable", offsetof(FxLightParams, enable), 1, 1),
    FxSettingRow::Colour("LightColor", offsetof(FxLightParams, color), 1.0f, 1.0f, 1.0f),
    FxSettingRow::Floats("LightPos", offsetof(FxLightParams, position), {1.0f / 3.0f, 2.0f / 3.0f},
                         0.0f, 1.0f, 0.0f),
    FxSettingRow::UInt(nullptr, offsetof(FxLightParams, zone), 0),
    FxSettingRow::Float("LightSpecular", offsetof(FxLightParams, specular), 50.0f, 0.0f, 100.0f,
                        10.0f),
};

inline constexpr std::array kFxShadowRows{
    FxSettingRow::Flags("ShadowEnable", offsetof(FxShadowParams, enable), 0, 1),
    // The page offers 10..100; a stored 0 stays 0: every shadow is drawn only when it is not.
    FxSettingRow::Float("ShadowVisible", offsetof(FxShadowParams, visible), 50.0f, 0.0f, 100.0f,
                        10.0f),
    FxSettingRow::Float("ShadowBorder", offsetof(FxShadowParams, border), 0.0f, 0.0f, 100.0f, 10.0f),
    FxSettingRow::Float("ShadowSize", offsetof(FxShadowParams, size), 100.0f, 10.0f, 200.0f, 10.0f),
    FxSettingRow::Colour("ShadowColor", offsetof(FxShadowParams, color), 0.0f, 0.0f, 0.0f),
    FxSettingRow::Floats("ShadowPos", offsetof(FxShadowParams, position),
                         {1.0f / 3.0f, 2.0f / 3.0f}, 0.0f, 1.0f, 0.0f),
    FxSettingRow::UInt(nullptr, offsetof(FxShadowParams, zone), 0),
};

inline constexpr std::array kFxTiltRows{
    FxSettingRow::Flags("TiltEnable", offsetof(FxTiltParams, enable), 0, 1),
    // The dial turns each axis through 0..90 degrees.
    FxSettingRow::Floats("TiltAngle", offsetof(FxTiltParams, angle),
                         {kFxTiltDefaultX, 0.0f, kFxTiltDefaultZ}, 0.0f, 90.0f * kFxDegree, kFxDegree),
    FxSettingRow::Floats("TiltPos", offsetof(FxTiltParams, position), {0.5f, 0.33f}, 0.0f, 1.0f,
                         0.0f),
    FxSettingRow::UInt(nullptr, offsetof(FxTiltParams, zone), 0),
    FxSettingRow::Float("TiltDepth", offsetof(FxTiltParams, depth), 0.0f, 0.0f, 100.0f, 5.0f),
    FxSettingRow::Floats("TiltTiming", offsetof(FxTiltParams, timing), {20.0f, 80.0f}, 10.0f,
                         100.0f, 1.0f),
    FxSettingRow::Flags("TiltPause", offsetof(FxTiltParams, pause), 0, 2),
};

inline constexpr std::array kFxBackSideRows{
    FxSettingRow::Enum("BackSideSelect", offsetof(FxBackSideParams, select), 0, 0, 3),
    FxSettingRow::Text("BackSideBitmap", offsetof(FxBackSideParams, bitmap),
                       sizeof(FxBackSideParams::bitmap), kFxDefaultBackgroundBitmap),
    FxSettingRow::Colour("BackSideColor", offsetof(FxBackSideParams, color), kFxBackSideGrey,
                         kFxBackSideGrey, kFxBackSideGrey),
};

inline constexpr std::array kFxBackgroundRows{
    FxSettingRow::Enum("BkgContents", offsetof(FxBackground, contents), FX_BKG_COLOR, FX_BKG_COLOR,
                       FX_BKG_SOURCE_B),
    FxSettingRow::Text("BkgBitmap", offsetof(FxBackground, bitmap), sizeof(FxBackground::bitmap),
                       kFxDefaultBackgroundBitmap),
    FxSettingRow::Text(nullptr, offsetof(FxBackground, second_path),
                       sizeof(FxBackground::second_path)),
    FxSettingRow::Flags("BkgKeepAspect", offsetof(FxBackground, keep_aspect), 0, 1),
    FxSettingRow::Colour("BkgColor", offsetof(FxBackground, color), 0.1f, 0.1f, 0.1f),
    FxSettingRow::Enum("BkgAnimation", offsetof(FxBackground, animation), 0, 0, 7),
    FxSettingRow::Float("BkgSpeed", offsetof(FxBackground, speed), 0.0f, 0.0f, 100.0f, 1.0f),
};
