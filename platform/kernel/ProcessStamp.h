#pragma once

// Identity of a process that survives pid reuse: the pid with the process's start time.

#include <sys/types.h>

#include <cstdint>

#include "platform/base/Export.h"

namespace zn::kernel {
ZN_PLATFORM_API_BEGIN

struct ProcessStamp {
    std::int32_t pid = 0;
    std::uint32_t reserved = 0;
    std::uint64_t start_time = 0;  // clock ticks after boot, from /proc/<pid>/stat
};

// The calling process (recomputed after fork).
ProcessStamp SelfStamp();
// Running (not a zombie) and started at start_time, so not a later process with a reused pid.
bool IsAlive(const ProcessStamp& stamp);

ZN_PLATFORM_API_END
}  // namespace zn::kernel
