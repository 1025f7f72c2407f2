#pragma once

// The command line shared by the generators of tagged files:
//
//   <tool> <output> <source>...
//
// Each source is read whole and handed to the tool's parser in order.

#include <functional>
#include <string>

#include "platform/base/Result.h"

namespace zn::tagwriter {

// text: the source's bytes; file: its name for messages; the error is the parser's reason.
using SourceParser = std::function<Result<void>(const std::string& text, const char* file)>;

// 0 when every source was read and parsed; otherwise the usage (2) or the first fault
// (1), printed to stderr.
int ParseSources(int argc, char** argv, const char* usage, const SourceParser& parse);

}  // namespace zn::tagwriter
