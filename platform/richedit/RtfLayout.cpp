/*
 * Lays out an RtfDocument at a wrap width, draws it on a device context and returns how many
 * characters fitted on the page. Pieces splits each paragraph into unbreakable pieces, each
 * measured with a font from FontSet. Lines are then filled greedily and drawn on a shared
 * baseline. FontSet creates one GDI font per distinct format for the pass, and its destructor
 * reselects the context's original font before deleting them. LayoutAndDraw restores background
 * mode, text alignment and colour on both of its exits.
 */
#include "platform/richedit/RtfLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/base/LineBreak.h"
#include "platform/gdi/Gdi.h"

namespace zn::richedit {
namespace {

// A stretch of one run that is measured and drawn as a unit. run indexes Paragraph::runs, chars
// counts code points, width is filled in later in device pixels, and space marks stretches of
// spaces and tabs.
struct Piece {
    int run = 0;
    std::string text;
    int chars = 0;
    int width = 0;
    bool space = false;
    bool joined = false;  // no line break before it: it would strand a closing or opening mark
};

struct FontInfo {
    HFONT font = nullptr;
    int ascent = 0;
    int descent = 0;
};

// Fonts of one layout pass, one per format, freed with it.
class FontSet {
public:
    FontSet(HDC dc, double zoom) : m_dc(dc), m_zoom(zoom), m_saved(GetCurrentObject(dc, OBJ_FONT)) {}
    ~FontSet() {
        SelectObject(m_dc, m_saved);
        for (auto& [key, info] : m_fonts) DeleteObject(info.font);
    }
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    const FontInfo& Select(const CharFormat& f) {
        // Fonts are keyed by every format field except colour, which does not change the font.
        auto key = std::make_tuple(f.bold, f.italic, f.underline, f.half_points, f.face);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            int dpi = GetDeviceCaps(m_dc, LOGPIXELSY);
            // Worked value: 24 half-points at 96 dpi give 24 * 96 / 144 = 16, times zoom 1.5 = 24
            // pixels. The negative height asks GDI for character height, and the new font is
            // selected so its ascent and descent can be read.
            int pixels = std::max(1, static_cast<int>(std::lround(f.half_points * dpi / 144.0 * m_zoom)));
            FontInfo info;
            info.font = CreateFont(-pixels, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, 0,
                                   DEFAULT_CHARSET, 0, 0, 0, 0, f.face.c_str());
            SelectObject(m_dc, info.font);
            TEXTMETRIC tm{};
            GetTextMetrics(m_dc, &tm);
            info.ascent = tm.tmAscent;
            info.descent = tm.tmDescent;
            it = m_fonts.emplace(key, info).first;
        }
        SelectObject(m_dc, it->second.font);
        return it->second;
    }

private:
    HDC m_dc;
    double m_zoom;
    HGDIOBJ m_saved;
    std::map<std::tuple<bool, bool, bool, int, std::string>, FontInfo> m_fonts;
};

// Characters from U+2E80 up each form a piece of their own, so a line may break on either side of
// them.
bool IsWide(char32_t cp) { return cp >= 0x2E80; }

// Splits a paragraph where a line may break: after spaces and around wide characters. A
// piece that may not begin a line is marked joined to the one before it.
std::vector<Piece> Pieces(const Paragraph& p) {
    std::vector<Piece> pieces;
    char32_t previous = 0;
    for (std::size_t r = 0; r < p.runs.size(); ++r) {
        const std::string& t = p.runs[r].text;
        Piece cur;
        cur.run = static_cast<int>(r);
        auto close = [&] {
            if (!cur.text.empty()) pieces.push_back(cur);
            cur = Piece{};
            cur.run = static_cast<int>(r);
        };
        for (std::size_t i = 0; i < t.size();) {
            std::size_t start = i;
            auto lead = static_cast<unsigned char>(t[i]);
            // Only three-byte sequences are decoded in full. A two-byte character keeps its lead
            // byte, which lies below U+2E80 as every two-byte character does. A four-byte one
            // stands as 0x10000, above it, so IsWide sees each length on the right side.
            std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            len = std::min(len, t.size() - i);
            i += len;
            char32_t cp = lead;
            if (len == 3) cp = ((lead & 0x0F) << 12) | ((t[start + 1] & 0x3F) << 6) | (t[start + 2] & 0x3F);
            if (len == 4) cp = 0x10000;
            bool space = cp == ' ' || cp == '\t';
            // A piece ends where spaces meet non-spaces and around each wide character: "ab  cd"
            // gives "ab", "  ", "cd". joined is judged from the previous character, which carries
            // across runs.
            if (IsWide(cp) || space != cur.space) close();
            if (cur.text.empty())
                cur.joined = !pieces.empty() && KeepsTogether(previous, cp);
            previous = cp;
            cur.space = space;
            // A tab is measured and drawn as one space but still counts as one character.
            cur.text.append(cp == '\t' ? std::string(" ") : t.substr(start, len));
            ++cur.chars;
            if (IsWide(cp)) close();
        }
        close();
    }
    return pieces;
}

}  // namespace

