/*
 * Turns the Lexer's tokens into a ResourceScript. Parse loops over top-level statements: LANGUAGE
 * and STRINGTABLE are handled directly, and anything else is read as a resource name followed by a
 * type keyword that selects ParseDialog, ParseMenu or ParseFile. Each of these appends to
 * m_script. Dialogs, menus and file resources also register their type, name and language with
 * CheckNewResource, so a repeat is rejected. Numbers go through a recursive chain: ParseExpr
 * handles '|', ParseSum handles '+' and '-', and ParseUnary handles signs, parentheses, numbers
 * and defined names, with its depth bounded by the shared m_nesting counter. Every error throws a
 * CompileError at a token's position, so parsing stops at the first fault.
 */
#include "tools/rescomp/ScriptParser.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/base/AsciiCase.h"
#include "tools/rescomp/StyleConstants.h"

namespace zn::rescomp {
namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kDefaultLanguage = 2052;  // the system's resources are Chinese (PRC)
constexpr std::uint16_t kRtCursor = 1;
constexpr std::uint16_t kRtBitmap = 2;
constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint32_t kWsChild = 0x40000000;
constexpr std::uint32_t kWsVisible = 0x10000000;
constexpr std::uint32_t kWsTabstop = 0x00010000;
constexpr std::uint32_t kWsGroup = 0x00020000;
constexpr std::uint32_t kWsBorder = 0x00800000;
constexpr std::uint32_t kWsPopup = 0x80000000;
constexpr std::uint32_t kWsSysmenu = 0x00080000;
constexpr std::uint32_t kDsSetfont = 0x40;

// Keywords compare case-insensitively by upper-casing the token text, and string resource names
// are stored upper-cased, so "about" and "ABOUT" name the same resource.
std::string Upper(std::string_view s) { return zn::ToUpperAscii(s); }

// The short control statements: their window class and the styles Windows gives them
// (besides WS_CHILD | WS_VISIBLE), and whether they take a text.
struct ShortForm {
    const char* keyword;
    const char* class_name;
    std::uint32_t style;
    bool has_text;
};

// ParseControl searches this table with the upper-cased keyword. An entry whose has_text is false
// goes straight from the keyword to the control id.
constexpr ShortForm kShortForms[] = {
    {"LTEXT", "STATIC", 0x0 | kWsGroup, true},
    {"RTEXT", "STATIC", 0x2 | kWsGroup, true},
    {"CTEXT", "STATIC", 0x1 | kWsGroup, true},
    {"PUSHBUTTON", "BUTTON", 0x0 | kWsTabstop, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x1 | kWsTabstop, true},
    {"CHECKBOX", "BUTTON", 0x2 | kWsTabstop, true},
    {"AUTOCHECKBOX", "BUTTON", 0x3 | kWsTabstop, true},
    {"RADIOBUTTON", "BUTTON", 0x4 | kWsTabstop, true},
    {"AUTORADIOBUTTON", "BUTTON", 0x9 | kWsTabstop, true},
    {"GROUPBOX", "BUTTON", 0x7, true},
    {"EDITTEXT", "EDIT", 0x0 | kWsBorder | kWsTabstop, false},
    {"COMBOBOX", "COMBOBOX", 0x1 | kWsTabstop, false},
    {"LISTBOX", "LISTBOX", 0x1 | kWsBorder, false},
};

// The size check comes before memcmp, so a short file gives false instead of a read past the end;
// for example, matching "WAVE" at offset 8 needs at least 12 bytes.
bool StartsWith(const std::vector<std::uint8_t>& data, const char* magic, std::size_t at = 0) {
    const std::size_t n = std::strlen(magic);
    return data.size() >= at + n && std::memcmp(data.data() + at, magic, n) == 0;
}

// Reads little-endian by shifting in the highest byte first, so bytes 28 00 00 00 give 40.
// vector::operator[] does not check bounds, so callers must first confirm that at + bytes is
// within d.
std::uint32_t ReadLe(const std::vector<std::uint8_t>& d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<std::size_t>(i)];
    return v;
}

}  // namespace

