#pragma once

// Video for Windows as the system uses it: reading frames of AVI video streams.

#include "platform/vfw/VfwApi.h"
#include "platform/vfw/VfwTypes.h"
