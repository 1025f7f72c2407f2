// The edit control ("Edit" and the toolkit's "KELEdit"): typing, selection, caret keys,
// text limit, read-only and number-only edits and their notifications; multi-line edits
// with "\r\n" breaks, word wrap and vertical scrolling. Positions are byte offsets into
// the UTF-8 text that always fall on character starts, never inside "\r\n"; the limit
// counts bytes, as fixed character fields do.

#include <algorithm>
#include <vector>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// The limit applies until EM_LIMITTEXT changes it. It is counted in bytes of UTF-8, not in
// characters.
constexpr size_t kDefaultLimit = 30000;

// Per-window state reached through ControlOf. The selection is [min(anchor, caret), max(anchor,
// caret)), and the caret may sit before the anchor.
struct EditState : ControlState {
    std::string text;
    size_t anchor = 0;  // the fixed end of the selection
    size_t caret = 0;   // the moving end
    // ReplaceSelection refuses or cuts input that would push the text past this many bytes.
    // WM_SETTEXT does not check it.
    size_t limit = kDefaultLimit;
    // Set by each change made through ReplaceSelection, cleared by WM_SETTEXT, and read and
    // written by EM_GETMODIFY and EM_SETMODIFY.
    bool modified = false;
    // The selection highlight and the caret bar are painted only while this is true.
    bool focused = false;
    // True from a button press until the button is released or capture is lost; while true, mouse
    // moves extend the selection.
    bool dragging = false;
    int scroll = 0;  // pixels of text hidden on the left
    int top = 0;     // multi-line: the first visible line
    HFONT font = nullptr;
};

// One shown line of a multi-line edit: bytes [start, end), then its break (if any) up to
// `next`, where the following line starts.
struct Line {
    size_t start;
    size_t end;
    // For a wrapped piece next equals end. For a line ending in "\r\n", next skips both bytes. For
    // the last line, next is the text size.
    size_t next;
};

