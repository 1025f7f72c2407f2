/*
 * Turns the Blocks settings and a display aspect into plain data. FxBlocksGridOf picks the width
 * from GridSize and the row count nearest the aspect. FxBlocksCellsOf turns that grid into cell
 * sizes and margins in scene units. FxBlocksPieces decodes the chosen layout into pieces with
 * extents and resting places, ranks them with Rank, then gives each a start and an arrival time by
 * one of three paths: Fall for the fall, a fixed start for appearing pieces, and FlyIn for the
 * sides. Calls run grid, then cells, then pieces, each taking the result of the one before; the
 * random order and the random sides read the shared LCG table from index 0, so one table always
 * gives the same plan.
 */
#include "effects/Blocks/FxBlocksPlan.h"

#include <algorithm>
#include <cmath>

#include "effects/Blocks/CFxBlockPieces.h"
#include "effects/Blocks/FxBlockLayouts.h"

namespace {

// Width used when GridSize is not a finite number.
constexpr int kDefaultWidth = 8;

using P = FxBlocksParams;

// Bottom and left are the lowest row and column a box covers, and top and right are one past the
// highest, so top - bottom is the height in cells. A box of height 2 with cy 0.5 on anchor row 3
// gives bottom 3.5 - 1 + 0.5 = 3 and top 3.5 + 1.5 = 5. Starting from ±1e9 lets the first box set
// every bound.
void Extents(FxBlockPiece* piece) {
    const FxBlockShape& shape = CFxBlockPieces::Shape(piece->type, piece->rotation);
    piece->bottom = piece->left = 1e9f;
    piece->top = piece->right = -1e9f;
    for (const FxBlockBox& box : {shape.a, shape.b}) {
        const float x = static_cast<float>(piece->x) + box.cx, y = static_cast<float>(piece->y) + box.cy;
        piece->bottom = std::min(piece->bottom, y - box.height / 2.0f + 0.5f);
        piece->top = std::max(piece->top, y + (box.height + 1.0f) / 2.0f);
        piece->left = std::min(piece->left, x - box.width / 2.0f + 0.5f);
        piece->right = std::max(piece->right, x + (box.width + 1.0f) / 2.0f);
    }
}

// The next unranked piece that `better` prefers (ties: the first in table order).
template <typename Better>
void RankBy(std::vector<FxBlockPiece>& pieces, Better better) {
    const int n = static_cast<int>(pieces.size());
    // Runs one selection pass per rank, O(n²). Only a strictly better piece replaces best, so ties
    // go to the earlier one. Every rank must start negative; while k < n an unranked piece
    // remains, so best is never -1 at the store.
    for (int k = 0; k < n; ++k) {
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (pieces[i].rank < 0 && (best < 0 || better(pieces[i], pieces[best])))
                best = i;
        pieces[best].rank = k;
    }
}

// Gives every piece a distinct rank 0..n-1 by the order setting. The fall always takes table
// order, matching Fall, which spaces its pieces by table index.
void Rank(std::vector<FxBlockPiece>& pieces, const P& p, const CFxLcgTable& table) {
    const int n = static_cast<int>(pieces.size());
    // Clears the ranks so that RankBy and the probing below can tell ranked pieces by rank >= 0.
    for (FxBlockPiece& piece : pieces)
        piece.rank = -1;
    switch (p.source == FX_BLOCKS_FALL ? FX_BLOCKS_BOTTOM_UP : p.order) {
    case FX_BLOCKS_RANDOM:
        // Draw k takes a slot from table entry k and probes forward, wrapping, to the next
        // unranked piece; the first draw gets the last rank. With n = 14 and entry 0 at 0.5, j =
        // 7, and piece 7 (or the next free one) gets rank 13.
        for (int k = 0; k < n; ++k) {
            // A value of 1 would name the piece after the last.
            int j = std::min(static_cast<int>(static_cast<float>(n) * table.At(static_cast<std::uint32_t>(k))), n - 1);
            // Ends because only k < n pieces are ranked, so one is still free.
            while (pieces[j].rank >= 0)
                j = (j + 1) % n;
            pieces[j].rank = n - 1 - k;
        }
        return;
    case FX_BLOCKS_LEFT_TO_RIGHT:
        return RankBy(pieces, [](const FxBlockPiece& a, const FxBlockPiece& b) { return a.x < b.x; });
    case FX_BLOCKS_RIGHT_TO_LEFT:
        return RankBy(pieces, [](const FxBlockPiece& a, const FxBlockPiece& b) { return a.x > b.x; });
    case FX_BLOCKS_TOP_DOWN:
        // Higher anchor row first.
        return RankBy(pieces, [](const FxBlockPiece& a, const FxBlockPiece& b) { return a.y > b.y; });
    default:
        // Table order, also for an order outside 0..4.
        for (int i = 0; i < n; ++i)
            pieces[i].rank = i;
        return;
    }
}

// The side a piece flies in from: 0 above, 1 below, 2 left, 3 right.
int Side(const P& p, const FxBlockPiece& piece, int rows, const CFxLcgTable& table, std::uint32_t* counter) {
    switch (p.source) {
    case FX_BLOCKS_FROM_BELOW:
        return 1;
    case FX_BLOCKS_FROM_LEFT:
        return 2;
    case FX_BLOCKS_FROM_RIGHT:
        return 3;
    // Splits the grid on the anchor cell by the diagonals y = x and x + y = rows. Below y = x a
    // piece goes right if x >= rows - y, else below; on or above it, a piece goes above if x >=
    // rows - y, else left. With 6 rows, anchor (5, 1) goes right and (2, 0) goes below.
    case FX_BLOCKS_FROM_NEAREST: {
        const int x = piece.x, y = piece.y;
        if (y < x)
            return x >= rows - y ? 3 : 1;
        return x >= rows - y ? 0 : 2;
    }
    case FX_BLOCKS_FROM_ANY:
        // Reads table entries 0, 1, 2 and on, one per piece in table order; the min keeps a value
        // of 1 on side 3.
        return std::min(static_cast<int>(4.0f * table.At((*counter)++)), 3);
    // Above, for FX_BLOCKS_FROM_ABOVE and any other source.
    default:
        return 0;
    }
}

// Starts each piece straight above its resting place, at the slab's depth in front of the picture.
// The lift is the piece's distance to the grid top plus BlockOffset / 4 rows per table index, plus
// the top margin, so the piece starts outside the frame. Arrival is lift over the largest lift, so
// pieces fall at one speed. With the defaults on a 6-row grid of 80-unit cells, piece i lifts (6 -
// bottom + 5 i) × 80.
void Fall(std::vector<FxBlockPiece>& pieces, const P& p, const FxBlocksGrid& grid, const FxBlocksCells& cells) {
    const float d = p.edge_height * kFxBlocksDepthPerEdge;
    std::vector<float> lift(pieces.size());
    float largest = 0.0f;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        lift[i] = ((static_cast<float>(grid.rows) - pieces[i].bottom) + static_cast<float>(i) * p.block_offset / 4.0f) *
                      cells.cell_h +
                  cells.margin[0];
        largest = std::max(largest, lift[i]);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        FxBlockPiece& piece = pieces[i];
        piece.start = {piece.final.x, piece.final.y + lift[i], -d};
        // If every lift were zero the division would fail, so then every piece arrives at 1.
        piece.arrival = largest > 0.0f ? std::clamp(lift[i] / largest, 0.0f, 1.0f) : 1.0f;
    }
}

