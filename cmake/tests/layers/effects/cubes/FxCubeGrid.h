#pragma once

#include "effects/Fade/CFxFade.h"
#include "effects/shared/FxViewUnits.h"
