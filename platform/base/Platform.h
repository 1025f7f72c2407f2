#pragma once

// The version of the platform layer, for diagnostics.
extern "C" const char* ZnPlatformVersion();
