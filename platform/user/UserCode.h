#pragma once

// Calls from the window system into user code: window, dialog, hook, timer and
// enumeration procedures. A procedure that throws has failed that one call: it answers 0
// (FALSE: an enumeration stops), the thread's last error says why (ERROR_NOT_ENOUGH_MEMORY
// or ERROR_UNHANDLED_EXCEPTION), and the window system and its other windows go on.

#include "platform/base/EdgeGuard.h"
#include "platform/kernel/ApiGuard.h"

namespace zn::user {

inline int RecordUserCodeFault(const Fault& fault) noexcept {
    kernel::SetLastErrorFor(fault);
    return 0;
}

template <typename Call>
auto CallUserCode(Call&& call) noexcept {
    return GuardEdge(RecordUserCodeFault, call);
}

}  // namespace zn::user
