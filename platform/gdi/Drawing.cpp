// Filled and outlined shapes, lines, pixels and the 3D edges of controls.

#include <algorithm>
#include <cmath>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"

namespace zn::gdi {

// Clips the pixel rectangle to the canvas clip and converts the colour to the bitmap's native
// format once, before the row loop. Right and bottom edges are exclusive, and a rectangle clipped
// to nothing returns without touching the bitmap.
void FillPixels(const Canvas& canvas, const RECT& pixels, COLORREF color, DWORD rop) {
    Bitmap& b = *canvas.bitmap;
    const RECT r = Intersect(pixels, canvas.clip);
    if (RectEmpty(r)) return;
    const std::uint32_t p = BgraToNative(b, ColorToBgra(color));
    const std::uint32_t mask = NativeMask(b.bpp);
    for (int y = r.top; y < r.bottom; ++y) {
        BYTE* row = b.Row(y);
        // With PATCOPY the result does not depend on the destination, so a 32-bit row can be
        // filled outright. Other depths or ROPs read each pixel and combine it through ApplyRop3,
        // with p as the pattern and 0 as the source.
        if (b.bpp == 32 && rop == PATCOPY) {
            std::fill(reinterpret_cast<std::uint32_t*>(row) + r.left, reinterpret_cast<std::uint32_t*>(row) + r.right, p);
            continue;
        }
        for (int x = r.left; x < r.right; ++x)
            WriteNative(b, row, x, ApplyRop3(rop, p, 0, ReadNative(b, row, x)) & mask);
    }
}

// Takes pixel coordinates, so callers add the canvas offset themselves. The pixel is overwritten
// with no ROP, and points outside the canvas are dropped.
void PutPixel(const Canvas& canvas, int px, int py, COLORREF color) {
    if (!canvas.Inside(px, py)) return;
    Bitmap& b = *canvas.bitmap;
    WriteNative(b, b.Row(py), px, BgraToNative(b, ColorToBgra(color)));
}

// Mixes the colour into the pixel by coverage: 0 leaves it alone and 255 or more overwrites it.
// For example, s=255, t=0, coverage=128 gives (32640+0+127)/255 = 128.
void BlendPixel(const Canvas& canvas, int px, int py, std::uint32_t bgra, unsigned coverage) {
    if (!coverage || !canvas.Inside(px, py)) return;
    Bitmap& b = *canvas.bitmap;
    BYTE* row = b.Row(py);
    if (coverage >= 255) {
        WriteNative(b, row, px, BgraToNative(b, bgra & 0xFFFFFF));
        return;
    }
    const std::uint32_t d = NativeToBgra(b, ReadNative(b, row, px));
    std::uint32_t out = 0;
    // Only the three low bytes are mixed, so the top byte of out stays 0.
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned s = (bgra >> shift) & 0xFF, t = (d >> shift) & 0xFF;
        out |= ((s * coverage + t * (255 - coverage) + 127) / 255) << shift;
    }
    WriteNative(b, row, px, BgraToNative(b, out));
}

namespace {

// A brush handle, or a system colour index + 1 as Windows allows for FillRect.
bool BrushColor(HBRUSH handle, COLORREF& color) {
    // Values 1 to 31 are taken as system colour indices 0 to 30 before any handle lookup is tried.
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value >= 1 && value <= 31) {
        color = SysColor(static_cast<int>(value) - 1);
        return true;
    }
    auto brush = LookupBrush(handle);
    // An unknown brush or a BS_NULL brush makes FillRect and FrameRect return 0 without drawing.
    if (!brush || brush->style == BS_NULL) return false;
    color = brush->color;
    return true;
}

// Normalizes first, so swapped corners still fill. ToPixels applies the canvas offset, and
// FillPixels does the clipping.
void FillLogical(const Canvas& canvas, const RECT& logical, COLORREF color, DWORD rop = PATCOPY) {
    FillPixels(canvas, canvas.ToPixels(Normalized(logical)), color, rop);
}

