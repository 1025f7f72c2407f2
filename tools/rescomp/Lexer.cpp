/*
 * Turns a resource script, and the files it includes, into tokens while running a small
 * preprocessor. Open files sit on a stack of Source objects. Read serves expanded macro tokens
 * first, then reads the top source with ReadRaw, pops each finished file and replaces defined
 * identifiers. A '#' at the start of a line goes to Directive, which can push an included file and
 * set m_switched so that Read starts again from the new top. Each source keeps its own stack of
 * #ifdef levels, and Peek and Next give one token of lookahead over all of this.
 */
#include "tools/rescomp/Lexer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/base/HexDigit.h"
#include "platform/base/Utf8.h"

namespace zn::rescomp {
namespace fs = std::filesystem;

namespace {

bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// Newline is left out on purpose: SkipSpaceAndComments handles it apart, because it must count
// lines and set line_start.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

Lexer::Lexer(const fs::path& script, std::vector<fs::path> search_dirs) : m_search_dirs(std::move(search_dirs)) {
    OpenFile(script, nullptr);
}

void Lexer::OpenFile(const fs::path& path, const SourcePos* from) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const std::string text = "cannot open '" + path.string() + "'";
        if (from != nullptr) {
            throw CompileError(*from, text);
        }
        throw CompileError({path.string(), 0}, text);
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    auto src = std::make_unique<Source>();
    src->path = path;
    src->display = path.string();
    src->text = buffer.str();
    // rfind with start 0 is a prefix test: it only matches at offset 0.
    if (src->text.rfind("\xEF\xBB\xBF", 0) == 0) {
        src->at = 3;
    }
    if (auto bad = zn::FirstInvalidUtf8(src->text)) {
        const int line = 1 + static_cast<int>(std::count(src->text.begin(), src->text.begin() + *bad, '\n'));
        throw CompileError({src->display, line}, "the file is not valid UTF-8");
    }
    m_files.push_back(path);
    m_stack.push_back(std::move(src));
}

// One token of lookahead: Peek fills m_peek once, and Next hands it out and clears the flag, so
// the moved-from m_peek is refilled before it is read again.
const Token& Lexer::Peek() {
    if (!m_has_peek) {
        m_peek = Read();
        m_has_peek = true;
    }
    return m_peek;
}

Token Lexer::Next() {
    Peek();
    m_has_peek = false;
    return std::move(m_peek);
}

// Expanded tokens are stored reversed so that pop_back gives them in order. For a macro whose body
// is "1 | 2" they are kept as 2, |, 1 and 1 comes out first. They come back unchecked, because
// Expand has already replaced every defined name in them.
Token Lexer::Read() {
    if (!m_pending.empty()) {
        Token t = std::move(m_pending.back());
        m_pending.pop_back();
        return t;
    }
    while (!m_stack.empty()) {
        Source& src = *m_stack.back();
        Token t = ReadRaw(src);
        if (m_switched) {
            m_switched = false;  // an #include opened another file: read on from there
            continue;
        }
        // The end position is kept so that the final kEnd, after the last file is popped, still
        // names where input stopped. An #ifdef left open in a file fails at that file's last line,
        // and popping resumes the including file just after its #include line.
        if (t.kind == TokenKind::kEnd) {
            m_end_pos = t.pos;
            if (!src.conditions.empty()) {
                throw CompileError({src.display, src.line}, "#if without #endif");
            }
            m_stack.pop_back();
            continue;
        }
        // Reading again after the expansion also copes with a macro defined as nothing: its empty
        // expansion simply moves on to the next real token.
        if (t.kind == TokenKind::kIdent && m_defines.count(t.text) != 0) {
            std::vector<Token> out;
            std::set<std::string> active;
            Expand(t, t.text, out, active);
            m_pending.assign(out.rbegin(), out.rend());
            return Read();
        }
        return t;
    }
    Token end;
    end.kind = TokenKind::kEnd;
    end.pos = m_end_pos;
    return end;
}

// Replaces defined names depth first. `active` holds only the names on the current chain, so A
// defined as B and B as A throws, while A defined as "B B" expands B twice because each name is
// erased on the way out. Every token takes the position of the use, so later errors point where
// the macro was written.
void Lexer::Expand(const Token& use, const std::string& name, std::vector<Token>& out,
                   std::set<std::string>& active) const {
    if (!active.insert(name).second) {
        throw CompileError(use.pos, "'" + name + "' is defined in terms of itself");
    }
    for (const Token& body : m_defines.at(name)) {
        if (body.kind == TokenKind::kIdent && m_defines.count(body.text) != 0) {
            Expand(use, body.text, out, active);
        } else {
            Token t = body;
            t.pos = use.pos;
            out.push_back(std::move(t));
        }
    }
    active.erase(name);
}

// A name gives a value only when it expands to exactly one number. With "#define X 0x10" and
// "#define Y X", both X and Y give 16; "#define Z 1 + 2" gives nothing.
std::optional<long long> Lexer::Value(const std::string& name) const {
    if (m_defines.count(name) == 0) {
        return std::nullopt;
    }
    std::vector<Token> out;
    std::set<std::string> active;
    Expand(Token{}, name, out, active);
    if (out.size() != 1 || out[0].kind != TokenKind::kNumber) {
        return std::nullopt;
    }
    return out[0].number;
}

// Each level is (taken, in else), and it is live when exactly one of the two is true. {true,
// false} is live; after #else it is {true, true} and dead. The text is read only when every level
// is live.
bool Lexer::Active(const Source& src) const {
    return std::all_of(src.conditions.begin(), src.conditions.end(),
                       [](const auto& level) { return level.first != level.second; });
}

// Stops at the first character of a token. In a dead region whole lines are skipped, but a '#' at
// the start of a line is still let through so that #else and #endif are seen. Spaces and comments
// leave line_start as it is, so "  #endif" is still a directive.
void Lexer::SkipSpaceAndComments(Source& src) {
    const std::string& s = src.text;
    while (src.at < s.size()) {
        const char c = s[src.at];
        if (c == '\n') {
            ++src.line;
            src.line_start = true;
            ++src.at;
        } else if (IsSpace(c)) {
            ++src.at;
        } else if (c == '/' && src.at + 1 < s.size() && s[src.at + 1] == '/') {
            while (src.at < s.size() && s[src.at] != '\n') ++src.at;
        } else if (c == '/' && src.at + 1 < s.size() && s[src.at + 1] == '*') {
            const SourcePos start{src.display, src.line};
            const std::size_t end = s.find("*/", src.at + 2);
            if (end == std::string::npos) {
                throw CompileError(start, "unterminated comment");
            }
            // A block comment may span lines, so its newlines are counted before jumping past it.
            src.line += static_cast<int>(std::count(s.begin() + src.at, s.begin() + end, '\n'));
            src.at = end + 2;
        } else if (!Active(src) && !(src.line_start && c == '#')) {
            // Inside a false conditional: skip the rest of the line unread.
            while (src.at < s.size() && s[src.at] != '\n') ++src.at;
        } else {
            return;
        }
    }
}

// When a directive opens an include, an empty token is returned at once, and Read throws it away
// because m_switched is set.
Token Lexer::ReadRaw(Source& src) {
    for (;;) {
        SkipSpaceAndComments(src);
        const std::string& s = src.text;
        if (src.at >= s.size()) {
            Token end;
            end.pos = {src.display, src.line};
            return end;
        }
        SourcePos pos{src.display, src.line};
        const char c = s[src.at];
        // '#' means a directive only as the first token of a line; anywhere else it falls through
        // to "unexpected".
        if (src.line_start && c == '#') {
            Directive(src);
            if (m_switched) {
                return {};
            }
            continue;
        }
        src.line_start = false;
        // An L or l prefix on a string is dropped, so L"x" reads the same as "x".
        if ((c == 'L' || c == 'l') && src.at + 1 < s.size() && s[src.at + 1] == '"') {
            ++src.at;  // wide strings are UTF-8 like all others
            return LexString(src, pos);
        }
        if (c == '"') {
            return LexString(src, pos);
        }
        if (c >= '0' && c <= '9') {
            return LexNumber(src, pos);
        }
        Token t;
        t.pos = pos;
        if (IsIdentStart(c)) {
            const std::size_t start = src.at;
            while (src.at < s.size() && IsIdentChar(s[src.at])) ++src.at;
            t.kind = TokenKind::kIdent;
            t.text = s.substr(start, src.at - start);
            return t;
        }
        // Only these single characters are punctuation, so something like '=' or ';' stops the
        // compile.
        if (std::string_view(",|()+-~{}").find(c) != std::string_view::npos) {
            ++src.at;
            t.kind = TokenKind::kPunct;
            t.text = std::string(1, c);
            return t;
        }
        // Control and non-ASCII bytes are shown by their decimal value, so 0xC3 reads "byte 195".
        const std::string shown = (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                                      ? "byte " + std::to_string(static_cast<unsigned char>(c))
                                      : std::string("'") + c + "'";
        throw CompileError(pos, "unexpected " + shown);
    }
}

// A doubled quote stands for one quote, and backslash escapes follow C. A newline ends the string
// with an error. \x reads at most two hex digits, so "\x414" is 'A' then '4'. Octal reads up to
// three digits, and "\777" (511) is refused.
Token Lexer::LexString(Source& src, SourcePos pos) {
    const std::string& s = src.text;
    ++src.at;  // opening quote
    Token t;
    t.kind = TokenKind::kString;
    t.pos = pos;
    for (;;) {
        if (src.at >= s.size() || s[src.at] == '\n') {
            throw CompileError(pos, "unterminated string");
        }
        const char c = s[src.at++];
        if (c == '"') {
            if (src.at < s.size() && s[src.at] == '"') {
                t.text += '"';
                ++src.at;
                continue;
            }
            break;
        }
        if (c != '\\') {
            t.text += c;
            continue;
        }
        if (src.at >= s.size()) {
            throw CompileError(pos, "unterminated string");
        }
        const char e = s[src.at++];
        switch (e) {
            case 'n': t.text += '\n'; break;
            case 'r': t.text += '\r'; break;
            case 't': t.text += '\t'; break;
            case 'a': t.text += '\a'; break;
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            case '\'': t.text += '\''; break;
            case 'x': {
                int value = 0;
                int digits = 0;
                while (digits < 2 && src.at < s.size() && zn::HexDigitValue(s[src.at]) >= 0) {
                    value = value * 16 + zn::HexDigitValue(s[src.at++]);
                    ++digits;
                }
                if (digits == 0) {
                    throw CompileError(pos, "\\x without hexadecimal digits");
                }
                t.text += static_cast<char>(value);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int i = 0; i < 2 && src.at < s.size() && s[src.at] >= '0' && s[src.at] <= '7'; ++i) {
                        value = value * 8 + (s[src.at++] - '0');
                    }
                    if (value > 0xFF) {
                        throw CompileError(pos, "octal escape out of range");
                    }
                    t.text += static_cast<char>(value);
                    break;
                }
                throw CompileError(pos, std::string("unknown escape '\\") + e + "'");
        }
    }
    // Escapes can produce any byte, so the finished text is checked again: a lone "\xC3" fails
    // here.
    if (zn::FirstInvalidUtf8(t.text)) {
        throw CompileError(pos, "the string's escapes make invalid UTF-8");
    }
    return t;
}

// All identifier characters are taken, so "12ab" is read whole and then refused. Trailing L, l, U
// and u are dropped from the digits but kept in text. "0x10" gives 16 and "010" gives 8. "0x"
// falls into the octal branch and fails on 'x', "08" fails since 8 is not below base 8, and "0"
// stays decimal 0.
Token Lexer::LexNumber(Source& src, SourcePos pos) {
    const std::string& s = src.text;
    const std::size_t start = src.at;
    while (src.at < s.size() && IsIdentChar(s[src.at])) ++src.at;
    std::string text = s.substr(start, src.at - start);
    std::string digits = text;
    while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' ||
                               digits.back() == 'u')) {
        digits.pop_back();
    }
    int base = 10;
    std::size_t first = 0;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        first = 2;
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;  // as in C, since the same headers are read by the C++ code
        first = 1;
    }
    unsigned long long value = 0;
    bool ok = first < digits.size() || base == 10;
    for (std::size_t i = first; i < digits.size() && ok; ++i) {
        const int d = zn::HexDigitValue(digits[i]);
        ok = d >= 0 && d < base;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checked after every digit: the value is at most 0xFFFFFFFF before a multiply by at most
        // 16, so the 64-bit sum cannot wrap before the test.
        ok = ok && value <= 0xFFFFFFFFull;
    }
    if (!ok || digits.empty()) {
        throw CompileError(pos, "bad number '" + text + "'");
    }
    Token t;
    t.kind = TokenKind::kNumber;
    t.text = text;
    t.number = static_cast<long long>(value);
    t.pos = pos;
    return t;
}

