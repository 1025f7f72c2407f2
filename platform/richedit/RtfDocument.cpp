/*
 * Converts between RTF text and RtfDocument, and measures and cuts documents by character count.
 * ReadRtf runs a Reader, a single left-to-right scanner that keeps a stack of group states. It
 * gathers raw text bytes and decodes them through iconv with the code page of the font in effect
 * whenever a brace or control word flushes them. Font and colour tables fill lookup maps that
 * later text runs consult. WriteRtf emits the body first, collecting the faces and colours it
 * uses, then puts the tables built from them in front, escaping text with WriteText.
 */
#include "platform/richedit/RtfDocument.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/base/HexDigit.h"
#include "platform/base/Utf8.h"

namespace zn::richedit {
namespace {

// Counted by the saved-state stack, where the outermost group takes one slot, so 255 further
// nested groups fit.
constexpr int kMaxDepth = 256;

using zn::AppendUtf8;
using zn::NextCodePoint;

std::size_t CountCodePoints(std::string_view s) {
    std::size_t n = 0;
    // Each NextCodePoint call moves i past one code point, so the loop counts calls.
    for (std::size_t i = 0; i < s.size(); ++n) NextCodePoint(s, i);
    return n;
}

// Bytes of a Windows code page as UTF-8; bytes that do not decode become U+FFFD.
std::string DecodeCodePage(const std::string& bytes, int code_page) {
    // Code page 65001 is UTF-8, so the bytes pass through unchanged; Printable later replaces
    // malformed sequences.
    if (code_page == 65001) return bytes;
    // iconv names Windows pages as CP plus the number, e.g. 1251 -> "CP1251". A page iconv lacks
    // falls back to CP1252; if that is missing too, ASCII bytes are kept and every other byte
    // becomes U+FFFD.
    std::string name = "CP" + std::to_string(code_page);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP1252");
    std::string out;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c) < 0x80 ? c : 0xFFFD);
        return out;
    }
    // iconv advances a non-const char pointer, so the bytes are copied into a mutable buffer.
    std::string in = bytes;
    char* src = in.data();
    std::size_t left = in.size();
    char chunk[256];
    // Output goes through a 256-byte chunk. E2BIG only means the chunk filled, so the loop appends
    // it and goes on; any other failure emits U+FFFD, skips one input byte and resets the
    // converter's shift state.
    while (left > 0) {
        char* dst = chunk;
        std::size_t room = sizeof chunk;
        std::size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(chunk, dst - chunk);
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            AppendUtf8(out, 0xFFFD);  // undecodable or cut-off byte
            ++src;
            --left;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

// Maps RTF \fcharset numbers to Windows code pages; charset 0 and any charset not listed use the
// document's \ansicpg page.
int CodePageOfCharset(int charset, int document_code_page) {
    switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return document_code_page;
    }
}

// Where the current group's text goes: body text, the font table, the colour table, or nowhere (\*
// groups and the listed destinations).
enum class Dest { Text, FontTable, ColorTable, Skip };

enum class Tabs { Keep, Drop };

// Valid UTF-8 without control characters (text runs keep their tabs); malformed bytes
// become U+FFFD.
std::string Printable(std::string_view text, Tabs tabs) {
    // Example: "a\tb" stays as it is in body text but becomes "ab" in a font name; an embedded
    // newline is dropped in both.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x20 || (cp == '\t' && tabs == Tabs::Keep)) AppendUtf8(out, cp);
    }
    return out;
}

struct State {
    Dest dest = Dest::Text;
    CharFormat format;
    int font = -1;
    Align align = Align::Left;
    int uc = 1;
};

// named becomes true at the ';' that ends the entry's name; after that, further text in the entry
// no longer extends the name.
struct Font {
    std::string name;
    int charset = 0;
    int code_page = 0;  // 0: from the charset
    bool named = false;
};

// Bytes of text wait in m_pending and are decoded together at the next flush. Every brace and
// control word triggers a flush, so a multi-byte character written as several \'hh escapes stays
// within one decode.
class Reader {
public:
    explicit Reader(std::string_view rtf) : m_in(rtf) {}