DWORD StyleEdit(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// Steps back one character. "\r\n" counts as one character, and UTF-8 continuation bytes
// (10xxxxxx) are passed over. For example, in "a\r\nb", 3 goes to 1.
size_t PrevChar(const std::string& s, size_t i) {
    if (i == 0) return 0;
    if (i >= 2 && s[i - 1] == '\n' && s[i - 2] == '\r') return i - 2;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Mirrors PrevChar. At or past the end it returns the size, so loops that step with it always
// stop.
size_t NextChar(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') return i + 2;
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Moves any offset onto a character start. It clamps to the size, backs off continuation bytes and
// steps out of the middle of "\r\n". For example, in "x\r\n", 2 becomes 1.
size_t Snap(const std::string& s, size_t i) {
    i = std::min(i, s.size());
    while (i > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    if (i > 0 && i < s.size() && s[i] == '\n' && s[i - 1] == '\r') --i;
    return i;
}

bool Multiline(HWND h) { return (StyleEdit(h) & ES_MULTILINE) != 0; }

// Measures text in the control's font on one memory DC.
class MeasureEdit {
public:
    // The control's font is selected into one DC for all measurements. If the DC cannot be made,
    // widths fall back to 7 pixels per byte.
    MeasureEdit(HWND hwnd, HFONT font) : m_dc(CreateCompatibleDC(nullptr)) {
        if (m_dc) m_old = UseControlFont(hwnd, m_dc, font);
    }
    ~MeasureEdit() {
        if (!m_dc) return;
        RestoreFont(m_dc, m_old);
        DeleteDC(m_dc);
    }
    // Copying is deleted because two copies would delete the same DC.
    MeasureEdit(const MeasureEdit&) = delete;
    MeasureEdit& operator=(const MeasureEdit&) = delete;
    int Width(const std::string& text, size_t from, size_t to) const {
        if (!m_dc) return static_cast<int>(to - from) * 7;
        SIZE size{};
        GetTextExtentPoint32(m_dc, text.c_str() + from, static_cast<int>(to - from), &size);
        return size.cx;
    }
    // The height is never below 1, so VisibleLines and OffsetAtPoint never divide by zero.
    int LineHeight() const {
        TEXTMETRIC tm{};
        if (m_dc) GetTextMetrics(m_dc, &tm);
        return std::max<int>(1, tm.tmHeight);
    }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// The shown lines: one per "\r\n" (or lone "\n") break, each cut at the right edge, after
// its last space when it has one, when the edit wraps.
std::vector<Line> Lines(HWND hwnd, const EditState& s) {
    std::vector<Line> out;
    const std::string& t = s.text;
    // Only multi-line edits with neither ES_AUTOHSCROLL nor WS_HSCROLL wrap.
    bool wrap = Multiline(hwnd) && !(StyleEdit(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL));
    RECT r;
    GetClientRect(hwnd, &r);
    // The room is the client width less a 2-pixel margin on each side, and at least 1.
    int room = std::max<int>(1, r.right - 4);
    MeasureEdit m(hwnd, s.font);
    size_t i = 0;
    for (;;) {
        // A single-line edit has no breaks: the whole text is one line.
        size_t nl = Multiline(hwnd) ? t.find('\n', i) : std::string::npos;
        size_t end = nl == std::string::npos ? t.size() : nl;
        size_t next = nl == std::string::npos ? t.size() : nl + 1;
        // The '\r' before a '\n' belongs to the break, not to the line's text.
        if (end > i && t[end - 1] == '\r') --end;
        size_t a = i;
        while (wrap && end > a && m.Width(t, a, end) > room) {
            // fit starts one character in, so each piece holds at least one character even when
            // that character alone is wider than the room. This guarantees the loop moves forward.
            size_t fit = NextChar(t, a);
            for (size_t b = NextChar(t, fit); b <= end && m.Width(t, a, b) <= room; b = NextChar(t, b)) {
                fit = b;
                if (b == end) break;
            }
            size_t cut = fit;
            // Cuts after the last space past the piece's first character, leaving the space at the
            // end of the piece. For example, "aa bb" with fit=4 is cut at 3, giving "aa " and then
            // "bb". Without a space, the cut falls at fit, mid-word.
            for (size_t k = fit; k > a + 1; --k) {
                if (t[k - 1] == ' ') {
                    cut = k;
                    break;
                }
            }
            out.push_back({a, cut, cut});
            a = cut;
        }
        // At least one line is always pushed. Empty text gives {0,0,0}, and text ending in a break
        // gives a final empty line.
        out.push_back({a, end, next});
        if (nl == std::string::npos) break;
        i = next;
    }
    return out;
}

// The line that shows offset `at`.
int LineOf(const std::vector<Line>& lines, size_t at) {
    // Picks the last line whose start is at or before `at`. An offset at a wrap point is both the
    // end of one piece and the start of the next, so it belongs to the later line.
    int found = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].start <= at) found = static_cast<int>(i);
    }
    return found;
}

int VisibleLines(HWND hwnd, const EditState& s) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Counts whole lines that fit in the client height less 2 pixels, at least 1. For example,
    // height 100 with 16-pixel lines gives 98/16 = 6.
    return std::max(1, static_cast<int>(r.bottom - 2) / MeasureEdit(hwnd, s.font).LineHeight());
}

void UpdateScrollBar(HWND hwnd, const EditState& s, int line_count) {
    if (!(StyleEdit(hwnd) & WS_VSCROLL)) return;
    // The range is 0 to count-1, the page is the number of visible lines, and the position is the
    // top line.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, line_count - 1),
                  static_cast<UINT>(VisibleLines(hwnd, s)), s.top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Clamps top so the last page stays full. With 20 lines and 6 visible, top stays within 0..14. An
// unchanged top causes no repaint.
void SetTopEdit(HWND hwnd, EditState* s, int top) {
    auto lines = Lines(hwnd, *s);
    int last = std::max(0, static_cast<int>(lines.size()) - VisibleLines(hwnd, *s));
    top = std::clamp(top, 0, last);
    if (top == s->top) return;
    s->top = top;
    UpdateScrollBar(hwnd, *s, static_cast<int>(lines.size()));
    InvalidateRect(hwnd, nullptr, TRUE);
}

// A password edit shows one '*' per character. Shown offsets then differ from text offsets, so
// callers convert by counting characters.
std::string Shown(HWND hwnd, const EditState& s) {
    if (!(StyleEdit(hwnd) & ES_PASSWORD)) return s.text;
    std::string out;
    for (size_t i = 0; i < s.text.size(); i = NextChar(s.text, i)) out += '*';
    return out;
}

// EN_UPDATE goes before EN_CHANGE. The parent's handler may destroy the control, so EN_CHANGE is
// sent only if the window still exists.
void ChangedEdit(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, EN_UPDATE);
    if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

// ReplaceSelection calls this before its definition.
void KeepCaretVisible(HWND hwnd, EditState* s);

// Replaces the selection with `insert`; false (and EN_MAXTEXT) when the limit refuses it.
bool ReplaceSelection(HWND hwnd, EditState* s, std::string insert, bool notify) {
    size_t a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
    // The room is the limit less the bytes that remain once the selection is removed, or zero when
    // the limit is already reached. For example, limit 10, text 8 and a 2-byte selection give room
    // 4.
    size_t room = s->limit > s->text.size() - (b - a) ? s->limit - (s->text.size() - (b - a)) : 0;
    bool cut = false;
    if (insert.size() > room) {
        insert.resize(zn::Utf8FitLength(insert, room));
        cut = true;
    }
    // The call is refused only when nothing would change. A cut insert, or a plain deletion of a
    // selection, still goes through.
    if (cut && insert.empty() && a == b) {
        NotifyParent(hwnd, EN_MAXTEXT);
        MessageBeep(0);
        return false;
    }
    s->text.replace(a, b - a, insert);
    // The selection collapses to just after the inserted text.
    s->anchor = s->caret = a + insert.size();
    s->modified = true;
    if (Multiline(hwnd)) KeepCaretVisible(hwnd, s);
    if (notify) ChangedEdit(hwnd);
    // EN_MAXTEXT follows EN_CHANGE when input was cut. It is sent only if the window survived the
    // earlier notifications.
    if (cut && IsWindow(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
    return !cut;
}

// Measures the first `bytes` of text, which may be the password mask, on a DC made for this one
// call.
int TextWidth(HWND hwnd, const std::string& text, size_t bytes) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return static_cast<int>(bytes) * 7;
    HGDIOBJ old = UseControlFont(hwnd, dc, ControlOf<EditState>(hwnd)->font);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(bytes), &size);
    RestoreFont(dc, old);
    DeleteDC(dc);
    return size.cx;
}

// The offset nearest to x within line `l` of a multi-line edit.
size_t OffsetInLine(HWND hwnd, const EditState& s, const Line& l, int x) {
    MeasureEdit m(hwnd, s.font);
    size_t best = l.start;
    int best_dist = INT32_MAX;
    // Tries each character boundary from the line start to its end inclusive, measuring from
    // l.start each time. The nearest wins, and ties go to the earlier offset.
    for (size_t i = l.start;; i = NextChar(s.text, i)) {
        int dist = std::abs(m.Width(s.text, l.start, i) - x);
        if (dist < best_dist) {
            best_dist = dist;
            best = i;
        }
        if (i >= l.end) break;
    }
    return best;
}

size_t OffsetAtPoint(HWND hwnd, EditState* s, POINT p);

// For single-line edits, i walks the real text and j walks the shown text in step, so a match in
// the mask maps back to a real offset. The x coordinate becomes a text coordinate by adding the
// scroll and removing the 2-pixel margin.
size_t OffsetAt(HWND hwnd, EditState* s, int x) {
    std::string shown = Shown(hwnd, *s);
    int target = x + s->scroll - 2;
    size_t best = 0;
    int best_dist = INT32_MAX;
    for (size_t i = 0, j = 0;; i = NextChar(s->text, i), j = NextChar(shown, j)) {
        int dist = std::abs(TextWidth(hwnd, shown, j) - target);
        if (dist < best_dist) {
            best_dist = dist;
            best = i;
        }
        if (i >= s->text.size()) break;
    }
    return best;
}

// Changes only top and scroll, and updates the scroll bar; repainting is left to the caller.
// Single-line password edits first turn the caret into a character count, because each '*' is one
// byte.
void KeepCaretVisible(HWND hwnd, EditState* s) {
    RECT r;
    GetClientRect(hwnd, &r);
    if (Multiline(hwnd)) {
        auto lines = Lines(hwnd, *s);
        int line = LineOf(lines, s->caret);
        int shown = VisibleLines(hwnd, *s);
        if (line < s->top) s->top = line;
        if (line >= s->top + shown) s->top = line - shown + 1;
        // Keeps top within 0 to the last line.
        s->top = std::clamp(s->top, 0, std::max(0, static_cast<int>(lines.size()) - 1));
        const Line& l = lines[static_cast<size_t>(line)];
        MeasureEdit m(hwnd, s->font);
        int x = m.Width(s->text, l.start, s->caret);
        int width = std::max<int>(1, r.right - 4);
        // A caret past the right edge scrolls it to the right edge. A caret left of the view
        // scrolls it to the left edge.
        if (x - s->scroll > width) s->scroll = x - width;
        if (x < s->scroll) s->scroll = x;
        UpdateScrollBar(hwnd, *s, static_cast<int>(lines.size()));
        return;
    }
    std::string shown = Shown(hwnd, *s);
    size_t caret_shown = s->caret;
    if (StyleEdit(hwnd) & ES_PASSWORD) {
        caret_shown = 0;
        for (size_t i = 0; i < s->caret; i = NextChar(s->text, i)) ++caret_shown;
    }
    int x = TextWidth(hwnd, shown, caret_shown);
    int width = std::max<int>(1, r.right - 4);
    if (x - s->scroll > width) s->scroll = x - width;
    if (x < s->scroll) s->scroll = x;
}

size_t OffsetAtPoint(HWND hwnd, EditState* s, POINT p) {
    if (!Multiline(hwnd)) return OffsetAt(hwnd, s, p.x);
    auto lines = Lines(hwnd, *s);
    int h = MeasureEdit(hwnd, s->font).LineHeight();
    int line = std::clamp(s->top + (static_cast<int>(p.y) - 1) / h, 0, static_cast<int>(lines.size()) - 1);
    return OffsetInLine(hwnd, *s, lines[static_cast<size_t>(line)], p.x + s->scroll - 2);
}

// Draws lines from top down until one starts below the client area. The selection, clamped to each
// line, is painted again over the plain text in highlight colours. The caret is a 1-pixel bar
// drawn only while focused and not read-only.
void PaintLines(HWND hwnd, HDC dc, EditState* s) {
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    bool readonly = (StyleEdit(hwnd) & ES_READONLY) != 0;
    auto lines = Lines(hwnd, *s);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int h = std::max<int>(1, tm.tmHeight);
    size_t a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
    SetBkMode(dc, TRANSPARENT);
    for (int i = s->top; i < static_cast<int>(lines.size()); ++i) {
        int y = 1 + (i - s->top) * h;
        if (y >= r.bottom) break;
        const Line& l = lines[static_cast<size_t>(i)];
        int x0 = 2 - s->scroll;
        auto width = [&](size_t to) {
            SIZE size{};
            GetTextExtentPoint32(dc, s->text.c_str() + l.start, static_cast<int>(to - l.start), &size);
            return static_cast<int>(size.cx);
        };
        SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        TextOut(dc, x0, y, s->text.c_str() + l.start, static_cast<int>(l.end - l.start));
        size_t sa = std::clamp(a, l.start, l.end), sb = std::clamp(b, l.start, l.end);
        if (s->focused && sa < sb) {
            RECT sel{x0 + width(sa), y, x0 + width(sb), y + h};
            Fill(dc, sel, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, sel.left, y, s->text.c_str() + sa, static_cast<int>(sb - sa));
        }
        // LineOf puts a caret at a wrap point at the start of the later line, matching
        // KeepCaretVisible.
        if (s->focused && !readonly && LineOf(lines, s->caret) == i) {
            int xc = x0 + width(s->caret);
            RECT bar{xc, y, xc + 1, y + h};
            Fill(dc, bar, COLOR_WINDOWTEXT);
        }
    }
}

void PaintEdit(HWND hwnd, HDC dc) {
    auto* s = ControlOf<EditState>(hwnd);
    if (Multiline(hwnd)) {
        bool readonly = (StyleEdit(hwnd) & ES_READONLY) != 0;
        RECT r;
        GetClientRect(hwnd, &r);
        HGDIOBJ old_font = UseControlFont(hwnd, dc, s->font);
        // Read-only and disabled edits ask the parent for the static-control brush; editable ones
        // ask for the edit brush.
        HBRUSH bg = ControlBrush(hwnd, dc, (readonly || !IsWindowEnabled(hwnd)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        if (bg) FillRect(dc, &r, bg);
        PaintLines(hwnd, dc, s);
        RestoreFont(dc, old_font);
        return;
    }
    DWORD style = StyleEdit(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    bool readonly = (style & ES_READONLY) != 0;
    RECT r;
    GetClientRect(hwnd, &r);
    HGDIOBJ old_font = UseControlFont(hwnd, dc, s->font);
    HBRUSH bg = ControlBrush(hwnd, dc, (readonly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    if (bg) FillRect(dc, &r, bg);
    // Painting a single-line edit first updates the scroll, so the caret is in view before
    // drawing.
    KeepCaretVisible(hwnd, s);
    std::string shown = Shown(hwnd, *s);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int y = std::max<int>(0, (r.bottom - tm.tmHeight) / 2);
    int x0 = 2 - s->scroll;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    size_t a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
    // Selection ends become character counts, which are byte offsets in the mask.
    if (style & ES_PASSWORD) {
        size_t ca = 0, cb = 0, n = 0;
        for (size_t i = 0; i <= s->text.size(); i = NextChar(s->text, i), ++n) {
            if (i == a) ca = n;
            if (i == b) cb = n;
            if (i >= s->text.size()) break;
        }
        a = ca;
        b = cb;
    }
    // Centre and right alignment shift the text only when it is narrower than the room.
    if (style & (ES_CENTER | ES_RIGHT)) {
        int w = TextWidth(hwnd, shown, shown.size());
        int room = r.right - 4 - w;
        if (room > 0) x0 += (style & ES_CENTER) ? room / 2 : room;
    }
    TextOut(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
    if (s->focused && a != b) {
        int xa = x0 + TextWidth(hwnd, shown, a), xb = x0 + TextWidth(hwnd, shown, b);
        RECT sel{xa, y, xb, y + tm.tmHeight};
        Fill(dc, sel, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOut(dc, xa, y, shown.c_str() + a, static_cast<int>(b - a));
    }
    if (s->focused && !readonly) {
        size_t caret = s->caret == b ? b : a;
        int xc = x0 + TextWidth(hwnd, shown, caret);
        RECT bar{xc, y, xc + 1, y + std::max<LONG>(tm.tmHeight, 8)};
        Fill(dc, bar, COLOR_WINDOWTEXT);
    }
    RestoreFont(dc, old_font);
}

// With extend, the anchor stays, so the selection grows. Otherwise the selection collapses to
// `to`. Single-line scrolling is left to the next paint.
void Move(HWND hwnd, EditState* s, size_t to, bool extend) {
    s->caret = to;
    if (!extend) s->anchor = to;
    if (Multiline(hwnd)) KeepCaretVisible(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Up, Down, Page Up and Page Down in a multi-line edit: `delta` lines, keeping the caret's
// distance from the line start as near as the target line allows.
void MoveLines(HWND hwnd, EditState* s, int delta, bool extend) {
    // The caret's pixel distance from its line start is carried to the target line, which is
    // clamped to the first or last line.
    auto lines = Lines(hwnd, *s);
    int from = LineOf(lines, s->caret);
    int to = std::clamp(from + delta, 0, static_cast<int>(lines.size()) - 1);
    MeasureEdit m(hwnd, s->font);
    int x = m.Width(s->text, lines[static_cast<size_t>(from)].start, s->caret);
    Move(hwnd, s, OffsetInLine(hwnd, *s, lines[static_cast<size_t>(to)], x), extend);
}

// The line a line message names: wparam, or the caret's line for -1.
int LineParam(HWND hwnd, EditState* s, const std::vector<Line>& lines, WPARAM wparam) {
    // Going through INT_PTR makes a wparam of -1 select the caret's line.
    auto line = static_cast<int>(static_cast<INT_PTR>(wparam));
    (void)hwnd;
    return line < 0 ? LineOf(lines, s->caret) : line;
}

// The text, the selection, the limit and the read-only and modified states.
LRESULT TextMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_SETTEXT: {
        auto* s = ControlOf<EditState>(hwnd);
        // A null lparam clears the text. The whole state is reset, and the limit is not applied.
        s->text = lparam ? reinterpret_cast<LPCSTR>(lparam) : "";
        s->anchor = s->caret = 0;
        s->scroll = 0;
        s->top = 0;
        s->modified = false;
        if (Multiline(hwnd)) UpdateScrollBar(hwnd, *s, static_cast<int>(Lines(hwnd, *s).size()));
        ChangedEdit(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* s = ControlOf<EditState>(hwnd);
        auto* buf = reinterpret_cast<LPSTR>(lparam);
        if (!buf || wparam == 0) return 0;
        return static_cast<LRESULT>(zn::CopyUtf8Cut(buf, wparam, s->text));
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ControlOf<EditState>(hwnd)->text.size());
    case EM_GETSEL: {
        auto* s = ControlOf<EditState>(hwnd);
        DWORD a = static_cast<DWORD>(std::min(s->anchor, s->caret));
        DWORD b = static_cast<DWORD>(std::max(s->anchor, s->caret));
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = a;
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = b;
        // The packed return caps each end at 0xFFFF; the pointer outputs receive the full values.
        return MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(b, 0xFFFF)));
    }
    case EM_SETSEL: {
        auto* s = ControlOf<EditState>(hwnd);
        auto start = static_cast<int>(wparam);
        auto end = static_cast<int>(lparam);
        // A start of -1 collapses the selection onto the caret. A negative end selects to the end
        // of the text. Other values are snapped, so the caret may end up before the anchor.
        if (start == -1) {
            s->anchor = s->caret;
        } else {
            size_t a = Snap(s->text, static_cast<size_t>(std::max(start, 0)));
            size_t b = end < 0 ? s->text.size() : Snap(s->text, static_cast<size_t>(end));
            s->anchor = a;
            s->caret = b;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case EM_REPLACESEL: {
        auto* s = ControlOf<EditState>(hwnd);
        ReplaceSelection(hwnd, s, lparam ? reinterpret_cast<LPCSTR>(lparam) : "", true);
        return 0;
    }
    case EM_LIMITTEXT: {
        auto* s = ControlOf<EditState>(hwnd);
        // Zero means the largest limit.
        s->limit = wparam ? static_cast<size_t>(wparam) : 0x7FFFFFFE;
        return 0;
    }
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(ControlOf<EditState>(hwnd)->limit);
    case EM_SETREADONLY: {
        LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
        // Only the style bit changes; typing and painting read it each time.
        SetWindowLongPtr(hwnd, GWL_STYLE, wparam ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETMODIFY: return ControlOf<EditState>(hwnd)->modified ? TRUE : FALSE;
    case EM_SETMODIFY: ControlOf<EditState>(hwnd)->modified = wparam != 0; return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

// Typed characters and the editing and caret keys.
LRESULT KeyboardMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_CHAR: {
        auto* s = ControlOf<EditState>(hwnd);
        DWORD style = StyleEdit(hwnd);
        UINT ch = static_cast<UINT>(wparam);
        if (style & ES_READONLY) {
            // Read-only edits beep for printable characters and Backspace, and ignore other
            // control characters silently.
            if (ch >= 0x20 || ch == 8) MessageBeep(0);
            return 0;
        }
        // With no selection, Backspace first selects the previous character (all of "\r\n") and
        // then deletes it through ReplaceSelection.
        if (ch == 8) {
            if (s->anchor == s->caret) {
                if (s->caret == 0) return 0;
                s->anchor = PrevChar(s->text, s->caret);
            }
            ReplaceSelection(hwnd, s, "", true);
            return 0;
        }
        // Enter inserts a "\r\n" break only in multi-line edits; in a single-line edit it is
        // dropped below as a control character.
        if ((ch == '\r' || ch == '\n') && (style & ES_MULTILINE)) {
            ReplaceSelection(hwnd, s, "\r\n", true);
            return 0;
        }
        if (ch < 0x20 || ch == 0x7F) return 0;
        // ES_NUMBER accepts only ASCII digits. Case conversion below applies only to ASCII.
        if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
            MessageBeep(0);
            return 0;
        }
        if (style & ES_UPPERCASE && ch < 0x80) ch = static_cast<UINT>(zn::UpperAscii(static_cast<char>(ch)));
        if (style & ES_LOWERCASE && ch < 0x80) ch = static_cast<UINT>(zn::FoldAscii(static_cast<char>(ch)));
        std::string insert;
        AppendUtf8(insert, ch);
        ReplaceSelection(hwnd, s, insert, true);
        return 0;
    }
    case WM_KEYDOWN: {
        auto* s = ControlOf<EditState>(hwnd);
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (static_cast<int>(wparam)) {
        case VK_LEFT:
            // Without Shift, an existing selection collapses to its start. Otherwise the caret
            // moves back one character, and Shift extends the selection.
            Move(hwnd, s, (!shift && s->anchor != s->caret) ? std::min(s->anchor, s->caret) : PrevChar(s->text, s->caret),
                 shift);
            return 0;
        case VK_RIGHT:
            Move(hwnd, s, (!shift && s->anchor != s->caret) ? std::max(s->anchor, s->caret) : NextChar(s->text, s->caret),
                 shift);
            return 0;
        case VK_HOME:
        case VK_END: {
            bool home = wparam == VK_HOME;
            // Without Ctrl, multi-line Home and End go to the line's start and end, before its
            // break. Otherwise they go to the text's start and end.
            if (Multiline(hwnd) && GetKeyState(VK_CONTROL) >= 0) {
                auto lines = Lines(hwnd, *s);
                const Line& l = lines[static_cast<size_t>(LineOf(lines, s->caret))];
                Move(hwnd, s, home ? l.start : l.end, shift);
            } else {
                Move(hwnd, s, home ? 0 : s->text.size(), shift);
            }
            return 0;
        }
        case VK_UP:
        case VK_DOWN:
            if (Multiline(hwnd)) MoveLines(hwnd, s, wparam == VK_UP ? -1 : 1, shift);
            return 0;
        case VK_PRIOR:
        case VK_NEXT:
            if (Multiline(hwnd)) {
                int page = VisibleLines(hwnd, *s);
                MoveLines(hwnd, s, wparam == VK_PRIOR ? -page : page, shift);
            }
            return 0;
        case VK_DELETE:
            // Delete checks read-only here because WM_KEYDOWN does not pass through the WM_CHAR
            // check. With no selection it removes the next character.
            if (StyleEdit(hwnd) & ES_READONLY) return 0;
            if (s->anchor == s->caret) {
                if (s->caret >= s->text.size()) return 0;
                s->anchor = NextChar(s->text, s->caret);
            }
            ReplaceSelection(hwnd, s, "", true);
            return 0;
        default: return DefWindowProc(hwnd, msg, wparam, lparam);
        }
    }
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

// Lines: their count, where they start, their length and text.
LRESULT LineMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case EM_GETLINECOUNT: return static_cast<LRESULT>(Lines(hwnd, *ControlOf<EditState>(hwnd)).size());
    case EM_LINEINDEX: {
        auto* s = ControlOf<EditState>(hwnd);
        auto lines = Lines(hwnd, *s);
        int line = LineParam(hwnd, s, lines, wparam);
        // A line past the end gives -1.
        return line < static_cast<int>(lines.size()) ? static_cast<LRESULT>(lines[static_cast<size_t>(line)].start) : -1;
    }
    case EM_LINEFROMCHAR: {
        auto* s = ControlOf<EditState>(hwnd);
        auto at = static_cast<INT_PTR>(wparam);
        // A negative wparam gives the line of the selection's start.
        return LineOf(Lines(hwnd, *s), at < 0 ? std::min(s->anchor, s->caret) : static_cast<size_t>(at));
    }
    case EM_LINELENGTH: {
        auto* s = ControlOf<EditState>(hwnd);
        auto lines = Lines(hwnd, *s);
        auto at = static_cast<INT_PTR>(wparam);
        const Line& l = lines[static_cast<size_t>(LineOf(lines, at < 0 ? s->caret : static_cast<size_t>(at)))];
        // The length excludes the line break.
        return static_cast<LRESULT>(l.end - l.start);
    }
    case EM_GETLINE: {
        // The buffer's first WORD holds its size; the line is copied without a NUL.
        auto* s = ControlOf<EditState>(hwnd);
        auto lines = Lines(hwnd, *s);
        auto* buf = reinterpret_cast<LPSTR>(lparam);
        if (!buf || wparam >= lines.size()) return 0;
        // The size is read before the copy overwrites the buffer's first bytes. n never exceeds
        // this size.
        WORD size = *reinterpret_cast<const WORD*>(buf);
        const Line& l = lines[wparam];
        std::string line = s->text.substr(l.start, l.end - l.start);
        size_t n = zn::Utf8FitLength(line, size);
        std::copy_n(line.data(), n, buf);
        return static_cast<LRESULT>(n);
    }
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

// Scrolling by lines, pages, the thumb and the wheel; the caret kept in view.
LRESULT ScrollMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case EM_GETFIRSTVISIBLELINE: return ControlOf<EditState>(hwnd)->top;
    case EM_LINESCROLL: {
        auto* s = ControlOf<EditState>(hwnd);
        SetTopEdit(hwnd, s, s->top + static_cast<int>(lparam));
        return TRUE;
    }
    case EM_SCROLLCARET: {
        auto* s = ControlOf<EditState>(hwnd);
        KeepCaretVisible(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SCROLL:
    case WM_VSCROLL: {
        auto* s = ControlOf<EditState>(hwnd);
        int page = VisibleLines(hwnd, *s);
        int before = s->top;
        switch (LOWORD(wparam)) {
        case SB_LINEUP: SetTopEdit(hwnd, s, s->top - 1); break;
        case SB_LINEDOWN: SetTopEdit(hwnd, s, s->top + 1); break;
        case SB_PAGEUP: SetTopEdit(hwnd, s, s->top - page); break;
        case SB_PAGEDOWN: SetTopEdit(hwnd, s, s->top + page); break;
        case SB_THUMBTRACK:
        // The thumb position is read as a signed short from the high word.
        case SB_THUMBPOSITION: SetTopEdit(hwnd, s, static_cast<short>(HIWORD(wparam))); break;
        default: break;
        }
        // For EM_SCROLL the low word holds the lines moved, which may be negative, and the high
        // word is TRUE.
        return msg == EM_SCROLL ? MAKELONG(static_cast<WORD>(s->top - before), TRUE) : 0;
    }
    case WM_MOUSEWHEEL: {
        if (!Multiline(hwnd)) return DefWindowProc(hwnd, msg, wparam, lparam);
        auto* s = ControlOf<EditState>(hwnd);
        // The wheel delta divided by 40 gives the lines to move. A delta of +120 moves the top up
        // 3 lines.
        SetTopEdit(hwnd, s, s->top - static_cast<short>(HIWORD(wparam)) / 40);
        return 0;
    }
    case WM_SIZE:
        // A resize can change the wrapping, so the caret is brought back into view.
        if (Multiline(hwnd)) KeepCaretVisible(hwnd, ControlOf<EditState>(hwnd));
        return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

// The caret placed and the selection dragged with the pointer.
LRESULT PointerMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_LBUTTONDOWN: {
        auto* s = ControlOf<EditState>(hwnd);
        // Taking focus first makes WM_SETFOCUS arrive before the caret is placed.
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // The coordinates are signed, so a captured pointer above or left of the client area gives
        // negative values that the offset lookup clamps.
        size_t at = OffsetAtPoint(hwnd, s, {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
        Move(hwnd, s, at, GetKeyState(VK_SHIFT) < 0);
        s->dragging = true;
        // Capture keeps mouse moves coming while dragging outside the control.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        auto* s = ControlOf<EditState>(hwnd);
        if (s->dragging) {
            Move(hwnd, s, OffsetAtPoint(hwnd, s, {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))}),
                 true);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        auto* s = ControlOf<EditState>(hwnd);
        if (s->dragging) {
            s->dragging = false;
            ReleaseCapture();
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        auto* s = ControlOf<EditState>(hwnd);
        // A double-click selects all the text.
        s->anchor = 0;
        s->caret = s->text.size();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_CAPTURECHANGED: ControlOf<EditState>(hwnd)->dragging = false; return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_SETREADONLY:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
        return TextMessage(hwnd, msg, wparam, lparam);
    case WM_CHAR:
    case WM_KEYDOWN:
        return KeyboardMessage(hwnd, msg, wparam, lparam);
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE:
        return LineMessage(hwnd, msg, wparam, lparam);
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINESCROLL:
    case EM_SCROLLCARET:
    case EM_SCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_SIZE:
        return ScrollMessage(hwnd, msg, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_CAPTURECHANGED:
        return PointerMessage(hwnd, msg, wparam, lparam);
    case WM_CREATE: {
        auto* s = ControlOf<EditState>(hwnd);
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
        // The initial text comes from the window name, with no limit and no notification.
        if (cs && cs->lpszName) s->text = cs->lpszName;
        return 0;
    }
    case WM_GETDLGCODE: {
        // Edits claim characters and arrows, so the dialog manager neither takes letters as
        // mnemonics nor moves through groups while they have the focus. Tab is not claimed. Enter
        // is claimed only with ES_WANTRETURN.
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        auto* m = reinterpret_cast<MSG*>(lparam);
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && (StyleEdit(hwnd) & ES_WANTRETURN)) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_SETFOCUS: {
        auto* s = ControlOf<EditState>(hwnd);
        s->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS: {
        auto* s = ControlOf<EditState>(hwnd);
        s->focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    }
    case WM_SETFONT:
        ControlOf<EditState>(hwnd)->font = reinterpret_cast<HFONT>(wparam);
        // A nonzero lparam asks for a repaint.
        if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(ControlOf<EditState>(hwnd)->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Painting fills the background itself, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintEdit);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterEditClasses() {
    HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
    // Both class names share EditProc. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive.
    RegisterSystemClass(WC_EDIT, EditProc, CS_DBLCLKS | CS_PARENTDC, beam, nullptr);
    RegisterSystemClass("KELEdit", EditProc, CS_DBLCLKS | CS_PARENTDC, beam, nullptr);
}

}  // namespace zn::user
