/*
 * Implements the rich-edit window class. Each window owns a Control holding its RtfDocument and
 * display settings, kept in extra-data slot 0 from WM_NCCREATE until WM_NCDESTROY. RichEditProc
 * routes messages to helpers. StreamIn and StreamOut move RTF or plain text through the caller's
 * EDITSTREAM callback in 4096-byte chunks. FormatRange converts a twip rectangle to device pixels
 * and lays the document out on a DC, while Paint fills the background and draws into the format
 * rectangle. Content set by streaming in, by WM_SETTEXT or by lowering the limit is cut to the
 * text limit.
 */
#include "platform/richedit/RichEditControl.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Kernel.h"
#include "platform/richedit/RichEditTypes.h"
#include "platform/richedit/RtfDocument.h"
#include "platform/richedit/RtfLayout.h"
#include "platform/user/User.h"

namespace zn::richedit {
namespace {

// The limit used at creation, and whenever EM_EXLIMITTEXT asks for zero or less.
constexpr LONG kDefaultLimit = 32767;
constexpr LONG kChunk = 4096;
constexpr int kTwipsPerInch = 1440;

// When painting, system_background takes precedence over background. An empty format_rect means
// the client area, and zoom 0/0 means no zoom. text_mode is only stored.
struct Control {
    RtfDocument document;
    COLORREF background = RGB(255, 255, 255);
    bool system_background = true;
    RECT format_rect{};
    std::size_t limit = kDefaultLimit;
    WPARAM text_mode = TM_RICHTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE;
    WPARAM zoom_numerator = 0;
    LPARAM zoom_denominator = 0;
};

// Null before WM_NCCREATE and after WM_NCDESTROY.
Control* Of(HWND hwnd) { return reinterpret_cast<Control*>(GetWindowLongPtr(hwnd, 0)); }

// Truncates before storing, so the new content never exceeds the current limit.
void Replace(Control& c, RtfDocument document) {
    document.Truncate(c.limit);
    c.document = std::move(document);
}

// Reads until the callback reports 0 bytes or an error. The document is replaced only after the
// whole stream has been read and parsed, so an error leaves the old content. Returns the new
// character count.
LRESULT StreamIn(HWND hwnd, Control& c, WPARAM format, EDITSTREAM* es) {
    if (!es || !es->pfnCallback) return 0;
    es->dwError = 0;
    std::string bytes;
    BYTE chunk[kChunk];
    for (;;) {
        LONG done = 0;
        DWORD error = es->pfnCallback(es->dwCookie, chunk, kChunk, &done);
        if (error != 0) {
            es->dwError = error;
            return 0;
        }
        if (done <= 0) break;
        // The min keeps a callback that reports more than the buffer's size from over-reading it.
        // For example, reads of 4096, 100 and 0 bytes collect 4196.
        bytes.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(std::min(done, kChunk)));
    }
    // Only the low two bits choose the format. Any other value returns 0 without changing the
    // document.
    if ((format & 0x3) == SF_RTF) {
        auto doc = ReadRtf(bytes);
        if (!doc) {
            es->dwError = static_cast<DWORD>(-16);  // the content stays as it was
            return 0;
        }
        Replace(c, std::move(*doc));
    } else if ((format & 0x3) == SF_TEXT) {
        Replace(c, RtfDocument::FromPlainText(bytes));
    } else {
        return 0;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return static_cast<LRESULT>(c.document.CharacterCount());
}

// Returns the number of bytes the callback accepted.
LRESULT StreamOut(Control& c, WPARAM format, EDITSTREAM* es) {
    if (!es || !es->pfnCallback) return 0;
    es->dwError = 0;
    std::string out;
    if ((format & 0x3) == SF_RTF) {
        out = WriteRtf(c.document);
    } else {
        // Plain text: each paragraph's runs are joined, and paragraphs are separated by \r\n, with
        // none after the last.
        for (std::size_t i = 0; i < c.document.paragraphs.size(); ++i) {
            if (i > 0) out += "\r\n";
            for (auto& r : c.document.paragraphs[i].runs) out += r.text;
        }
    }
    std::size_t pos = 0;
    // Offers at most 4096 bytes at a time and moves on by what the callback took. For example,
    // 10000 bytes go out as 4096, 4096 and 1808. A zero count or an error stops early.
    while (pos < out.size()) {
        LONG count = static_cast<LONG>(std::min<std::size_t>(kChunk, out.size() - pos));
        LONG done = 0;
        DWORD error = es->pfnCallback(es->dwCookie, reinterpret_cast<BYTE*>(out.data() + pos), count, &done);
        if (error != 0) {
            es->dwError = error;
            break;
        }
        if (done <= 0) break;
        pos += static_cast<std::size_t>(std::min(done, count));
    }
    return static_cast<LRESULT>(pos);
}

LRESULT FormatRange(Control& c, BOOL render, const FORMATRANGE* range) {
    if (!range) return 0;  // nothing cached to release
    // The rendering DC is preferred, and hdcTarget is used only when it is null. With neither, the
    // result is 0.
    HDC dc = range->hdc ? range->hdc : range->hdcTarget;
    if (!dc) return 0;
    int dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
    int dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
    // Converts twips to pixels through a 64-bit product: at 96 dpi, 1440 twips is 96 pixels and
    // 720 is 48.
    auto px = [](LONG twips, int dpi) { return static_cast<LONG>(static_cast<long long>(twips) * dpi / kTwipsPerInch); };
    LayoutTarget target;
    target.rect = {px(range->rc.left, dpi_x), px(range->rc.top, dpi_y), px(range->rc.right, dpi_x),
                   px(range->rc.bottom, dpi_y)};
    target.page_height = target.rect.bottom - target.rect.top;
    // Zoom applies only when both parts were set by EM_SETZOOM.
    if (c.zoom_numerator > 0 && c.zoom_denominator > 0)
        target.zoom = static_cast<double>(c.zoom_numerator) / static_cast<double>(c.zoom_denominator);
    // With render false, the document is laid out but not drawn.
    target.draw = render != FALSE;
    return LayoutAndDraw(c.document, dc, target);
}

void Paint(HWND hwnd, Control& c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The brush is made for each paint and deleted once the fill is done.
    HBRUSH brush = CreateSolidBrush(c.system_background ? RGB(255, 255, 255) : c.background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    // A format rect with no width falls back to the client area.
    RECT r = c.format_rect.right > c.format_rect.left ? c.format_rect : client;
    LayoutTarget target;
    target.rect = r;
    target.page_height = r.bottom - r.top;
    LayoutAndDraw(c.document, dc, target);
    EndPaint(hwnd, &ps);
}

LRESULT RichEditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Control* c = Of(hwnd);
    switch (msg) {
    // Handled before the null check, since Of returns null until the slot is set. release hands
    // ownership of the Control to the window.
    case WM_NCCREATE: {
        auto fresh = std::make_unique<Control>();
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(fresh.release()));
        return DefWindowProc(hwnd, msg, wparam, lparam);
    }
    case WM_NCDESTROY:
        // The slot is cleared so that any later message finds no Control and goes to
        // DefWindowProc.
        delete c;
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, msg, wparam, lparam);
    default: break;
    }
    if (!c) return DefWindowProc(hwnd, msg, wparam, lparam);
    switch (msg) {
    case EM_STREAMIN: return StreamIn(hwnd, *c, wparam, reinterpret_cast<EDITSTREAM*>(lparam));
    case EM_STREAMOUT: return StreamOut(*c, wparam, reinterpret_cast<EDITSTREAM*>(lparam));
    case EM_FORMATRANGE: return FormatRange(*c, static_cast<BOOL>(wparam), reinterpret_cast<const FORMATRANGE*>(lparam));
    case EM_SETBKGNDCOLOR: {
        COLORREF old = c->background;
        // A nonzero wparam switches to the system background. The value returned is the previously
        // stored colour.
        c->system_background = wparam != 0;
        c->background = static_cast<COLORREF>(lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case EM_SETRECT:
        // A null rect resets the format rect to the current client area.
        if (lparam) c->format_rect = *reinterpret_cast<const RECT*>(lparam);
        else GetClientRect(hwnd, &c->format_rect);
        return 0;
    case EM_EXLIMITTEXT:
        c->limit = lparam > 0 ? static_cast<std::size_t>(lparam) : kDefaultLimit;
        // A lower limit cuts the current document at once.
        c->document.Truncate(c->limit);
        return 0;
    case EM_SETTEXTMODE: c->text_mode = wparam; return 0;
    case EM_SETZOOM:
        // 0/0 turns zoom off.
        if (wparam == 0 && lparam == 0) {
            c->zoom_numerator = 0;
            c->zoom_denominator = 0;
            return TRUE;
        }
        // The ratio must lie between 1/64 and 64. So 3/2 is accepted, 65/1 fails because 65 >
        // 64·1, and 1/65 fails because 64·1 < 65.
        if (wparam == 0 || lparam <= 0 || wparam > 64 * static_cast<WPARAM>(lparam) ||
            64 * wparam < static_cast<WPARAM>(lparam))
            return FALSE;
        c->zoom_numerator = wparam;
        c->zoom_denominator = lparam;
        return TRUE;
    case EM_GETZOOM:
        // Either pointer may be null. With zoom off, 0 and 0 are reported.
        if (wparam) *reinterpret_cast<int*>(wparam) = static_cast<int>(c->zoom_numerator);
        if (lparam) *reinterpret_cast<int*>(lparam) = static_cast<int>(c->zoom_denominator);
        return TRUE;
    case WM_SETTEXT:
        // A null text gives an empty document.
        Replace(*c, RtfDocument::FromPlainText(lparam ? reinterpret_cast<const char*>(lparam) : ""));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c->document.CharacterCount());
    // The background erase is skipped, since Paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *c); return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace
}  // namespace zn::richedit

extern "C" {

BOOL InitRichEdit() {
    static std::once_flag once;
    static BOOL registered = FALSE;
    // call_once registers the class once per process, and later calls return the first result.
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.lpfnWndProc = zn::richedit::RichEditProc;
        // Room for the Control pointer in slot 0.
        wc.cbWndExtra = sizeof(void*);
        // The class belongs to the module that holds this function.
        wc.hInstance = zn::kernel::ModuleOf(reinterpret_cast<const void*>(&InitRichEdit));
        wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
        wc.lpszClassName = RICHEDIT_CLASS;
        registered = RegisterClass(&wc) != 0;
    });
    return registered;
}

}
