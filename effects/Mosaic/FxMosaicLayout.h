#pragma once

// What Mosaic derives from its settings before it builds a tile: the camera distance, the
// two turn slots the checkerboard's parities take, each tile's back window and whether the
// grid is fine enough to want full-scene antialiasing.

#include <cstdint>

#include "effects/Mosaic/FxMosaicParams.h"
#include "scene/FxMath.h"

// q = (1 - Perspective x 0.009090909)^2 x 400 + 1: 401 at 0, 4.3058 at 100.
float FxMosaicCameraDistance(float perspective);

// More than 25 tiles (of the counts' integer parts) want antialiasing.
bool FxMosaicWantsAntialias(float tiles_x, float tiles_y);

// FirstAxis as the scene reads it: any value but 1 is 0.
std::uint32_t FxMosaicFirstAxis(const FxMosaicParams& p);

enum class FxMosaicTurnAxis { kHorizontal, kVertical };

// The turn of a slot: about the horizontal (x) or vertical (y) axis, through end radians,
// R = (2 trunc(Rotations) + 1) pi, negated when the axis' sense field is set. Slot FirstAxis
// turns about the horizontal axis, the other slot about the vertical one.
struct FxMosaicTurn {
    FxMosaicTurnAxis axis;
    float end;
};
FxMosaicTurn FxMosaicTurnOfSlot(const FxMosaicParams& p, int slot);

// The back window over a tile's front window: mirrored vertically for the parity that
// turns about the horizontal axis, horizontally for the other.
struct FxMosaicWindow {
    FxVec2 origin, size;
};
FxMosaicWindow FxMosaicBackWindow(std::uint32_t first_axis, int parity);
