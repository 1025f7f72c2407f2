#pragma once

// What Confetti derives from the frame and its settings before it builds anything: the
// grid of 2 x 2 unit tiles and the frame around it, and each tile's motion from the
// pseudo-random table.

#include <cstdint>
#include <vector>

#include "effects/Confetti/FxConfettiParams.h"
#include "effects/shared/CFxLcgTable.h"
#include "fxcore/FxEffectRecords.h"

struct FxConfettiGrid {
    float rows_height;  // R: the active area's height in units (R / 2 rows of tiles)
    float cols_width;   // C: its width (C / 2 columns)
    float frame_w, frame_h;  // Fw, Fh: the whole frame
    float cx, cy;            // the active area's centre from the frame's centre, y up
};

// A display aspect that is not finite and positive is the frame's own; one above 4 counts as
// 4 (a hostile format would ask for millions of tiles).
FxConfettiGrid FxConfettiGridOf(const FxVideoFormat& format, const FxConfettiParams& p);

// From the tile at (x, y) outward, along the line from the grid's centre, to one unit past
// the edge of the grid of half extents W x H.
float FxExplosionDistance(float x, float y, float w, float h);

struct FxConfettiTile {
    float x, y;        // its centre, odd units from the grid's centre
    float start;       // s, in the tiles' time t'
    float velocity[3];
    float spin;        // alpha, radians about x and z by t = 1; 0 without rotation
};

// Every tile in building order: rows I = 1, 3, ... and columns L = 1, 3, ..., each as
// (L, I), (-L, I), (L, -I), (-L, -I). The table's counter starts where it is and moves on
// by 3 a tile, 5 when the tiles spin. duration: seconds (not finite and positive: 0).
std::vector<FxConfettiTile> FxConfettiTiles(const FxConfettiGrid& grid, const FxConfettiParams& p, float duration,
                                            CFxLcgTable& table);
