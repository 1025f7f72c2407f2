#pragma once

// Where each box of Cube Spin lands: a shuffle of every column (m = 0, the boxes move
// within their column) or every row (m = 1) drawn from the random table, fixed up until no
// box keeps its cell and no two neighbours across the moving direction land in the same
// place.

#include <array>

#include "effects/cubes/FxRandomTable.h"

// S[column][row]: the row (m = 0) or column (m = 1) the box lands in; 10 x 10, unused
// cells 0.
using FxCubeLanding = std::array<std::array<int, 10>, 10>;

// Passes of the fix-up before it gives up on the draws; every grid of 3 to 10 boxes a side
// settles within 30.
inline constexpr int kFxShuffleMaxPasses = 1000;

struct FxCubeShuffle {
    FxCubeLanding landing{};
    int passes = 0;  // fix-up passes run, the last one swapping nothing
};

// nx, ny in 1..10. Should the fix-up not settle, each line becomes its cyclic shift by 1
// (even lines) or 2 (odd lines), which keeps both rules wherever they can hold.
FxCubeShuffle FxCubeSpinShuffle(int m, int nx, int ny, const FxCubeDraw& draw);
