#pragma once

#include "fxcore/Lower.h"
#include "platform/base/Base.h"
