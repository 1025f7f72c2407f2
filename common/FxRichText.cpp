// Rich text: streaming RTF in and out of a rich-edit control, and rendering an RTF text
// at twice the size and filtering it down, so that edges come out smooth.

#include "common/FxRichText.h"

#include <cstring>
#include <mutex>

#include "common/FxCommonExports.h"
#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Kernel.h"
#include "platform/richedit/RichEdit.h"
#include "platform/user/User.h"

namespace zn::common {
namespace {

// EM_FORMATRANGE takes its rectangles in twips, so pixel sizes are converted through the device's
// pixels per inch.
constexpr int kTwipsPerInch = 1440;
constexpr LPARAM kTextLimit = 1024;

// The stream cookie of both directions.
struct FxsStreamCookie {
    int mode;  // 0: control -> buffer; 1: buffer -> control
    LONG position;
    LONG size;
    char* buffer;
};

// Edit-stream callback for both directions. It copies at most the room left between position and
// size, so with size 10, position 8 and count 4 it copies 2. Streaming out, a chunk that does not
// fit returns 1, which ends the stream with an error. Streaming in, a short or zero count marks
// the end of the text. An unknown mode copies nothing and returns 1.
DWORD FxsRichTextStream(DWORD_PTR cookie, BYTE* chunk, LONG count, LONG* done) {
    auto* c = reinterpret_cast<FxsStreamCookie*>(cookie);
    LONG room = c->size - c->position;
    LONG n = count < room ? count : room;
    if (n < 0) n = 0;
    if (c->mode == 0) {
        std::memcpy(c->buffer + c->position, chunk, static_cast<std::size_t>(n));
        c->position += n;
        *done = n;
        return n == count ? 0 : 1;
    }
    if (c->mode == 1) {
        std::memcpy(chunk, c->buffer + c->position, static_cast<std::size_t>(n));
        c->position += n;
        *done = n;
        return 0;
    }
    *done = 0;
    return 1;
}

// The hidden rendering window and the thread that made it.
struct TextRenderer {
    // Held for the whole of Render and ReleaseTextRender, because the one control keeps its text,
    // zoom and rectangle between calls.
    std::mutex mutex;
    HWND window = nullptr;
    DWORD thread = 0;
};

TextRenderer& Renderer() {
    static TextRenderer renderer;
    return renderer;
}

// Returns a window of the calling thread. A window made by another thread, or one that is no
// longer valid, is destroyed and a new one made. A new window is set to rich text and given the
// text limit. Returns null when creation fails.
HWND RenderWindow(TextRenderer& r) {
    DWORD self = GetCurrentThreadId();
    if (r.window && (r.thread != self || !IsWindow(r.window))) {
        DestroyWindow(r.window);
        r.window = nullptr;
    }
    if (!r.window) {
        r.window = CreateWindowEx(0, RICHEDIT_CLASS, "", ES_MULTILINE | ES_WANTRETURN, 0, 0, 0, 0, nullptr, nullptr,
                                  zn::kernel::ModuleOf(reinterpret_cast<const void*>(&FxsRichTextStream)), nullptr);
        if (!r.window) return nullptr;
        r.thread = self;
        SendMessage(r.window, EM_SETTEXTMODE, TM_RICHTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
        SendMessage(r.window, EM_EXLIMITTEXT, 0, kTextLimit);
    }
    return r.window;
}

// Bottom-up 32-bit DIB section. Returns null, with nothing left allocated, when either the bitmap
// or its bits are missing.
HBITMAP CreateDib32(HDC dc, int width, int height, BYTE** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<BYTE*>(p);
    return bitmap && p ? bitmap : (bitmap ? (DeleteObject(bitmap), nullptr) : nullptr);
}

HBITMAP Render(const FxTextRecord& record, int width, int height) {
    // layout_width 0 is refused because the zoom below divides by it.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || record.layout_width == 0) return nullptr;
    TextRenderer& r = Renderer();
    std::lock_guard lock(r.mutex);
    HWND window = RenderWindow(r);
    if (!window) return nullptr;

    HDC screen = GetDC(nullptr);
    BYTE* out_bits = nullptr;
    BYTE* work_bits = nullptr;
    HBITMAP output = CreateDib32(screen, width, height, &out_bits);
    // The work bitmap is twice the output on each side, so each output pixel has a 2 x 2 block.
    HBITMAP work = output ? CreateDib32(screen, 2 * width, 2 * height, &work_bits) : nullptr;
    if (!output || !work) {
        if (output) DeleteObject(output);
        ReleaseDC(nullptr, screen);
        return nullptr;
    }

    SendMessage(window, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(record.background));
    RECT format_rect{0, 0, record.layout_width, record.layout_height};
    SendMessage(window, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format_rect));
    // One byte longer than the record's field and zero-filled, so the text ends in NUL even when
    // rtf fills all 1024 bytes.
    char rtf[sizeof record.rtf + 1]{};
    std::memcpy(rtf, record.rtf, strnlen(record.rtf, sizeof record.rtf));
    FXSSetRichText(window, rtf);

    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, work);
    RECT fill{0, 0, 2 * width + 1, 2 * height + 1};
    HBRUSH brush = CreateSolidBrush(record.background);
    FillRect(dc, &fill, brush);
    DeleteObject(brush);
    // No mapping modes in our drawing layer: the control's zoom does the uniform scaling.
    auto scale = static_cast<WPARAM>(2LL * width * 1000 / record.layout_width);
    // A zoom of scale/1000 maps layout_width onto the work width. For example, width 100 and
    // layout_width 200 give scale 1000, a ratio of 1, so 200 layout pixels fill 200 work pixels.
    SendMessage(window, EM_SETZOOM, scale, 1000);
    int dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
    int dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    // For example, layout_width 200 at 96 dpi gives 3000 twips. The height gets one inch more.
    range.rc = {0, 0, record.layout_width * kTwipsPerInch / dpi_x,
                record.layout_height * kTwipsPerInch / dpi_y + kTwipsPerInch};
    range.rcPage = range.rc;
    range.chrg = {0, -1};
    SendMessage(window, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    // Frees the control's cached format data. Zoom and text are then reset so that the next record
    // starts from a blank control.
    SendMessage(window, EM_FORMATRANGE, FALSE, 0);
    SendMessage(window, EM_SETZOOM, 0, 0);
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    // A work row is 2*width pixels of 4 bytes, width*8 bytes, with no padding at 32 bits. Output
    // pixel (x, y) filters work rows 2y and 2y+1, columns 2x and 2x+1.
    const std::size_t work_stride = static_cast<std::size_t>(width) * 8;
    for (int y = 0; y < height; ++y) {
        const BYTE* row0 = work_bits + static_cast<std::size_t>(2 * y) * work_stride;
        const BYTE* row1 = row0 + work_stride;
        BYTE* dst = out_bits + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const BYTE* block[4] = {row0 + x * 8, row0 + x * 8 + 4, row1 + x * 8, row1 + x * 8 + 4};
            BoxFilterPixel(block, record.background, record.alpha_mode != 0, dst + x * 4);
        }
    }
    DeleteObject(work);
    return output;
}

}  // namespace

