#pragma once

// What Criss Cross's turn counts make of the cross: its end angles, and how picture B is
// turned on card B so that it ends upright and unmirrored facing the camera.

#include "effects/CrissCross/FxCrissCrossParams.h"
#include "scene/FxMath.h"

// Picture B's transform over the active-area crop; "then" puts the second over the first.
enum class FxCardBTurn {
    kNone,
    kQuarter,          // one quarter turn (aspect swap)
    kFlipBoth,         // left-right and top-bottom
    kThreeQuarters,    // three quarter turns (aspect swap)
    kFlipLeftRight,
    kQuarterFlipTopBottom,  // a quarter turn, then top-bottom (aspect swap)
    kFlipTopBottom,
    kQuarterFlipLeftRight,  // a quarter turn, then left-right (aspect swap)
};

struct FxCrissCrossTurns {
    int rx, ry, rz;  // quarter turns about x and z mod 4, half turns about y mod 2, with senses
    FxVec3 angles;   // the cross's end angles: whole quarter (x, z) and half (y) turns
    FxCardBTurn turn;
    bool aspect_swap;  // card B ends turned a quarter in its plane: scaled to W x 480
};

// From a guarded record (RotateX, RotateZ 0..12, RotateY 1..12): the integer parts of the
// counts give both the angles and the table's row, so B ends upright for any value.
FxCrissCrossTurns FxCrissCrossTurnsOf(const FxCrissCrossParams& p);
