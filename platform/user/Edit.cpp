// The single-line edit control ("Edit" and the toolkit's "KELEdit"): typing, selection,
// caret keys, text limit, read-only and number-only edits and their notifications.
// Positions are byte offsets into the UTF-8 text that always fall on character starts;
// the limit counts bytes, as fixed character fields do.

#include <algorithm>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

constexpr size_t kDefaultLimit = 30000;

struct EditState : ControlState {
    std::string text;
    size_t anchor = 0;  // the fixed end of the selection
    size_t caret = 0;   // the moving end
    size_t limit = kDefaultLimit;
    bool modified = false;
    bool focused = false;
    bool dragging = false;
    int scroll = 0;  // pixels of text hidden on the left
    HFONT font = nullptr;
};

DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

size_t PrevChar(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

size_t NextChar(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

size_t Snap(const std::string& s, size_t i) {
    i = std::min(i, s.size());
    while (i > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

std::string Shown(HWND hwnd, const EditState& s) {
    if (!(Style(hwnd) & ES_PASSWORD)) return s.text;
    std::string out;
    for (size_t i = 0; i < s.text.size(); i = NextChar(s.text, i)) out += '*';
    return out;
}

void Changed(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, EN_UPDATE);
    if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection with `insert`; false (and EN_MAXTEXT) when the limit refuses it.
bool ReplaceSelection(HWND hwnd, EditState* s, std::string insert, bool notify) {
    size_t a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
    size_t room = s->limit > s->text.size() - (b - a) ? s->limit - (s->text.size() - (b - a)) : 0;
    bool cut = false;
    if (insert.size() > room) {
        insert.resize(zn::Utf8FitLength(insert, room));
        cut = true;
    }
    if (cut && insert.empty() && a == b) {
        NotifyParent(hwnd, EN_MAXTEXT);
        MessageBeep(0);
        return false;
    }
    s->text.replace(a, b - a, insert);
    s->anchor = s->caret = a + insert.size();
    s->modified = true;
    if (notify) Changed(hwnd);
    if (cut && IsWindow(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
    return !cut;
}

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

void KeepCaretVisible(HWND hwnd, EditState* s) {
    RECT r;
    GetClientRect(hwnd, &r);
    std::string shown = Shown(hwnd, *s);
    size_t caret_shown = s->caret;
    if (Style(hwnd) & ES_PASSWORD) {
        caret_shown = 0;
        for (size_t i = 0; i < s->caret; i = NextChar(s->text, i)) ++caret_shown;
    }
    int x = TextWidth(hwnd, shown, caret_shown);
    int width = std::max<int>(1, r.right - 4);
    if (x - s->scroll > width) s->scroll = x - width;
    if (x < s->scroll) s->scroll = x;
}

void Paint(HWND hwnd, HDC dc) {
    auto* s = ControlOf<EditState>(hwnd);
    DWORD style = Style(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    bool readonly = (style & ES_READONLY) != 0;
    RECT r;
    GetClientRect(hwnd, &r);
    HGDIOBJ old_font = UseControlFont(hwnd, dc, s->font);
    HBRUSH bg = ControlBrush(hwnd, dc, (readonly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    if (bg) FillRect(dc, &r, bg);
    KeepCaretVisible(hwnd, s);
    std::string shown = Shown(hwnd, *s);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int y = std::max<int>(0, (r.bottom - tm.tmHeight) / 2);
    int x0 = 2 - s->scroll;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    size_t a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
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

void Move(HWND hwnd, EditState* s, size_t to, bool extend) {
    s->caret = to;
    if (!extend) s->anchor = to;
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_CREATE: {
        auto* s = ControlOf<EditState>(hwnd);
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
        if (cs && cs->lpszName) s->text = cs->lpszName;
        return 0;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        auto* m = reinterpret_cast<MSG*>(lparam);
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && (Style(hwnd) & ES_WANTRETURN)) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_SETTEXT: {
        auto* s = ControlOf<EditState>(hwnd);
        s->text = lparam ? reinterpret_cast<LPCSTR>(lparam) : "";
        s->anchor = s->caret = 0;
        s->scroll = 0;
        s->modified = false;
        Changed(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* s = ControlOf<EditState>(hwnd);
        auto* buf = reinterpret_cast<LPSTR>(lparam);
        if (!buf || wparam == 0) return 0;
        return static_cast<LRESULT>(zn::CopyUtf8Cut(buf, wparam, s->text));
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ControlOf<EditState>(hwnd)->text.size());
    case WM_CHAR: {
        auto* s = ControlOf<EditState>(hwnd);
        DWORD style = Style(hwnd);
        UINT ch = static_cast<UINT>(wparam);
        if (style & ES_READONLY) {
            if (ch >= 0x20 || ch == 8) MessageBeep(0);
            return 0;
        }
        if (ch == 8) {
            if (s->anchor == s->caret) {
                if (s->caret == 0) return 0;
                s->anchor = PrevChar(s->text, s->caret);
            }
            ReplaceSelection(hwnd, s, "", true);
            return 0;
        }
        if (ch < 0x20 || ch == 0x7F) return 0;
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
            Move(hwnd, s, (!shift && s->anchor != s->caret) ? std::min(s->anchor, s->caret) : PrevChar(s->text, s->caret),
                 shift);
            return 0;
        case VK_RIGHT:
            Move(hwnd, s, (!shift && s->anchor != s->caret) ? std::max(s->anchor, s->caret) : NextChar(s->text, s->caret),
                 shift);
            return 0;
        case VK_HOME: Move(hwnd, s, 0, shift); return 0;
        case VK_END: Move(hwnd, s, s->text.size(), shift); return 0;
        case VK_DELETE:
            if (Style(hwnd) & ES_READONLY) return 0;
            if (s->anchor == s->caret) {
                if (s->caret >= s->text.size()) return 0;
                s->anchor = NextChar(s->text, s->caret);
            }
            ReplaceSelection(hwnd, s, "", true);
            return 0;
        default: return DefWindowProc(hwnd, msg, wparam, lparam);
        }
    }
    case EM_GETSEL: {
        auto* s = ControlOf<EditState>(hwnd);
        DWORD a = static_cast<DWORD>(std::min(s->anchor, s->caret));
        DWORD b = static_cast<DWORD>(std::max(s->anchor, s->caret));
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = a;
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = b;
        return MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(b, 0xFFFF)));
    }
    case EM_SETSEL: {
        auto* s = ControlOf<EditState>(hwnd);
        auto start = static_cast<int>(wparam);
        auto end = static_cast<int>(lparam);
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
        s->limit = wparam ? static_cast<size_t>(wparam) : 0x7FFFFFFE;
        return 0;
    }
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(ControlOf<EditState>(hwnd)->limit);
    case EM_SETREADONLY: {
        LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
        SetWindowLongPtr(hwnd, GWL_STYLE, wparam ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETMODIFY: return ControlOf<EditState>(hwnd)->modified ? TRUE : FALSE;
    case EM_SETMODIFY: ControlOf<EditState>(hwnd)->modified = wparam != 0; return 0;
    case EM_GETLINECOUNT: return 1;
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
    case WM_LBUTTONDOWN: {
        auto* s = ControlOf<EditState>(hwnd);
        if (GetFocus() != hwnd) SetFocus(hwnd);
        size_t at = OffsetAt(hwnd, s, static_cast<short>(LOWORD(lparam)));
        Move(hwnd, s, at, GetKeyState(VK_SHIFT) < 0);
        s->dragging = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        auto* s = ControlOf<EditState>(hwnd);
        if (s->dragging) Move(hwnd, s, OffsetAt(hwnd, s, static_cast<short>(LOWORD(lparam))), true);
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
        s->anchor = 0;
        s->caret = s->text.size();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_CAPTURECHANGED: ControlOf<EditState>(hwnd)->dragging = false; return 0;
    case WM_SETFONT:
        ControlOf<EditState>(hwnd)->font = reinterpret_cast<HFONT>(wparam);
        if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(ControlOf<EditState>(hwnd)->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, Paint);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterEditClasses() {
    HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
    RegisterSystemClass(WC_EDIT, EditProc, CS_DBLCLKS | CS_PARENTDC, beam, nullptr);
    RegisterSystemClass("KELEdit", EditProc, CS_DBLCLKS | CS_PARENTDC, beam, nullptr);
}

}  // namespace zn::user
