// The hive file format: UTF-8 text that a person can read and edit.
//
//   ; Comment lines start with ';' or '#'; blank lines are ignored.
//   "Top"=dword:00000001               values before the first [key] line belong to the hive root
//
//   [Software\Zantrop\ZRL]             a key: its full path below the hive root
//   "CPU"=dword:0001000a               REG_DWORD: 1 to 8 hexadecimal digits
//   @=sz:"the default value"           '@' names the key's default (unnamed) value
//   "DestDir"=sz:"/opt/zantrop"        REG_SZ
//   "Overscan"=hex:01,00,00,00,ff      REG_BINARY: two hexadecimal digits per byte; "hex:" alone is empty
//
// Quoted names and texts escape \\ \" \n \r \t, and any other byte as \xHH (two hex digits);
// everything else, Chinese text included, stands as it is. The path of a [key] line runs from
// the first '[' to the last ']' of the line, names separated by '\'. Every key is written on
// its own line, parents before children; a [key] line also creates the keys above it, and a
// key may appear more than once (its values are merged) but a value only once per key.
// Every line, the last included, ends with a line end: a file cut short in the middle of a
// line is reported, not half read. Names and types are case-insensitive on reading.
// The file is rewritten on every change through the registry functions: comments are not kept.

#include "platform/registry/HiveText.h"

#include <cstdio>

#include "platform/base/AsciiCase.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Utf8.h"
#include "platform/registry/Registry.h"

namespace zn::registry {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one value line; failures carry the reason only, the caller adds file and line.
class LineReader {
public:
    explicit LineReader(std::string_view line) : m_line(line) {}

    Result<RegValue> ReadValue() {
        RegValue value;
        if (Peek() == '@') {
            ++m_pos;
        } else if (Peek() == '"') {
            auto name = ReadQuoted();
            if (!name)
                return name.Err();
            value.name = std::move(*name);
        } else {
            return Fail("expected a value line (\"name\"=type:data or @=type:data), a [key] line or a comment");
        }
        SkipBlanks();
        if (Peek() != '=')
            return Fail("expected '=' after the value name");
        ++m_pos;
        SkipBlanks();
        const std::size_t type_start = m_pos;
        while (m_pos < m_line.size() && m_line[m_pos] != ':' && !IsBlank(m_line[m_pos]))
            ++m_pos;
        const std::string_view type = m_line.substr(type_start, m_pos - type_start);
        if (Peek() != ':')
            return Fail("expected a type (sz:, dword: or hex:) after '='");
        ++m_pos;
        SkipBlanks();
        Result<void> data = zn::EqualsNoCase(type, "sz")      ? ReadText(value)
                            : zn::EqualsNoCase(type, "dword") ? ReadDword(value)
                            : zn::EqualsNoCase(type, "hex")   ? ReadBytes(value)
                                                        : Result<void>(Fail("unknown type '" + std::string(type) +
                                                                            "' (sz, dword or hex)"));
        if (!data)
            return data.Err();
        SkipBlanks();
        if (m_pos != m_line.size())
            return Fail("unexpected text after the value");
        return value;
    }

private:
    char Peek() const { return m_pos < m_line.size() ? m_line[m_pos] : '\0'; }
    bool AtEnd() const { return m_pos >= m_line.size(); }
    void SkipBlanks() {
        while (m_pos < m_line.size() && IsBlank(m_line[m_pos]))
            ++m_pos;
    }
    static Error Fail(std::string text) { return Error{static_cast<unsigned>(ERROR_BADDB), std::move(text)}; }

    Result<std::string> ReadQuoted() {
        ++m_pos;  // the opening quote
        std::string text;
        for (;;) {
            if (AtEnd())
                return Fail("unterminated quoted text (no closing \")");
            const char c = m_line[m_pos++];
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"')
                return text;
            if (c == '\\') {
                if (AtEnd())
                    return Fail("unterminated quoted text (ends in a lone backslash)");
                const char e = m_line[m_pos++];
                switch (e) {
                case '\\': text += '\\'; break;
                case '"': text += '"'; break;
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                case 'x': {
                    const int hi = zn::HexDigitValue(Peek());
                    const int lo = hi < 0 ? -1 : (++m_pos, zn::HexDigitValue(Peek()));
                    if (lo < 0)
                        return Fail("bad escape: \\x needs two hexadecimal digits");
                    ++m_pos;
                    text += static_cast<char>(hi * 16 + lo);
                    break;
                }
                default:
                    return Fail(std::string("unknown escape \\") + e + " (use \\\\ \\\" \\n \\r \\t or \\xHH)");
                }
                continue;
            }
            if ((byte < 0x20 && c != '\t') || byte == 0x7F)
                return Fail("control character in quoted text (write it as \\xHH)");
            text += c;
        }
    }

    Result<void> ReadText(RegValue& value) {
        if (Peek() != '"')
            return Fail("expected quoted text after sz:");
        auto text = ReadQuoted();
        if (!text)
            return text.Err();
        value.type = REG_SZ;
        value.data.assign(text->begin(), text->end());
        return {};
    }

