#pragma once

// The numbers the scene of 3D Object Transitions is built from: the reference area that
// the object's 640 x 480 units fill, the plane that shows the whole frame, where the
// active area sits in it, and the fade times.

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/shared/FxViewUnits.h"
#include "fxcore/FxEffectRecords.h"

struct Fx3dObjectSceneValues {
    // The active area is the reference area (units.active); units.view is the whole frame
    // (SX, SY) and units.centre the active area's centre from the frame's centre.
    FxViewUnits units;
    float x640, y480;  // the frame as the 4:3 reference sees it
    float object_x, object_y;
    float object_scale;
    float ambient;   // 0..1
    float a_out;     // plane A gone (0: plane A not shown)
    float obj_in;    // object faded in (0: no fade)
    float obj_out;   // object starts to fade out (1: no fade)
    float b_in;      // plane B starts (1: plane B not shown)
};

// An active area of no width or height is taken as the whole frame, and a display aspect
// that is not positive (or not finite) as the frame's own shape.
Fx3dObjectSceneValues FxComputeSceneValues(const FxVideoFormat& format, const Fx3dObjectTransitionsParams& params);
