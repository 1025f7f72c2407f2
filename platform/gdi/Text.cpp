// Fonts and text output: CreateFont, metrics and extents, TextOut/ExtTextOut and DrawText.

#include <algorithm>
#include <cstring>

#include "platform/base/EdgeGuard.h"
#include "platform/base/LineBreak.h"
#include "platform/base/Utf8.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/FontCache.h"
#include "platform/gdi/Gdi.h"

namespace zn::gdi {
namespace {

// A Cell is one decoded code point of text to draw. The flag asks for a mnemonic underline under
// this cell.
struct Cell {
    char32_t cp;
    bool underline;  // the mnemonic character after '&'
};
using Line = std::vector<Cell>;

// These are the Unicode blocks from CJK radicals through unified ideographs, Hangul syllables, CJK
// compatibility ideographs, and halfwidth/fullwidth forms. Wrapping may break before or after any
// of them.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Returns null when no font is selected. Every caller in this file takes FontMutex before calling
// it.
RealizedFont* FontOf(const Dc& dc) { return dc.state.font ? Realize(dc.state.font->log) : nullptr; }

// A tab advances to the next multiple of tab_width measured from the start of the line. For
// example, with tab_width 64, x 10 gives 54 and x 64 gives a full 64. When tab_width is 0, a tab
// uses its glyph advance.
int Advance(RealizedFont& font, char32_t cp, int x, int tab_width) {
    if (cp == U'\t' && tab_width > 0) return tab_width - (x % tab_width);
    return font.Glyph(cp).advance;
}

// Advances are summed in order, because a tab's width depends on where it starts.
int LineWidth(RealizedFont& font, const Line& line, int tab_width = 0) {
    int x = 0;
    for (const Cell& c : line) x += Advance(font, c.cp, x, tab_width);
    return x;
}

// Draws glyphs with their pen origin at pixel (x, baseline) of the canvas.
void PaintLine(const Canvas& canvas, RealizedFont& font, const Line& line, int x, int baseline, COLORREF color,
               const INT* dx = nullptr, int tab_width = 0, bool glyphs = true) {
    // pen is relative to x0. Each glyph row lands at baseline - g.top + gy, so g.top counts upward
    // from the baseline. Rows outside the clip's top and bottom are skipped here, and only covered
    // pixels are blended.
    const std::uint32_t bgra = ColorToBgra(color);
    const int x0 = x;
    int pen = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Cell& c = line[i];
        const GlyphImage& g = font.Glyph(c.cp);
        // When dx is given, it must hold one advance per cell. Those advances replace the font's
        // advances and tab stops.
        const int advance = dx ? dx[i] : Advance(font, c.cp, pen, tab_width);
        // Tabs and line breaks draw nothing but still move the pen.
        const bool blank = c.cp == U'\t' || c.cp == U'\n' || c.cp == U'\r';
        if (glyphs && !blank) {
            for (int gy = 0; gy < g.height; ++gy) {
                const int py = baseline - g.top + gy;
                if (py < canvas.clip.top || py >= canvas.clip.bottom) continue;
                const BYTE* row = g.coverage.data() + static_cast<std::size_t>(gy) * g.width;
                for (int gx = 0; gx < g.width; ++gx)
                    if (row[gx]) BlendPixel(canvas, x0 + pen + g.left + gx, py, bgra, row[gx]);
            }
        }
        // The mnemonic underline spans exactly this cell's advance.
        if (c.underline) {
            const int uy = baseline + font.UnderlinePosition();
            FillPixels(canvas, RECT{x0 + pen, uy, x0 + pen + advance, uy + font.UnderlineThickness()}, color, PATCOPY);
        }
        pen += advance;
    }
    // The font's own underline and strike-out span the whole advance from x0 to x0 + pen. The
    // strike-out sits a third of the ascent above the baseline; for example, an ascent of 12 puts
    // it 4 pixels up.
    const LOGFONT& log = font.Log();
    if (log.lfUnderline) {
        const int uy = baseline + font.UnderlinePosition();
        FillPixels(canvas, RECT{x0, uy, x0 + pen, uy + font.UnderlineThickness()}, color, PATCOPY);
    }
    if (log.lfStrikeOut) {
        const int sy = baseline - font.Ascent() / 3;
        FillPixels(canvas, RECT{x0, sy, x0 + pen, sy + font.UnderlineThickness()}, color, PATCOPY);
    }
}

Line PlainLine(const std::u32string& text) {
    Line line;
    line.reserve(text.size());
    for (char32_t c : text) line.push_back(Cell{c, false});
    return line;
}

// '&' marks the next character as the mnemonic; "&&" is a literal '&'.
Line WithPrefixes(const std::u32string& text, UINT format) {
    // Trace of the prefix rules: "a&&b" keeps one plain '&', "&x" underlines x, and a trailing
    // lone '&' is dropped. DT_HIDEPREFIX still removes the '&' but underlines nothing.
    if (format & DT_NOPREFIX) return PlainLine(text);
    Line line;
    bool mark = false;
    for (char32_t c : text) {
        if (c == U'&' && !mark) {
            mark = true;
            continue;
        }
        line.push_back(Cell{c, mark && c != U'&' && !(format & DT_HIDEPREFIX)});
        mark = false;
    }
    return line;
}

// There is always at least one line. '\r' is dropped, and "a\n" gives "a" and an empty line. With
// DT_SINGLELINE the '\n' is removed, joining the text into one line.
std::vector<Line> SplitLines(const Line& text, UINT format) {
    std::vector<Line> lines(1);
    for (const Cell& c : text) {
        if (c.cp == U'\r') continue;
        if (c.cp == U'\n') {
            if (!(format & DT_SINGLELINE)) lines.emplace_back();
            continue;
        }
        lines.back().push_back(c);
    }
    return lines;
}

// Whether a line may break between line[end - 1] and line[end]: after a space or around a CJK
// character, never where it would strand a closing or opening mark.
bool MayBreakAt(const Line& line, std::size_t end) {
    // end must be at least 1. A break is always allowed at the end of the line, and KeepsTogether
    // can veto a break elsewhere.
    const char32_t before = line[end - 1].cp;
    if (end == line.size())
        return true;
    const char32_t after = line[end].cp;
    return (before == U' ' || IsCjk(before) || IsCjk(after)) && !KeepsTogether(before, after);
}

// Greedy wrapping at spaces and between CJK characters; a word wider than the line stays whole.
std::vector<Line> Wrap(RealizedFont& font, const Line& line, int width, int tab_width) {
    // Each piece takes characters until the next one would pass width. Its first character is
    // always taken, and spaces never stop it. If a break point was seen, the piece is cut back to
    // it; otherwise it ends at the overflowing character. For example, at width 50 with 10-pixel
    // characters, "ab cdef" stops before 'e', cuts back to after the space, and gives "ab" then
    // "cdef". x restarts at 0 for each piece.
    std::vector<Line> out;
    std::size_t start = 0;
    while (start < line.size()) {
        int x = 0;
        std::size_t end = start, last_break = start;
        while (end < line.size()) {
            const int a = Advance(font, line[end].cp, x, tab_width);
            if (x + a > width && end > start && line[end].cp != U' ') break;
            x += a;
            ++end;
            if (MayBreakAt(line, end))
                last_break = end;
        }
        if (end < line.size() && last_break > start) end = last_break;
        // Trailing spaces are trimmed and the next piece skips leading spaces, so spaces at a wrap
        // point are never drawn.
        Line piece(line.begin() + static_cast<std::ptrdiff_t>(start), line.begin() + static_cast<std::ptrdiff_t>(end));
        while (!piece.empty() && piece.back().cp == U' ') piece.pop_back();
        out.push_back(std::move(piece));
        start = end;
        while (start < line.size() && line[start].cp == U' ') ++start;
    }
    // An empty input line still yields one line, so blank lines keep their height.
    if (out.empty()) out.emplace_back();
    return out;
}

// A line that fits is left unchanged. Otherwise cells are dropped until the rest plus three dots
// fit, then "..." is appended. For example, at width 60 with 10-pixel characters and 4-pixel dots,
// "abcdefgh" becomes "abcd...", which is 52 pixels wide. If even an empty line plus dots is too
// wide, the result is just the dots.
void Ellipsize(RealizedFont& font, Line& line, int width, int tab_width) {
    if (LineWidth(font, line, tab_width) <= width) return;
    const int dots = 3 * font.Glyph(U'.').advance;
    while (!line.empty() && LineWidth(font, line, tab_width) + dots > width) line.pop_back();
    for (int i = 0; i < 3; ++i) line.push_back(Cell{U'.', false});
}

}  // namespace
}  // namespace zn::gdi

