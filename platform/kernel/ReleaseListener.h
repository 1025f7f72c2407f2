#pragma once

// Running a release routine in the process that owns a resource, in place of a remote
// thread. Every process that registers a routine runs one listener thread; a claimant
// posts a request (routine, data) to the owner process and waits for the answer. The
// owner runs only a (routine, data) pair that it registered itself, on its listener
// thread, concurrently with its other threads. Requests travel over a local socket that
// only processes of the same user may use; the owner is named by pid and start time, so
// a later process with a reused pid is never asked.

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/ProcessStamp.h"

namespace zn::kernel {

using ReleaseRoutine = int (*)(void* data);

enum class ReleaseOutcome {
    kRan,       // the owner ran the routine; its result is in *result
    kNoOwner,   // the owner process is gone, or it holds no such registration
    kTimedOut,  // no answer within the wait (the routine may still run later)
    kFailed,    // the request could not be made (or someone else answers in the owner's name)
};

ZN_PLATFORM_API_BEGIN

// Makes routine(data) runnable on request from other processes. Registrations are
// counted (each Register is undone by one Unregister); the first starts the listener
// thread of this process. False when the listener cannot be started.
bool RegisterReleaseRoutine(ReleaseRoutine routine, void* data);
void UnregisterReleaseRoutine(ReleaseRoutine routine, void* data);

// Asks the owner process to run routine(data) and waits up to timeout_ms for it to end.
// The calling process itself is not asked through the listener: callers call directly.
ReleaseOutcome RequestRelease(const ProcessStamp& owner, ReleaseRoutine routine, void* data, DWORD timeout_ms,
                              int* result);

ZN_PLATFORM_API_END

}  // namespace zn::kernel
