/*
 * Reduces the integer parts of Criss Cross's turn counts and their senses to the cross's end
 * angles and picture B's transform on card B. x and z count quarter turns modulo 4 and y counts
 * half turns modulo 2. The y parity picks the table, and x and z give its index.
 */
#include "effects/CrissCross/FxCrissCrossTurns.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPiTurns = std::numbers::pi_v<float>;

// The non-negative remainder of the integer part.
int Count(float turns, int modulus) {
    const int n = static_cast<int>(std::trunc(turns));
    // Adding the modulus back keeps negatives in 0..modulus-1: -5.5 truncates to -5, which gives 3
    // for modulus 4.
    return ((n % modulus) + modulus) % modulus;
}

}  // namespace

FxCrissCrossTurns FxCrissCrossTurnsOf(const FxCrissCrossParams& p) {
    FxCrissCrossTurns c{};
    c.rx = Count(p.rotate_x, 4);
    c.ry = Count(p.rotate_y, 2);
    c.rz = Count(p.rotate_z, 4);
    if (p.orientation_x)
        c.rx = (4 - c.rx) % 4;
    if (p.orientation_z)
        c.rz = (4 - c.rz) % 4;
    if (p.orientation_y)
        c.ry = (c.ry + 1) % 2;
    // The y angle is shifted back a quarter, so the default single half turn ends at pi/2.
    c.angles = {std::trunc(p.rotate_x) * kPiTurns / 2.0f, std::trunc(p.rotate_y) * kPiTurns - kPiTurns / 2.0f,
                std::trunc(p.rotate_z) * kPiTurns / 2.0f};
    if (p.orientation_x)
        c.angles.x = -c.angles.x;
    if (p.orientation_y)
        c.angles.y = -c.angles.y;
    if (p.orientation_z)
        c.angles.z = -c.angles.z;
    static constexpr FxCardBTurn kFront[4] = {FxCardBTurn::kNone, FxCardBTurn::kQuarter, FxCardBTurn::kFlipBoth,
                                              FxCardBTurn::kThreeQuarters};
    static constexpr FxCardBTurn kBack[4] = {FxCardBTurn::kFlipLeftRight, FxCardBTurn::kQuarterFlipTopBottom,
                                             FxCardBTurn::kFlipTopBottom, FxCardBTurn::kQuarterFlipLeftRight};
    // An odd y count indexes by rx - rz, made non-negative; otherwise by rx + rz. Example: x 1
    // with its sense set makes rx 3, so k is 3, giving kThreeQuarters with the aspect swapped.
    const int k = c.ry == 1 ? ((c.rx - c.rz) % 4 + 4) % 4 : (c.rx + c.rz) % 4;
    c.turn = c.ry == 1 ? kFront[k] : kBack[k];
    c.aspect_swap = k % 2 == 1;
    return c;
}
