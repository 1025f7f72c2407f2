#pragma once

// The grid layouts of Blocks: for each grid width w from 4 to 20 and each of the row counts
// t - 1, t, t + 1 (t = trunc(0.75 w)), the piece codes that cover the w x rows grid, bottom
// to top. Layout p = 3 w + (rows - t) - 11 holds the codes from start[p] up to start[p + 1].
// The table is generated at build time by tools/blocklayouts.
//
// A piece code: type (0..6) in bits 13..15, rotation in 11..12, anchor column in 6..10,
// anchor row (row 0 lowest) in 1..5, bit 0 zero.

#include <cstdint>
#include <span>

inline constexpr int kFxBlockLayoutCount = 51;
inline constexpr int kFxBlockLayoutCodeCount = 1708;
inline constexpr int kFxBlockFirstWidth = 4;
inline constexpr int kFxBlockLastWidth = 20;

extern const std::uint16_t kFxBlockLayoutStarts[kFxBlockLayoutCount + 1];
extern const std::uint16_t kFxBlockLayoutCodes[kFxBlockLayoutCodeCount];

struct FxBlockCode {
    int type, rotation, x, y;
};

inline FxBlockCode FxDecodeBlock(std::uint16_t code) {
    return {code >> 13, (code >> 11) & 3, (code >> 6) & 31, (code >> 1) & 31};
}

// The layout index of w (4..20) and rows (t - 1..t + 1); -1 for any other pair.
int FxBlockLayoutIndex(int width, int rows);
// The codes of a layout index (empty outside 0..50).
std::span<const std::uint16_t> FxBlockLayout(int index);
