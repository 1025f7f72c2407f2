#pragma once

// How Mirror Twist cuts the active area into N strips: each strip's turning sense, its
// place and the windows of A and B it shows.

#include <cstdint>

#include "effects/twist/FxTwistStrips.h"

// The strip count: the integer part of NumOfStrip held to 1..8.
int FxMirrorStripCount(float strips);

// f_j: the axis' sense, reversed on every odd strip when Swirl Way is 0.
std::int32_t FxMirrorSense(const FxTwistAxis& axis, std::uint32_t swirl_way, int j);

// The strip's size: a column S.x / N wide, or a row S.y / N high laid along x before it
// is turned.
FxVec2 FxMirrorStripSize(const FxTwistAxis& axis, int count, const FxVec2& active);

// e_j: the centre of strip j of count across the active area of size `active`.
FxVec3 FxMirrorStripOffset(const FxTwistAxis& axis, int j, int count, const FxVec2& active);

// The windows of strip j on A (over the quarter turns) and on B (under them), origin and
// size in fractions; B's runs backwards across the strip so that it reads on the back.
struct FxMirrorWindows {
    FxVec2 a_origin, a_size;
    FxVec2 b_origin, b_size;
};
FxMirrorWindows FxMirrorStripWindows(const FxTwistAxis& axis, int j, int count);
