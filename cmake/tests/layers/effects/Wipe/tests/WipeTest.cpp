#include "effects/Wipe/CFxWipe.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/twist/testing/FxTwistTestKit.h"