// The language starts at kDefaultLanguage and changes only through top-level LANGUAGE statements,
// which stay in force for every later statement.
ScriptParser::ScriptParser(Lexer& lexer, fs::path script_dir, std::vector<fs::path> search_dirs)
    : m_lexer(lexer),
      m_script_dir(std::move(script_dir)),
      m_search_dirs(std::move(search_dirs)),
      m_language(kDefaultLanguage) {}

ResourceScript ScriptParser::Parse() {
    // Peek leaves the token in the lexer, so a keyword is consumed only after it has been
    // recognised.
    while (m_lexer.Peek().kind != TokenKind::kEnd) {
        const Token& t = m_lexer.Peek();
        if (IsKeyword(t, "LANGUAGE")) {
            m_lexer.Next();
            m_language = ParseLanguage();
            continue;
        }
        if (IsKeyword(t, "STRINGTABLE")) {
            m_lexer.Next();
            ParseStringTable();
            continue;
        }
        // The position is copied before ParseResName consumes tokens, because t refers to the
        // lexer's peeked token, which changes. Duplicate-resource errors then point at the start
        // of the statement.
        const SourcePos pos = t.pos;
        const ResName name = ParseResName();
        const Token type = m_lexer.Next();
        if (IsKeyword(type, "DIALOGEX")) {
            ParseDialog(name, pos);
        } else if (IsKeyword(type, "MENU")) {
            ParseMenu(name, pos);
        } else if (IsKeyword(type, "BITMAP") || IsKeyword(type, "ICON") || IsKeyword(type, "CURSOR") ||
                   IsKeyword(type, "WAVE")) {
            // The type is passed upper-cased, so ParseFile's comparisons with "BITMAP" and the
            // others hold whatever case the script used.
            ParseFile(name, Upper(type.text), pos);
        } else if (type.kind == TokenKind::kIdent) {
            Fail(type, "unknown resource type '" + type.text + "'");
        } else {
            Fail(type, "expected a resource type after the resource name, found " + Describe(type));
        }
    }
    // Moving out leaves m_script in a moved-from state.
    return std::move(m_script);
}

// Memory flags are skipped. A LANGUAGE here applies to this table only and leaves m_language
// untouched.
void ScriptParser::ParseStringTable() {
    SkipMemoryFlags();
    std::uint16_t language = m_language;
    if (IsKeyword(m_lexer.Peek(), "LANGUAGE")) {
        m_lexer.Next();
        language = ParseLanguage();
    }
    ExpectBegin();
    while (!AtEnd()) {
        const Token first = m_lexer.Peek();
        // The id is a full expression, so `100 + 3` gives string 103.
        const long long id = ParseExpr();
        if (id < 0 || id > 0xFFFF) {
            Fail(first, "string id " + std::to_string(id) + " is out of range 0..65535");
        }
        // The comma between id and text is optional.
        Accept(",");
        StringResource s{static_cast<std::uint32_t>(id), language, ParseString("a string")};
        // Duplicates are keyed on id and language together, so the same id may appear once per
        // language. The scan is linear over every string read so far.
        for (const StringResource& other : m_script.strings) {
            if (other.id == s.id && other.language == s.language) {
                Fail(first, "string " + std::to_string(id) + " is defined twice");
            }
        }
        m_script.strings.push_back(std::move(s));
    }
}