// Whether pixel n of a line is drawn in a dashed pen style.
bool DashOn(int style, int n) {
    static const int kDash[] = {18, 6};
    static const int kDot[] = {3, 3};
    static const int kDashDot[] = {9, 6, 3, 6};
    static const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    const int* pattern;
    int count;
    switch (style) {
    case PS_DASH: pattern = kDash; count = 2; break;
    case PS_DOT: pattern = kDot; count = 2; break;
    case PS_DASHDOT: pattern = kDashDot; count = 4; break;
    case PS_DASHDOTDOT: pattern = kDashDotDot; count = 6; break;
    default: return true;
    }
    int period = 0;
    for (int i = 0; i < count; ++i) period += pattern[i];
    int at = n % period;
    for (int i = 0; i < count; ++i) {
        if (at < pattern[i]) return (i & 1) == 0;
        at -= pattern[i];
    }
    return true;
}

// A line in logical coordinates, without its last point, as Windows draws it.
void DrawLine(const Canvas& canvas, const Pen& pen, POINT a, POINT b) {
    if (pen.style == PS_NULL) return;
    int x0 = a.x, y0 = a.y;
    const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    const int half = (pen.width - 1) / 2;
    int err = dx + dy;
    for (int n = 0; !(x0 == b.x && y0 == b.y); ++n) {
        if (pen.width > 1) {
            // Stamps a width-by-width square. half=(width-1)/2, so width 4 covers x0-1 to x0+2 and
            // the extra column falls right and below.
            FillLogical(canvas, RECT{x0 - half, y0 - half, x0 - half + pen.width, y0 - half + pen.width}, pen.color);
        } else if (DashOn(pen.style, n)) {
            // PutPixel takes pixel coordinates, so the canvas offset is added here, while
            // FillLogical adds it itself.
            PutPixel(canvas, x0 + canvas.dx, y0 + canvas.dy, pen.color);
        }
        // A diagonal step happens when both tests pass. For a=(0,0) and b=(3,1), err starts at 2
        // and the plotted pixels are (0,0), (1,0) and (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

}  // namespace

}  // namespace zn::gdi

using namespace zn::gdi;

extern "C" {

// Returns 0 only for a bad DC, rectangle or brush. A DC without a drawable canvas still returns 1.
int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto dc = LookupDc(handle);
    COLORREF color;
    if (!dc || !rect || !BrushColor(brush, color)) return 0;
    Canvas canvas;
    if (MakeCanvas(*dc, canvas)) FillLogical(canvas, *rect, color);
    return 1;
}

