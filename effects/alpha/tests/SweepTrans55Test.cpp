// The sweep of trans55 (one program a plug-in, so that the sweeps run side by side).

#include "effects/alpha/testing/AlphaSweep.h"

ZN_EFFECT_SWEEP_TESTS(Trans55, FxAlphaSweep("trans55"))
