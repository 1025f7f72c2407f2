#pragma once

// Tokens of a resource script after the preprocessor: #include, object-like #define and
// #undef, #ifdef/#ifndef/#else/#endif and #pragma once. Defined names are replaced by
// their tokens where they appear.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/rescomp/CompileError.h"

namespace zn::rescomp {

enum class TokenKind { kEnd, kIdent, kNumber, kString, kPunct };

struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string text;       // identifier, punctuation, or the decoded string (UTF-8)
    long long number = 0;   // kNumber
    SourcePos pos;
};

class Lexer {
public:
    // `search_dirs` are searched after the including file's folder for #include.
    Lexer(const std::filesystem::path& script, std::vector<std::filesystem::path> search_dirs);

    const Token& Peek();
    Token Next();
    bool IsDefined(const std::string& name) const { return m_defines.count(name) != 0; }
    // The value of a defined name whose expansion is one number; nullopt otherwise.
    std::optional<long long> Value(const std::string& name) const;
    // Every file read so far, the script first.
    const std::vector<std::filesystem::path>& Files() const { return m_files; }

private:
    struct Source {
        std::filesystem::path path;
        std::string display;  // the name used in messages
        std::string text;
        std::size_t at = 0;
        int line = 1;
        bool line_start = true;
        // Open conditionals: whether each level is active, and whether #else was seen.
        std::vector<std::pair<bool, bool>> conditions;
    };

    Token Read();
    Token ReadRaw(Source& src);
    void OpenFile(const std::filesystem::path& path, const SourcePos* from);
    void Directive(Source& src);
    bool Active(const Source& src) const;
    void SkipSpaceAndComments(Source& src);
    Token LexString(Source& src, SourcePos pos);
    Token LexNumber(Source& src, SourcePos pos);
    std::filesystem::path FindInclude(const std::string& name, bool quoted, const Source& from) const;
    void Expand(const Token& use, const std::string& name, std::vector<Token>& out, std::set<std::string>& active) const;

    std::vector<std::filesystem::path> m_search_dirs;
    std::vector<std::unique_ptr<Source>> m_stack;
    std::vector<std::filesystem::path> m_files;
    std::set<std::filesystem::path> m_once;
    std::map<std::string, std::vector<Token>> m_defines;
    // Tokens of a macro expansion waiting to be read, last first.
    std::vector<Token> m_pending;
    SourcePos m_end_pos;
    bool m_switched = false;
    bool m_has_peek = false;
    Token m_peek;
};

}  // namespace zn::rescomp