// Draws four 1-pixel strips on the inner edges. The corners are painted twice with the same
// colour, which is harmless under PATCOPY.
int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto dc = LookupDc(handle);
    COLORREF color;
    if (!dc || !rect || !BrushColor(brush, color)) return 0;
    Canvas canvas;
    const RECT r = *rect;
    if (RectEmpty(r) || !MakeCanvas(*dc, canvas)) return 1;
    FillLogical(canvas, RECT{r.left, r.top, r.right, r.top + 1}, color);
    FillLogical(canvas, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillLogical(canvas, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    FillLogical(canvas, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
    return 1;
}

// DSTINVERT ignores the colour, so 0 is passed.
BOOL InvertRect(HDC handle, const RECT* rect) {
    auto dc = LookupDc(handle);
    if (!dc || !rect) return FALSE;
    Canvas canvas;
    if (MakeCanvas(*dc, canvas)) FillLogical(canvas, *rect, 0, DSTINVERT);
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    auto dc = LookupDc(handle);
    if (!dc || !rect) return FALSE;
    Canvas canvas;
    if (RectEmpty(*rect) || !MakeCanvas(*dc, canvas)) return TRUE;
    // Every other pixel of the border is XORed with white, so drawing it twice removes it.
    Bitmap& b = *canvas.bitmap;
    const std::uint32_t white = BgraToNative(b, 0xFFFFFF);
    // Converted to device coordinates by hand, because flip writes pixels directly rather than
    // through FillLogical.
    const RECT p{rect->left + canvas.dx, rect->top + canvas.dy, rect->right + canvas.dx, rect->bottom + canvas.dy};
    auto flip = [&](int x, int y) {
        // Parity of (x+y) in device coordinates picks the dotted pixels.
        if (((x + y) & 1) || !canvas.Inside(x, y)) return;
        BYTE* row = b.Row(y);
        WriteNative(b, row, x, ReadNative(b, row, x) ^ white);
    };
    for (int x = p.left; x < p.right; ++x) {
        flip(x, p.top);
        // For a one-row rectangle this skips the bottom row, which would otherwise flip the same
        // pixels twice and cancel them.
        if (p.bottom - 1 > p.top) flip(x, p.bottom - 1);
    }
    // The side loop starts below the top row and stops above the bottom row, so corners are
    // flipped only once.
    for (int y = p.top + 1; y < p.bottom - 1; ++y) {
        flip(p.left, y);
        if (p.right - 1 > p.left) flip(p.right - 1, y);
    }
    return TRUE;
}

// Each ring draws one pixel on the flagged sides and then shrinks r on those sides, so the inner
// ring nests inside the outer. r shrinks even when nothing is visible, so BF_ADJUST still reports
// the inner rectangle.
BOOL DrawEdge(HDC handle, RECT* rect, UINT edge, UINT flags) {
    auto dc = LookupDc(handle);
    if (!dc || !rect) return FALSE;
    Canvas canvas;
    const bool visible = MakeCanvas(*dc, canvas);
    RECT r = *rect;
    // Colour indices: 3D light 22, dark shadow 21, shadow 16, highlight 20, face 15.
    auto ring = [&](int top_left, int bottom_right) {
        if (RectEmpty(r)) return;
        COLORREF tl = SysColor(top_left), br = SysColor(bottom_right);
        // BF_MONO is tested before BF_FLAT and wins when both are set.
        if (flags & BF_MONO) tl = br = SysColor(6);
        else if (flags & BF_FLAT) tl = br = SysColor(16);
        if (visible) {
            if (flags & BF_LEFT) FillLogical(canvas, RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
            if (flags & BF_TOP) FillLogical(canvas, RECT{r.left, r.top, r.right, r.top + 1}, tl);
            if (flags & BF_RIGHT) FillLogical(canvas, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
            if (flags & BF_BOTTOM) FillLogical(canvas, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
        }
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    };
    const bool soft = (flags & BF_SOFT) != 0;
    // Raised is tested first and wins when both the raised and sunken bits of an edge are set.
    // BF_SOFT swaps which light colour is used on the top-left.
    if (edge & BDR_RAISEDOUTER) ring(soft ? 20 : 22, 21);
    else if (edge & BDR_SUNKENOUTER) ring(16, 20);
    if (edge & BDR_RAISEDINNER) ring(soft ? 22 : 20, 16);
    else if (edge & BDR_SUNKENINNER) ring(21, 22);
    // The middle fill uses r after both rings have shrunk it.
    if ((flags & BF_MIDDLE) && visible && !RectEmpty(r))
        FillLogical(canvas, r, (flags & BF_MONO) ? SysColor(5) : SysColor(15));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

// Stores the position only; it does not draw.
BOOL MoveToEx(HDC handle, int x, int y, POINT* old) {
    auto dc = LookupDc(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

// The position moves to (x,y) even when nothing is drawn. Each segment omits its end point, so
// chained LineTo calls do not draw a shared vertex twice.
BOOL LineTo(HDC handle, int x, int y) {
    auto dc = LookupDc(handle);
    if (!dc) return FALSE;
    Canvas canvas;
    if (MakeCanvas(*dc, canvas) && dc->state.pen) DrawLine(canvas, *dc->state.pen, dc->state.position, POINT{x, y});
    dc->state.position = POINT{x, y};
    return TRUE;
}

// The pen border lies inside the rectangle, and the brush fills the rectangle inset by w. For
// 0..10 with w=2, the fill covers 2..8 and the top strip covers rows 0..2.
BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    auto dc = LookupDc(handle);
    if (!dc) return FALSE;
    Canvas canvas;
    if (!MakeCanvas(*dc, canvas)) return TRUE;
    const RECT r = Normalized(RECT{left, top, right, bottom});
    const Pen& pen = *dc->state.pen;
    const Brush& brush = *dc->state.brush;
    if (pen.style == PS_NULL) {
        // Without a pen the fill covers one pixel less on the right and bottom, as on Windows.
        if (brush.style != BS_NULL) FillLogical(canvas, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush.color);
        return TRUE;
    }
    const int w = pen.width;
    if (brush.style != BS_NULL) FillLogical(canvas, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, brush.color);
    // The border strips are drawn after the fill. When w exceeds half the size, the inset
    // rectangle turns inside out and FillLogical normalizes it, and these strips then paint over
    // it. min and max keep each strip inside the rectangle.
    FillLogical(canvas, RECT{r.left, r.top, r.right, std::min(r.top + w, r.bottom)}, pen.color);
    FillLogical(canvas, RECT{r.left, std::max(r.bottom - w, r.top), r.right, r.bottom}, pen.color);
    FillLogical(canvas, RECT{r.left, r.top, std::min(r.left + w, r.right), r.bottom}, pen.color);
    FillLogical(canvas, RECT{std::max(r.right - w, r.left), r.top, r.right, r.bottom}, pen.color);
    return TRUE;
}

// Works row by row. The outer span comes from the full radii, and the inner span comes from the
// radii reduced by the pen width. The brush fills the inner span and the pen fills the gaps
// between the two spans.
BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    auto dc = LookupDc(handle);
    if (!dc) return FALSE;
    Canvas canvas;
    const RECT r = Normalized(RECT{left, top, right, bottom});
    if (RectEmpty(r) || !MakeCanvas(*dc, canvas)) return TRUE;
    const Pen& pen = *dc->state.pen;
    const Brush& brush = *dc->state.brush;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    const int w = pen.style == PS_NULL ? 0 : pen.width;
    // The span of an ellipse of radii (ax, ay) on the row whose centre is yc.
    auto span = [&](double ax, double ay, double yc, int& x0, int& x1) {
        // Measures the span at the row's centre (y+0.5). For a 0..10 box on row 0, t=-0.9,
        // half=5*sqrt(0.19)≈2.18, and x0=3, x1=7 give pixels 3 to 6.
        if (ax <= 0 || ay <= 0) return false;
        const double t = (yc - cy) / ay;
        if (t * t >= 1) return false;
        const double half = ax * std::sqrt(1 - t * t);
        x0 = static_cast<int>(std::lround(cx - half));
        x1 = static_cast<int>(std::lround(cx + half));
        return x1 > x0;
    };
    for (int y = r.top; y < r.bottom; ++y) {
        int o0, o1, i0, i1;
        if (!span(rx, ry, y + 0.5, o0, o1)) continue;
        const bool inner = span(rx - w, ry - w, y + 0.5, i0, i1);
        if (!inner) {
            // Where no inner span exists, both pen strips meet at the midpoint and together cover
            // the whole outer span.
            i0 = i1 = (o0 + o1) / 2;
        }
        if (brush.style != BS_NULL && inner) FillLogical(canvas, RECT{i0, y, i1, y + 1}, brush.color);
        if (w) {
            FillLogical(canvas, RECT{o0, y, i0, y + 1}, pen.color);
            FillLogical(canvas, RECT{i1, y, o1, y + 1}, pen.color);
        }
    }
    return TRUE;
}

// Returns the colour read back from the native value, so lower bit depths report the colour
// actually stored. Points outside the canvas return CLR_INVALID.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    auto dc = LookupDc(handle);
    Canvas canvas;
    if (!dc || !MakeCanvas(*dc, canvas)) return CLR_INVALID;
    const int px = x + canvas.dx, py = y + canvas.dy;
    if (!canvas.Inside(px, py)) return CLR_INVALID;
    Bitmap& b = *canvas.bitmap;
    const std::uint32_t native = BgraToNative(b, ColorToBgra(color));
    WriteNative(b, b.Row(py), px, native);
    return BgraToColor(NativeToBgra(b, native) & 0xFFFFFF);
}

COLORREF GetPixel(HDC handle, int x, int y) {
    auto dc = LookupDc(handle);
    Canvas canvas;
    if (!dc || !MakeCanvas(*dc, canvas)) return CLR_INVALID;
    const int px = x + canvas.dx, py = y + canvas.dy;
    if (!canvas.Inside(px, py)) return CLR_INVALID;
    const Bitmap& b = *canvas.bitmap;
    // The top byte is cleared before converting back to a COLORREF.
    return BgraToColor(NativeToBgra(b, ReadNative(b, b.Row(py), px)) & 0xFFFFFF);
}

}  // extern "C"
