#pragma once

#include <string>

#include "platform/base/Result.h"
#include "platform/base/WinTypes.h"

namespace zn::registry {

// The text that LastErrorText() returns on this thread.
void SetErrorText(std::string text);

// Records the error's text and returns its code, for `return ReportError(...)`.
LONG ReportError(const Error& error);

}  // namespace zn::registry
