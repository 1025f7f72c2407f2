#pragma once

// The readable source of help files: UTF-8 text in which a topic starts with a line
// "@<id>" (plain text) or "@<id> rtf" (an RTF fragment without outer braces), and runs to
// the next such line. The id is a number in 1..65535, or a name that an ids header of the
// source defines as one, with "+ <n>" for the ids of a run ("@IDC_TRANS31_LIGHT_POSITION_X
// + 1"); the source names its headers by lines '#include "<path>"' before its first topic.
// Plain text: a blank line starts a paragraph, '\', '{' and '}' are escaped, other
// characters beyond ASCII become \uN?.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace zn::helpc {

struct HelpTopics {
    std::map<int, std::string> bodies;  // topic -> RTF body
};

// Adds the topics of one source to topics; an error of "file:line: reason" for
// text before the first topic, a header that cannot be read, an id that is no name of its
// headers, out of range or given twice, an empty body, a body the RTF reader refuses.
// Headers are looked up beside the source, then in include_dirs (which their own
// #include lines search too).
Result<void> ParseHelpSource(std::string_view text, const std::string& file, HelpTopics& topics,
                             const std::vector<std::filesystem::path>& include_dirs = {});

// Plain text as an RTF body (paragraphs as \par, non-ASCII as \uN?).
std::string PlainToRtf(std::string_view text);

}  // namespace zn::helpc
