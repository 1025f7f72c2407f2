#pragma once

// The command line shared by the generators of tagged files:
//
//   <tool> <output> <source>...
//
// Each source is read whole and handed to the tool's parser in order.

#include <functional>
#include <string>

namespace zn::tagwriter {

// text: the source's bytes; file: its name for messages; error: the parser's reason.
using SourceParser = std::function<bool(const std::string& text, const char* file, std::string& error)>;

// 0 when every source was read and parsed; otherwise the usage (2) or the first fault
// (1), printed to stderr.
int ParseSources(int argc, char** argv, const char* usage, const SourceParser& parse);

}  // namespace zn::tagwriter
