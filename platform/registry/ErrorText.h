#pragma once

#include <string>

#include "platform/base/EdgeGuard.h"
#include "platform/base/Result.h"
#include "platform/base/WinTypes.h"

namespace zn::registry {

// The text that LastErrorText() returns on this thread.
void SetErrorText(std::string text);

// Records the error's text and returns its code, for `return ReportError(...)`.
LONG ReportError(const Error& error);

// What escaped a function of the registry (zn::GuardEdge): its text recorded, its code
// returned (ERROR_NOT_ENOUGH_MEMORY or ERROR_REGISTRY_IO_FAILED).
LONG FaultResult(const Fault& fault);

}  // namespace zn::registry
