#include "platform/registry/ErrorText.h"

#include "platform/registry/Registry.h"

namespace zn::registry {

namespace {
thread_local std::string t_error_text;
}

void SetErrorText(std::string text) { t_error_text = std::move(text); }

LONG ReportError(const Error& error) {
    t_error_text = error.text;
    return static_cast<LONG>(error.code);
}

LONG FaultResult(const Fault& fault) {
    if (fault.kind == FaultKind::kOutOfMemory) {
        t_error_text = "registry: out of memory";
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    t_error_text = std::string("registry: ") + fault.what;
    return ERROR_REGISTRY_IO_FAILED;
}

std::string LastErrorText() { return t_error_text; }

}  // namespace zn::registry
