#pragma once

// What 3D Object Wipe derives from the frame and its settings before it builds a scene:
// the reference frame (always 480 units high, the whole frame), the active picture's size
// in it, the angles, the row of the direction table, the object's extents across and
// along the sweep from its information tag, its scale and its travel.

#include <cstddef>
#include <cstdint>

#include "effects/3dObjectWipe/Fx3dObjectWipeParams.h"
#include "fxcore/FxEffectRecords.h"

struct Fx3dObjectWipeValues {
    float ref_w = 0.0f, ref_h = 480.0f;        // refW x 480
    float active_w = 0.0f, active_h = 0.0f;    // AW x AH
    float spin = 0.0f;                         // sigma: Spin x pi, negated for Spin Direction 1
    float orientation = 0.0f;                  // omega: Orientation x 0.01 x pi
    float flip = 0.0f;                         // phi: pi with Flip Object
    float turn = 0.0f;                         // rho: pi/2 with Rotate 90
    // The direction's row: any value past 3 takes the last one (left to right, no turning).
    bool vertical = false;                     // directions 2 and 3
    float sign = 1.0f;                         // e
    float plane_turn = 0.0f;                   // gamma
    int quarter_turns = -1;                    // q of the pictures' turning transform; -1: none
    float sweep_w = 0.0f, sweep_h = 0.0f;      // W' x H'
};

Fx3dObjectWipeValues FxComputeWipeValues(const FxVideoFormat& format, const Fx3dObjectWipeParams& p);

// The object's extents across (c) and along (l) the sweep and its uniform scale. From an
// information tag of 24 bytes (maximum corner, then minimum) with a positive, finite c;
// otherwise scale 1 and an object as high as the sweep frame (c = l = H').
struct FxWipeExtents {
    float cross = 0.0f, along = 0.0f;
    float scale = 1.0f;
    bool from_info = false;
};
// info: the tag's bytes (null without one), size its length.
FxWipeExtents FxWipeExtentsOf(const Fx3dObjectWipeValues& values, const Fx3dObjectWipeParams& p,
                              const void* info, std::size_t size);

// The holder's travel along the sweep: half the object's length a, from start to end
// (just outside one edge to just outside the other), and the times u and v between which
// the edge between A and B follows it.
struct FxWipeTravel {
    float a = 0.0f, start = 0.0f, end = 0.0f;
    float u = 0.0f, v = 1.0f;
};
FxWipeTravel FxComputeWipeTravel(const Fx3dObjectWipeValues& values, const FxWipeExtents& extents);