LONG LayoutAndDraw(const RtfDocument& document, HDC dc, const LayoutTarget& target) {
    // Zoom of 0 or below means 1; every position is converted to device pixels once here.
    const double zoom = target.zoom > 0 ? target.zoom : 1.0;
    const int wrap = static_cast<int>(std::lround((target.rect.right - target.rect.left) * zoom));
    const int left = static_cast<int>(std::lround(target.rect.left * zoom));
    const int page_bottom = static_cast<int>(std::lround((target.rect.top + target.page_height) * zoom));
    int y = static_cast<int>(std::lround(target.rect.top * zoom));
    const int top = y;
    LONG chars_done = 0;

    FontSet fonts(dc, zoom);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    UINT old_align = SetTextAlign(dc, TA_BASELINE);
    COLORREF old_color = GetTextColor(dc);

    for (std::size_t pi = 0; pi < document.paragraphs.size(); ++pi) {
        const Paragraph& p = document.paragraphs[pi];
        std::vector<Piece> pieces = Pieces(p);
        for (auto& piece : pieces) {
            fonts.Select(p.runs[piece.run].format);
            SIZE size{};
            GetTextExtentPoint32(dc, piece.text.c_str(), static_cast<int>(piece.text.size()), &size);
            piece.width = size.cx;
        }
        std::size_t next = 0;
        do {
            // One line: as many pieces as fit, at least one.
            std::size_t end = next;
            int width = 0;
            int ink_width = 0;
            while (end < pieces.size()) {
                // Pieces joined to this one come onto the line with it, or move down with it.
                std::size_t stop = end + 1;
                int add = pieces[end].width;
                while (stop < pieces.size() && pieces[stop].joined) add += pieces[stop++].width;
                if (end != next && !pieces[end].space && width + add > wrap)
                    break;
                for (; end < stop; ++end) {
                    width += pieces[end].width;
                    // ink_width leaves out trailing spaces, so centring and right alignment ignore
                    // them; 40 in the example above.
                    if (!pieces[end].space) ink_width = width;
                }
            }
            int ascent = 0;
            int descent = 0;
            // An empty paragraph still takes one line, with the height of its last run's font or
            // of the default format.
            if (next == end) {
                const FontInfo& f = fonts.Select(p.runs.empty() ? CharFormat{} : p.runs.back().format);
                ascent = f.ascent;
                descent = f.descent;
            }
            for (std::size_t k = next; k < end; ++k) {
                const FontInfo& f = fonts.Select(p.runs[pieces[k].run].format);
                ascent = std::max(ascent, f.ascent);
                descent = std::max(descent, f.descent);
            }
            // The first line that would pass the page bottom stops the pass. Its characters are
            // not counted, so the result is the index of its first character.
            if (y + ascent + descent > page_bottom) {
                if (target.used_height)
                    *target.used_height = static_cast<LONG>(std::lround((y - top) / zoom));
                SetBkMode(dc, old_mode);
                SetTextAlign(dc, old_align);
                SetTextColor(dc, old_color);
                return chars_done;
            }
            int x = left;
            if (p.align == Align::Center) x += (wrap - ink_width) / 2;
            if (p.align == Align::Right) x += wrap - ink_width;
            for (std::size_t k = next; k < end; ++k) {
                const CharFormat& f = p.runs[pieces[k].run].format;
                // Spaces are not drawn but still advance x and count; with draw false the pass
                // only measures.
                if (target.draw && !pieces[k].space) {
                    fonts.Select(f);
                    SetTextColor(dc, f.color == kAutoColor ? target.auto_color : f.color);
                    // With TA_BASELINE, every piece sits on one baseline at y + ascent, where
                    // ascent is the tallest on the line.
                    TextOut(dc, x, y + ascent, pieces[k].text.c_str(), static_cast<int>(pieces[k].text.size()));
                }
                x += pieces[k].width;
                chars_done += pieces[k].chars;
            }
            y += ascent + descent;
            next = end;
        } while (next < pieces.size());
        // Each paragraph break counts one character, as in RtfDocument::CharacterCount, and only
        // once the whole paragraph has fitted.
        if (pi + 1 < document.paragraphs.size()) ++chars_done;
    }
    // used_height is returned in layout pixels, with the zoom divided out.
    if (target.used_height)
        *target.used_height = static_cast<LONG>(std::lround((y - top) / zoom));
    SetBkMode(dc, old_mode);
    SetTextAlign(dc, old_align);
    SetTextColor(dc, old_color);
    return chars_done;
}

}  // namespace zn::richedit
