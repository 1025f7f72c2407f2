/*
 * Keeps one section of a text settings file in memory and writes it back when that section is
 * left. SelectSection reads the whole file, finds the section's header line without regard to
 * case, and copies the lines up to the next header into m_body. Get and Put look up
 * "group.key=value" lines in that body; Put edits it and marks it dirty. LeaveSection runs on
 * selecting another section, on changing the file name and on destruction; it splices the body
 * back into the text and replaces the file. Values are stored as escaped text, space-separated
 * floats, or hexadecimal numbers or bytes, depending on type and size. GetSectionName lists the
 * headers while no section is selected, and remembers where the last one was found.
 */
#include "fxcore/CFxIniFile.h"

#include <charconv>
#include <cstring>
#include <new>
#include <string_view>

#include "fxcore/FxPaths.h"
#include "platform/base/AsciiCase.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/Kernel.h"

namespace {

// Used by SetFileName when the name is NULL.
constexpr const char* kDefaultFile = ".\\Orvanta.ini";

// The escapes of texts (see the header): the two hex digits after '%' and the byte meant.
struct Escape {
    char high;
    char low;
    char byte;
};
// The hex digits are compared after upper-casing, so "%0d" decodes as well as "%0D"; any other '%'
// sequence is plain text.
constexpr Escape kEscapes[] = {{'0', 'D', '\r'}, {'0', 'A', '\n'}, {'5', 'B', '['}, {'5', 'D', ']'}, {'2', '5', '%'}};

// The escape that text holds at position (just after a '%'), or nullptr.
const Escape* EscapeAt(std::string_view text, std::size_t position) {
    if (position + 2 > text.size())
        return nullptr;
    for (const Escape& e : kEscapes) {
        if (zn::UpperAscii(text[position]) == e.high && zn::UpperAscii(text[position + 1]) == e.low)
            return &e;
    }
    return nullptr;
}

// A group name also escapes the ']' that would end its header line.
enum class EncodeAs { Value, GroupName };

// CR and LF are escaped so that a value stays on one line, and '[' is escaped only as the first
// character. '%' is escaped only before a known escape, so "50%" stays as it is, while "%0D"
// becomes "%250D", which Decode turns back into "%0D".
std::string Encode(std::string_view text, EncodeAs kind) {
    const bool is_name = kind == EncodeAs::GroupName;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else if (c == '[' && i == 0)
            out += "%5B";
        else if (c == ']' && is_name)
            out += "%5D";
        else if (c == '%' && EscapeAt(text, i + 1))
            out += "%25";
        else
            out += c;
    }
    return out;
}

