/*
 * Parses the line-based matte source text into a MatteSource. Each line loses everything from '#'
 * on and its edge blanks, then splits at '|' into fields; the first field's words give the verb
 * and, for entries, the name. The statements library, family and size are given once each and must
 * come before any item, map or preset, while equalise and regions are once-only switches. Preset
 * settings are checked against a key table built from the family's effect rows and rewritten in
 * the preset file's text form. Finish then checks the whole source and resolves map references,
 * since a preset may name a map defined further down.
 */
#include "tools/mattelib/MatteSource.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "effects/RotatingShapes/FxRotatingShapesRows.h"
#include "effects/alpha/FxAlphaRows.h"
#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"
#include "tools/mattelib/MatteField.h"

namespace zn::mattelib {

namespace {

// kValue settings are written in hexadecimal, and kFloat and kColour as spaced floats; the two map
// types take a map name instead of a number.
enum class KeyType { kFloat, kValue, kColour, kAlphaMap, kColourMap };

// source and key differ only where FromRow is given a source name, as for EdgeColor. fallback_map
// is read only for the two map types.
struct KeySpec {
    const char* source;  // as the source writes it
    const char* key;     // as the control writes it
    KeyType type;
    double fallback, low, high;
    const char* fallback_map;
};

// A setting of the effect's rows as a preset source may give it: floats within their
// range, whole numbers within their range or mask, colours by components.
KeySpec FromRow(const FxSettingRow& row, const char* source = nullptr) {
    // Every row starts as a whole number whose default is the row's bits and whose range is min to
    // max; the cases below change that.
    KeySpec spec{source ? source : row.key, row.key, KeyType::kValue, static_cast<double>(row.bits), row.min,
                 row.max, nullptr};
    switch (row.kind) {
    case FX_SETTING_FLOAT:
        spec.type = KeyType::kFloat;
        spec.fallback = row.floats[0];
        break;
    // A colour keeps this fallback and range, but ParseSettings checks each colour component
    // against 0 to 1 and never compares it with the fallback.
    case FX_SETTING_COLOUR:
        spec.type = KeyType::kColour;
        spec.fallback = row.floats[0];
        break;
    case FX_SETTING_FLAGS:
        spec.low = 0;
        // Flags accept any whole number from 0 to the mask: mask 7 accepts 0 to 7, whichever bits
        // they set.
        spec.high = row.mask;
        break;
    default:
        break;
    }
    return spec;
}

template <std::size_t N>
void AddRows(std::vector<KeySpec>& keys, const std::array<FxSettingRow, N>& rows) {
    for (const FxSettingRow& row : rows)
        keys.push_back(FromRow(row));
}

// The settings each family's presets may set, their defaults and ranges: those of the
// family's rows (offsets play no part here), the edge colour written without its space.
std::vector<KeySpec> FamilyKeys(Family family) {
    // The table is rebuilt on every call, and FindKey calls this once per setting.
    std::vector<KeySpec> keys;
    // The second edge row is read from the source as EdgeColor but written under the row's own
    // key.
    const auto edge = FxAlphaEdgeRows(0, 0);
    switch (family) {
    case Family::kAnimated:
        AddRows(keys, FxAlphaSharpnessRows(0, 0));
        keys.push_back(FromRow(FxAlphaLibraryRows(0, 0)[1]));
        AddRows(keys, FxAlphaMotionRows(0));
        keys.push_back(FromRow(edge[0]));
        keys.push_back(FromRow(edge[1], "EdgeColor"));
        break;
    case Family::kWipes:
        AddRows(keys, FxAlphaSharpnessRows(0, 0));
        keys.push_back(FromRow(FxAlphaLibraryRows(0, 0)[1]));
        AddRows(keys, FxAlphaStillRows("Rotation", 0, 0, 0, 0, 0, 0, 0, 0));
        keys.push_back(FromRow(edge[0]));
        keys.push_back(FromRow(edge[1], "EdgeColor"));
        break;
    case Family::kColorMap:
        // The maps, the colour map's sharpness and its aspect switches are rows of the
        // colour-map driver's own table.
        keys.push_back({"ColorBmp", "ColorBmp", KeyType::kColourMap, 0, 0, 0, "Nebula01"});
        keys.push_back({"AlphaBmp", "AlphaBmp", KeyType::kAlphaMap, 0, 0, 0, "Fluctuation"});
        AddRows(keys, FxAlphaSharpnessRows(0, 0, -30.0f));
        AddRows(keys, FxAlphaMotionRows(0));
        // Both switches run from 0 to 1, so a preset can only give the value opposite to the
        // default.
        keys.push_back({"AlphaAspect", "AlphaAspect", KeyType::kValue, 1, 0, 1, nullptr});
        keys.push_back({"ColorAspect", "ColorAspect", KeyType::kValue, 0, 0, 1, nullptr});
        break;
    case Family::kShapes:
        // Every keyed row of Rotating Shapes, its groups' included.
        for (const FxSettingRow& row : kFxRotatingShapesRows)
            if (row.key)
                keys.push_back(FromRow(row));
        break;
    }
    return keys;
}

// Matches the source's spelling exactly, case included; the first matching key wins.
std::optional<KeySpec> FindKey(Family family, std::string_view name) {
    for (const KeySpec& spec : FamilyKeys(family))
        if (name == spec.source)
            return spec;
    return std::nullopt;
}

Error Fault(int line, const std::string& text) { return Error{0, "line " + std::to_string(line) + ": " + text}; }

// Spaces and tabs go from both ends, but '\r' goes only from the end, so CR LF sources read like
// LF ones.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Splits at runs of spaces and tabs; blank input gives no words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t')
            ++at;
        if (at > start)
            words.push_back(text.substr(start, at - start));
    }
    return words;
}

