#pragma once

// The building steps the alpha matte effects share: the threshold and softness from
// Sharp and Acceleration, the matte from a library item or a picture file with the
// built-in bitmap as fallback, and a layer's motion.

#include <cstddef>
#include <cstdint>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "fxcore/FxEffectRecords.h"
#include "platform/base/WinTypes.h"

class CFxAlphaMatteStage;
class CFxMatteLayer;
class CFxPictureLayer;

// The softness q of Sharp s: 1 + 0.01 s^2 above 0, 1 - 0.0001 s^2 below.
float FxAlphaSoftness(float sharp);

// Threshold (1 at t = 0 down to -q at t = 1, through the acceleration curve when
// acceleration is not 0), softness and, with edge_rgb, the edge colour.
void FxAlphaSetMembers(CFxAlphaMatteStage* stage, float sharp, float acceleration, const float* edge_rgb);

// Item 0x000F0000 | (alpha_id & 0xFFFF) of the library (a stored path, made absolute
// against the installation folder). When the library or the item does not load, the
// built-in bitmap `fallback` with the load error cleared; when that fails too, 501
// recorded and 0.
int FxAlphaLoadLibraryMatte(CFxMatteLayer* matte, const char* library, std::uint32_t alpha_id, std::uint32_t flags,
                            UINT fallback);

// A picture file (a stored path of at most size bytes, not necessarily terminated), or
// the built-in bitmap as above.
int FxAlphaLoadPicture(CFxPictureLayer* layer, const char* stored, std::size_t size, std::uint32_t flags,
                       UINT fallback);

// Turning, shaking or a fixed angle by the motion's AnimationType (above 2: fixed). The
// amplitude of a shake is a share of the frame's width or height.
void FxAlphaSetMotion(CFxPictureLayer* layer, const FxAlphaMotionParams& motion, const FxVideoFormat& format);

// The layer's load flags: FX_LAYER_KEEP_ASPECT, FX_LAYER_FLIP_H, FX_LAYER_FLIP_V by the three switches.
std::uint32_t FxAlphaLayerFlags(std::uint32_t keep_aspect, std::uint32_t flip_h, std::uint32_t flip_v);

// What a library matte is built from (the fields of the animated and the still records).
struct FxAlphaLibraryMatte {
    std::uint32_t alpha_id;
    float sharp, acceleration;
    std::uint32_t keep_aspect, flip_h, flip_v;
    float edge_color[4];
    std::uint32_t use_edge_color;
};
// Threshold, softness and edge colour of the stage, and its matte layer loaded from the
// library or the built-in bitmap; the layer, or null when neither loads (501 recorded).
// The values come from a guarded copy of the settings (FxGuardedCopy).
CFxMatteLayer* FxAlphaBuildLibraryMatte(CFxAlphaMatteStage* stage, FxAlphaLibraryMatte matte, const char* library,
                                        UINT fallback);
