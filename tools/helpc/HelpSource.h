#pragma once

// The readable source of help files: UTF-8 text in which a topic starts with a line
// "@<n>" (plain text) or "@<n> rtf" (an RTF fragment without outer braces), n in
// 1..65535, and runs to the next such line. Plain text: a blank line starts a paragraph,
// '\', '{' and '}' are escaped, other characters beyond ASCII become \uN?.

#include <map>
#include <string>
#include <string_view>

namespace zn::helpc {

struct HelpTopics {
    std::map<int, std::string> bodies;  // topic -> RTF body
};

// Adds the topics of one source to topics; false with "file:line: reason" in error for
// text before the first topic, a number out of range or given twice, an empty body, a
// body the RTF reader refuses.
bool ParseHelpSource(std::string_view text, const std::string& file, HelpTopics& topics, std::string& error);

// Plain text as an RTF body (paragraphs as \par, non-ASCII as \uN?).
std::string PlainToRtf(std::string_view text);

}  // namespace zn::helpc