    Result<RtfDocument> Run() {
        // Only the prefix is checked; the version number after \rtf is then read as an ordinary
        // control word and ignored.
        if (m_in.substr(0, 5) != "{\\rtf") return Error{1, "not an RTF text"};
        std::vector<State> stack;
        State state;
        bool done = false;
        while (m_pos < m_in.size() && !done) {
            char c = m_in[m_pos++];
            if (c == '{') {
                Flush(state);
                if (stack.size() >= kMaxDepth) return Error{2, "groups nest too deep"};
                stack.push_back(state);
                m_skip = 0;
            } else if (c == '}') {
                Flush(state);
                if (stack.empty()) return Error{3, "unbalanced group"};
                // A colour entry left without its ';' before the closing brace is still recorded,
                // keeping later \cf indices in step.
                if (state.dest == Dest::ColorTable && m_color_open) EndColor();
                state = stack.back();
                stack.pop_back();
                m_skip = 0;
                // Closing the outermost group ends reading; anything after it is ignored.
                done = stack.empty();
            } else if (c == '\\') {
                auto r = ControlWord(state);
                if (!r) return r.Err();
            } else if (c == '\r' || c == '\n') {
                continue;
            } else if (c == '\0') {
                // A NUL byte ends the input early, which leaves done false and so reports a group
                // that was never closed.
                break;
            } else {
                Byte(state, c);
            }
        }
        if (!done) return Error{4, "the RTF text ends inside a group"};
        return std::move(m_doc);
    }

private:
    // Called just after a backslash. It handles control symbols (a backslash plus one non-letter)
    // and control words (letters, an optional signed number, then an optional single space).
    Result<void> ControlWord(State& state) {
        if (m_pos >= m_in.size()) return Error{5, "the RTF text ends inside an escape"};
        char c = m_in[m_pos];
        if (!IsLetter(c)) {
            ++m_pos;
            if (c == '\'') {
                if (m_pos + 2 > m_in.size() || zn::HexDigitValue(m_in[m_pos]) < 0 || zn::HexDigitValue(m_in[m_pos + 1]) < 0)
                    return Error{6, "bad \\' escape"};
                char b = static_cast<char>(zn::HexDigitValue(m_in[m_pos]) * 16 + zn::HexDigitValue(m_in[m_pos + 1]));
                m_pos += 2;
                Byte(state, b);
                return {};
            }
            Flush(state);
            if (c == '\\' || c == '{' || c == '}') {
                Byte(state, c);
                Flush(state);
            } else if (c == '~') {
                Text(state, "\u00A0");
            } else if (c == '_') {
                Text(state, "-");
            } else if (c == '*') {
                // \* marks an ignorable destination: the rest of the group is discarded, since the
                // state returns only at '}'.
                state.dest = Dest::Skip;
            } else if (c == '\n' || c == '\r') {
                Paragraph(state);
            }
            return {};
        }
        // At most 32 letters form the word.
        std::size_t start = m_pos;
        while (m_pos < m_in.size() && IsLetter(m_in[m_pos]) && m_pos - start < 32) ++m_pos;
        std::string_view word = m_in.substr(start, m_pos - start);
        bool has_param = false;
        bool negative = false;
        long param = 0;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        // Only the first ten digits enter the value; any more are consumed but ignored. Example:
        // "\fs-28 " gives word fs, has_param true, param -28, and the space is consumed as the
        // delimiter.
        for (int digits = 0; m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9'; ++m_pos, ++digits) {
            has_param = true;
            if (digits < 10) param = param * 10 + (m_in[m_pos] - '0');
        }
        if (negative) param = -param;
        if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;
        // Text before the word is decoded with the font in effect before the word can change it.
        Flush(state);
        Apply(state, word, has_param, static_cast<int>(param));
        return {};
    }

