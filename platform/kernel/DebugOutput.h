#pragma once

// Text for a debugger: the traces of the libraries. Without a listener it goes nowhere, as
// when no debugger is attached; a test listens to read what the libraries reported.

#include <functional>

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

extern "C" {
ZN_PLATFORM_API void OutputDebugStringA(LPCSTR text);
}

namespace zn::kernel {

// Receives every text of OutputDebugStringA while it is set (from any thread, one at a
// time); an empty function stops listening.
using DebugListener = std::function<void(const char* text)>;
ZN_PLATFORM_API void SetDebugListener(DebugListener listener);

}  // namespace zn::kernel