// Reads x, y, cx, cy and an optional help id, then option statements up to BEGIN, then controls up
// to END.
void ScriptParser::ParseDialog(const ResName& name, const SourcePos& pos) {
    DialogResource d;
    d.name = name;
    d.language = m_language;
    SkipMemoryFlags();
    d.x = ParseCoord();
    Expect(",");
    d.y = ParseCoord();
    Expect(",");
    d.cx = ParseCoord();
    Expect(",");
    d.cy = ParseCoord();
    if (Accept(",")) {
        // The cast keeps the low 32 bits of the expression; no range check is made.
        d.help_id = static_cast<std::uint32_t>(ParseExpr());
    }
    bool have_style = false;
    bool have_font = false;
    // Options may come in any order and may repeat; a later one overwrites the earlier value.
    for (;;) {
        const Token& t = m_lexer.Peek();
        if (IsKeyword(t, "BEGIN") || (t.kind == TokenKind::kPunct && t.text == "{")) {
            break;
        }
        const Token option = m_lexer.Next();
        if (IsKeyword(option, "CAPTION")) {
            d.caption = ParseString("the caption");
        } else if (IsKeyword(option, "STYLE")) {
            // STYLE starts from 0, so a script that gives STYLE replaces the whole default below
            // instead of adding to it.
            d.style = ParseStyle(0);
            have_style = true;
        } else if (IsKeyword(option, "EXSTYLE")) {
            d.exstyle = ParseStyle(0);
        } else if (IsKeyword(option, "FONT")) {
            // FONT reads point size and face, then an optional weight, italic flag and charset,
            // each present only if the one before is; omitted values stay 0 or false.
            d.font_point_size = static_cast<int>(ParseExpr());
            Expect(",");
            d.font_face = ParseString("the font face");
            if (Accept(",")) {
                d.font_weight = static_cast<int>(ParseExpr());
                if (Accept(",")) {
                    d.font_italic = ParseExpr() != 0;
                    if (Accept(",")) d.font_charset = static_cast<int>(ParseExpr());
                }
            }
            // The ranges are checked after every part is read, and the error is reported at the
            // FONT keyword.
            if (d.font_point_size <= 0 || d.font_point_size > 0xFFFF || d.font_weight < 0 || d.font_weight > 1000 ||
                d.font_charset < 0 || d.font_charset > 255) {
                Fail(option, "bad FONT values");
            }
            have_font = true;
        } else if (IsKeyword(option, "CLASS")) {
            const Token cls = m_lexer.Next();
            if (cls.kind != TokenKind::kString && cls.kind != TokenKind::kIdent) {
                Fail(cls, "expected a class name, found " + Describe(cls));
            }
            d.class_name = cls.text;
        } else if (IsKeyword(option, "LANGUAGE")) {
            d.language = ParseLanguage();
        } else if (option.kind == TokenKind::kEnd) {
            Fail(option, "the dialog has no BEGIN");
        } else {
            Fail(option, "unknown dialog statement " + Describe(option));
        }
    }
    // Without STYLE the style is 0x80000000 | 0x00800000 | 0x00080000 = 0x80880000; adding FONT
    // makes it 0x80880040.
    if (!have_style) {
        d.style = kWsPopup | kWsBorder | kWsSysmenu;
    }
    // The font bit is added even when STYLE was given, so a script need not list it.
    if (have_font) {
        d.style |= kDsSetfont;
    }
    // Registered under numeric type 5 before the body is read, so a duplicate is reported at the
    // statement's start without parsing its controls.
    CheckNewResource({5, {}}, d.name, d.language, pos);
    ExpectBegin();
    while (!AtEnd()) {
        ParseControl(d);
    }
    m_script.dialogs.push_back(std::move(d));
}

// MENU accepts memory flags and a LANGUAGE that applies to this menu only.
void ScriptParser::ParseMenu(const ResName& name, const SourcePos& pos) {
    MenuResource m;
    m.name = name;
    m.language = m_language;
    SkipMemoryFlags();
    if (IsKeyword(m_lexer.Peek(), "LANGUAGE")) {
        m_lexer.Next();
        m.language = ParseLanguage();
    }
    CheckNewResource({4, {}}, m.name, m.language, pos);
    m.items = ParseMenuItems(0);
    m_script.menus.push_back(std::move(m));
}