void BoxFilterPixel(const BYTE* const block[4], COLORREF background, bool alpha_mode, BYTE out[4]) {
    // COLORREF keeps red in its low byte while DIB pixels store blue first, so bg is reordered to
    // B, G, R for the byte comparison.
    const BYTE bg[3] = {static_cast<BYTE>((background >> 16) & 0xFF), static_cast<BYTE>((background >> 8) & 0xFF),
                        static_cast<BYTE>(background & 0xFF)};
    if (alpha_mode) {
        int differing = 0;
        const BYTE* colour = bg;
        // Counts the block pixels that differ from the background. colour is the last such pixel,
        // or the background when there is none. Coverage becomes alpha: 2 of 4 differing gives
        // (510+2)/4 = 128, 4 gives 255 and 0 gives 0.
        for (int k = 0; k < 4; ++k) {
            if (std::memcmp(block[k], bg, 3) != 0) {
                ++differing;
                colour = block[k];
            }
        }
        std::memcpy(out, colour, 3);
        out[3] = static_cast<BYTE>((255 * differing + 2) / 4);
        return;
    }
    // Rounded mean per channel: 10, 11, 11, 11 give (43+2)/4 = 11. Alpha stays 0.
    for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>((block[0][c] + block[1][c] + block[2][c] + block[3][c] + 2) / 4);
    out[3] = 0;
}

void InitTextRender() { InitRichEdit(); }

void ReleaseTextRender() {
    TextRenderer& r = Renderer();
    std::lock_guard lock(r.mutex);
    if (r.window && IsWindow(r.window)) DestroyWindow(r.window);
    r.window = nullptr;
    r.thread = 0;
}

}  // namespace zn::common

extern "C" {

ZN_COMMON_EXPORT int FXSGetRichText(HWND window, char* buffer, int size) {
    // Only size-1 bytes are offered to the stream, so the terminator always fits. On a stream
    // error the buffer is emptied and 0 returned.
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    return zn::GuardEdge(0, [&] {
        zn::common::FxsStreamCookie cookie{0, 0, size - 1, buffer};
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cookie), 0, zn::common::FxsRichTextStream};
        SendMessage(window, EM_STREAMOUT, SF_RTF | SFF_PLAINRTF, reinterpret_cast<LPARAM>(&stream));
        int length = stream.dwError == 0 ? cookie.position : 0;
        buffer[length] = '\0';
        return length;
    });
}

ZN_COMMON_EXPORT LRESULT FXSSetRichText(HWND window, const char* rtf) {
    if (!rtf) return 0;
    // Streams strlen bytes, without the terminator. A short read marks the end of the text.
    zn::common::FxsStreamCookie cookie{1, 0, static_cast<LONG>(std::strlen(rtf)), const_cast<char*>(rtf)};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cookie), 0, zn::common::FxsRichTextStream};
    return SendMessage(window, EM_STREAMIN, SF_RTF | SFF_PLAINRTF, reinterpret_cast<LPARAM>(&stream));
}

ZN_COMMON_EXPORT HBITMAP FXSRenderText(const void* record, int width, int height) {
    if (!record) return nullptr;
    return zn::GuardEdge(nullptr,
                         [&] { return zn::common::Render(*static_cast<const FxTextRecord*>(record), width, height); });
}

}
