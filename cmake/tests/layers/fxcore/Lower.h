#pragma once

#include "scene/Higher.h"