// Depth is 0 for the menu's top level, and each POPUP recurses with depth + 1. Depth 9 fails
// before its BEGIN is read, which bounds the recursion.
std::vector<MenuItem> ScriptParser::ParseMenuItems(int depth) {
    constexpr int kMaxDepth = 8;
    std::vector<MenuItem> items;
    const Token begin = m_lexer.Peek();
    if (depth > kMaxDepth) {
        Fail(begin, "menus nested more than " + std::to_string(kMaxDepth) + " deep");
    }
    ExpectBegin();
    while (!AtEnd()) {
        const Token keyword = m_lexer.Next();
        MenuItem item;
        if (IsKeyword(keyword, "MENUITEM")) {
            // A separator has no text, id or options and keeps only its flag.
            if (IsKeyword(m_lexer.Peek(), "SEPARATOR")) {
                m_lexer.Next();
                item.flags = 0x0800;  // MF_SEPARATOR
                items.push_back(std::move(item));
                continue;
            }
            item.text = ParseString("the item's text");
            Expect(",");
            const Token at = m_lexer.Peek();
            const long long id = ParseExpr();
            // Menu ids may be 0, unlike resource ids, which start at 1.
            if (id < 0 || id > 0xFFFF) {
                Fail(at, "menu id " + std::to_string(id) + " is out of range 0..65535");
            }
            item.id = static_cast<std::uint16_t>(id);
        } else if (IsKeyword(keyword, "POPUP")) {
            item.text = ParseString("the popup's text");
            item.flags = 0x0010;  // MF_POPUP
        } else {
            Fail(keyword, "expected MENUITEM or POPUP, found " + Describe(keyword));
        }
        // Options, with or without commas between them.
        for (;;) {
            // Accepting a comma before each option lets options be separated by commas or spaces.
            // For example, `"Open", 1, GRAYED CHECKED` sets flags 0x0009.
            Accept(",");
            const Token& t = m_lexer.Peek();
            static constexpr struct {
                const char* word;
                std::uint16_t flag;
            } kOptions[] = {{"GRAYED", 0x0001}, {"INACTIVE", 0x0002}, {"CHECKED", 0x0008},
                            {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000}};
            bool matched = false;
            for (const auto& o : kOptions) {
                // IsKeyword compares the whole word, so MENUBREAK does not match inside
                // MENUBARBREAK.
                if (IsKeyword(t, o.word)) {
                    item.flags |= o.flag;
                    matched = true;
                }
            }
            if (!matched) break;
            m_lexer.Next();
        }
        // No option flag includes 0x0010, so only a POPUP reads a nested BEGIN ... END, and it
        // does so after its own options.
        if (item.flags & 0x0010) item.items = ParseMenuItems(depth + 1);
        items.push_back(std::move(item));
    }
    return items;
}

