#pragma once

// The sweep of an alpha matte plug-in: its frames in the three formats the family draws,
// byte for byte A at t = 0 and B at t = 1, and Reverse.

#include "effects/testing/FxEffectSweep.h"

inline zn::effects::testing::FxSweepPlugin FxAlphaSweep(const char* module) {
    zn::effects::testing::FxSweepPlugin sweep;
    sweep.module = module;
    sweep.formats = {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24, FX_PIXFMT_YUV422};
    sweep.exact_ends = true;
    sweep.reverse = true;
    return sweep;
}
