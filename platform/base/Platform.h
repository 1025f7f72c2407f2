#pragma once

#include "platform/base/Export.h"

// The version of the platform layer, for diagnostics.
extern "C" ZN_PLATFORM_API const char* ZnPlatformVersion();
