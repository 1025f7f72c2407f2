#pragma once

// One pool of worker threads per process for work that splits into independent bands
// (the frame mixers of every library in the process share it).
//
// A call runs inside the caller's call: the caller publishes the bands, claims bands
// itself like every worker and returns only when every band has ended, so no worker
// runs the caller's code once the call has returned (a library may be unloaded between
// calls). Workers are started on first use, park between calls, are joined before the
// platform library unloads and start again in a forked child. Bands are claimed, not
// assigned: a worker that does not get a processor in time simply claims none, and a
// worker that cannot be started leaves its share to the caller. While one call holds
// the pool, a concurrent caller runs its own bands alone.

#include "platform/base/Export.h"

namespace zn::kernel {

// Runs band `index` of a job; `context` is the caller's.
using BandRoutine = void (*)(void* context, int index);

// Runs routine(context, i) exactly once for every i in [0, count) and returns when all
// have ended. At most max_threads threads (the caller included) take part; 1 or less
// runs everything on the caller.
ZN_PLATFORM_API void RunBands(BandRoutine routine, void* context, int count, int max_threads);

// Workers of the pool that are alive now.
ZN_PLATFORM_API int WorkerPoolThreads();

}  // namespace zn::kernel
