#include "scene/Higher.h"
#include "stages/d3d7/Stage.h"