using namespace zn::gdi;

extern "C" {

// A null LOGFONT gives null. The structure is copied, and the last face-name slot is forced to 0
// so the name is always terminated. Realizing the font is left until it is first used.
HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    return zn::GuardEdge(nullptr, [&] {
        auto f = std::make_shared<Font>();
        f->log = *font;
        f->log.lfFaceName[LF_FACESIZE - 1] = 0;
        return AddObject<HFONT>(f);
    });
}

// The three style flags become 0 or 1, and the other DWORDs are truncated to bytes. A null face
// leaves the name empty.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                 DWORD pitch_and_family, LPCSTR face) {
    LOGFONT log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = italic ? 1 : 0;
    log.lfUnderline = underline ? 1 : 0;
    log.lfStrikeOut = strike_out ? 1 : 0;
    log.lfCharSet = static_cast<BYTE>(charset);
    log.lfOutPrecision = static_cast<BYTE>(out_precision);
    log.lfClipPrecision = static_cast<BYTE>(clip_precision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    if (face) {
        // A long UTF-8 name never ends in half a character.
        zn::CopyUtf8Cut(log.lfFaceName, LF_FACESIZE, face);
    }
    return CreateFontIndirect(&log);
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
    auto dc = LookupDc(handle);
    if (!dc || !metrics) return FALSE;
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        std::lock_guard lock(FontMutex());
        RealizedFont* font = FontOf(*dc);
        if (!font) return FALSE;
        font->Metrics(*metrics);
        return TRUE;
    });
}