// Quoted names are searched first beside the including file, then in the search folders in order;
// <> names only in the search folders. The first regular file wins. An empty path means none was
// found.
fs::path Lexer::FindInclude(const std::string& name, bool quoted, const Source& from) const {
    std::vector<fs::path> dirs;
    if (quoted) {
        dirs.push_back(from.path.parent_path());
    }
    dirs.insert(dirs.end(), m_search_dirs.begin(), m_search_dirs.end());
    for (const fs::path& dir : dirs) {
        fs::path candidate = dir / name;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            return candidate.lexically_normal();
        }
    }
    return {};
}

// Gathers one logical line and then lexes it again as a small Source of its own through ReadRaw.
// line_start is false there, so a '#' inside cannot start a directive. The body has no levels, so
// its text is never skipped.
void Lexer::Directive(Source& src) {
    const SourcePos pos{src.display, src.line};
    const std::string& s = src.text;
    ++src.at;  // '#'
    // The directive's text: the rest of the line, joined over backslash-newlines, without
    // comments (strings kept whole).
    std::string line;
    bool in_string = false;
    while (src.at < s.size() && s[src.at] != '\n') {
        const char c = s[src.at];
        // Backslash followed by a newline (or \r) joins the next line, and the line count moves
        // with it.
        if (c == '\\' && src.at + 1 < s.size() && (s[src.at + 1] == '\n' || s[src.at + 1] == '\r')) {
            const std::size_t line_end = s.find('\n', src.at);
            src.at = line_end == std::string::npos ? s.size() : line_end + 1;
            ++src.line;
            continue;
        }
        if (!in_string && c == '/' && src.at + 1 < s.size() && s[src.at + 1] == '/') {
            while (src.at < s.size() && s[src.at] != '\n') ++src.at;
            break;
        }
        if (!in_string && c == '/' && src.at + 1 < s.size() && s[src.at + 1] == '*') {
            const std::size_t end = s.find("*/", src.at + 2);
            if (end == std::string::npos) {
                throw CompileError(pos, "unterminated comment");
            }
            src.line += static_cast<int>(std::count(s.begin() + src.at, s.begin() + end, '\n'));
            src.at = end + 2;
            // A comment becomes one space so that the tokens on its two sides stay apart.
            line += ' ';
            continue;
        }
        if (c == '"') in_string = !in_string;
        line += c;
        ++src.at;
    }
    // The newline itself is left for SkipSpaceAndComments, which counts it.

    Source body;
    body.display = src.display;
    body.text = line;
    body.line = pos.line;
    body.line_start = false;
    auto next = [&] { return ReadRaw(body); };

    const Token name = next();
    if (name.kind == TokenKind::kEnd) {
        return;  // a lone '#'
    }
    if (name.kind != TokenKind::kIdent) {
        throw CompileError(pos, "bad preprocessor directive");
    }
    const std::string& d = name.text;
    // Taken before any change to the levels, so it describes the region the directive sits in.
    const bool active = Active(src);
    // Pushed even in a dead region; the dead outer level still keeps everything inside dead, and
    // the matching #endif stays balanced.
    if (d == "ifdef" || d == "ifndef") {
        const Token macro = next();
        if (macro.kind != TokenKind::kIdent) {
            throw CompileError(pos, "#" + d + " needs a name");
        }
        const bool defined = m_defines.count(macro.text) != 0;
        src.conditions.push_back({d == "ifdef" ? defined : !defined, false});
        return;
    }
    if (d == "else" || d == "endif") {
        if (src.conditions.empty()) {
            throw CompileError(pos, "#" + d + " without #if");
        }
        if (d == "endif") {
            src.conditions.pop_back();
        } else if (src.conditions.back().second) {
            throw CompileError(pos, "#else after #else");
        } else {
            src.conditions.back().second = true;
        }
        return;
    }
    // #if and #elif are accepted only inside dead regions. There #if pushes a dead level so that
    // its #endif pops it, and #elif is ignored.
    if (d == "if" || d == "elif") {
        if (!active) {
            if (d == "if") src.conditions.push_back({false, false});
            return;
        }
        throw CompileError(pos, "#" + d + " is not supported (use #ifdef or #ifndef)");
    }
    // The remaining directives have effect only in live text.
    if (!active) {
        return;
    }
    if (d == "define") {
        const Token macro = next();
        if (macro.kind != TokenKind::kIdent) {
            throw CompileError(pos, "#define needs a name");
        }
        // body.at sits just past the name, so only a '(' right after it means parameters; "#define
        // X (1)" with a space is a plain macro.
        if (body.at < body.text.size() && body.text[body.at] == '(') {
            throw CompileError(pos, "macros with parameters are not supported");
        }
        std::vector<Token> tokens;
        for (Token t = next(); t.kind != TokenKind::kEnd; t = next()) {
            tokens.push_back(std::move(t));
        }
        // Defining a name again silently replaces its body.
        m_defines[macro.text] = std::move(tokens);
    } else if (d == "undef") {
        const Token macro = next();
        if (macro.kind != TokenKind::kIdent) {
            throw CompileError(pos, "#undef needs a name");
        }
        m_defines.erase(macro.text);
    } else if (d == "pragma") {
        const Token what = next();
        if (what.kind == TokenKind::kIdent && what.text == "once") {
            m_once.insert(fs::weakly_canonical(src.path));
        }
    } else if (d == "include") {
        // Read the name by hand: <a/b.h> is not made of script tokens.
        std::string rest = body.text.substr(body.at);
        const std::size_t first = rest.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            throw CompileError(pos, "#include needs a file name");
        }
        const char open = rest[first];
        const char close = open == '"' ? '"' : open == '<' ? '>' : '\0';
        const std::size_t end = close != '\0' ? rest.find(close, first + 1) : std::string::npos;
        if (end == std::string::npos) {
            throw CompileError(pos, "#include needs a file name in \"\" or <>");
        }
        const std::string file = rest.substr(first + 1, end - first - 1);
        const fs::path found = FindInclude(file, open == '"', src);
        if (found.empty()) {
            throw CompileError(pos, "cannot find include file '" + file + "'");
        }
        // Checked after the search, so different spellings of the same file still match through
        // the canonical path.
        if (m_once.count(fs::weakly_canonical(found)) != 0) {
            return;
        }
        if (m_stack.size() > 64) {
            throw CompileError(pos, "#include nested too deeply");
        }
        // The new file goes on top with the #include's position for errors; m_switched makes
        // ReadRaw and Read continue from it. This line's newline stays in the including file and
        // is counted when reading returns there.
        OpenFile(found, &pos);
        m_switched = true;
    } else if (d == "error") {
        // The rest of the line follows "#error" as written, so its leading space is kept.
        throw CompileError(pos, "#error" + body.text.substr(body.at));
    } else {
        throw CompileError(pos, "unknown directive #" + d);
    }
}

}  // namespace zn::rescomp
