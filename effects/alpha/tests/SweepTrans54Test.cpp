// The sweep of trans54 (one program a plug-in, so that the sweeps run side by side).

#include "effects/alpha/testing/AlphaSweep.h"

ZN_EFFECT_SWEEP_TESTS(Trans54, FxAlphaSweep("trans54"))
