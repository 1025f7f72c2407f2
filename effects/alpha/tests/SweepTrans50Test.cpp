// The sweep of trans50 (one program a plug-in, so that the sweeps run side by side).

#include "effects/alpha/testing/AlphaSweep.h"

ZN_EFFECT_SWEEP_TESTS(Trans50, FxAlphaSweep("trans50"))
