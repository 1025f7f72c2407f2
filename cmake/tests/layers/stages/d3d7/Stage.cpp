#include "fxcore/Lower.h"
#include "scene/Higher.h"
