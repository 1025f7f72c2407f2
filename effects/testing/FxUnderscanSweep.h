#pragma once

// The defaults of an installed plug-in over a frame whose active area is a centred 90 %
// (720 x 576, 4:3, RGB24): A at t = 0 and B at t = 1 over the whole frame, margins
// included. The middle frame goes to build/screens/<module>/underscan-t50.png.

#include "effects/testing/FxEffectSweep.h"

namespace zn::effects::testing {

void FxSweepUnderscan(const FxSweepPlugin& plugin);

}  // namespace zn::effects::testing