    void Apply(State& state, std::string_view w, bool has_param, int p) {
        // A word with no number or a non-zero one turns a toggle on: \b and \b1 set bold, \b0
        // clears it.
        bool on = !has_param || p != 0;
        if (w == "u") {
            char32_t cp = static_cast<char32_t>(p < 0 ? p + 65536 : p);
            if (cp >= 0xD800 && cp < 0xDC00) {
                m_high_surrogate = cp;
            } else {
                if (cp >= 0xDC00 && cp < 0xE000 && m_high_surrogate)
                    cp = 0x10000 + ((m_high_surrogate - 0xD800) << 10) + (cp - 0xDC00);
                m_high_surrogate = 0;
                std::string s;
                AppendUtf8(s, cp);
                Text(state, s);
            }
            m_skip = state.uc;
            return;
        }
        if (w == "uc") state.uc = p < 0 ? 0 : p;
        else if (w == "ansicpg") m_code_page = p > 0 ? p : 1252;
        else if (w == "deff") m_default_font = p;
        else if (w == "fonttbl") state.dest = Dest::FontTable;
        else if (w == "colortbl") state.dest = Dest::ColorTable, m_color_open = false;
        else if (w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" ||
                 w == "footer" || w == "fldinst" || w == "listtable" || w == "listoverridetable" ||
                 w == "generator" || w == "rsidtbl")
            state.dest = Dest::Skip;
        else if (state.dest == Dest::FontTable) FontWord(w, p);
        else if (state.dest == Dest::ColorTable) ColorWord(w, p);
        else if (w == "par" || w == "line") Paragraph(state);
        else if (w == "tab") Text(state, "\t");
        else if (w == "pard" || w == "ql") SetAlign(state, Align::Left);
        else if (w == "qc") SetAlign(state, Align::Center);
        else if (w == "qr") SetAlign(state, Align::Right);
        else if (w == "qj") SetAlign(state, Align::Justify);
        else if (w == "plain") state.format = CharFormat{}, state.font = -1;
        else if (w == "b") state.format.bold = on;
        else if (w == "i") state.format.italic = on;
        else if (w == "ul") state.format.underline = on;
        else if (w == "ulnone") state.format.underline = false;
        else if (w == "fs") state.format.half_points = p > 0 && p <= 3276 ? p : 24;
        else if (w == "f") state.font = p;
        else if (w == "cf") state.format.color = p > 0 && p < static_cast<int>(m_colors.size()) ? m_colors[p] : kAutoColor;
    }

    // \f N opens entry N (created empty by operator[]) and makes it the target of later \fcharset,
    // \cpg and name text; those are ignored before the first \f.
    void FontWord(std::string_view w, int p) {
        if (w == "f") {
            m_font_def = p;
            m_fonts[p];
        } else if (w == "fcharset" && m_font_def >= 0) {
            m_fonts[m_font_def].charset = p;
        } else if (w == "cpg" && m_font_def >= 0) {
            m_fonts[m_font_def].code_page = p;
        }
    }

    void ColorWord(std::string_view w, int p) {
        // Components are clamped to 0..255 and packed with red in the low byte, then green, then
        // blue: \red255\green128 gives 0x0080FF. Any word in the colour table opens an entry that
        // starts at 0.
        auto v = static_cast<COLORREF>(p < 0 ? 0 : p > 255 ? 255 : p);
        if (!m_color_open) m_color = 0, m_color_open = true;
        if (w == "red") m_color = (m_color & ~0xFFu) | v, m_color_set = true;
        else if (w == "green") m_color = (m_color & ~0xFF00u) | (v << 8), m_color_set = true;
        else if (w == "blue") m_color = (m_color & ~0xFF0000u) | (v << 16), m_color_set = true;
    }

    void EndColor() {
        // An entry with no component word, such as the usual leading ';', becomes kAutoColor, so
        // \cf1 names the first listed colour.
        m_colors.push_back(m_color_set ? m_color : kAutoColor);
        m_color_open = false;
        m_color_set = false;
    }

    void Byte(State& state, char b) {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (state.dest == Dest::ColorTable) {
            if (b == ';') EndColor();
            return;
        }
        if (state.dest == Dest::FontTable && b == ';') {
            Flush(state);
            if (m_font_def >= 0) m_fonts[m_font_def].named = true;
            return;
        }
        m_pending += b;
    }