// Always gives at least one field, each one trimmed: "item A | disc" gives "item A" and "disc",
// and "a||b" gives three fields with an empty middle one.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = text.find('|', at);
        fields.push_back(Trim(text.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at)));
        if (bar == std::string_view::npos)
            return fields;
        at = bar + 1;
    }
}

// The whole text must be a number. from_chars refuses a leading '+' or blank, and inf and nan are
// refused as not finite.
bool ParseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Fails on trailing text and on values outside int.
bool ParseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// A whole number, decimal or hexadecimal after "0x".
bool ParseWide(std::string_view text, long long& value) {
    int base = 10;
    // The prefix counts only with digits after it, so "0x" alone is read as decimal and fails.
    // from_chars also accepts a '-' after the prefix.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value, base);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// The key under which an item's preset names its matte.
const char* IdKeyMatteSource(Family family) { return family == Family::kShapes ? "ShapeID" : "AlphaID"; }

// A float as the ini file writes it: a space, then the shortest text that reads back as
// the same float.
std::string FloatText(float value) {
    // For example, 0.5f gives " 0.5" and 1.0f gives " 1".
    char number[64];
    auto result = std::to_chars(number, number + sizeof number, value);
    return " " + std::string(number, result.ptr);
}

// The result is lowercase, with no prefix or leading zeros: 255 gives "ff". A negative number
// wraps through the uint32 cast, so -1 gives "ffffffff".
std::string HexText(std::uint32_t value) {
    char number[16];
    auto result = std::to_chars(number, number + sizeof number, value, 16);
    return std::string(number, result.ptr);
}

// One parser serves one text: Run feeds each line to Statement, which fills m_source and the name
// sets, and Finish then checks what only the whole source can show.
class Parser {
public:
    Result<MatteSource> Run(std::string_view text);

private:
    Result<void> Statement(std::string_view line);
    Result<void> CheckName(std::string_view name, std::set<std::string>& taken, const char* what);
    Result<Drawing> ParseDrawing(std::string_view text, bool colour);
    Result<std::string> ItemOptions(std::string_view text, Item& item);
    Result<std::vector<Setting>> ParseSettings(std::string_view text);
    Result<void> Finish();
    Error Fault(const std::string& text) const { return mattelib::Fault(m_line, text); }

    MatteSource m_source;
    int m_line = 0;
    // These flags mark once-only statements as given. The size has no flag; a nonzero
    // m_source.width stands for it.
    bool m_family_set = false;
    bool m_equalise_set = false;
    bool m_regions_set = false;
    // Names are kept in lowercase. Items and presets share m_item_names, so they cannot share a
    // name in any case, while maps have their own set.
    std::set<std::string> m_item_names, m_map_names;
    // Map references of presets, checked once every map is known: line, map name, colour.
    struct Reference {
        int line;
        std::string name;
        bool colour;
    };
    std::vector<Reference> m_references;
};

// The whole text is checked as UTF-8 before any line is read.
Result<MatteSource> Parser::Run(std::string_view text) {
    if (!zn::IsValidUtf8(text))
        return mattelib::Fault(0, "the source is not UTF-8 text");
    std::size_t at = 0;
    // The loop also reads a last line that has no '\n'. A text ending in '\n' yields a final empty
    // line that only advances m_line.
    while (at <= text.size()) {
        const std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        ++m_line;
        // '#' starts a comment anywhere on a line, so no name or value can hold it.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (!line.empty())
            if (Result<void> done = Statement(line); !done)
                return done.Err();
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    // Faults from Finish report the last line's number, except map references, which report the
    // line that named the map.
    if (Result<void> done = Finish(); !done)
        return done.Err();
    return std::move(m_source);
}

Result<void> Parser::Statement(std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    const std::vector<std::string_view> head = Words(fields[0]);
    const std::string_view verb = head[0];
    // equalise and regions are not tied to order: each may come before or after entries, once.
    if (verb == "equalise") {
        // For example, "equalise disc" selects the disc, while "equalise disc | x" or a second
        // equalise line is refused.
        if (fields.size() != 1 || head.size() != 2 || m_equalise_set || (head[1] != "whole" && head[1] != "disc"))
            return Fault("'equalise' is given once, as whole or disc");
        m_equalise_set = true;
        m_source.equalise_disc = head[1] == "disc";
        return {};
    }
    if (verb == "regions") {
        if (fields.size() != 1 || head.size() != 2 || m_regions_set || (head[1] != "1" && head[1] != "2"))
            return Fault("'regions' is given once, as 1 or 2");
        m_regions_set = true;
        m_source.two_regions = head[1] == "2";
        return {};
    }
    if (verb == "library" || verb == "family" || verb == "size") {
        if (fields.size() != 1)
            return Fault("'" + std::string(verb) + "' takes no '|'");
        if (verb == "library") {
            if (head.size() != 2 || !m_source.library.empty())
                return Fault("one library name is given once");
            // The library name becomes the .KWO and .FIP file names and the presets' Effect=
            // value, so only ASCII letters, digits and '_' pass.
            for (char c : head[1])
                if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                    return Fault("a library name is letters, digits and '_'");
            m_source.library = head[1];
        } else if (verb == "family") {
            if (head.size() != 2 || m_family_set)
                return Fault("one family is given once");
            if (head[1] == "animated")
                m_source.family = Family::kAnimated;
            else if (head[1] == "wipes")
                m_source.family = Family::kWipes;
            else if (head[1] == "colormap")
                m_source.family = Family::kColorMap;
            else if (head[1] == "shapes")
                m_source.family = Family::kShapes;
            else
                return Fault("unknown family '" + std::string(head[1]) + "'");
            m_family_set = true;
        } else {
            // Width 0 means no size has been given yet, since any given size is at least 1 by 1.
            if (head.size() != 3 || m_source.width)
                return Fault("one size, width and height, is given once");
            int width = 0, height = 0;
            if (!ParseInt(head[1], width) || !ParseInt(head[2], height) || width < 1 || height < 1 ||
                width > kMaxSide || height > kMaxSide)
                return Fault("sides are whole numbers from 1 to " + std::to_string(kMaxSide));
            m_source.width = width;
            m_source.height = height;
        }
        return {};
    }
    // Every entry needs all three first: items take the source's size as their own, and settings
    // are checked against the family's keys.
    if (!m_family_set || m_source.library.empty() || !m_source.width)
        return Fault("library, family and size come before the first entry");
    // The name is everything between the verb and the first '|'.
    const std::string_view name = Trim(fields[0].substr(verb.size()));
    if (verb == "item") {
        if (m_source.family == Family::kColorMap)
            return Fault("a colour-map source holds maps, not items");
        if (fields.size() < 2 || fields.size() > 3)
            return Fault("an item is: item <name> | <kind> <parameters> [| <settings>]");
        // The English name follows " / ".
        std::string_view own = name, english;
        // A split needs " /" followed by a space or by the end. "Wipe / Soft" gives "Wipe" and
        // English "Soft", "A/B" is not split, and "Wipe /" fails for its empty English name.
        if (const std::size_t slash = name.find(" /");
            slash != std::string_view::npos && (slash + 2 == name.size() || name[slash + 2] == ' ')) {
            own = Trim(name.substr(0, slash));
            english = Trim(name.substr(slash + 2));
            if (english.empty() || english.find(" / ") != std::string_view::npos)
                return Fault("an item has one English name after ' / '");
        }
        if (Result<void> ok = CheckName(own, m_item_names, "item"); !ok)
            return ok;
        Item item;
        item.name = std::string(own);
        item.english = std::string(english);
        // The number defaults to the item's position, so the third item gets 2 unless id= sets it;
        // Finish catches duplicates.
        item.number = static_cast<std::uint32_t>(m_source.items.size());
        item.width = m_source.width;
        item.height = m_source.height;
        // ItemOptions takes out the id, size and level words and hands back the rest for the
        // drawing.
        Result<std::string> rest = ItemOptions(fields[1], item);
        if (!rest)
            return rest.Err();
        Result<Drawing> drawing = ParseDrawing(*rest, false);
        if (!drawing)
            return drawing.Err();
        item.drawing = std::move(*drawing);
        if (fields.size() == 3) {
            Result<std::vector<Setting>> settings = ParseSettings(fields[2]);
            if (!settings)
                return settings.Err();
            // The ID key is left to the preset writer, which adds it from the item's number.
            for (const Setting& setting : *settings)
                if (setting.key == IdKeyMatteSource(m_source.family))
                    return Fault(std::string("an item's preset names the item itself in ") + IdKeyMatteSource(m_source.family));
            item.settings = std::move(*settings);
        }
        m_source.items.push_back(std::move(item));
        return {};
    }
    if (verb == "alphamap" || verb == "colormap") {
        if (m_source.family != Family::kColorMap)
            return Fault("maps belong to a colour-map source");
        if (fields.size() != 2)
            return Fault("a map is: " + std::string(verb) + " <name> | <kind> <parameters>");
        // Map names become BMP file names in the maps folders, so separators, dots and spaces are
        // refused.
        if (name.find_first_of("/\\. ") != std::string_view::npos)
            return Fault("a map name is a file name without extension, folder or spaces");
        if (Result<void> ok = CheckName(name, m_map_names, "map"); !ok)
            return ok;
        // The verb alone decides whether the map is coloured, and with it whether a palette is
        // required.
        const bool colour = verb == "colormap";
        Result<Drawing> drawing = ParseDrawing(fields[1], colour);
        if (!drawing)
            return drawing.Err();
        m_source.maps.push_back(MapPicture{std::string(name), colour, std::move(*drawing)});
        return {};
    }
    if (verb == "preset") {
        if (m_source.family != Family::kColorMap && m_source.family != Family::kShapes)
            return Fault("a matte library's presets are its items");
        if (fields.size() != 2)
            return Fault("a preset is: preset <name> | <settings>");
        // Preset names are checked against the item names too, since both become sections of the
        // same preset file.
        if (Result<void> ok = CheckName(name, m_item_names, "preset"); !ok)
            return ok;
        // The preset is added before its settings are read. A settings fault ends the whole parse,
        // so the empty preset is never used.
        m_source.presets.push_back(Preset{std::string(name), {}});
        Result<std::vector<Setting>> settings = ParseSettings(fields[1]);
        if (!settings)
            return settings.Err();
        m_source.presets.back().settings = std::move(*settings);
        return {};
    }
    return Fault("unknown statement '" + std::string(verb) + "'");
}

// Names become section headers of the preset file, so control characters, brackets and '%' are
// refused. Bytes from 0x80 up pass, and the length limit counts bytes, not characters.
Result<void> Parser::CheckName(std::string_view name, std::set<std::string>& taken, const char* what) {
    if (name.empty())
        return Fault(std::string("the ") + what + " has no name");
    if (name.size() > kMaxNameBytes)
        return Fault("the name '" + std::string(name) + "' is longer than " + std::to_string(kMaxNameBytes) + " bytes");
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '[' || c == ']' || c == '%')
            return Fault("the name '" + std::string(name) + "' holds a character a preset name cannot hold");
    // The comparison is in lowercase, so Settings and SETTINGS are refused too.
    if (!zn::ToLowerAscii(name).compare("settings"))
        return Fault("'SETTINGS' names the preset file's own section");
    // A name is recorded only after every other check has passed.
    if (!taken.insert(zn::ToLowerAscii(name)).second)
        return Fault("the name '" + std::string(name) + "' is given twice");
    return {};
}

// Words with '=' named id, size or level are taken from anywhere in the field, and the rest is
// passed on with a space after each word: "disc id=1f radius=0.3" returns "disc radius=0.3 ".
Result<std::string> Parser::ItemOptions(std::string_view text, Item& item) {
    std::string rest;
    std::set<std::string> given;
    for (std::string_view word : Words(text)) {
        const std::size_t equals = word.find('=');
        const std::string name(word.substr(0, equals == std::string_view::npos ? word.size() : equals));
        if (equals == std::string_view::npos || (name != "id" && name != "size" && name != "level")) {
            rest += std::string(word) + " ";
            continue;
        }
        if (!given.insert(name).second)
            return Fault("the option '" + name + "' is given twice");
        const std::string_view value = word.substr(equals + 1);
        if (name == "id") {
            long long number = 0;
            // The value is read as hexadecimal by prepending 0x: id=1f gives 31, and an empty id
            // fails because "0x" alone is not taken as a prefix.
            if (!ParseWide("0x" + std::string(value), number) || number < 0 || number > 0xFFFF)
                return Fault("an item's id is a hexadecimal number from 0 to FFFF");
            item.number = static_cast<std::uint32_t>(number);
        } else if (name == "size") {
            // The first 'x' splits the sides: size=64x32 gives width 64 and height 32.
            const std::size_t x = value.find('x');
            int width = 0, height = 0;
            if (x == std::string_view::npos || !ParseInt(value.substr(0, x), width) ||
                !ParseInt(value.substr(x + 1), height) || width < 1 || height < 1 || width > kMaxSide ||
                height > kMaxSide)
                return Fault("an item's size is <width>x<height>, sides from 1 to " + std::to_string(kMaxSide));
            item.width = width;
            item.height = height;
        } else {
            // Any finite number passes, with no range, since the level is a value of the field
            // itself.
            double level = 0;
            if (!ParseNumber(value, level))
                return Fault("an item's level is a number");
            item.level = level;
        }
    }
    return rest;
}

Result<Drawing> Parser::ParseDrawing(std::string_view text, bool colour) {
    const std::vector<std::string_view> words = Words(text);
    if (words.empty())
        return Fault("no kind of matte is given");
    Drawing drawing;
    drawing.kind = words[0];
    const std::vector<ParamSpec> specs = KindParams(drawing.kind);
    if (specs.empty())
        return Fault("unknown kind '" + drawing.kind + "'");
    // Every parameter of the kind starts at its fallback, so the drawing always holds a value for
    // each one.
    for (const ParamSpec& spec : specs)
        drawing.params[spec.name] = spec.fallback;
    std::set<std::string> given;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::size_t equals = words[i].find('=');
        if (equals == std::string_view::npos)
            return Fault("'" + std::string(words[i]) + "' is not name=value");
        const std::string name(words[i].substr(0, equals));
        const std::string_view value = words[i].substr(equals + 1);
        if (!given.insert(name).second)
            return Fault("the parameter '" + name + "' is given twice");
        // palette is handled before the parameter lookup because it takes a name, not a number.
        if (name == "palette") {
            if (!colour)
                return Fault("only a colour map has a palette");
            if (!IsPalette(value))
                return Fault("unknown palette '" + std::string(value) + "'");
            drawing.palette = value;
            continue;
        }
        const ParamSpec* spec = nullptr;
        for (const ParamSpec& s : specs)
            if (name == s.name)
                spec = &s;
        if (!spec)
            return Fault("the kind '" + drawing.kind + "' has no parameter '" + name + "'");
        double number = 0;
        if (!ParseNumber(value, number))
            return Fault("the parameter '" + name + "' is not a number");
        // The range includes both ends.
        if (number < spec->low || number > spec->high)
            return Fault("the parameter '" + name + "' lies outside " + std::to_string(spec->low) + " to " +
                         std::to_string(spec->high));
        drawing.params[name] = number;
    }
    if (colour && drawing.palette.empty())
        return Fault("a colour map needs a palette");
    return drawing;
}

