/*
 * Parses the line-based art source text into an ArtSource: a list of pictures, each holding the
 * drawing statements that follow it. Run walks the text line by line, drops everything from '#'
 * onward, splits the rest into words and hands them to Line, which dispatches on the first word.
 * Some state lasts across lines. Named paints stay defined for all later pictures, lowercased file
 * stems catch duplicate names, m_palette_set tracks the current bitmap's palette, and m_line
 * counts the lines. The first bad line stops parsing with an error that begins "line N: ".
 */
#include "tools/effectart/ArtSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "platform/base/AsciiCase.h"

namespace zn::effectart {

namespace {

// Splits on spaces, tabs and carriage returns, so CRLF text parses the same as LF text. Runs of
// separators produce no empty words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        if (end > i)
            words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// A number of a statement; beyond kMaxNumber nothing could land on a picture.
std::optional<double> Number(std::string_view word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The negated comparison also rejects NaN and infinity, which from_chars accepts but which
    // compare false. The whole word must be consumed, so "3px" fails.
    if (error != std::errc() || end != word.data() + word.size() || !(std::fabs(value) <= kMaxNumber))
        return std::nullopt;
    return value;
}

std::optional<int> Colour(std::string_view word) {
    // Exactly six hex digits, e.g. "FF8000" gives 0xFF8000. The isxdigit check rejects a leading
    // '-', which from_chars would accept for an int.
    if (word.size() != 6 || !std::all_of(word.begin(), word.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + 6, value, 16);
    if (error != std::errc() || end != word.data() + 6)
        return std::nullopt;
    return value;
}

bool IsName(std::string_view word) {
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
        return false;
    return std::all_of(word.begin(), word.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

std::string Lower(std::string_view word) { return zn::ToLowerAscii(word); }

bool EndsWith(std::string_view word, std::string_view tail) {
    // The match ignores case and requires the word to be longer than the tail, so "A.ICO" passes
    // but ".ico" alone does not.
    return word.size() > tail.size() && Lower(word.substr(word.size() - tail.size())) == tail;
}

// Which positional numbers a shape takes: exactly `count`, or pairs from `count` up.
struct ShapeSpec {
    const char* word;
    Shape shape;
    // How many paint words come before the numbers; rings takes two.
    int paints;
    int count;
    bool pairs;
    const char* options;  // the options it takes, space-separated
    const char* usage;
};

// With pairs set, polygon accepts 6, 8 or 10 numbers but not 7. Shapes without pairs need exactly
// count numbers.
constexpr ShapeSpec kShapes[] = {
    {"fill", Shape::kFill, 1, 0, false, "", "fill PAINT"},
    {"rect", Shape::kRect, 1, 4, false, "width", "rect PAINT X Y W H [width W]"},
    {"ellipse", Shape::kEllipse, 1, 4, false, "width", "ellipse PAINT CX CY RX RY [width W]"},
    {"polygon", Shape::kPolygon, 1, 6, true, "", "polygon PAINT X1 Y1 X2 Y2 X3 Y3..."},
    {"line", Shape::kLine, 1, 4, true, "width dash head", "line PAINT X1 Y1 X2 Y2... [width W] [dash D] [head H]"},
    {"arc", Shape::kArc, 1, 6, false, "width dash head", "arc PAINT CX CY RX RY FROM TO [width W] [dash D] [head H]"},
    {"rings", Shape::kRings, 2, 5, false, "", "rings PAINT PAINT CX CY RX RY COUNT"},
};

class Parser {
public:
    Result<ArtSource> Run(std::string_view text) {
        std::size_t start = 0;
        // Using <= lets the text after the last newline be read as a line. Text ending in '\n'
        // yields one more empty line, which Line accepts.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            ++m_line;
            std::string_view line = text.substr(start, end - start);
            line = line.substr(0, line.find('#'));
            if (!Line(Words(line)))
                return Error{0, "line " + std::to_string(m_line) + ": " + m_error};
            start = end + 1;
        }
        return std::move(m_source);
    }

private:
    bool Fail(std::string text) {
        m_error = std::move(text);
        return false;
    }

    // Picture, paint and palette lines may come before any picture. Every drawing statement needs
    // a picture, since it attaches to the last one.
    bool Line(const std::vector<std::string_view>& words) {
        if (words.empty())
            return true;
        const std::string_view word = words[0];
        if (word == "icon" || word == "bitmap")
            return StartPicture(words);
        if (word == "colour" || word == "gradient")
            return DefinePaint(words);
        if (word == "palette")
            return SetPalette(words);
        if (m_source.pictures.empty())
            return Fail("'" + std::string(word) + "' before the first icon or bitmap");
        if (word == "copy")
            return Copy(words);
        for (const ShapeSpec& spec : kShapes)
            if (word == spec.word)
                return Draw(spec, words);
        return Fail("unknown statement '" + std::string(word) + "'");
    }

    // Rejects fractions and values out of range: for 1 to 256, "16" passes while "16.5" and "0"
    // fail.
    bool Integer(std::string_view word, int low, int high, const char* what, int& out) {
        const std::optional<double> value = Number(word);
        if (!value || *value != std::floor(*value) || *value < low || *value > high)
            return Fail(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not '" + std::string(word) + "'");
        out = static_cast<int>(*value);
        return true;
    }

    bool StartPicture(const std::vector<std::string_view>& words) {
        const bool icon = words[0] == "icon";
        // An icon line has 3 words (icon FILE SIDE) and a bitmap line has 5 (bitmap FILE W H
        // BITS).
        if (words.size() != (icon ? 3u : 5u))
            return Fail(icon ? "usage: icon FILE.ico SIDE" : "usage: bitmap FILE.bmp WIDTH HEIGHT BITS");
        Picture picture;
        picture.kind = icon ? PictureKind::kIcon : PictureKind::kBitmap;
        picture.file = std::string(words[1]);
        picture.line = m_line;
        const bool plain = std::all_of(words[1].begin(), words[1].end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.';
        });
        if (!plain || !EndsWith(words[1], icon ? ".ico" : ".bmp"))
            return Fail("'" + picture.file + "': a file name of letters, digits, '_', '-' and '.' ending in " +
                        (icon ? ".ico" : ".bmp"));
        // Dropping the four-character extension and lowercasing gives "Go.ico" and "go.bmp" the
        // same stem "go". The previews name their files <stem>.png in one folder, so a second
        // picture with the same stem is refused.
        const std::string stem = Lower(words[1].substr(0, words[1].size() - 4));
        if (!m_stems.insert(stem).second)
            return Fail("a second picture named '" + stem + "'");
        if (icon) {
            if (!Integer(words[2], 1, kMaxIconSide, "an icon's side", picture.width))
                return false;
            picture.height = picture.width;
        } else {
            if (!Integer(words[2], 1, kMaxBitmapSide, "a bitmap's width", picture.width) ||
                !Integer(words[3], 1, kMaxBitmapSide, "a bitmap's height", picture.height) ||
                !Integer(words[4], 1, 24, "the bits per pixel", picture.bits))
                return false;
            // Integer allowed 1 to 24; this narrows the depth to the three that are encoded.
            if (picture.bits != 1 && picture.bits != 8 && picture.bits != 24)
                return Fail("a bitmap has 1, 8 or 24 bits per pixel");
            // Bitmaps start from the grey palette. A 1-bit bitmap gets white at entry 1.
            picture.palette = art::GreyPalette();
            if (picture.bits == 1)
                picture.palette[1] = 0xFFFFFF;
        }
        m_source.pictures.push_back(std::move(picture));
        // A new picture starts without a palette, so each bitmap may set its own palette once.
        m_palette_set = false;
        return true;
    }

    bool SetPalette(const std::vector<std::string_view>& words) {
        if (m_source.pictures.empty() || m_source.pictures.back().kind != PictureKind::kBitmap ||
            m_source.pictures.back().bits == 24)
            return Fail("a palette belongs to a 1- or 8-bit bitmap");
        Picture& picture = m_source.pictures.back();
        const std::size_t room = picture.bits == 1 ? 2 : 256;
        // The palette must come right after its bitmap line, before any drawing statement, and
        // only once.
        if (m_palette_set || !picture.statements.empty())
            return Fail("the palette comes once, before the drawing");
        if (words.size() < 2 || words.size() - 1 > room)
            return Fail("a " + std::to_string(picture.bits) + "-bit palette has 1 to " + std::to_string(room) + " colours");
        // Colours fill entries from 0 on, and entries not given keep the starting palette. For
        // example, "palette 000000 FF0000" on an 8-bit bitmap changes only entries 0 and 1.
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::optional<int> colour = Colour(words[i]);
            if (!colour)
                return Fail("'" + std::string(words[i]) + "' is not a colour RRGGBB");
            picture.palette[i - 1] = static_cast<std::uint32_t>(*colour);
        }
        m_palette_set = true;
        return true;
    }

    bool DefinePaint(const std::vector<std::string_view>& words) {
        const bool gradient = words[0] == "gradient";
        if (words.size() != (gradient ? 8u : 3u))
            return Fail(gradient ? "usage: gradient NAME RRGGBB RRGGBB X0 Y0 X1 Y1" : "usage: colour NAME RRGGBB");
        const std::string name(words[1]);
        // A name that is also six hex digits, such as "beef00", is refused because PaintOf tries
        // colours before names and would never reach it. "none" is refused for the same reason.
        if (!IsName(name) || name == "none" || Colour(name))
            return Fail("'" + name + "' cannot name a paint: a letter first, then letters, digits or '_', and no RRGGBB");
        // Paints are never cleared, so a name stays defined for all later pictures and cannot be
        // redefined.
        if (m_paints.count(name))
            return Fail("paint '" + name + "' is defined twice");
        const std::optional<int> first = Colour(words[2]);
        if (!first)
            return Fail("'" + std::string(words[2]) + "' is not a colour RRGGBB");
        if (!gradient) {
            m_paints[name] = art::Paint::Solid(*first);
            return true;
        }
        const std::optional<int> second = Colour(words[3]);
        if (!second)
            return Fail("'" + std::string(words[3]) + "' is not a colour RRGGBB");
        double at[4];
        for (int i = 0; i < 4; ++i) {
            const std::optional<double> value = Number(words[4 + i]);
            if (!value)
                return Fail("'" + std::string(words[4 + i]) + "' is not a number");
            at[i] = *value;
        }
        // The gradient runs from the first colour at (X0,Y0) to the second at (X1,Y1).
        m_paints[name] = art::Paint::Linear(*first, {at[0], at[1]}, *second, {at[2], at[3]});
        return true;
    }

    // The lookup order is "none", then a literal colour, then a named paint. "none" gives a
    // negative colour, the value CopyOver treats as undrawn.
    bool PaintOf(std::string_view word, art::Paint& out) {
        if (word == "none") {
            out = art::Paint::Solid(-1);
        } else if (const std::optional<int> colour = Colour(word)) {
            out = art::Paint::Solid(*colour);
        } else if (auto it = m_paints.find(std::string(word)); it != m_paints.end()) {
            out = it->second;
        } else {
            return Fail("'" + std::string(word) + "' is neither a colour RRGGBB, none nor a paint defined before");
        }
        return true;
    }

    bool Draw(const ShapeSpec& spec, const std::vector<std::string_view>& words) {
        Statement s;
        s.shape = spec.shape;
        s.line = m_line;
        // Lines and arcs default to a stroke 1 wide. Rect and ellipse default to 0, which Apply
        // draws filled.
        s.width = spec.shape == Shape::kLine || spec.shape == Shape::kArc ? 1.0 : 0.0;
        std::size_t i = 1;
        for (int k = 0; k < spec.paints; ++k, ++i) {
            art::Paint paint;
            if (i >= words.size())
                return Fail(std::string("usage: ") + spec.usage);
            if (!PaintOf(words[i], paint))
                return false;
            s.paints.push_back(paint);
        }
        // Numbers are read up to the first word that is not one, and the rest must be option
        // pairs. For example, "line red 0 0 10 10 width 2" gives 4 numbers and width 2.
        for (; i < words.size(); ++i) {
            const std::optional<double> value = Number(words[i]);
            if (!value)
                break;
            s.numbers.push_back(*value);
        }
        const int n = static_cast<int>(s.numbers.size());
        if (spec.pairs ? (n < spec.count || n % 2 != 0) : n != spec.count)
            return Fail(std::string("usage: ") + spec.usage);
        std::set<std::string_view> seen;
        for (; i < words.size(); i += 2) {
            const std::string_view option = words[i];
            // Padding both the list and the word with spaces matches whole words only, so "wid"
            // does not match "width". Each option may appear once and must have a value after it.
            const std::string options = std::string(" ") + spec.options + " ";
            if (options.find(" " + std::string(option) + " ") == std::string::npos || !seen.insert(option).second ||
                i + 1 >= words.size())
                return Fail(std::string("usage: ") + spec.usage);
            const std::optional<double> value = Number(words[i + 1]);
            if (!value || *value < 0)
                return Fail(std::string(option) + " takes a number of 0 or more, not '" + std::string(words[i + 1]) + "'");
            (option == "width" ? s.width : option == "dash" ? s.dash : s.head) = *value;
        }
        // For rings, COUNT is numbers[4], which exists because rings take exactly five numbers.
        if (spec.shape == Shape::kRings && s.numbers[4] <= 0)
            return Fail("rings need a COUNT above 0");
        m_source.pictures.back().statements.push_back(std::move(s));
        return true;
    }

    bool Copy(const std::vector<std::string_view>& words) {
        Statement s;
        s.shape = Shape::kCopy;
        s.line = m_line;
        constexpr const char* kUsage = "usage: copy FILE [mirror horizontal|vertical] [rotate 90|180|270]";
        if (words.size() < 2)
            return Fail(kUsage);
        s.picture = std::string(words[1]);
        // The target is the last picture, so every other picture is earlier. The copied picture
        // must be one of them, named by exactly the same file string.
        const Picture& target = m_source.pictures.back();
        const Picture* from = nullptr;
        for (const Picture& p : m_source.pictures)
            if (&p != &target && p.file == s.picture)
                from = &p;
        if (!from)
            return Fail("'" + s.picture + "' is not an earlier picture of this source");
        std::set<std::string_view> seen;
        // The options come in pairs, each name at most once: mirror horizontal or vertical, and
        // rotate 90, 180 or 270.
        for (std::size_t i = 2; i < words.size(); i += 2) {
            if (i + 1 >= words.size() || !seen.insert(words[i]).second)
                return Fail(kUsage);
            if (words[i] == "mirror" && (words[i + 1] == "horizontal" || words[i + 1] == "vertical")) {
                s.mirror = words[i + 1] == "horizontal" ? Mirror::kHorizontal : Mirror::kVertical;
            } else if (words[i] == "rotate" && (words[i + 1] == "90" || words[i + 1] == "180" || words[i + 1] == "270")) {
                s.rotate = words[i + 1] == "90" ? 90 : words[i + 1] == "180" ? 180 : 270;
            } else {
                return Fail(kUsage);
            }
        }
        // A quarter turn swaps the sides: a 16x32 bitmap rotated 90 fits only a 32x16 target.
        const bool quarter = s.rotate == 90 || s.rotate == 270;
        if ((quarter ? from->height : from->width) != target.width || (quarter ? from->width : from->height) != target.height)
            return Fail("'" + s.picture + "' does not fit this picture");
        m_source.pictures.back().statements.push_back(std::move(s));
        return true;
    }

    ArtSource m_source;
    // Paints by name, shared by every picture of the source.
    std::map<std::string, art::Paint> m_paints;
    // Lowercased file stems of the pictures so far.
    std::set<std::string> m_stems;
    // Whether the current bitmap has had its palette line; StartPicture resets it.
    bool m_palette_set = false;
    // The 1-based number of the line being parsed, used in error messages and stored on pictures
    // and statements.
    int m_line = 0;
    std::string m_error;
};

}  // namespace

// A fresh Parser is made per call, so no paints or stems carry over between texts.
Result<ArtSource> ParseArtSource(std::string_view text) { return Parser().Run(text); }

}  // namespace zn::effectart
