#pragma once

// Where a device context's drawing lands: its bitmap, the offset from logical coordinates
// to the bitmap's pixels, and the clip in the bitmap's pixels. Internal to platform/gdi.

#include <algorithm>
#include <cstdint>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelFormat.h"

namespace zn::gdi {

inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
    return r;
}
inline RECT Normalized(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

struct Canvas {
    Bitmap* bitmap = nullptr;
    int dx = 0;  // bitmap x = logical x + dx
    int dy = 0;
    RECT clip{};  // bitmap pixels; empty: nothing is drawn

    // A logical rectangle in bitmap pixels, clipped.
    RECT ToPixels(const RECT& logical) const {
        return Intersect(RECT{logical.left + dx, logical.top + dy, logical.right + dx, logical.bottom + dy}, clip);
    }
    bool Inside(int px, int py) const { return px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom; }
};

// The canvas of a DC; false when it draws nowhere (no bitmap, empty clip).
bool MakeCanvas(const Dc& dc, Canvas& canvas);

// Applies a ternary raster operation to pattern, source and destination bits.
inline std::uint32_t ApplyRop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (rop) {
    case SRCCOPY: return s;
    case SRCAND: return s & d;
    case SRCPAINT: return s | d;
    case SRCINVERT: return s ^ d;
    case PATCOPY: return p;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFFFFu;
    case DSTINVERT: return ~d;
    case PATINVERT: return p ^ d;
    case NOTSRCCOPY: return ~s;
    case SRCERASE: return s & ~d;
    default: break;
    }
    // Each bit of the operation's code is the result for one combination of pattern (bit 2),
    // source (bit 1) and destination (bit 0) bits.
    const unsigned code = (rop >> 16) & 0xFF;
    std::uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(code & (1u << i))) continue;
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}
constexpr bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
constexpr bool RopUsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

// Fills bitmap pixels (already clipped) with a raster operation of a solid pattern colour.
void FillPixels(const Canvas& canvas, const RECT& pixels, COLORREF color, DWORD rop);
// Sets one bitmap pixel (checked against the clip) to a colour.
void PutPixel(const Canvas& canvas, int px, int py, COLORREF color);
// Mixes a colour into one bitmap pixel by coverage 0..255 (text and antialiased shapes).
void BlendPixel(const Canvas& canvas, int px, int py, std::uint32_t bgra, unsigned coverage);

}  // namespace zn::gdi