// Reads one control statement in one of three forms: generic CONTROL, ICON, or a short form from
// kShortForms.
void ScriptParser::ParseControl(DialogResource& dialog) {
    const Token keyword = m_lexer.Next();
    if (keyword.kind != TokenKind::kIdent) {
        Fail(keyword, "expected a control statement, found " + Describe(keyword));
    }
    DialogControl c;
    // The text of CONTROL and ICON can be a string, an identifier with no LookupConstant value, or
    // an expression. An expression must give a numeric id from 1 to 65535, which is stored in
    // text_id with the text left empty.
    auto read_text = [&] {
        const Token& t = m_lexer.Peek();
        if (t.kind == TokenKind::kString) {
            c.text = m_lexer.Next().text;
        } else if (t.kind == TokenKind::kIdent && !LookupConstant(t.text)) {
            c.text = Upper(m_lexer.Next().text);  // an image named by a string
        } else {
            const Token at = t;
            const long long id = ParseExpr();
            if (id < 1 || id > 0xFFFF) {
                Fail(at, "resource id " + std::to_string(id) + " is out of range 1..65535");
            }
            c.text_id = static_cast<std::uint16_t>(id);
        }
    };
    auto read_rect = [&] {
        c.x = ParseCoord();
        Expect(",");
        c.y = ParseCoord();
        Expect(",");
        c.cx = ParseCoord();
        Expect(",");
        c.cy = ParseCoord();
    };
    // Optional style, exstyle and help id follow the rectangle, each present only if the one
    // before is. The style starts from the defaults already in c.style, so NOT can clear them.
    auto read_tail = [&] {
        if (Accept(",")) {
            c.style = ParseStyle(c.style);
            if (Accept(",")) {
                c.exstyle = ParseStyle(0);
                if (Accept(",")) c.help_id = static_cast<std::uint32_t>(ParseExpr());
            }
        }
    };

    const std::string word = Upper(keyword.text);
    // CONTROL reads text, id, class, style and rectangle, then an optional exstyle and help id.
    // Its style starts from WS_CHILD | WS_VISIBLE, and its class is kept exactly as written.
    if (word == "CONTROL") {
        read_text();
        Expect(",");
        c.id = ParseControlId();
        Expect(",");
        const Token cls = m_lexer.Next();
        if (cls.kind != TokenKind::kString && cls.kind != TokenKind::kIdent) {
            Fail(cls, "expected a window class, found " + Describe(cls));
        }
        if (cls.text.empty()) {
            Fail(cls, "empty window class");
        }
        c.class_name = cls.text;
        Expect(",");
        c.style = ParseStyle(kWsChild | kWsVisible);
        Expect(",");
        read_rect();
        if (Accept(",")) {
            c.exstyle = ParseStyle(0);
            if (Accept(",")) c.help_id = static_cast<std::uint32_t>(ParseExpr());
        }
    } else if (word == "ICON") {
        c.class_name = "STATIC";
        c.style = kWsChild | kWsVisible | 0x3;  // SS_ICON
        read_text();
        Expect(",");
        c.id = ParseControlId();
        Expect(",");
        c.x = ParseCoord();
        Expect(",");
        c.y = ParseCoord();
        if (Accept(",")) {
            c.cx = ParseCoord();
            Expect(",");
            c.cy = ParseCoord();
            read_tail();
        }
    } else {
        const ShortForm* form = nullptr;
        for (const ShortForm& f : kShortForms) {
            if (word == f.keyword) form = &f;
        }
        // An unmatched keyword throws here, before form is dereferenced.
        if (form == nullptr) {
            Fail(keyword, "unknown control statement '" + keyword.text + "'");
        }
        c.class_name = form->class_name;
        c.style = kWsChild | kWsVisible | form->style;
        if (form->has_text) {
            c.text = ParseString("the control's text");
            Expect(",");
        }
        c.id = ParseControlId();
        Expect(",");
        read_rect();
        read_tail();
    }
    dialog.controls.push_back(std::move(c));
}

