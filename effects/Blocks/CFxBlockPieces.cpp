/*
 * Keeps a fixed table of seven piece types by four rotations, each entry two boxes, and hands out
 * one entry by index, clamping any out-of-range index to the nearest valid one.
 */
#include "effects/Blocks/CFxBlockPieces.h"

#include <algorithm>

namespace {

// Fills the second box of single-box pieces; its zero width is what callers test to skip box B.
constexpr FxBlockBox kNone{0.0f, 0.0f, -0.5f, -0.5f};

constexpr FxBlockShape kShapes[CFxBlockPieces::kTypes][CFxBlockPieces::kRotations] = {
    {{{1, 3, 0, 1}, {1, 1, 1, 0}},
     {{3, 1, -1, 0}, {1, 1, 0, 1}},
     {{1, 3, 0, -1}, {1, 1, -1, 0}},
     {{3, 1, 1, 0}, {1, 1, 0, -1}}},
    {{{1, 3, 0, 1}, {1, 1, -1, 0}},
     {{3, 1, -1, 0}, {1, 1, 0, -1}},
     {{1, 3, 0, -1}, {1, 1, 1, 0}},
     {{3, 1, 1, 0}, {1, 1, 0, 1}}},
    {{{3, 1, 0, 0}, {1, 1, 0, 1}},
     {{1, 3, 0, 0}, {1, 1, -1, 0}},
     {{3, 1, 0, 0}, {1, 1, 0, -1}},
     {{1, 3, 0, 0}, {1, 1, 1, 0}}},
    {{{2, 1, -0.5f, 0}, {2, 1, 0.5f, 1}},
     {{1, 2, -1, 0.5f}, {1, 2, 0, -0.5f}},
     {{2, 1, -0.5f, -1}, {2, 1, 0.5f, 0}},
     {{1, 2, 0, 0.5f}, {1, 2, 1, -0.5f}}},
    {{{2, 1, -0.5f, 0}, {2, 1, 0.5f, -1}},
     {{1, 2, 0, -0.5f}, {1, 2, 1, 0.5f}},
     {{2, 1, 0.5f, 0}, {2, 1, -0.5f, 1}},
     {{1, 2, 0, 0.5f}, {1, 2, -1, -0.5f}}},
    {{{1, 4, 0, 0.5f}, kNone}, {{4, 1, -0.5f, 0}, kNone}, {{1, 4, 0, -0.5f}, kNone}, {{4, 1, 0.5f, 0}, kNone}},
    {{{2, 2, 0.5f, 0.5f}, kNone},
     {{2, 2, -0.5f, 0.5f}, kNone},
     {{2, 2, 0.5f, -0.5f}, kNone},
     {{2, 2, 0.5f, -0.5f}, kNone}},
};

}  // namespace

const FxBlockShape& CFxBlockPieces::Shape(int type, int rotation) {
    // Each index is clamped separately, so Shape(9, -2) returns the entry for type 6, rotation 0
    // instead of reading past the table.
    return kShapes[std::clamp(type, 0, kTypes - 1)][std::clamp(rotation, 0, kRotations - 1)];
}
