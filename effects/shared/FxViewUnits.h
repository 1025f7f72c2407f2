#pragma once

// View units of a 3D effect's scene: the frame and its active (safe) area measured in the
// units a scene is built in, with the frame's centre at the origin. Two ways to fix the
// unit: by the whole frame (a body or page scene 480 units high) or by the active area (the
// enlarged view, the tile and strip cells, 3D Object Transitions' reference area).
//
// An active area of no width or height stands for the whole frame; a display aspect that is
// not a positive finite number is taken as the frame's own shape.

#include "fxcore/FxEffectRecords.h"
#include "scene/CFxTexTransforms.h"
#include "scene/FxMath.h"

// Everything is y up, as the scene is laid out: an area at the top of the frame has C.y > 0.
struct FxViewUnits {
    FxVec2 view;        // V: the whole frame
    FxVec2 active;      // S: the active area's size
    FxVec2 offset;      // O: the active area's bottom-left corner from the frame's bottom-left corner
    FxVec2 centre;      // C: the active area's centre from the frame's centre
    FxVec2 tex_origin;  // the active area as a window on the frame's texture, fractions 0..1 from its bottom left
    FxVec2 tex_size;
    FxPixelRect pixels;  // the active area in pixels, y from the bottom row, as CFxTexTransformCrop takes it
};

// Width : height of the picture as displayed.
float FxDisplayAspect(const FxVideoFormat& format);

// The frame is `height` units high and display aspect x height units wide (V = (W, 480) for
// the default): the body and page scenes.
FxViewUnits FxFrameViewUnits(const FxVideoFormat& format, float height = 480.0f);

// The active area is `active` units wide and high and the frame is what surrounds it: the
// enlarged view (active = the frame-fixed V, giving V2 and C2) and the tile and strip cells
// (active = the cell grid, giving V' and C').
FxViewUnits FxActiveViewUnits(const FxVideoFormat& format, const FxVec2& active);

// The camera distance of the enlarged view whose frame is `enlarged` (FxActiveViewUnits
// with the active area W x 480): k x h / ah, written as V2.y x 0.0020833334 x k (k 900 for
// Criss Cross, 800 and 650 for the cube effects), so that the active area fills the view
// as the whole frame does at distance k.
float FxEnlargedViewDistance(const FxViewUnits& enlarged, float k);
