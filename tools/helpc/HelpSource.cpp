#include "tools/helpc/HelpSource.h"

#include <cctype>
#include <cstdint>
#include <vector>

#include "fxcore/FxHelpFormat.h"
#include "platform/base/Utf8.h"
#include "platform/richedit/RtfDocument.h"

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

// "@<n>" or "@<n> rtf": the topic number (0 when the line has another form) and the kind.
int TopicHeader(std::string_view line, bool* rtf) {
    std::size_t i = 1;
    int n = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && n <= kFxHelpTopicMax) {
        n = n * 10 + (line[i] - '0');
        ++i;
    }
    if (i == 1)
        return -1;
    std::string_view rest = line.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    if (rest.empty()) {
        *rtf = false;
        return n;
    }
    if (rest == " rtf") {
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
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            if (c >= 0x20 || c == '\t')
                out += static_cast<char>(c);
        }
    }
    return out;
}

bool ParseHelpSource(std::string_view text, const std::string& file, HelpTopics& topics, std::string& error) {
    const std::vector<Line> lines = SplitLines(text);
    int topic = 0, topic_line = 0;
    bool rtf = false;
    std::string body;
    auto fail = [&](int line, const std::string& reason) {
        error = file + ":" + std::to_string(line) + ": " + reason;
        return false;
    };
    auto finish = [&]() -> bool {
        if (topic == 0)
            return true;
        std::string rtf_body = rtf ? EscapeNonAscii(body) : PlainToRtf(body);
        while (!rtf_body.empty() && std::isspace(static_cast<unsigned char>(rtf_body.back())))
            rtf_body.pop_back();
        if (IsBlank(rtf_body))
            return fail(topic_line, "topic " + std::to_string(topic) + " has no text");
        const std::string document = std::string(kFxHelpRtfPrefix) + rtf_body + "}";
        auto read = zn::richedit::ReadRtf(document);
        if (!read)
            return fail(topic_line, "topic " + std::to_string(topic) + " is no readable RTF: " + read.Err().text);
        topics.bodies[topic] = rtf_body;
        return true;
    };
    for (const Line& line : lines) {
        if (!line.text.empty() && line.text.front() == '@') {
            if (!finish())
                return false;
            bool kind = false;
            const int n = TopicHeader(line.text, &kind);
            if (n < 1 || n > kFxHelpTopicMax)
                return fail(line.number, "a topic line is \"@<1..65535>\" or \"@<1..65535> rtf\"");
            if (topics.bodies.count(n))
                return fail(line.number, "topic " + std::to_string(n) + " is given twice");
            topic = n;
            topic_line = line.number;
            rtf = kind;
            body.clear();
            continue;
        }
        if (topic == 0) {
            if (!IsBlank(line.text))
                return fail(line.number, "text before the first topic");
            continue;
        }
        body.append(line.text);
        body += '\n';
    }
    return finish();
}

}  // namespace zn::helpc
