#pragma once

// The library's debug trace sink. This build discards traces.
inline void FxTrace(const char* /*text*/) {}
