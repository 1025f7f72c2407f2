#pragma once

// Critical sections and kernel synchronisation objects.
//
// Named semaphores and mutexes are shared by every process of the same user (names live
// in a per-user namespace; a name is a plain name, never a path). They keep the Windows
// semantics the system relies on: create-or-open (GetLastError() == ERROR_ALREADY_EXISTS
// when the object existed), a maximum count, timed waits that say whether they got the
// object, and a holder that dies gives back what it held (a semaphore unit taken by a
// process that ended is returned; a mutex whose owner ended is handed to the next waiter
// with WAIT_ABANDONED). An object lives while a handle to it is open in any process.
// Unnamed objects (name nullptr) belong to the process.

#include <pthread.h>

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/WinError.h"

// A recursive lock of one process. Plain data: embed it, then InitializeCriticalSection.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002;
inline constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003;
inline constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
inline constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

extern "C" {
ZN_PLATFORM_API_BEGIN

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);

// nullptr on failure (GetLastError: ERROR_INVALID_PARAMETER for counts out of range,
// ERROR_INVALID_HANDLE when the name belongs to an object of another kind,
// ERROR_FILENAME_EXCED_RANGE for a name too long). An existing object keeps its counts.
HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count, LPCSTR name);
// nullptr with ERROR_FILE_NOT_FOUND when no such object exists.
HANDLE OpenSemaphore(DWORD desired_access, BOOL inherit_handle, LPCSTR name);
// Fails with ERROR_TOO_MANY_POSTS, count unchanged, when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LONG* previous_count);

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
HANDLE OpenMutex(DWORD desired_access, BOOL inherit_handle, LPCSTR name);
// Fails with ERROR_NOT_OWNER unless the calling thread owns the mutex.
BOOL ReleaseMutex(HANDLE mutex);

// Semaphores, mutexes and threads. Timeout in milliseconds or INFINITE. Returns
// WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_ABANDONED (a mutex whose owner ended, now owned by
// the caller) or WAIT_FAILED (bad handle).
DWORD WaitForSingleObject(HANDLE object, DWORD timeout_ms);

// Every kernel handle: semaphores, mutexes, file mappings, threads.
BOOL CloseHandle(HANDLE object);

ZN_PLATFORM_API_END
}
