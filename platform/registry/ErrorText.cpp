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

std::string LastErrorText() { return t_error_text; }

}  // namespace zn::registry
