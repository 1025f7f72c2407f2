#include "platform/registry/ErrorText.h"

#include <string_view>

#include "platform/base/Utf8.h"
#include "platform/registry/Registry.h"

namespace zn::registry {

namespace {

// Trivially destructible on purpose: a thread-local object with a destructor keeps the
// platform library loaded until its thread ends, so a host could never unload it.
constexpr std::size_t kMaxErrorText = 1024;
thread_local char t_error_text[kMaxErrorText];

void Store(std::string_view text) { CopyUtf8Cut(t_error_text, kMaxErrorText, text); }

}  // namespace

void SetErrorText(std::string text) { Store(text); }

LONG ReportError(const Error& error) {
    Store(error.text);
    return static_cast<LONG>(error.code);
}

LONG FaultResult(const Fault& fault) {
    if (fault.kind == FaultKind::kOutOfMemory) {
        Store("registry: out of memory");
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    Store(std::string("registry: ") + fault.what);
    return ERROR_REGISTRY_IO_FAILED;
}

std::string LastErrorText() { return t_error_text; }

}  // namespace zn::registry
