#pragma once

// The edge guard of the platform's Windows-shaped functions: what escapes a body is
// reported as Windows reports a failure, through the thread's last error
// (ERROR_NOT_ENOUGH_MEMORY for an allocation, else ERROR_UNHANDLED_EXCEPTION), and the
// call answers its failure result.

#include "platform/base/EdgeGuard.h"
#include "platform/kernel/WinError.h"

namespace zn::kernel {

inline void SetLastErrorFor(const Fault& fault) noexcept {
    SetLastError(fault.kind == FaultKind::kOutOfMemory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_UNHANDLED_EXCEPTION);
}

template <typename R, typename Body>
R GuardApi(R failure, Body&& body) noexcept {
    return GuardEdge(
        [failure](const Fault& fault) {
            SetLastErrorFor(fault);
            return failure;
        },
        body);
}

}  // namespace zn::kernel