    int CodePageOf(const State& state, int font) const {
        // A font's \cpg wins over its \fcharset; a font number missing from the table uses the
        // document code page.
        auto it = m_fonts.find(font);
        if (it == m_fonts.end()) return m_code_page;
        if (it->second.code_page > 0) return it->second.code_page;
        (void)state;
        return CodePageOfCharset(it->second.charset, m_code_page);
    }

    int FontOf(const State& state) const { return state.font >= 0 ? state.font : m_default_font; }

    void Flush(const State& state) {
        if (m_pending.empty()) return;
        std::string bytes;
        bytes.swap(m_pending);
        // Font-table text is a font name, so it is decoded with the charset of the font being
        // defined, not the selected one.
        int font = state.dest == Dest::FontTable ? m_font_def : FontOf(state);
        Text(state, DecodeCodePage(bytes, CodePageOf(state, font)));
    }

    // Text in any other destination is dropped. Text with a format equal to the last run's, face
    // included, extends that run: "\b a\b0\b b" yields one run "ab".
    void Text(const State& state, const std::string& raw) {
        if (state.dest != Dest::Text && state.dest != Dest::FontTable) return;
        // Only what WriteRtf writes back is kept, so that a written document reads back equal.
        const std::string utf8 = Printable(raw, state.dest == Dest::Text ? Tabs::Keep : Tabs::Drop);
        if (utf8.empty()) return;
        if (state.dest == Dest::FontTable) {
            if (m_font_def >= 0 && !m_fonts[m_font_def].named) m_fonts[m_font_def].name += utf8;
            return;
        }
        CharFormat format = state.format;
        auto it = m_fonts.find(FontOf(state));
        // A font number absent from the table gives an empty face, the UI font.
        format.face = it != m_fonts.end() ? it->second.name : std::string();
        auto& runs = m_doc.paragraphs.back().runs;
        if (runs.empty() || !(runs.back().format == format)) runs.push_back(TextRun{format, {}});
        runs.back().text += utf8;
    }

    // Alignment applies to the paragraph being built, wherever in it the word appears. It is also
    // kept in the state for the paragraphs that \par opens next.
    void SetAlign(State& state, Align align) {
        state.align = align;
        if (state.dest == Dest::Text) m_doc.paragraphs.back().align = align;
    }

    // \par, \line and an escaped newline start a paragraph that inherits the current alignment; in
    // any other destination they do nothing.
    void Paragraph(const State& state) {
        if (state.dest != Dest::Text) return;
        m_doc.paragraphs.push_back(zn::richedit::Paragraph{});
        m_doc.paragraphs.back().align = state.align;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    std::string_view m_in;
    std::size_t m_pos = 0;
    RtfDocument m_doc;
    std::string m_pending;
    int m_skip = 0;
    // High surrogate waiting for its low half; 0 when none.
    char32_t m_high_surrogate = 0;
    int m_code_page = 1252;
    int m_default_font = 0;
    // Font-table entry being defined; -1 until the first \f inside the table.
    int m_font_def = -1;
    std::map<int, Font> m_fonts;
    // Colours in table order; index 0 is the table's first entry.
    std::vector<COLORREF> m_colors;
    COLORREF m_color = 0;
    // Open means an entry has been started and not yet closed by ';' or '}'. Set means that entry
    // received a component word.
    bool m_color_open = false;
    bool m_color_set = false;
};

enum class Part { Body, FontName };

void WriteText(std::string& out, std::string_view text, Part part) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == ';' && part == Part::FontName) {
            out += "\\u59?";  // a plain ';' ends the name
        } else if (cp == '\t' && part == Part::Body) {
            out += "\\tab ";
        } else if (cp >= 0x20 && cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x20) {
            continue;
        } else {
            auto unit = [&out](char32_t u) { out += "\\u" + std::to_string(u > 32767 ? static_cast<int>(u) - 65536 : static_cast<int>(u)) + "?"; };
            if (cp > 0xFFFF) {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
}

}  // namespace

