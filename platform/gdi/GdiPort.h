#pragma once

// What the drawing layer offers beyond the Windows functions: the hook the window system
// plugs into, the BMP reader and PNG saving.

#include <cstddef>
#include <filesystem>
#include <span>

#include "platform/base/Export.h"
#include "platform/base/Result.h"
#include "platform/gdi/GdiTypes.h"

namespace zn::gdi {
ZN_PLATFORM_API_BEGIN

// Where drawing for one window lands: a 32-bit bitmap that the window system owns, the
// window's client origin in it and the part of it the window may draw on (both in the
// bitmap's pixels).
struct WindowSurface {
    HBITMAP bitmap = nullptr;
    POINT origin{};
    RECT visible{};
};

// The window system's side of GetDC/ReleaseDC. One per process; the window system installs
// it with SetWindowDcSource and removes it (null) before it goes away.
class WindowDcSource {
public:
    virtual ~WindowDcSource() = default;
    // The surface of a window (null: the screen). False: no such window, GetDC returns null.
    virtual bool Surface(HWND window, WindowSurface& surface) = 0;
    // A DC on that window was released: what was drawn is now in its surface.
    virtual void DrawingDone(HWND window) = 0;
    // A system colour by its Windows index (button face 15, shadow 16, highlight 20, ...)
    // for DrawEdge and disabled drawing.
    virtual COLORREF SysColor(int index) = 0;
};

void SetWindowDcSource(WindowDcSource* source);

// A DC that draws on a window's surface (for BeginPaint and GetDC); end it with ReleaseDC.
HDC CreateWindowDc(HWND window, const WindowSurface& surface);
// The window a DC of CreateWindowDc/GetDC draws on; null for other DCs.
HWND WindowOfDc(HDC dc);
// The classic system colours that apply while no window system is installed.
COLORREF DefaultSysColor(int index);

// A new 32-bit BI_RGB DIB section, rows top first; `bits` (may be null) receives its pixels.
// Null when a side is not positive or memory runs out.
HBITMAP CreateTopDownDib32(int width, int height, void** bits);

// A .bmp file's bytes (with its 14-byte file header; info headers of 12, 40, 52, 56, 108 and
// 124 bytes; BI_RGB, BI_BITFIELDS, RLE4 and RLE8) as a new DIB section. Bad or truncated
// files: an Error naming the fault.
Result<HBITMAP> ReadBmp(std::span<const std::byte> bytes);
// A packed DIB (info header, colour table, pixels; as RT_BITMAP resources hold) as a new DIB section.
Result<HBITMAP> ReadPackedDib(std::span<const std::byte> bytes);

// Saves a bitmap as an 8-bit RGBA PNG, upright, replacing the file atomically. A 32-bit
// bitmap whose alpha bytes are not all 0 keeps them; anything else (GDI drawing leaves
// alpha at 0) is saved opaque.
Result<void> SavePng(HBITMAP bitmap, const std::filesystem::path& path);
// Saves the bitmap selected into a DC.
Result<void> SavePng(HDC dc, const std::filesystem::path& path);

ZN_PLATFORM_API_END
}  // namespace zn::gdi
