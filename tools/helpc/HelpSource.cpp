/*
 * Turns a help source into RTF topic bodies. A line starting with '@' opens a topic, numbered
 * directly or by a name from included ids headers plus an optional offset; the lines after it are
 * its body. A plain body goes through PlainToRtf, which joins lines into paragraphs and escapes
 * RTF specials; an 'rtf' body is taken as written with only non-ASCII escaped. Each body is
 * trimmed, wrapped in kFxHelpRtfPrefix and a closing brace, read back with ReadRtf, and stored
 * without the wrapper. Includes and blank lines are accepted only before the first topic.
 */
#include "tools/helpc/HelpSource.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fxcore/FxHelpFormat.h"
#include "platform/base/Utf8.h"
#include "platform/richedit/RtfDocument.h"
#include "tools/rescomp/Lexer.h"

namespace zn::helpc {

namespace {

struct Line {
    int number;
    std::string_view text;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({number++, line});
        if (end == text.size())
            break;
        start = end + 1;
    }
    return lines;
}

bool IsBlank(std::string_view line) {
    for (char c : line)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

void AppendUnicode(std::string& out, std::uint32_t code) {
    auto unit = [&](std::uint32_t u) {
        // RTF takes signed 16-bit values.
        out += "\\u" + std::to_string(u >= 0x8000 ? static_cast<int>(u) - 0x10000 : static_cast<int>(u)) + "?";
    };
    if (code >= 0x10000) {
        code -= 0x10000;
        unit(0xD800 + (code >> 10));
        unit(0xDC00 + (code & 0x3FF));
    } else {
        unit(code);
    }
}

// The names of the ids headers a source includes.
class IdNames {
public:
    // Reads the header of an '#include "<path>"' line; an error with the reason.
    Result<void> Include(std::string_view line, const std::filesystem::path& source,
                         const std::vector<std::filesystem::path>& dirs) {
        const std::size_t open = line.find('"');
        const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
        // Fails when there is no quote, no closing quote, or nothing between the quotes.
        if (close == std::string_view::npos || close == open + 1)
            return Error{0, "an include line is '#include \"<path>\"'"};
        const std::filesystem::path name(std::string(line.substr(open + 1, close - open - 1)));
        // The source's own folder is searched first, then each include folder in order, stopping
        // at the first that holds the file.
        std::filesystem::path found = source.parent_path() / name;
        for (std::size_t i = 0; i < dirs.size() && !std::filesystem::is_regular_file(found); ++i)
            found = dirs[i] / name;
        if (!std::filesystem::is_regular_file(found))
            return Error{0, "cannot find include file '" + name.string() + "'"};
        try {
            // The header is lexed to its end before it is kept for Value; anything the lexer
            // throws becomes this include's error text.
            auto lexer = std::make_unique<zn::rescomp::Lexer>(found, dirs);
            while (lexer->Next().kind != zn::rescomp::TokenKind::kEnd) {
            }
            m_headers.push_back(std::move(lexer));
        } catch (const std::exception& fault) {
            return Error{0, fault.what()};
        }
        return {};
    }

    // Headers are asked in include order and the first value wins; a throw ends the search with no
    // value rather than asking later headers.
    std::optional<long long> Value(const std::string& name) const {
        for (const auto& header : m_headers) {
            try {
                if (auto value = header->Value(name))
                    return value;
            } catch (const std::exception&) {
                return std::nullopt;  // defined in terms of itself
            }
        }
        return std::nullopt;
    }

private:
    std::vector<std::unique_ptr<zn::rescomp::Lexer>> m_headers;
};

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// "@<id>" or "@<id> rtf": the topic number (-1 when the line has another form, 0 for a
// name its headers lack) and the kind.
long long TopicHeader(std::string_view line, const IdNames& names, bool* rtf) {
    std::string_view rest = line.substr(1);
    auto skip_space = [&] {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
    };
    auto number = [&](long long* n) {
        std::size_t i = 0;
        *n = 0;
        // Digits stop being read once n passes kFxHelpTopicMax, so n cannot overflow: "@9999999"
        // reads 99999 and leaves "99", which then fails the trailing check.
        while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) && *n <= kFxHelpTopicMax)
            *n = *n * 10 + (rest[i++] - '0');
        rest.remove_prefix(i);
        return i > 0;
    };
    long long n = 0;
    // A name start means an id name, optionally "+ N": with IDH_X 100 in a header, "@IDH_X + 3"
    // gives 103; an unknown name gives 0, offset or not.
    if (!rest.empty() && IsNameStart(rest.front())) {
        std::size_t i = 0;
        while (i < rest.size() && (IsNameStart(rest[i]) || std::isdigit(static_cast<unsigned char>(rest[i]))))
            ++i;
        const std::optional<long long> value = names.Value(std::string(rest.substr(0, i)));
        rest.remove_prefix(i);
        skip_space();
        long long offset = 0;
        if (!rest.empty() && rest.front() == '+') {
            rest.remove_prefix(1);
            skip_space();
            if (!number(&offset))
                return -1;
        }
        n = value ? *value + offset : 0;
    } else if (!number(&n)) {
        return -1;
    }
    // Trailing blanks are cut, then leading ones, so only nothing or exactly "rtf" may follow the
    // id.
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    skip_space();
    if (rest.empty()) {
        *rtf = false;
        return n;
    }
    if (rest == "rtf") {
        *rtf = true;
        return n;
    }
    return -1;
}

