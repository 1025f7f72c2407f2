#pragma once

// The ring of a 3D effect: a frame-sized rectangle with a window cut out, laid in the plane
// z = 0 at the origin, that shows a picture outside the active area and closes over it (the
// window grows to the whole rectangle) while the effect runs.

#include <initializer_list>

#include "effects/shared/FxViewUnits.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxQuadGridSurface.h"
#include "scene/FxKeys.h"

// Open: the window is the active area (S at C); closed: the whole outer rectangle at (0, 0).
enum class FxRingWindow { kOpen, kClosed };

struct FxRingKey {
    float time;
    FxRingWindow window;
};

// Outer size `outer`; the window's size and centre follow linear tracks of the given keys.
// The ring takes the material; no back side. Returns the new node (reference count 0).
CFxQuadGridSurface* FxBuildRing(const FxVec2& outer, std::initializer_list<FxVec2Key> window_size,
                                std::initializer_list<FxVec2Key> window_centre, CFxMaterial* material);

// Outer size V of `units`, the window open or closed at each key's time.
CFxQuadGridSurface* FxBuildRing(const FxViewUnits& units, std::initializer_list<FxRingKey> keys,
                                CFxMaterial* material);