// Each word is Key=value, with the key in the source's spelling. The stored setting takes the
// control's key and a value in the preset file's form, and a value equal to the key's default is
// refused, so presets hold only changes.
Result<std::vector<Setting>> Parser::ParseSettings(std::string_view text) {
    std::vector<Setting> settings;
    std::set<std::string> given;
    for (std::string_view word : Words(text)) {
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos)
            return Fault("'" + std::string(word) + "' is not Key=value");
        const std::string name(word.substr(0, equals));
        const std::string_view value = word.substr(equals + 1);
        const std::optional<KeySpec> spec = FindKey(m_source.family, name);
        if (!spec)
            return Fault("the effect has no setting '" + name + "'");
        if (!given.insert(name).second)
            return Fault("the setting '" + name + "' is given twice");
        Setting setting{spec->key, {}};
        // std::to_string prints the bounds with six decimals, so 0 to 1 reads 0.000000 to
        // 1.000000.
        const std::string range = " lies outside " + std::to_string(spec->low) + " to " + std::to_string(spec->high);
        switch (spec->type) {
        case KeyType::kFloat: {
            double number = 0;
            if (!ParseNumber(value, number))
                return Fault("the setting '" + name + "' is not a number");
            if (number < spec->low || number > spec->high)
                return Fault("the setting '" + name + "'" + range);
            // The comparison is in floats: 0.500000001 rounds to the same float as a 0.5 default
            // and is refused.
            if (static_cast<float>(number) == static_cast<float>(spec->fallback))
                return Fault("the setting '" + name + "' repeats its default");
            setting.value = FloatText(static_cast<float>(number));
            break;
        }
        case KeyType::kValue: {
            long long number = 0;
            if (!ParseWide(value, number))
                return Fault("the setting '" + name + "' is not a whole number");
            if (number < spec->low || number > spec->high)
                return Fault("the setting '" + name + "'" + range);
            if (number == static_cast<long long>(spec->fallback))
                return Fault("the setting '" + name + "' repeats its default");
            // Whole numbers are written in hex, so 16 becomes "10".
            setting.value = HexText(static_cast<std::uint32_t>(number));
            break;
        }
        case KeyType::kColour: {
            // r,g,b[,a] from 0 to 1; alpha 1 when left out.
            float rgba[4] = {0, 0, 0, 1};
            std::size_t at = 0;
            int count = 0;
            // Components are split at commas: "1,0.5,0" gives count 3, keeps alpha 1 and is
            // written " 1 0.5 0 1". An empty component, as in "1,,0", fails to parse.
            for (; count < 4 && at <= value.size(); ++count) {
                const std::size_t comma = value.find(',', at);
                const std::string_view part =
                    value.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
                double number = 0;
                if (!ParseNumber(part, number) || number < 0 || number > 1)
                    return Fault("the setting '" + name + "' is three or four numbers from 0 to 1");
                rgba[count] = static_cast<float>(number);
                if (comma == std::string_view::npos) {
                    ++count;
                    break;
                }
                at = comma + 1;
            }
            if (count < 3 || (count == 4 && value.find(',', at) != std::string_view::npos))
                return Fault("the setting '" + name + "' is three or four numbers from 0 to 1");
            for (float c : rgba)
                setting.value += FloatText(c);
            break;
        }
        case KeyType::kAlphaMap:
        case KeyType::kColourMap:
            // The reference keeps this line, so Finish can report a missing map where it was
            // named.
            if (value == spec->fallback_map)
                return Fault("the setting '" + name + "' repeats its default");
            setting.value = std::string(value);
            m_references.push_back({m_line, std::string(value), spec->type == KeyType::kColourMap});
            break;
        }
        settings.push_back(std::move(setting));
    }
    return settings;
}

