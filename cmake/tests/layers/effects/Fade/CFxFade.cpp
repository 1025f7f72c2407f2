#include "effects/Fade/CFxFade.h"
#include "effects/cubes/FxCubeGrid.h"
