#pragma once

// The kernel services of the platform layer: libraries, synchronisation, shared memory,
// threads, clocks and the processor, files, starting programs.

#include "platform/base/WinTypes.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/WinError.h"
