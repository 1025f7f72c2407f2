#pragma once

// The grid layouts of the Blocks effect: for each grid width 4..20 and three row counts,
// four-cell pieces that cover the grid exactly, found by a deterministic skyline search.
//
// A piece code is 16 bits: type (0..6) in bits 13..15, rotation in 11..12, anchor column in
// 6..10, anchor row (from the bottom) in 1..5, bit 0 zero. The layouts obey:
// - every grid cell is covered exactly once, no cell lies left of column 0, right of
//   column w - 1 or below row 0, no two pieces share a cell above the top either;
// - the piece count of the layout is the one of kPieceCounts;
// - in table order the pieces' bottoms never decrease, and in every column the pieces
//   come in table order from the bottom up (a piece dropped straight down in table order
//   never passes through one already in place).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zn::blocklayouts {

inline constexpr int kFirstWidth = 4;
inline constexpr int kLastWidth = 20;
inline constexpr int kLayoutCount = 3 * (kLastWidth - kFirstWidth + 1);

struct Cell {
    int x, y;
};
using PieceCells = std::array<Cell, 4>;

// The four cells of a piece type and rotation, relative to its anchor cell.
PieceCells ShapeCells(int type, int rotation);

struct Piece {
    int type, rotation, x, y;
};
Piece Decode(std::uint16_t code);
std::uint16_t Encode(const Piece& piece);

struct Layout {
    int width = 0, rows = 0;
    std::vector<std::uint16_t> codes;
};

// The row counts t - 1, t, t + 1 (t = trunc(0.75 w)) of layout index p = 3 w + (rows - t) - 11.
int LayoutWidth(int index);
int LayoutRows(int index);
// The pieces a layout holds.
int PieceCount(int index);

// Every layout in table order: the given codes for widths 4 and 5, the search's (from the
// fixed seed) for the others.
std::vector<Layout> BuildLayouts();
// "" when the layout obeys every rule, else what breaks it.
std::string CheckLayout(const Layout& layout, int pieces);

}  // namespace zn::blocklayouts
