#pragma once

// The shadow group as a soft-shadow projector: the node's silhouette in ShadowColor at
// ShadowVisible percent, with rings of blurred copies, flattened by the given matrix.

#include "effects/shared/FxGroupParams.h"
#include "scene/FxMath.h"

class CFxMatrixValue;
class CFxSoftShadowProjector;

// Null when the shadow is off (ShadowEnable clear or ShadowVisible 0); the matrix is then
// released. Otherwise the projector (reference count 0) holding the matrix, `rings` rings
// of copies `spacing` projected units apart (no rings when rings < 1).
CFxSoftShadowProjector* FxBuildSoftShadow(const FxShadowParams& shadow, CFxMatrixValue* matrix, int rings,
                                          float spacing);

// The shadow of the ball effects: flattened onto the plane z = plane along lines from a
// light point that moves in a straight line from `from` at t = 0 to `to` at t = 1.
CFxSoftShadowProjector* FxBuildMovingLightShadow(const FxShadowParams& shadow, float plane, const FxVec3& from,
                                                 const FxVec3& to, int rings, float spacing);