// Starts each piece off its side, in front of the picture. Travel and depth are both scaled by e =
// 1 + rank / (n - 1) × BlockOffset / 4, so later ranks start farther out and arrive later.
void FlyIn(std::vector<FxBlockPiece>& pieces, const P& p, const FxBlocksGrid& grid, const FxBlocksCells& cells,
           const CFxLcgTable& table) {
    // Both grow with FallingHeight: c0 adds depth in front of the picture, and b takes vx b or vy
    // b off the travel. At 30, c0 = 315 and b = 0.105, so 480 × 0.105 = 50.4 comes off a vertical
    // travel.
    const float c0 = 10.5f * p.falling_height, b = p.falling_height * 0.0035f;
    const float d = p.edge_height * kFxBlocksDepthPerEdge;
    const float spread = p.block_offset / 4.0f;
    // FxBlocksPieces returns before this when there are fewer than two pieces, so last is at least
    // 1.
    const float last = static_cast<float>(pieces.size() - 1);
    const float I = cells.cell_w, J = cells.cell_h, vx = cells.view.x, vy = cells.view.y;
    // Only the random side advances this counter, starting from 0.
    std::uint32_t counter = 0;
    for (FxBlockPiece& piece : pieces) {
        const int side = Side(p, piece, grid.rows, table, &counter);
        const float r = static_cast<float>(piece.rank) / last;
        const float e = r * spread + 1.0f;
        const FxVec3 f = piece.final;
        // With the defaults at rank 0: e = 1 and z = -(315 + 136) = -451.
        const float z = -e * (c0 + d);
        // Each travel also crosses the margin on its side, so that a piece starts outside
        // the frame, not only outside the active area.
        const float* m = cells.margin;
        switch (side) {
        case 0:
            // Above: raised by the rows over the piece's bottom plus the top margin; x is 0, not
            // f.x.
            piece.start = {0.0f, f.y + e * (J * (static_cast<float>(grid.rows) - piece.bottom) + m[0] - vy * b), z};
            break;
        case 1:
            // Below: lowered by the piece's top edge in cells plus the bottom margin.
            piece.start = {0.0f, f.y - e * (J * piece.top + m[1] - vy * b), z};
            break;
        case 2:
            piece.start = {f.x - e * (I * piece.right + m[2] - vx * b), f.y, z};
            break;
        default:
            piece.start = {f.x + e * (I * (static_cast<float>(grid.width) - piece.left) + m[3] - vx * b), f.y, z};
            break;
        }
        // Equals e / (spread + 1), so rank 0 arrives at 1 / (spread + 1) and the last at 1.
        // BlockOffset 20 gives arrivals from 1/6 to 1; BlockOffset 0 puts every arrival at 1.
        piece.arrival = (r * spread + 1.0f) / (spread + 1.0f);
    }
}

}  // namespace

