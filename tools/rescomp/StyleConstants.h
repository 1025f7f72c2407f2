#pragma once

#include <optional>
#include <string_view>

namespace zn::rescomp {

// The Windows value of a window, dialog or control style name (WS_, WS_EX_, DS_, BS_, SS_,
// ES_, CBS_, LBS_, TBS_, TCS_, UDS_, PBS_, SBS_, TVS_, LVS_), of the standard dialog ids
// (IDOK, IDC_STATIC...), font weights (FW_) and language names (LANG_, SUBLANG_), which
// scripts use without including a header for them.
std::optional<long long> LookupConstant(std::string_view name);

}  // namespace zn::rescomp
