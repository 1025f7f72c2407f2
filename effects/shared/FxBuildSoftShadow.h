#pragma once

// The shadow group as a soft-shadow projector: the node's silhouette in ShadowColor at
// ShadowVisible percent, with rings of blurred copies, flattened by the given matrix.

#include "effects/shared/FxGroupParams.h"

class CFxMatrixValue;
class CFxSoftShadowProjector;

// Null when the shadow is off (ShadowEnable clear or ShadowVisible 0); the matrix is then
// released. Otherwise the projector (reference count 0) holding the matrix, `rings` rings
// of copies `spacing` projected units apart (no rings when rings < 1).
CFxSoftShadowProjector* FxBuildSoftShadow(const FxShadowParams& shadow, CFxMatrixValue* matrix, int rings,
                                          float spacing);