// Finds the named file, reads all of it, checks that its format matches the keyword, and stores
// the bytes as a DataResource in the current language.
void ScriptParser::ParseFile(const ResName& name, const std::string& kind, const SourcePos& pos) {
    SkipMemoryFlags();
    const Token file_token = m_lexer.Peek();
    const std::string file = ParseString("a file name in quotes");
    fs::path found;
    // Beside the file that names it (which may be an included script), then beside the
    // main script, then the search folders.
    std::vector<fs::path> dirs{fs::path(file_token.pos.file).parent_path(), m_script_dir};
    // The first folder holding a regular file of that name wins.
    dirs.insert(dirs.end(), m_search_dirs.begin(), m_search_dirs.end());
    for (const fs::path& dir : dirs) {
        // The error_code overload makes an unreadable folder count as not found instead of
        // throwing.
        std::error_code ec;
        if (fs::is_regular_file(dir / file, ec)) {
            // Normalising removes "." and ".." segments from the path that is recorded and shown
            // in messages.
            found = (dir / file).lexically_normal();
            break;
        }
    }
    if (found.empty()) {
        Fail(file_token, "cannot find " + kind + " file '" + file + "'");
    }
    std::ifstream in(found, std::ios::binary);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is expected; any other stream failure fails.
    if (!in.good() && !in.eof()) {
        Fail(file_token, "cannot read '" + found.string() + "'");
    }
    // Every data file opened is recorded here.
    m_data_files.push_back(found);

    DataResource r;
    r.name = name;
    r.language = m_language;
    const std::string shown = "'" + found.string() + "'";
    if (kind == "BITMAP") {
        // Windows keeps a bitmap resource without its 14-byte file header.
        if (!StartsWith(data, "BM") || data.size() < 14 + 12) {
            Fail(file_token, shown + " is not a .bmp file");
        }
        const std::uint32_t header_size = ReadLe(data, 14, 4);
        if (header_size < 12 || data.size() < 14 + static_cast<std::size_t>(header_size)) {
            Fail(file_token, shown + " has a bad bitmap header");
        }
        r.type = {kRtBitmap, {}};
        r.data.assign(data.begin() + 14, data.end());
    } else if (kind == "ICON" || kind == "CURSOR") {
        const std::uint32_t want = kind == "ICON" ? 1 : 2;
        // Checks a 6-byte header holding reserved 0, a type of 1 for icons or 2 for cursors, and a
        // nonzero count, followed by 16 bytes per entry. A count of 3 needs at least 54 bytes. The
        // file is kept whole.
        if (data.size() < 6 || ReadLe(data, 0, 2) != 0 || ReadLe(data, 2, 2) != want || ReadLe(data, 4, 2) == 0 ||
            data.size() < 6 + 16 * static_cast<std::size_t>(ReadLe(data, 4, 2))) {
            Fail(file_token, shown + " is not a ." + (want == 1 ? "ico" : "cur") + " file");
        }
        r.type = {kind == "ICON" ? kRtIcon : kRtCursor, {}};
        r.data = std::move(data);
    } else {
        // A WAVE is stored whole under the string type "WAVE" rather than a number.
        if (!StartsWith(data, "RIFF") || !StartsWith(data, "WAVE", 8)) {
            Fail(file_token, shown + " is not a .wav file");
        }
        r.type = {0, "WAVE"};
        r.data = std::move(data);
    }
    // The check runs after the file is read, so a missing or malformed file is reported before a
    // duplicate.
    CheckNewResource(r.type, r.name, r.language, pos);
    m_script.data.push_back(std::move(r));
}

void ScriptParser::CheckNewResource(const ResName& type, const ResName& name, std::uint16_t language,
                                    const SourcePos& pos) {
    // The key holds all five parts, so a numeric name never collides with a string name. This
    // throws at the statement's position because there is no token to hand to Fail.
    if (!m_seen.insert({type.id, type.name, name.id, name.name, language}).second) {
        const std::string shown = name.id != 0 ? std::to_string(name.id) : "'" + name.name + "'";
        throw CompileError(pos, "resource " + shown + " of this type and language is defined twice");
    }
}

ResName ScriptParser::ParseResName() {
    const Token& t = m_lexer.Peek();
    // An identifier with a LookupConstant value is read as an expression. If X is defined as 100,
    // X names resource 100; otherwise it names the string "X".
    if (t.kind == TokenKind::kString || (t.kind == TokenKind::kIdent && !LookupConstant(t.text))) {
        // An undefined name names the resource by a string, as on Windows.
        const Token name = m_lexer.Next();
        if (name.text.empty()) {
            Fail(name, "empty resource name");
        }
        return {0, Upper(name.text)};
    }
    const Token at = t;
    const long long id = ParseExpr();
    // 0 is rejected because id 0 in a ResName marks a string name.
    if (id < 1 || id > 0xFFFF) {
        Fail(at, "resource id " + std::to_string(id) + " is out of range 1..65535");
    }
    return {static_cast<std::uint16_t>(id), {}};
}

