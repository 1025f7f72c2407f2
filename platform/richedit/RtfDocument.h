#pragma once

// The content of a rich-edit control: paragraphs of runs of UTF-8 text with their
// character format, read from and written as the RTF subset the system's texts use
// (fonts, colours, size, bold, italic, underline, alignment, \u and \'hh characters).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Export.h"
#include "platform/base/Result.h"
#include "platform/base/WinTypes.h"

namespace zn::richedit {

inline constexpr COLORREF kAutoColor = 0xFFFFFFFFu;  // the text colour of the device (black)

ZN_PLATFORM_API_BEGIN

struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    COLORREF color = kAutoColor;
    int half_points = 24;
    std::string face;  // "" = the UI font

    bool operator==(const CharFormat&) const = default;
};

enum class Align { Left, Center, Right, Justify };

struct TextRun {
    CharFormat format;
    std::string text;  // UTF-8, no line breaks

    bool operator==(const TextRun&) const = default;
};

struct Paragraph {
    Align align = Align::Left;
    std::vector<TextRun> runs;

    bool operator==(const Paragraph&) const = default;
};

struct RtfDocument {
    std::vector<Paragraph> paragraphs{Paragraph{}};

    bool operator==(const RtfDocument&) const = default;
    // Characters as the control counts them: code points, one per paragraph break.
    std::size_t CharacterCount() const;
    // Drops everything after the first `limit` characters.
    void Truncate(std::size_t limit);
    static RtfDocument FromPlainText(std::string_view utf8);
};

// Reads a whole RTF text; refuses anything that does not start with "{\rtf", has
// unbalanced groups, nests too deep or ends inside an escape.
Result<RtfDocument> ReadRtf(std::string_view rtf);
// Writes plain RTF that ReadRtf reads back to an equal document (non-ASCII as \uN).
std::string WriteRtf(const RtfDocument& document);

ZN_PLATFORM_API_END
}  // namespace zn::richedit