BOOL GetTextExtentPoint32(HDC handle, LPCSTR text, int count, SIZE* size) {
    auto dc = LookupDc(handle);
    // count is a byte count of UTF-8. A null text is accepted only with count 0, which gives width
    // 0. Tabs are measured as glyphs, not expanded.
    if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        std::lock_guard lock(FontMutex());
        RealizedFont* font = FontOf(*dc);
        if (!font) return FALSE;
        const Line line = PlainLine(DecodeUtf8(text, static_cast<std::size_t>(count)));
        size->cx = LineWidth(*font, line);
        size->cy = font->Height();
        return TRUE;
    });
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    auto dc = LookupDc(handle);
    if (!dc || (!text && count > 0)) return FALSE;
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        std::lock_guard lock(FontMutex());
        RealizedFont* font = FontOf(*dc);
        if (!font) return FALSE;
        DcState& s = dc->state;
        const Line line = PlainLine(DecodeUtf8(text, count));
        int width = 0;
        // dx must have one entry per decoded code point, not per byte.
        if (dx) for (std::size_t i = 0; i < line.size(); ++i) width += dx[i];
        else width = LineWidth(*font, line);
        POINT origin{x, y};
        if (s.text_align & TA_UPDATECP) origin = s.position;
        int left = origin.x;
        // In the Windows values, TA_CENTER includes the TA_RIGHT bit and TA_BASELINE includes the
        // TA_BOTTOM bit, so both are tested for equality first. For example, width 40 centred at x
        // 100 starts at 80.
        if ((s.text_align & TA_CENTER) == TA_CENTER) left -= width / 2;
        else if (s.text_align & TA_RIGHT) left -= width;
        int baseline = origin.y + font->Ascent();
        if ((s.text_align & TA_BASELINE) == TA_BASELINE) baseline = origin.y;
        else if (s.text_align & TA_BOTTOM) baseline = origin.y - font->Descent();
        // With TA_UPDATECP the current position moves by the width only for left alignment. This
        // happens even when nothing is drawn below.
        if (s.text_align & TA_UPDATECP) s.position.x += (s.text_align & (TA_RIGHT | TA_CENTER)) ? 0 : width;

        Canvas canvas;
        if (!MakeCanvas(*dc, canvas)) return TRUE;
        // The opaque rectangle is filled within the DC's clip. ETO_CLIPPED then replaces the clip
        // used for the text itself.
        if (rect && (options & ETO_OPAQUE)) FillPixels(canvas, canvas.ToPixels(Normalized(*rect)), s.bk_color, PATCOPY);
        Canvas text_canvas = canvas;
        if (rect && (options & ETO_CLIPPED)) text_canvas.clip = canvas.ToPixels(Normalized(*rect));
        if (RectEmpty(text_canvas.clip)) return TRUE;
        // In OPAQUE mode a background box is painted behind the text, unless ETO_OPAQUE already
        // painted the rectangle. The box runs from baseline minus ascent for one font height.
        if (s.bk_mode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
            const int top = baseline - font->Ascent();
            FillPixels(text_canvas, text_canvas.ToPixels(RECT{left, top, left + width, top + font->Height()}), s.bk_color,
                       PATCOPY);
        }
        // PaintLine takes pixel coordinates, so the canvas offset is added here. The rectangles
        // above went through ToPixels instead.
        PaintLine(text_canvas, *font, line, left + canvas.dx, baseline + canvas.dy, s.text_color, dx);
        return TRUE;
    });
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    if (count < 0) return FALSE;
    return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// A negative count means the text runs to its terminator. The text is decoded, split at mnemonics
