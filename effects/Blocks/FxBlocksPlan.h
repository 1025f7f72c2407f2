#pragma once

// The plan of a Blocks scene as plain data: the grid a GridSize gives for a display
// aspect, the cells in scene units, and each piece's rank, start, resting place and
// arrival time. The driver builds its nodes from this.

#include <cstdint>
#include <vector>

#include "effects/Blocks/FxBlocksParams.h"
#include "effects/shared/CFxLcgTable.h"
#include "effects/shared/FxViewUnits.h"

// Slab thickness in scene units per unit of EdgeHeight.
inline constexpr float kFxBlocksDepthPerEdge = 3.4f;

struct FxBlocksGrid {
    int width;   // columns, 4..20
    int rows;    // t - 1, t or t + 1, t = trunc(0.75 width)
    int layout;  // index into FxBlockLayouts
};

// trunc(GridSize) held to 4..20; a non-finite GridSize gives 8.
int FxBlocksWidth(float grid_size);
// The row count whose width / rows lies nearest the display aspect (t + 1, t, t - 1 tried
// in this order, a later one winning only when strictly nearer).
FxBlocksGrid FxBlocksGridOf(float grid_size, float aspect);

// The grid in scene units: the frame V, the active area S with its centre C (y up), the
// cell I x J, and the active area as a window on the pictures (fractions from the
// frame's bottom left corner) with one cell's share of it.
struct FxBlocksCells {
    FxVec2 view, active, centre;
    float cell_w, cell_h;
    // From the active area's edges to the frame's: top, bottom, left, right.
    float margin[4];
    FxVec2 tex_origin, tex_cell;
};
FxBlocksCells FxBlocksCellsOf(const FxViewUnits& units, const FxBlocksGrid& grid);

struct FxBlockPiece {
    int x, y, rotation, type;  // from the code
    int rank;                  // arrival order, 0 first
    FxVec3 start, final;       // at t = 0 and at rest, from the grid's centre
    float arrival;             // when it comes to rest, before the push-down
    float bottom, top, left, right;  // extent in cells
};

// The pieces of the grid's layout in table order. The random order and the random sides
// read the table from index 0 each.
std::vector<FxBlockPiece> FxBlocksPieces(const FxBlocksParams& p, const FxBlocksGrid& grid, const FxBlocksCells& cells,
                                         const CFxLcgTable& table);

// The push-down time k0 of a PushDownSpeed; a slab that arrives at a lands a thickness in
// front of the picture at (a + k0) / (1 + k0) - k0 / (1 + k0) and lies flat at
// (a + k0) / (1 + k0).
float FxBlocksPushDown(float speed);