std::size_t RtfDocument::CharacterCount() const {
    // Paragraph breaks number paragraphs.size() - 1, which needs at least one paragraph. Example:
    // paragraphs "ab" and "c" count 1 + 2 + 1 = 4.
    std::size_t n = paragraphs.size() - 1;
    for (auto& p : paragraphs)
        for (auto& r : p.runs) n += CountCodePoints(r.text);
    return n;
}

// Counts as CharacterCount does, charging one for the break before each later paragraph. A limit
// reached exactly at a break drops that paragraph and all later ones. A limit inside a run cuts it
// at a code-point boundary and drops later runs and paragraphs. Example: "abc" | "de" keeps one
// paragraph at limit 3, and at limit 4 keeps the second paragraph empty.
void RtfDocument::Truncate(std::size_t limit) {
    std::size_t used = 0;
    for (std::size_t pi = 0; pi < paragraphs.size(); ++pi) {
        if (pi > 0) {
            if (used == limit) {
                paragraphs.resize(pi);
                return;
            }
            ++used;
        }
        auto& runs = paragraphs[pi].runs;
        for (std::size_t ri = 0; ri < runs.size(); ++ri) {
            std::string& t = runs[ri].text;
            std::size_t i = 0;
            while (i < t.size() && used < limit) NextCodePoint(t, i), ++used;
            if (i < t.size()) {
                t.resize(i);
                runs.resize(t.empty() ? ri : ri + 1);
                paragraphs.resize(pi + 1);
                return;
            }
        }
    }
}

// Each '\n' starts a paragraph and every '\r' is dropped, so CRLF and LF both split. Each
// non-empty paragraph gets one run in the default format, with its bytes copied as given.
RtfDocument RtfDocument::FromPlainText(std::string_view utf8) {
    RtfDocument doc;
    for (char c : utf8) {
        if (c == '\r') continue;
        if (c == '\n') {
            doc.paragraphs.push_back(Paragraph{});
            continue;
        }
        auto& runs = doc.paragraphs.back().runs;
        if (runs.empty()) runs.push_back(TextRun{});
        runs.back().text += c;
    }
    return doc;
}

Result<RtfDocument> ReadRtf(std::string_view rtf) { return Reader(rtf).Run(); }

// Each run starts with \plain and restates its whole format, so no run depends on the one before
// it. Faces and colours are numbered in order of first use; colour numbers are one higher because
// the table opens with an empty entry, which reads back as kAutoColor.
std::string WriteRtf(const RtfDocument& document) {
    std::vector<std::string> faces;
    std::vector<COLORREF> colors;
    auto index_of = [](auto& list, const auto& value) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == value) return static_cast<int>(i);
        list.push_back(value);
        return static_cast<int>(list.size() - 1);
    };
    std::string body;
    for (std::size_t pi = 0; pi < document.paragraphs.size(); ++pi) {
        const auto& p = document.paragraphs[pi];
        if (pi > 0) body += "\\par\n";
        body += "\\pard";
        if (p.align == Align::Center) body += "\\qc";
        if (p.align == Align::Right) body += "\\qr";
        if (p.align == Align::Justify) body += "\\qj";
        for (const auto& r : p.runs) {
            const CharFormat& f = r.format;
            body += "\\plain\\f" + std::to_string(index_of(faces, f.face)) + "\\fs" + std::to_string(f.half_points);
            if (f.bold) body += "\\b";
            if (f.italic) body += "\\i";
            if (f.underline) body += "\\ul";
            if (f.color != kAutoColor) body += "\\cf" + std::to_string(index_of(colors, f.color) + 1);
            // The space ends the last control word, so text starting with a letter or digit is not
            // read as part of it.
            body += ' ';
            WriteText(body, r.text, Part::Body);
        }
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    // With no runs the table still gets one empty entry, so \deff0 names a font.
    if (faces.empty()) faces.emplace_back();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
        WriteText(out, faces[i], Part::FontName);
        out += ";}";
    }
    out += "}\n{\\colortbl ;";
    for (COLORREF c : colors) {
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    }
    out += "}\n" + body + "}\n";
    return out;
}

}  // namespace zn::richedit
