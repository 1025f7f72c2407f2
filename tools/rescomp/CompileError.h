#pragma once

#include <stdexcept>
#include <string>

namespace zn::rescomp {

// Where a token came from, for messages in the usual "file:line: text" form.
struct SourcePos {
    std::string file;
    int line = 0;
};

// A fault in the script or in a file it names. what() is the whole message.
class CompileError : public std::runtime_error {
public:
    CompileError(const SourcePos& pos, const std::string& text)
        : std::runtime_error(pos.file + ":" + std::to_string(pos.line) + ": error: " + text) {}
};

}  // namespace zn::rescomp
