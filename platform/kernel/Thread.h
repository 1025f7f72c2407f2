#pragma once

// Threads of the calling process. A thread handle is signalled (WaitForSingleObject)
// when the thread has ended; CloseHandle does not stop the thread.

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Sync.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

extern "C" {
ZN_PLATFORM_API_BEGIN

// stack_size 0 = the default. creation_flags must be 0 (nothing else is supported).
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creation_flags, DWORD* thread_id);
// STILL_ACTIVE while the thread runs, then the value its routine returned.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);
// Priorities are recorded but do not change scheduling (an ordinary user cannot raise them).
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Pseudo handle of the calling thread, valid for the priority calls; never closed.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
void Sleep(DWORD milliseconds);

ZN_PLATFORM_API_END
}