// and lines, wrapped, ellipsized, then measured or drawn. The return value is a height.
int DrawText(HDC handle, LPCSTR text, int count, RECT* rect, UINT format) {
    auto dc = LookupDc(handle);
    if (!dc || !rect || !text) return 0;
    return zn::GuardEdge(0, [&]() -> int {
        std::lock_guard lock(FontMutex());
        RealizedFont* font = FontOf(*dc);
        if (!font) return 0;
        const std::size_t bytes = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
        // A tab is 8 average character widths, with a minimum average of 1; for example, an
        // average of 7 gives 56.
        const int tab_width = (format & DT_EXPANDTABS) ? 8 * std::max(1, font->AverageWidth()) : 0;
        const int box_width = rect->right - rect->left;
        std::vector<Line> lines;
        for (Line& line : SplitLines(WithPrefixes(DecodeUtf8(text, bytes), format), format)) {
            if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
                for (Line& piece : Wrap(*font, line, box_width, tab_width)) lines.push_back(std::move(piece));
            } else {
                lines.push_back(std::move(line));
            }
        }
        // All three ellipsis flags are handled alike, by trimming the end of each line.
        if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
            for (Line& line : lines) Ellipsize(*font, line, box_width, tab_width);

        TEXTMETRIC tm;
        font->Metrics(tm);
        const int line_height = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
        const int total = line_height * static_cast<int>(lines.size());
        // DT_CALCRECT draws nothing. It only sets right and bottom to fit the widest line and all
        // the lines.
        if (format & DT_CALCRECT) {
            int widest = 0;
            for (const Line& line : lines) widest = std::max(widest, LineWidth(*font, line, tab_width));
            rect->right = rect->left + widest;
            rect->bottom = rect->top + total;
            return total;
        }
        int top = rect->top;
        // Vertical placement applies only to single lines. For example, a rect from 0 to 40 with
        // line height 16 centres the line at top 12.
        if (format & DT_SINGLELINE) {
            if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - line_height) / 2;
            else if (format & DT_BOTTOM) top = rect->bottom - line_height;
        }
        Canvas canvas;
        if (MakeCanvas(*dc, canvas)) {
            // Unless DT_NOCLIP is set, the rect replaces the DC's clip for the drawing.
            if (!(format & DT_NOCLIP)) canvas.clip = canvas.ToPixels(Normalized(*rect));
            const DcState& s = dc->state;
            int y = top;
            for (const Line& line : lines) {
                const int w = LineWidth(*font, line, tab_width);
                int x = rect->left;
                // A line wider than the box gets a negative offset when centred, and starts left
                // of rect->left when right-aligned.
                if (format & DT_CENTER) x = rect->left + (box_width - w) / 2;
                else if (format & DT_RIGHT) x = rect->right - w;
                if (!RectEmpty(canvas.clip)) {
                    // DT_PREFIXONLY paints neither background nor glyphs, only the mnemonic and
                    // font underlines.
                    if (s.bk_mode == OPAQUE && !(format & DT_PREFIXONLY))
                        FillPixels(canvas, canvas.ToPixels(RECT{x, y, x + w, y + tm.tmHeight}), s.bk_color, PATCOPY);
                    PaintLine(canvas, *font, line, x + canvas.dx, y + tm.tmAscent + canvas.dy, s.text_color, nullptr,
                              tab_width, !(format & DT_PREFIXONLY));
                }
                y += line_height;
            }
        }
        // The returned height includes the offset from rect->top. For example, a top of 12 with a
        // total of 16 returns 28.
        if (format & (DT_VCENTER | DT_BOTTOM)) return top - rect->top + total;
        return total;
    });
}

}  // extern "C"