    Result<void> ReadDword(RegValue& value) {
        DWORD number = 0;
        int digits = 0;
        for (int d; (d = zn::HexDigitValue(Peek())) >= 0; ++m_pos, ++digits)
            number = (number << 4) | static_cast<DWORD>(d);
        if (digits == 0 || digits > 8)
            return Fail("dword: needs 1 to 8 hexadecimal digits");
        value.type = REG_DWORD;
        value.data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                      static_cast<BYTE>(number >> 24)};
        return {};
    }

    Result<void> ReadBytes(RegValue& value) {
        value.type = REG_BINARY;
        if (AtEnd())
            return {};
        for (;;) {
            SkipBlanks();
            const int hi = zn::HexDigitValue(Peek());
            const int lo = hi < 0 ? -1 : zn::HexDigitValue(m_pos + 1 < m_line.size() ? m_line[m_pos + 1] : '\0');
            if (lo < 0)
                return Fail("hex: needs bytes of two hexadecimal digits separated by commas");
            m_pos += 2;
            value.data.push_back(static_cast<BYTE>(hi * 16 + lo));
            SkipBlanks();
            if (Peek() != ',')
                return {};
            ++m_pos;
        }
    }

    std::string_view m_line;
    std::size_t m_pos = 0;
};

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

void AppendQuoted(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        const std::size_t length = zn::Utf8SequenceLength(text);
        const char c = text.front();
        const auto byte = static_cast<unsigned char>(c);
        if (length > 1) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        text.remove_prefix(1);
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (length == 0 || byte < 0x20 || byte == 0x7F)
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        else
            out += c;
    }
    out += '"';
}

void AppendValue(std::string& out, const RegValue& value) {
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    char buffer[16];
    if (value.type == REG_SZ) {
        out += "sz:";
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        const DWORD number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                             (static_cast<DWORD>(value.data[3]) << 24);
        std::snprintf(buffer, sizeof buffer, "%08x", number);
        out += "dword:";
        out += buffer;
    } else {
        out += "hex:";
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", value.data[i]);
            out += buffer;
        }
    }
    out += '\n';
}

// Every key below the root in file order (parents before children, siblings in order),
// walked without recursion; one path buffer grows and shrinks along the walk.
void AppendKeys(std::string& out, const RegKey& root) {
    struct Level {
        const RegKey* key;
        std::size_t next;          // the next child to write
        std::size_t path_length;   // the path's length before this key's name was added
    };
    std::string path;
    std::vector<Level> stack{{&root, 0, 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.key->sub_keys.size()) {
            path.resize(level.path_length);
            stack.pop_back();
            continue;
        }
        const RegKey& key = level.key->sub_keys[level.next++];
        const std::size_t before = path.size();
        if (stack.size() > 1)
            path += '\\';
        path += key.name;
        out += "\n[" + path + "]\n";
        for (const RegValue& value : key.values)
            AppendValue(out, value);
        stack.push_back({&key, 0, before});
    }
}

}  // namespace

Result<RegKey> ParseHive(std::string_view text, std::string_view file_name) {
    RegKey root;
    RegKey* current = &root;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    auto fail = [&](int line_number, const std::string& what) {
        return Error{static_cast<unsigned>(ERROR_BADDB),
                     std::string(file_name) + ":" + std::to_string(line_number) + ": " + what};
    };
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return fail(line_number, "the line has no line end: the file was cut short");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = TrimBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2)
                return fail(line_number, "a [key] line needs its closing ]");
            current = &root;
            const std::vector<std::string> names = SplitKeyPath(line.substr(1, line.size() - 2));
            if (names.size() > kMaxKeyDepth)
                return fail(line_number, "the key lies " + std::to_string(names.size()) + " levels deep; at most " +
                                             std::to_string(kMaxKeyDepth) + " are allowed");
            for (const std::string& name : names) {
                if (!IsValidKeyName(name)) {
                    std::string quoted;
                    AppendQuoted(quoted, name);
                    return fail(line_number,
                                "bad key name " + quoted + " (1 to 255 bytes of UTF-8 text without control characters)");
                }
                current = &current->SubKey(name);
            }
            continue;
        }
        auto value = LineReader(line).ReadValue();
        if (!value)
            return fail(line_number, value.Err().text);
        if (current->FindValue(value->name)) {
            std::string quoted;
            AppendQuoted(quoted, value->name);
            return fail(line_number, "value " + quoted + " is given twice in this key");
        }
        current->values.push_back(std::move(*value));
    }
    return root;
}

std::string FormatHive(const RegKey& root, std::string_view hive_name) {
    std::string out = "; Zantrop registry: " + std::string(hive_name) +
                      ". UTF-8 text; [key] lines, then \"name\"=sz:\"text\", dword:hex digits or hex:bytes.\n"
                      "; Rewritten on every change: comments are not kept.\n";
    for (const RegValue& value : root.values)
        AppendValue(out, value);
    AppendKeys(out, root);
    return out;
}

}  // namespace zn::registry