int FxBlocksWidth(float grid_size) {
    // A NaN or infinity cast to int would be undefined. Otherwise 8.9 truncates to 8, and 3 and 25
    // clamp to 4 and 20.
    if (!std::isfinite(grid_size))
        return kDefaultWidth;
    return static_cast<int>(std::clamp(std::trunc(grid_size), static_cast<float>(kFxBlockFirstWidth),
                                       static_cast<float>(kFxBlockLastWidth)));
}

FxBlocksGrid FxBlocksGridOf(float grid_size, float aspect) {
    const int w = FxBlocksWidth(grid_size);
    // Integer division: w 8 gives t 6, and w 20 gives t 15.
    const int t = w * 3 / 4;
    int rows = t + 1;
    float nearest = std::fabs(aspect - static_cast<float>(w) / static_cast<float>(rows));
    // With w 8 at aspect 4/3, 8/7 is 0.19 off, 8/6 is exact and 8/5 is 0.27 off, so 6 rows. At
    // 16/9, 8/5 is nearest, so 5 rows.
    for (int candidate : {t, t - 1}) {
        const float distance = std::fabs(aspect - static_cast<float>(w) / static_cast<float>(candidate));
        if (distance < nearest) {
            nearest = distance;
            rows = candidate;
        }
    }
    // Rows always lie in t - 1..t + 1 here, so the layout index is never -1.
    return {w, rows, FxBlockLayoutIndex(w, rows)};
}

FxBlocksCells FxBlocksCellsOf(const FxViewUnits& units, const FxBlocksGrid& grid) {
    FxBlocksCells cells{};
    cells.view = units.view;
    cells.active = units.active;
    cells.centre = units.centre;
    // Cells split the active area, not the frame.
    cells.cell_w = units.active.x / static_cast<float>(grid.width);
    cells.cell_h = units.active.y / static_cast<float>(grid.rows);
    const FxVec2 half{units.view.x / 2.0f, units.view.y / 2.0f}, inner{units.active.x / 2.0f, units.active.y / 2.0f};
    // Each margin is the gap from an active-area edge to the frame edge on that side, with y up.
    // All four are 0 when the active area fills the frame. A 600 x 450 area centred in 640 x 480
    // gives 15 at top and bottom and 20 at left and right.
    cells.margin[0] = half.y - (cells.centre.y + inner.y);
    cells.margin[1] = half.y + (cells.centre.y - inner.y);
    cells.margin[2] = half.x + (cells.centre.x - inner.x);
    cells.margin[3] = half.x - (cells.centre.x + inner.x);
    cells.tex_origin = units.tex_origin;
    // The picture window split into the same grid as the cells.
    cells.tex_cell = {units.tex_size.x / static_cast<float>(grid.width),
                      units.tex_size.y / static_cast<float>(grid.rows)};
    return cells;
}

std::vector<FxBlockPiece> FxBlocksPieces(const P& p, const FxBlocksGrid& grid, const FxBlocksCells& cells,
                                         const CFxLcgTable& table) {
    std::vector<FxBlockPiece> pieces;
    // An index of -1 gives an empty span, and so no pieces.
    for (std::uint16_t code : FxBlockLayout(grid.layout)) {
        const FxBlockCode c = FxDecodeBlock(code);
        FxBlockPiece piece{};
        piece.x = c.x;
        piece.y = c.y;
        piece.rotation = c.rotation;
        piece.type = c.type;
        Extents(&piece);
        // The centre of the anchor cell, measured from the active area's centre.
        piece.final = {cells.cell_w * (static_cast<float>(c.x) + 0.5f) - cells.active.x / 2.0f,
                       cells.cell_h * (static_cast<float>(c.y) + 0.5f) - cells.active.y / 2.0f, 0.0f};
        pieces.push_back(piece);
    }
    // With fewer than two pieces nothing is ranked, and rank, start and arrival stay zero. The
    // divisions by n - 1 below need at least two pieces.
    if (pieces.size() < 2)
        return pieces;
    Rank(pieces, p, table);
    if (p.source == FX_BLOCKS_FALL) {
        Fall(pieces, p, grid, cells);
    } else if (p.source == FX_BLOCKS_APPEAR) {
        // Appearing pieces wait at the grid's centre and arrive in rank order, rank 0 at 0 and the
        // last at 1. Fourteen pieces arrive at rank / 13.
        const float last = static_cast<float>(pieces.size() - 1);
        for (FxBlockPiece& piece : pieces) {
            piece.start = {0.0f, 0.0f, 0.0f};
            piece.arrival = static_cast<float>(piece.rank) / last;
        }
    } else {
        FlyIn(pieces, p, grid, cells, table);
    }
    return pieces;
}

float FxBlocksPushDown(float speed) { return (100.5f - speed) * 0.0015f; }
