/*
 * Each thread keeps its own last error code, starting at zero.
 */
#include "platform/kernel/WinError.h"

namespace {
thread_local DWORD t_last_error = 0;
}

extern "C" DWORD GetLastError() { return t_last_error; }

extern "C" void SetLastError(DWORD error) { t_last_error = error; }
