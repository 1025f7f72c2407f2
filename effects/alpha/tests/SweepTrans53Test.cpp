// The sweep of trans53 (one program a plug-in, so that the sweeps run side by side).

#include "effects/alpha/testing/AlphaSweep.h"

ZN_EFFECT_SWEEP_TESTS(Trans53, FxAlphaSweep("trans53"))
