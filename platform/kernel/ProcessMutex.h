#pragma once

// Locks of this process, found by name. Each plug-in carries its own copy of the framework,
// so a lock that must be one per process (such as the turn on the one render stage object
// that all of them share) cannot be a variable of that code: it lives here, in the one
// platform library of the process. Another process never sees these locks; named
// semaphores and mutexes are the locks between processes.

#include <mutex>
#include <string_view>

#include "platform/base/Export.h"

namespace zn::kernel {

// The recursive mutex of this process registered under name, made on first use and kept
// until the process ends: exit handlers and static destructors of every library may still
// take it, whatever order they run in. Every library of the process gets the same mutex for
// the same name.
ZN_PLATFORM_API std::recursive_mutex& ProcessMutex(std::string_view name);

}  // namespace zn::kernel