Result<void> Parser::Finish() {
    if (m_source.library.empty() || !m_family_set || !m_source.width)
        return mattelib::Fault(m_line, "the source names no library, family or size");
    if (m_source.family == Family::kColorMap) {
        // A colour-map source needs at least one map and at least one preset.
        if (m_source.maps.empty() || m_source.presets.empty())
            return mattelib::Fault(m_line, "a colour-map source has maps and presets");
    } else {
        if (m_source.items.empty())
            return mattelib::Fault(m_line, "the library has no items");
        // Item ids run from 0 to FFFF and must all differ, so at most 65536 items fit.
        if (m_source.items.size() > 0x10000)
            return mattelib::Fault(m_line, "a library holds at most 65536 items");
        std::uint64_t bytes = 0;
        std::set<std::uint32_t> numbers;
        for (const Item& item : m_source.items) {
            // Sizes are counted in 64 bits with the same four-byte row padding that BuildLibrary
            // writes: a 5 by 3 item counts 8 times 3, which is 24 bytes.
            bytes += ((static_cast<std::uint64_t>(item.width) + 3) & ~std::uint64_t{3}) *
                     static_cast<std::uint64_t>(item.height);
            if (!numbers.insert(item.number).second)
                return mattelib::Fault(m_line, "the item '" + item.name + "' repeats an id");
        }
        if (bytes >= kMaxLibraryBytes)
            return mattelib::Fault(m_line, "the library's mattes take " + std::to_string(bytes) +
                                               " bytes, it must stay under " + std::to_string(kMaxLibraryBytes));
    }
    // Presets name maps of the source; files hold the installation's relative path.
    for (Reference& reference : m_references) {
        // Only a map with the same name and kind meets a reference, so an AlphaBmp naming a colour
        // map fails.
        const MapPicture* found = nullptr;
        for (const MapPicture& map : m_source.maps)
            if (map.name == reference.name)
                found = &map;
        if (!found || found->colour != reference.colour)
            return mattelib::Fault(reference.line, std::string("no ") + (reference.colour ? "colour" : "alpha") +
                                                       " map is named '" + reference.name + "'");
    }
    // Names are replaced only after every reference has resolved: a colour map Nebula becomes
    // ./Artwork/ColorMaps/Nebula.BMP.
    for (Preset& preset : m_source.presets)
        for (Setting& setting : preset.settings)
            if (setting.key == "AlphaBmp" || setting.key == "ColorBmp")
                for (const MapPicture& map : m_source.maps)
                    if (map.name == setting.value)
                        setting.value = MapPath(map);
    return {};
}

}  // namespace

// Each call uses a fresh parser, so no state carries over between texts.
Result<MatteSource> ParseMatteSource(std::string_view text) { return Parser().Run(text); }

// The path starts with "./", and WriteOutputs drops those two characters when it writes the file.
std::string MapPath(const MapPicture& map) {
    return std::string(map.colour ? "./Artwork/ColorMaps/" : "./Artwork/AlphaMaps/") + map.name + ".BMP";
}

}  // namespace zn::mattelib
