#pragma once

#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/registry/RegKeyTree.h"

namespace zn::registry {

// Reads the text of a hive file into its key tree. A damaged text fails with
// ERROR_BADDB and "<file_name>:<line>: <what is wrong>".
Result<RegKey> ParseHive(std::string_view text, std::string_view file_name);

// The text of a hive file; `hive_name` goes into the heading comment.
std::string FormatHive(const RegKey& root, std::string_view hive_name);

}  // namespace zn::registry
