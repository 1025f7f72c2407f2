/*
 * Gives the platform layer's version as a fixed C string.
 */
#include "platform/base/Platform.h"

extern "C" const char* ZnPlatformVersion() { return "1.0"; }
