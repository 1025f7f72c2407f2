#pragma once

// Thread storage slots: one pointer per thread and slot, NULL in a thread that has not set
// it. Code in a library that is loaded later keeps its per-thread data here rather than in
// thread_local variables, whose blocks the process would allocate at first use.

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;

extern "C" {
ZN_PLATFORM_API_BEGIN

// TLS_OUT_OF_INDEXES when the process has no slot left.
DWORD TlsAlloc();
BOOL TlsFree(DWORD slot);
// NULL with the last error ERROR_SUCCESS when the thread has not set the slot.
LPVOID TlsGetValue(DWORD slot);
BOOL TlsSetValue(DWORD slot, LPVOID value);

ZN_PLATFORM_API_END
}
