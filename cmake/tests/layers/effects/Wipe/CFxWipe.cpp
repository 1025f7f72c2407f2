#include "effects/Fade/FxFadeCurve.h"
#include "effects/Wipe/CFxWipe.h"
#include "effects/shared/FxSettingRow.h"