// An RTF body as written, with every character beyond ASCII as \\uN?: help files hold 7-bit
// text only, whatever code page reads them.
std::string EscapeNonAscii(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = zn::NextCodePoint(text, i);
        if (c >= 0x80)
            AppendUnicode(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

// Lines are joined with one space, and any run of blank lines between text becomes one \par:
// "a\nb\n\n\nc" gives "a b\par c". Blank lines before the first text or after the last add
// nothing, and control characters other than tab are dropped.
std::string PlainToRtf(std::string_view text) {
    std::string out;
    bool pending_break = false;
    for (const Line& line : SplitLines(text)) {
        if (IsBlank(line.text)) {
            pending_break = !out.empty();
            continue;
        }
        if (pending_break) {
            out += "\\par ";
            pending_break = false;
        } else if (!out.empty()) {
            out += ' ';
        }
        for (std::size_t i = 0; i < line.text.size();) {
            const char32_t c = zn::NextCodePoint(line.text, i);
            if (c >= 0x80) {
                AppendUnicode(out, c);
                continue;
            }
            // Backslash and braces are RTF syntax, so each gets a backslash before it.
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            if (c >= 0x20 || c == '\t')
                out += static_cast<char>(c);
        }
    }
    return out;
}

Result<void> ParseHelpSource(std::string_view text, const std::string& file, HelpTopics& topics,
                             const std::vector<std::filesystem::path>& include_dirs) {
    const std::vector<Line> lines = SplitLines(text);
    IdNames names;
    int topic = 0, topic_line = 0;
    bool rtf = false;
    std::string body;
    auto fail = [&](int line, const std::string& reason) {
        return Error{0, file + ":" + std::to_string(line) + ": " + reason};
    };
    // Stores the open topic, if any; it runs at each new '@' line and at the end of the text.
    auto finish = [&]() -> Result<void> {
        if (topic == 0)
            return {};
        std::string rtf_body = rtf ? EscapeNonAscii(body) : PlainToRtf(body);
        // Trailing whitespace is cut so a body ending in newlines, or an escaped ' ' join, adds
        // nothing before the closing brace.
        while (!rtf_body.empty() && std::isspace(static_cast<unsigned char>(rtf_body.back())))
            rtf_body.pop_back();
        if (IsBlank(rtf_body))
            return fail(topic_line, "topic " + std::to_string(topic) + " has no text");
        const std::string document = std::string(kFxHelpRtfPrefix) + rtf_body + "}";
        // The wrapped document must parse as RTF, so a bad 'rtf' body fails here with the topic's
        // header line rather than later.
        auto read = zn::richedit::ReadRtf(document);
        if (!read)
            return fail(topic_line, "topic " + std::to_string(topic) + " is no readable RTF: " + read.Err().text);
        topics.bodies[topic] = rtf_body;
        return {};
    };
    for (const Line& line : lines) {
        if (!line.text.empty() && line.text.front() == '@') {
            if (Result<void> finished = finish(); !finished)
                return finished;
            bool kind = false;
            const long long n = TopicHeader(line.text, names, &kind);
            // An id of 0 from a name means no included header defines it.
            if (n == 0 && line.text.size() > 1 && IsNameStart(line.text[1]))
                return fail(line.number, "no header defines the id of \"" + std::string(line.text) + "\" as a number");
            if (n < 1 || n > kFxHelpTopicMax)
                return fail(line.number, "a topic line is \"@<id>\" or \"@<id> rtf\", the id in 1..65535");
            // Finish has already stored the previous topic, so a repeated id in this source is
            // caught here, as is an id already in topics before the call.
            if (topics.bodies.count(n))
                return fail(line.number, "topic " + std::to_string(n) + " is given twice");
            topic = static_cast<int>(n);
            topic_line = line.number;
            rtf = kind;
            body.clear();
            continue;
        }
        // Include lines count only before the first topic; inside a topic the same line is body
        // text.
        if (topic == 0 && line.text.rfind("#include", 0) == 0) {
            if (Result<void> included = names.Include(line.text, file, include_dirs); !included)
                return fail(line.number, included.Err().text);
            continue;
        }
        if (topic == 0) {
            if (!IsBlank(line.text))
                return fail(line.number, "text before the first topic");
            continue;
        }
        // The newline is put back so PlainToRtf splits the body into the same lines again.
        body.append(line.text);
        body += '\n';
    }
    // The last topic has no following '@' line, so it is finished here.
    return finish();
}

}  // namespace zn::helpc