std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A known escape is replaced by its byte and its two digits are skipped; an unknown one
        // such as "%zz" is copied unchanged.
        const Escape* e = text[i] == '%' ? EscapeAt(text, i + 1) : nullptr;
        if (e) {
            out += e->byte;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The end of the line that starts at position (the index of its '\n', or the text's end).
std::size_t LineEnd(const std::string& text, std::size_t position) {
    std::size_t end = text.find('\n', position);
    return end == std::string::npos ? text.size() : end;
}

std::size_t NextLine(const std::string& text, std::size_t position) {
    std::size_t end = LineEnd(text, position);
    // For a last line without '\n' this gives the text's size, which ends the callers' loops.
    return end < text.size() ? end + 1 : end;
}

// The line's text without its CR LF.
std::string_view LineText(const std::string& text, std::size_t position) {
    std::size_t end = LineEnd(text, position);
    if (end > position && text[end - 1] == '\r')
        --end;
    return std::string_view(text).substr(position, end - position);
}

// The decoded section name of a header line; false without "]".
bool HeaderName(std::string_view line, std::string& name) {
    std::size_t close = line.find(']');
    // The name runs from just after '[' to the first ']'; anything after that on the line is
    // ignored.
    if (line.empty() || line[0] != '[' || close == std::string_view::npos)
        return false;
    name = Decode(line.substr(1, close - 1));
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string FormatValue(DWORD type, const void* data, DWORD size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    std::string out;
    char number[64];
    if (type == FX_INI_STRING)
        return Encode(std::string_view(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size)),
                      EncodeAs::Value);
    if (type == FX_INI_FLOATS) {
        // Each whole 4-byte float is written with a leading space, and trailing bytes short of
        // four are dropped: size 10 writes two floats.
        for (DWORD i = 0; i + 4 <= size; i += 4) {
            float value;
            std::memcpy(&value, bytes + i, 4);
            // The shortest text that reads back as the same float, in the C locale whatever the
            // process locale is: ordinary values such as 0.5 or 100 keep the text "%g" gave them.
            auto result = std::to_chars(number, number + sizeof number, value);
            out += ' ';
            out.append(number, result.ptr);
        }
        return out;
    }
    // Sizes 4 and 2 store one lowercase hex number with no prefix (255 gives "ff"). Any other size
    // stores each byte, so {1, 171} gives " 01 ab", and size 0 stores nothing.
    if (size == 4 || size == 2) {
        DWORD value = 0;
        if (size == 4) {
            std::memcpy(&value, bytes, 4);
        } else {
            WORD word;
            std::memcpy(&word, bytes, 2);
            value = word;
        }
        auto result = std::to_chars(number, number + sizeof number, value, 16);
        return std::string(number, result.ptr);
    }
    for (DWORD i = 0; i < size; ++i) {
        std::snprintf(number, sizeof number, " %02x", bytes[i]);
        out += number;
    }
    return out;
}

// Reads hexadecimal numbers in turn (as "%x" would: spaces skipped, digits taken).
class HexReader {
public:
    explicit HexReader(std::string_view text) : m_text(text) {}
    bool Next(DWORD& value) {
        while (m_at < m_text.size() && IsSpace(m_text[m_at]))
            ++m_at;
        std::uint64_t v = 0;
        std::size_t start = m_at;
        for (; m_at < m_text.size(); ++m_at) {
            const int digit = zn::HexDigitValue(m_text[m_at]);
            if (digit < 0)
                break;
            // Only the low 32 bits are kept, so "123456789" reads as 0x23456789.
            v = ((v << 4) | static_cast<unsigned>(digit)) & 0xFFFFFFFFu;
        }
        value = static_cast<DWORD>(v);
        // Returns false when no digit follows; the position does not move, so every later call
        // fails as well.
        return m_at > start;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

void ParseValue(DWORD type, const std::string& value, void* buffer, DWORD size) {
    auto* out = static_cast<BYTE*>(buffer);
    if (type == FX_INI_STRING) {
        // The text is decoded and then copied, cut to size; size 0 leaves the buffer untouched.
        if (size) {
            std::string text = Decode(value);
            zn::CopyUtf8Cut(static_cast<char*>(buffer), size, text);
        }
        return;
    }
    if (type == FX_INI_FLOATS) {
        const char* at = value.data();
        const char* end = value.data() + value.size();
        for (DWORD i = 0; i + 4 <= size; i += 4) {
            // from_chars skips no whitespace itself. Parsing stops at the first text that is not a
            // number, and the floats after it keep the buffer's earlier contents.
            while (at < end && IsSpace(*at))
                ++at;
            float number;
            auto result = std::from_chars(at, end, number);
            if (result.ec != std::errc())
                break;
            std::memcpy(out + i, &number, 4);
            at = result.ptr;
        }
        return;
    }
    HexReader reader(value);
    DWORD number;
    if (size == 4 || size == 2) {
        // With no number, the buffer is left as it was.
        if (!reader.Next(number))
            return;
        if (size == 4) {
            std::memcpy(out, &number, 4);
        } else {
            WORD word = static_cast<WORD>(number);
            std::memcpy(out, &word, 2);
        }
        return;
    }
    // Each number gives its low byte; bytes past the last number keep their contents.
    for (DWORD i = 0; i < size && reader.Next(number); ++i)
        out[i] = static_cast<BYTE>(number);
}

}  // namespace

CFxIniFile::CFxIniFile(const char* file_name, const char* section) {
    // SetFileName must run first, because SelectSection reads from the m_path it sets.
    SetFileName(file_name);
    SelectSection(section);
}

// Changes made by Put and ClearSection reach the file only through LeaveSection.
CFxIniFile::~CFxIniFile() { LeaveSection(); }

int CFxIniFile::SetFileName(const char* name) {
    // The current section is written back under the old path before the path changes. Its result
    // is returned unless memory runs out.
    int result = LeaveSection();
    try {
        m_file_name = name ? name : kDefaultFile;
        // The absolute path is built in a buffer as long as the name plus 4096 and cut at its NUL;
        // an empty result falls back to the name as given.
        std::string absolute(m_file_name.size() + 4096, '\0');
        FxMakeAbsolutePath(m_file_name.c_str(), absolute.data(), absolute.size());
        absolute.resize(std::strlen(absolute.c_str()));
        m_path = absolute.empty() ? std::filesystem::path(m_file_name) : std::filesystem::path(absolute);
    } catch (const std::bad_alloc&) {
        m_path.clear();
        result = 0;
    }
    // The enumeration cache holds positions in the previous file.
    m_enum_index = -1;
    m_enum_position = 0;
    return result;
}

int CFxIniFile::SelectSection(const char* name) {
    // A NULL name only leaves the current section.
    int result = LeaveSection();
    if (!name)
        return result;
    try {
        auto read = zn::kernel::ReadWholeFile(m_path);
        // A missing or unreadable file reads as empty text, and the section is created when it is
        // first written.
        m_file_existed = read.Ok();
        m_text = m_file_existed ? std::move(*read) : std::string();
        m_read_only = !zn::kernel::MayReplaceFile(m_path);
        // Without a matching header, the section's place is the end of the text.
        m_start = m_end = m_text.size();
        std::string found;
        // Only lines that begin with '[' count as headers. The first matching one sets m_start,
        // and the next header line sets m_end. For "[A]\r\nx=1\r\n[B]" with name "a", m_start is 0
        // and m_end is 10.
        for (std::size_t line = 0; line < m_text.size(); line = NextLine(m_text, line)) {
            if (m_text[line] != '[')
                continue;
            if (m_header.empty()) {
                if (HeaderName(LineText(m_text, line), found) && zn::EqualsNoCase(found, name)) {
                    // The header line keeps the spelling the file has.
                    m_header = std::string(LineText(m_text, line));
                    m_start = line;
                }
            } else {
                m_end = line;
                break;
            }
        }
        if (m_header.empty()) {
            m_header = "[" + Encode(name, EncodeAs::GroupName) + "]";
        } else {
            std::size_t body = NextLine(m_text, m_start);
            // In that example the body is the text from 5 to 10, "x=1\r\n".
            m_body = m_text.substr(body, m_end - body);
        }
    } catch (const std::bad_alloc&) {
        // After a memory failure no header is held, so the later LeaveSection writes nothing.
        m_header.clear();
        m_body.clear();
        m_text.clear();
        return 0;
    }
    m_dirty = false;
    return result;
}

int CFxIniFile::LeaveSection() {
    if (m_header.empty())
        return 1;
    int result = 1;
    // In a file that may not be replaced, changes are dropped without writing.
    if (m_dirty && !m_read_only) {
        try {
            std::string text = m_text.substr(0, m_start);
            // Makes sure a section appended after a last line with no line end starts on its own
            // line.
            if (!text.empty() && text.back() != '\n')
                text += "\r\n";
            // An empty body leaves out the header as well, so ClearSection followed by leaving the
            // section removes the section from the file.
            if (!m_body.empty()) {
                text += m_header + "\r\n" + m_body;
                if (m_body.back() != '\n')
                    text += "\r\n";
            }
            text.append(m_text, m_end, std::string::npos);
            // The file is written only when its text changes, or when it did not exist and the new
            // text has content.
            if (text != m_text || (!m_file_existed && !text.empty())) {
                if (!zn::kernel::ReplaceFileAtomically(m_path, text))
                    result = 0;
                // Header positions may have moved, so the enumeration cache is dropped.
                m_enum_index = -1;
            }
        } catch (const std::bad_alloc&) {
            result = 0;
        }
    }
    m_header.clear();
    m_body.clear();
    m_body.shrink_to_fit();
    m_text.clear();
    m_text.shrink_to_fit();
    m_dirty = false;
    return result;
}

std::string CFxIniFile::FullKey(const char* key) const {
    const char* group = m_group.GetText();
    // With group "Blur" and key "Radius" this gives "Blur.Radius".
    return group[0] ? std::string(group) + "." + key : std::string(key);
}

bool CFxIniFile::FindKey(const std::string& key, std::size_t& line_start, std::size_t& line_end,
                         std::string& value) const {
    for (std::size_t line = 0; line < m_body.size(); line = NextLine(m_body, line)) {
        std::string_view text = LineText(m_body, line);
        std::size_t at = 0;
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        // The key is compared without regard to case, after leading spaces and tabs. Only spaces
        // or tabs and then '=' may follow it, so "Radius" does not match "RadiusX=1".
        if (text.size() - at < key.size() || !zn::EqualsNoCase(text.substr(at, key.size()), key))
            continue;
        at += key.size();
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at == text.size() || text[at] != '=')
            continue;
        // The value is everything after '=', with its spaces kept and its CR removed.
        value = std::string(text.substr(at + 1));
        line_start = line;
        // line_end is the start of the next line, so a replacement covers the whole line including
        // its line end.
        line_end = NextLine(m_body, line);
        return true;
    }
    return false;
}

int CFxIniFile::Get(DWORD type, const char* key, void* buffer, DWORD size, const void* default_value) {
    if (!buffer)
        return 0;
    try {
        std::size_t start, end;
        std::string value;
        // Returns 1 only when the key is found, even if parsing filled only part of the buffer.
        if (key && HasSection() && FindKey(FullKey(key), start, end, value)) {
            ParseValue(type, value, buffer, size);
            return 1;
        }
    } catch (const std::bad_alloc&) {
    }
    // A missing key or a memory failure copies the default instead. Strings are cut to size, and
    // other types copy exactly size bytes; the result is 0 either way.
    if (default_value) {
        if (type == FX_INI_STRING) {
            if (size) {
                const char* text = static_cast<const char*>(default_value);
                zn::CopyUtf8Cut(static_cast<char*>(buffer), size, {text, strnlen(text, size)});
            }
        } else {
            std::memmove(buffer, default_value, size);
        }
    }
    return 0;
}

int CFxIniFile::Put(DWORD type, const char* key, const void* data, DWORD size) {
    if (m_read_only || !HasSection() || !key || !data)
        return 0;
    try {
        std::string full = FullKey(key);
        // For example, a 4-byte value of 16 under key "Blur.Radius" gives "Blur.Radius=10\r\n".
        std::string line = full + "=" + FormatValue(type, data, size) + "\r\n";
        std::size_t start, end;
        std::string old;
        if (FindKey(full, start, end, old)) {
            // The line keeps its place, but is rewritten with the caller's spelling of the key.
            m_body.replace(start, end - start, line);
        } else {
            if (!m_body.empty() && m_body.back() != '\n')
                m_body += "\r\n";
            m_body += line;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Nothing is written until LeaveSection.
    m_dirty = true;
    return 1;
}

int CFxIniFile::ClearSection() {
    if (m_read_only || !HasSection())
        return 0;
    m_body.clear();
    m_dirty = true;
    return 1;
}

int CFxIniFile::GetSectionName(int index, char* buffer, DWORD size) {
    // Works only while no section is selected, and reads the file again on each call.
    if (HasSection() || index < 0 || !buffer || !size)
        return 0;
    try {
        auto read = zn::kernel::ReadWholeFile(m_path);
        if (!read)
            return 0;
        const std::string& text = *read;
        int count = 0;
        std::size_t line = 0;
        // Start from the last section found when it lies before the one asked for.
        if (m_enum_index >= 0 && m_enum_index <= index && m_enum_position < text.size() &&
            text[m_enum_position] == '[' && (m_enum_position == 0 || text[m_enum_position - 1] == '\n')) {
            count = m_enum_index;
            line = m_enum_position;
        }
        for (; line < text.size(); line = NextLine(text, line)) {
            if (text[line] != '[')
                continue;
            // The first header reached counts as count. After a cached index 2 at position p,
            // asking for index 3 skips the header at p and returns the next one.
            if (count++ < index)
                continue;
            m_enum_index = index;
            m_enum_position = line;
            std::string name;
            // A header without ']' returns 0, while the cache still points at that header.
            if (!HeaderName(LineText(text, line), name))
                return 0;
            zn::CopyUtf8Cut(buffer, size, name);
            return 1;
        }
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
