#pragma once

// The "RichEdit20A" window class. Loading the control's module on Windows registers it;
// here InitRichEdit does (any number of times, from any thread).

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

extern "C" ZN_PLATFORM_API BOOL InitRichEdit();
