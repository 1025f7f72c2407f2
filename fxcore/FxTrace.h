#pragma once

// The library's debug trace: text for a debugger (OutputDebugStringA), read by tests that
// listen for what the libraries reported.

#include "platform/kernel/DebugOutput.h"

inline void FxTrace(const char* text) { OutputDebugStringA(text); }