std::uint16_t ScriptParser::ParseLanguage() {
    const Token at = m_lexer.Peek();
    const long long primary = ParseExpr();
    Expect(",");
    const long long sub = ParseExpr();
    // The primary language goes in the low 10 bits and the sublanguage in the top 6, so `LANGUAGE
    // 4, 2` gives (2 << 10) | 4 = 2052.
    if (primary < 0 || primary > 0x3FF || sub < 0 || sub > 0x3F) {
        Fail(at, "bad LANGUAGE values");
    }
    return static_cast<std::uint16_t>((sub << 10) | primary);
}

void ScriptParser::SkipMemoryFlags() {
    static const char* const kFlags[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                         "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
    // Passes repeat until one skips nothing, so these flags can come in any order and may repeat;
    // they have no effect on the output.
    for (;;) {
        bool skipped = false;
        for (const char* flag : kFlags) {
            if (IsKeyword(m_lexer.Peek(), flag)) {
                m_lexer.Next();
                skipped = true;
            }
        }
        if (!skipped) return;
    }
}

long long ScriptParser::ParseExpr() {
    // '|' binds looser than '+' and '-', so `1 | 2 + 4` is 1 | 6 = 7.
    long long value = ParseSum();
    while (Accept("|")) {
        value |= ParseSum();
    }
    return value;
}

long long ScriptParser::ParseSum() {
    long long value = ParseUnary();
    for (;;) {
        if (Accept("+")) {
            value += ParseUnary();
        } else if (Accept("-")) {
            value -= ParseUnary();
        } else {
            return value;
        }
        // The running sum is checked after each step to stay between the int32 minimum and
        // 0xFFFFFFFF, so both signed and unsigned 32-bit values fit; `0xFFFFFFFF + 1` fails. A
        // single term is not checked here.
        if (value < std::numeric_limits<std::int32_t>::min() || value > 0xFFFFFFFFLL) {
            Fail(m_lexer.Peek(), "value out of range");
        }
    }
}

long long ScriptParser::ParseUnary() {
    const Token t = m_lexer.Next();
    // Each sign and parenthesis nests a call: a limit keeps a hostile script from
    // exhausting the stack.
    constexpr int kMaxNesting = 100;
    // The guard increments m_nesting on entry and decrements it on every exit, including when Fail
    // throws, so the count stays correct.
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting(m_nesting);
    if (m_nesting > kMaxNesting) {
        Fail(t, "expression nested more than " + std::to_string(kMaxNesting) + " deep");
    }
    if (t.kind == TokenKind::kPunct && t.text == "-") {
        return -ParseUnary();
    }
    if (t.kind == TokenKind::kPunct && t.text == "~") {
        // '~' works in 32 bits, so ~0 gives 4294967295, not -1.
        return static_cast<long long>(~static_cast<std::uint32_t>(ParseUnary()));
    }
    if (t.kind == TokenKind::kPunct && t.text == "(") {
        const long long value = ParseExpr();
        Expect(")");
        return value;
    }
    if (t.kind == TokenKind::kNumber) {
        return t.number;
    }
    if (t.kind == TokenKind::kIdent) {
        if (auto value = LookupConstant(t.text)) {
            return *value;
        }
        if (IsKeyword(t, "NOT")) {
            Fail(t, "NOT is allowed only in a style");
        }
        Fail(t, "undefined name '" + t.text + "'");
    }
    // Each path either returns or ends in Fail, which throws.
    Fail(t, "expected a number, found " + Describe(t));
}

// NOT applies to one sum term. Starting from 0x50000000, `NOT 0x10000000 | 0x1` gives 0x40000001.
// NOT is recognised only here, never in ParseUnary.
std::uint32_t ScriptParser::ParseStyle(std::uint32_t defaults) {
    // "A | NOT B" sets A and clears B, from the statement's default styles on.
    std::uint32_t value = defaults;
    do {
        if (IsKeyword(m_lexer.Peek(), "NOT")) {
            m_lexer.Next();
            value &= ~static_cast<std::uint32_t>(ParseSum());
        } else {
            value |= static_cast<std::uint32_t>(ParseSum());
        }
    } while (Accept("|"));
    return value;
}

int ScriptParser::ParseCoord() {
    const Token at = m_lexer.Peek();
    const long long v = ParseExpr();
    // Coordinates must fit a signed 16-bit value.
    if (v < -32768 || v > 32767) {
        Fail(at, "coordinate " + std::to_string(v) + " is out of range");
    }
    return static_cast<int>(v);
}

int ScriptParser::ParseControlId() {
    const Token at = m_lexer.Peek();
    long long v = ParseExpr();
    // Both unsigned spellings of -1 are folded to -1, so 65535 can never be used as a real control
    // id.
    if (v == 0xFFFF || v == 0xFFFFFFFFLL) {
        v = -1;  // IDC_STATIC written as an unsigned number
    }
    if (v < -1 || v > 0xFFFF) {
        Fail(at, "control id " + std::to_string(v) + " is out of range");
    }
    return static_cast<int>(v);
}

// what appears only in the error message.
std::string ScriptParser::ParseString(const char* what) {
    const Token t = m_lexer.Next();
    if (t.kind != TokenKind::kString) {
        Fail(t, std::string("expected ") + what + ", found " + Describe(t));
    }
    return t.text;
}

void ScriptParser::Expect(const char* punct) {
    const Token t = m_lexer.Next();
    if (t.kind != TokenKind::kPunct || t.text != punct) {
        Fail(t, std::string("expected '") + punct + "', found " + Describe(t));
    }
}

// The token is consumed only when it matches.
bool ScriptParser::Accept(const char* punct) {
    const Token& t = m_lexer.Peek();
    if (t.kind == TokenKind::kPunct && t.text == punct) {
        m_lexer.Next();
        return true;
    }
    return false;
}

void ScriptParser::ExpectBegin() {
    const Token t = m_lexer.Next();
    // BEGIN and '{' are interchangeable, as END and '}' are in AtEnd.
    if (!IsKeyword(t, "BEGIN") && !(t.kind == TokenKind::kPunct && t.text == "{")) {
        Fail(t, "expected BEGIN, found " + Describe(t));
    }
}

// END is consumed here. End of input throws, so every `while (!AtEnd())` loop terminates.
bool ScriptParser::AtEnd() {
    const Token& t = m_lexer.Peek();
    if (IsKeyword(t, "END") || (t.kind == TokenKind::kPunct && t.text == "}")) {
        m_lexer.Next();
        return true;
    }
    if (t.kind == TokenKind::kEnd) {
        Fail(t, "missing END");
    }
    return false;
}

// The text is upper-cased before comparing, so keyword must be passed in upper case to ever match.
bool ScriptParser::IsKeyword(const Token& t, const char* keyword) const {
    return t.kind == TokenKind::kIdent && Upper(t.text) == keyword;
}

void ScriptParser::Fail(const Token& at, const std::string& text) const {
    throw CompileError(at.pos, text);
}

std::string ScriptParser::Describe(const Token& t) const {
    switch (t.kind) {
        case TokenKind::kEnd: return "the end of the file";
        case TokenKind::kIdent: return "'" + t.text + "'";
        case TokenKind::kNumber: return "the number " + t.text;
        case TokenKind::kString: return "a string";
        case TokenKind::kPunct: return "'" + t.text + "'";
    }
    return "?";
}

}  // namespace zn::rescomp
