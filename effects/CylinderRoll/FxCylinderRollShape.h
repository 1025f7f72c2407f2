#pragma once

// What Cylinder Roll's settings make of its cylinder and its border, for the scene and
// for the tests.

#include "effects/CylinderRoll/FxCylinderRollParams.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxTrack.h"

struct FxCylinderShape {
    float pc;          // closing, Percent Cylinder x 0.006 + 0.4: 0.4 .. 1
    FxVec2 size;       // the body's width and height (S, or S turned with the axis horizontal)
    float r, R;        // radius of the closed picture (width / 2 pi), of the rolled one (r / pc)
    float axis_angle;  // 0, or pi / 2 with the axis horizontal
    float half_flip;   // 1 when the flip makes the half turn, else 0
    float half_spin;   // 1 when the spin makes it, else 0
    float z0;          // -r after a half flip, -R after a half spin
    float f, g;        // senses of the flip and the spin, +1 or -1
};

// From a guarded record (pc never below 0.4, so R = r / pc is finite).
FxCylinderShape FxCylinderShapeOf(const FxCylinderRollParams& p, const FxViewUnits& u);

// The soft border's width b = S.y x Border x 0.001 as (u, v) edge factors: in from 0 to 0.1
// and out from 0.9 to 1 (four keys); a closed cylinder (pc = 1) drops the side borders from
// 0.3 to 0.7, where its edges meet (eight keys). Null when Border is 0.
CFxVec2LinearTrack* FxCylinderBorderTrack(const FxCylinderRollParams& p, const FxViewUnits& u, float pc);
