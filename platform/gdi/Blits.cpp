// Block transfers: raster operations, stretching (nearest or box-averaged), alpha blending
// and drawing of packed DIBs.

#include <algorithm>
#include <cstring>

#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"

namespace zn::gdi {
namespace {

// Turns source pixels into destination pixels the way Windows converts between bitmaps:
// a 1-bit device bitmap takes the destination's text (0) and background (1) colours; a
// colour source going into a 1-bit device bitmap gives 1 where it has the source DC's
// background colour; otherwise colours are matched.
class PixelConverter {
public:
    // Performs raster-operation blits, stretching and alpha blending onto the bitmap behind a DC's
    // canvas. The exported functions look up DCs or wrap packed DIB memory as a bitmap view, move
    // coordinates by the canvas and DC offsets, and fill a BlitRequest that Transfer walks row by
    // row over the clipped destination area. A PixelConverter, built per call from both bitmaps
    // and the DC colours, turns each source value into a destination value through lookup tables
    // for palettized sources or a BGRA round trip, and says when values can pass unchanged.
    // AlphaBlend runs its own loop, sampling the source by nearest pixel and mixing through
    // BlendOver.
    PixelConverter(const Bitmap& src, const Bitmap& dst, COLORREF dst_text, COLORREF dst_bk, COLORREF src_bk)
        : m_src(src), m_dst(dst), m_src_bk(ColorToBgra(src_bk)) {
        // Raw means identical layout: same depth, monochrome flag, compression, masks and colour
        // table, so native values pass through unchanged.
        m_raw = src.bpp == dst.bpp && src.mono_ddb == dst.mono_ddb && src.compression == dst.compression &&
                std::memcmp(src.masks, dst.masks, sizeof src.masks) == 0 && src.colors.size() == dst.colors.size() &&
                (src.colors.empty() ||
                 std::memcmp(src.colors.data(), dst.colors.data(), src.colors.size() * sizeof(RGBQUAD)) == 0);
        // Palettized sources get one entry per index (2, 16 or 256), so converting a pixel is one
        // lookup.
        if (src.bpp <= 8) {
            const std::size_t n = std::size_t{1} << src.bpp;
            m_lut_bgra.resize(n);
            m_lut_native.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t bgra = NativeToBgra(src, static_cast<std::uint32_t>(i));
                // A monochrome device source drawn into colour gets index 0 as the destination
                // text colour and 1 as its background colour.
                if (src.mono_ddb && !dst.mono_ddb) bgra = ColorToBgra(i ? dst_bk : dst_text);
                m_lut_bgra[i] = bgra;
                m_lut_native[i] = m_raw ? static_cast<std::uint32_t>(i) : ToDest(bgra);
            }
        }
    }

    // Checked in order: unchanged when raw, lookup for palettized sources, else a full round trip
    // through BGRA.
    std::uint32_t Native(std::uint32_t v) const {
        if (m_raw) return v;
        if (!m_lut_native.empty()) return m_lut_native[v];
        return ToDest(NativeToBgra(m_src, v));
    }
    std::uint32_t Bgra(std::uint32_t v) const { return m_lut_bgra.empty() ? NativeToBgra(m_src, v) : m_lut_bgra[v]; }
    // Into a monochrome device bitmap a pixel becomes 1 only when its RGB equals the source DC's
    // background colour; alpha is ignored.
    std::uint32_t ToDest(std::uint32_t bgra) const {
        if (m_dst.mono_ddb) return (bgra & 0xFFFFFF) == m_src_bk ? 1u : 0u;
        return BgraToNative(m_dst, bgra);
    }
    bool Raw() const { return m_raw; }

private:
    // Held by reference, so the converter must not outlive either bitmap.
    const Bitmap& m_src;
    const Bitmap& m_dst;
    // Source DC background colour in BGRA form, compared in ToDest.
    std::uint32_t m_src_bk;
    bool m_raw = false;
    std::vector<std::uint32_t> m_lut_bgra;
    std::vector<std::uint32_t> m_lut_native;
};

struct BlitRequest {
    // Destination rectangle in destination bitmap pixels (width/height may be negative: mirror).
    int x, y, w, h;
    // Source rectangle in source bitmap pixels.
    int sx, sy, sw, sh;
    // rop is the ternary raster code, mode the stretch mode, and brush the colour used as a solid
    // pattern.
    DWORD rop;
    int mode;
    COLORREF brush;
};

// Source index of destination step i of n over a source span of m pixels (centre sampling).
inline int NearestIndex1D(int i, int n, int m) {
    // Samples at pixel centres, always in [0, m): stretching m = 2 over n = 4 gives 0, 0, 1, 1;
    // shrinking m = 5 to n = 2 gives 1 and 3.
    return static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * m) / (2 * static_cast<std::int64_t>(n)));
}

// A null src draws only pattern and destination. Unscaled blits read source pixels in place;
// scaled ones sample by nearest pixel or by box averaging when HALFTONE is set.
void Transfer(const Canvas& canvas, const Bitmap* src, const PixelConverter* conv, BlitRequest r) {
    Bitmap& dst = *canvas.bitmap;
    bool mirror_x = false, mirror_y = false;
    // A negative extent runs from its origin pixel backwards, as on Windows: x, x-1, ..., x+w+1.
    if (r.w < 0) { r.x += r.w + 1; r.w = -r.w; mirror_x = !mirror_x; }
    if (r.h < 0) { r.y += r.h + 1; r.h = -r.h; mirror_y = !mirror_y; }
    // A negative source extent also flips the mirror flag, so negative destination and source
    // extents cancel out.
    if (r.sw < 0) { r.sx += r.sw + 1; r.sw = -r.sw; mirror_x = !mirror_x; }
    if (r.sh < 0) { r.sy += r.sh + 1; r.sh = -r.sh; mirror_y = !mirror_y; }
    if (!r.w || !r.h || (src && (!r.sw || !r.sh))) return;
    RECT area = Intersect(RECT{r.x, r.y, r.x + r.w, r.y + r.h}, canvas.clip);
    // Any mirroring takes the scaled path, even at equal sizes.
    const bool scaled = src && (r.w != r.sw || r.h != r.sh || mirror_x || mirror_y);
    if (src && !scaled) {
        // Only the part that lies on the source bitmap is transferred.
        area = Intersect(area, RECT{r.x - r.sx, r.y - r.sy, r.x - r.sx + src->width, r.y - r.sy + src->height});
    }
    if (RectEmpty(area)) return;
    // Keeps raster results within the destination's bit depth.
    const std::uint32_t mask = NativeMask(dst.bpp);
    // The brush colour converted once to a destination value; only solid patterns are drawn.
    const std::uint32_t pattern = BgraToNative(dst, ColorToBgra(r.brush));
    const bool halftone = r.mode == HALFTONE && scaled;

    for (int py = area.top; py < area.bottom; ++py) {
        BYTE* out = dst.Row(py);
        int j = py - r.y;
        if (mirror_y) j = r.h - 1 - j;
        // Without a source the raster op sees 0 as the source value.
        if (!src) {
            for (int px = area.left; px < area.right; ++px)
                WriteNative(dst, out, px, ApplyRop3(r.rop, pattern, 0, ReadNative(dst, out, px)) & mask);
            continue;
        }
        if (!scaled) {
            const BYTE* in = src->Row(r.sy + j);
            const int shift = r.sx - r.x;
            // Plain copies of identical layouts at whole-byte depths become one memcpy per row.
            if (r.rop == SRCCOPY && conv->Raw() && dst.bpp >= 8) {
                const int bytes = dst.bpp / 8;
                std::memcpy(out + area.left * bytes, in + (area.left + shift) * bytes, (area.right - area.left) * bytes);
                continue;
            }
            for (int px = area.left; px < area.right; ++px) {
                const std::uint32_t s = conv->Native(ReadNative(*src, in, px + shift));
                WriteNative(dst, out, px, ApplyRop3(r.rop, pattern, s, ReadNative(dst, out, px)) & mask);
            }
            continue;
        }
        // Scaled rows. Box averaging weighs each source pixel by its overlap with the
        // destination pixel, measured in units of 1/(w*h) source pixel.
        std::int64_t y0u = static_cast<std::int64_t>(j) * r.sh, y1u = y0u + r.sh;  // in units of 1/h
        // The nearest source row is worked out once per destination row.
        const int sy_near = r.sy + NearestIndex1D(j, r.h, r.sh);
        for (int px = area.left; px < area.right; ++px) {
            int i = px - r.x;
            if (mirror_x) i = r.w - 1 - i;
            std::uint32_t s;
            if (!halftone) {
                const int sx = r.sx + NearestIndex1D(i, r.w, r.sw);
                // Samples outside the source leave the destination pixel unchanged.
                if (sx < 0 || sx >= src->width || sy_near < 0 || sy_near >= src->height) continue;
                s = conv->Native(ReadNative(*src, src->Row(sy_near), sx));
            } else {
                const std::int64_t x0u = static_cast<std::int64_t>(i) * r.sw, x1u = x0u + r.sw;  // units of 1/w
                std::uint64_t sum[4] = {0, 0, 0, 0}, total = 0;
                // Each source row is weighted by its overlap: for h = 2, sh = 5, j = 0 rows 0, 1,
                // 2 get weights 2, 2 and 1.
                for (std::int64_t ys = y0u / r.h; ys * r.h < y1u; ++ys) {
                    const std::int64_t wy = std::min(y1u, (ys + 1) * r.h) - std::max(y0u, ys * r.h);
                    const int yy = r.sy + static_cast<int>(ys);
                    if (wy <= 0 || yy < 0 || yy >= src->height) continue;
                    const BYTE* in = src->Row(yy);
                    for (std::int64_t xs = x0u / r.w; xs * r.w < x1u; ++xs) {
                        const std::int64_t wx = std::min(x1u, (xs + 1) * r.w) - std::max(x0u, xs * r.w);
                        const int xx = r.sx + static_cast<int>(xs);
                        if (wx <= 0 || xx < 0 || xx >= src->width) continue;
                        const std::uint32_t c = conv->Bgra(ReadNative(*src, in, xx));
                        // A pixel's weight is its horizontal overlap times its vertical overlap.
                        const std::uint64_t wgt = static_cast<std::uint64_t>(wx * wy);
                        // Each of the four BGRA bytes, alpha included, is averaged on its own.
                        for (int k = 0; k < 4; ++k) sum[k] += wgt * ((c >> (8 * k)) & 0xFF);
                        total += wgt;
                    }
                }
                // No source pixel fell inside the span, so the destination pixel is left alone.
                if (!total) continue;
                std::uint32_t c = 0;
                // Rounded to nearest by adding half the total before dividing.
                for (int k = 0; k < 4; ++k) c |= static_cast<std::uint32_t>((sum[k] + total / 2) / total) << (8 * k);
                s = conv->ToDest(c);
            }
            // The sampled value meets pattern and destination through the raster op, the same as
            // unscaled pixels.
            WriteNative(dst, out, px, ApplyRop3(r.rop, pattern, s, ReadNative(dst, out, px)) & mask);
        }
    }
}

// One pixel of AlphaBlend, on all four bytes. With per-pixel alpha the source is
// premultiplied: D = S' + D * (255 - S'.alpha) / 255, where S' is the source scaled by the
// constant alpha; without it D = (S * C + D * (255 - C)) / 255. Rounded to nearest.
inline std::uint32_t BlendOver(std::uint32_t sp, std::uint32_t dp, unsigned sca, bool per_pixel) {
    // Without per-pixel alpha, S = 200, D = 100, C = 128 gives (25600 + 12700 + 127) / 255 = 150.
    std::uint32_t result = 0;
    if (per_pixel) {
        // At full constant alpha an opaque source replaces the destination and an all-zero source
        // keeps it, skipping the arithmetic.
        if (sca == 255) {
            if ((sp >> 24) == 255) return sp;
            if (sp == 0) return dp;
        }
        std::uint32_t scaled[4];
        for (int k = 0; k < 4; ++k) {
            const unsigned c = (sp >> (8 * k)) & 0xFF;
            scaled[k] = sca == 255 ? c : (c * sca + 127) / 255;
        }
        const unsigned inv = 255 - scaled[3];
        for (int k = 0; k < 4; ++k) {
            const unsigned d = (dp >> (8 * k)) & 0xFF;
            // The sum is clamped to 255 per byte: S' = 100 with alpha 128 over D = 200 gives 100 +
            // 100 = 200.
            result |= std::min(255u, scaled[k] + (d * inv + 127) / 255) << (8 * k);
        }
        return result;
    }
    for (int k = 0; k < 4; ++k) {
        const unsigned sc = (sp >> (8 * k)) & 0xFF, d = (dp >> (8 * k)) & 0xFF;
        result |= ((sc * sca + d * (255 - sca) + 127) / 255) << (8 * k);
    }
    return result;
}

// No brush or a BS_NULL brush gives black.
COLORREF BrushColorOf(const Dc& dc) {
    return dc.state.brush && dc.state.brush->style != BS_NULL ? dc.state.brush->color : 0;
}

// Fails when the destination DC is missing, or when the raster op needs a source and the source DC
// or its bitmap is missing; if no canvas can be made it reports success without drawing.
BOOL DoBlt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, DWORD rop) {
    auto dc = LookupDc(dest);
    if (!dc) return FALSE;
    std::shared_ptr<Dc> sdc;
    if (RopUsesSource(rop)) {
        sdc = LookupDc(source);
        if (!sdc || !sdc->state.bitmap) return FALSE;
    }
    Canvas canvas;
    if (!MakeCanvas(*dc, canvas)) return TRUE;
    // Destination coordinates move by the canvas offset; the source origin is filled in below.
    BlitRequest r{x + canvas.dx, y + canvas.dy, w, h, 0, 0, sw, sh, rop, dc->state.stretch_mode, BrushColorOf(*dc)};
    if (!sdc) {
        Transfer(canvas, nullptr, nullptr, r);
        return TRUE;
    }
    const Bitmap& src = *sdc->state.bitmap;
    // The source origin moves by the source DC's base and viewport offsets.
    r.sx = sx + sdc->base.x + sdc->state.viewport.x;
    r.sy = sy + sdc->base.y + sdc->state.viewport.y;
    // Uses the destination DC's text and background colours and the source DC's background colour.
    PixelConverter conv(src, *canvas.bitmap, dc->state.text_color, dc->state.bk_color, sdc->state.bk_color);
    Transfer(canvas, &src, &conv, r);
    return TRUE;
}

// A packed DIB's source rectangle, from the DIB's own corner convention (bottom-up DIBs
// count y from their lower-left corner), as rows of the picture from the top.
int DibTopRow(const BITMAPINFOHEADER& h, int y_src, int height) {
    // For bottom-up DIBs y_src counts up from the bottom: biHeight 100, y_src 10, height 20 gives
    // top row 70; top-down DIBs keep y_src.
    return h.biHeight > 0 ? h.biHeight - y_src - height : y_src;
}

}  // namespace
}  // namespace zn::gdi

using namespace zn::gdi;

extern "C" {

// Raster ops that read a source are refused, since no source DC is passed.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    if (RopUsesSource(rop)) return FALSE;
    return zn::GuardEdge(FALSE, [&] { return DoBlt(dc, x, y, width, height, nullptr, 0, 0, width, height, rop); });
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int x_src, int y_src, DWORD rop) {
    return zn::GuardEdge(FALSE,
                         [&] { return DoBlt(dest, x, y, width, height, src, x_src, y_src, width, height, rop); });
}

// Unequal or negative extents reach Transfer, which stretches or mirrors.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int x_src, int y_src, int src_width,
                int src_height, DWORD rop) {
    return zn::GuardEdge(FALSE, [&] {
        return DoBlt(dest, x, y, width, height, src, x_src, y_src, src_width, src_height, rop);
    });
}

// Negative extents are refused, so nothing is mirrored, and per-pixel alpha needs a 32 bpp source.
// The source rectangle is checked before drawing; the destination is clipped.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int x_src, int y_src, int src_width,
                int src_height, BLENDFUNCTION blend) {
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        auto dc = LookupDc(dest);
        auto sdc = LookupDc(src);
        if (!dc || !sdc || !sdc->state.bitmap) return FALSE;
        if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || src_width < 0 || src_height < 0) return FALSE;
        const Bitmap& s = *sdc->state.bitmap;
        const bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
        if (per_pixel && s.bpp != 32) return FALSE;
        const int sx0 = x_src + sdc->base.x + sdc->state.viewport.x;
        const int sy0 = y_src + sdc->base.y + sdc->state.viewport.y;
        // As on Windows, a source rectangle that leaves the source bitmap is an error.
        if (sx0 < 0 || sy0 < 0 || sx0 + src_width > s.width || sy0 + src_height > s.height) return FALSE;
        // Zero extents succeed without drawing, but only after the source bounds check.
        if (!width || !height || !src_width || !src_height) return TRUE;
        Canvas canvas;
        if (!MakeCanvas(*dc, canvas)) return TRUE;
        Bitmap& d = *canvas.bitmap;
        const int px0 = x + canvas.dx, py0 = y + canvas.dy;
        const RECT area = Intersect(RECT{px0, py0, px0 + width, py0 + height}, canvas.clip);
        const unsigned sca = blend.SourceConstantAlpha;
        PixelConverter conv(s, d, dc->state.text_color, dc->state.bk_color, sdc->state.bk_color);
        const bool unscaled = width == src_width && height == src_height;
        // Unscaled blends between plain BGRA bitmaps work on whole 32-bit words with no
        // conversion.
        const bool direct = unscaled && IsPlainBgra(s) && IsPlainBgra(d);
        for (int py = area.top; py < area.bottom; ++py) {
            // Scaled blends pick the nearest source row.
            const int sy = sy0 + (unscaled ? py - py0 : NearestIndex1D(py - py0, height, src_height));
            const BYTE* in = s.Row(sy);
            BYTE* out = d.Row(py);
            if (direct) {
                const auto* sp = reinterpret_cast<const std::uint32_t*>(in);
                auto* dp = reinterpret_cast<std::uint32_t*>(out);
                // Maps a destination column to its source column in an unscaled blit.
                const int shift = sx0 - px0;
                for (int px = area.left; px < area.right; ++px)
                    dp[px] = BlendOver(sp[px + shift], dp[px], sca, per_pixel);
                continue;
            }
            for (int px = area.left; px < area.right; ++px) {
                const int sx = sx0 + (width == src_width ? px - px0 : NearestIndex1D(px - px0, width, src_width));
                std::uint32_t sp = conv.Bgra(ReadNative(s, in, sx));
                // Sources below 32 bpp have their alpha byte cleared before blending.
                if (s.bpp != 32) sp &= 0xFFFFFF;
                // The destination pixel goes to BGRA, is blended, and is converted back.
                const std::uint32_t dp = NativeToBgra(d, ReadNative(d, out, px));
                WriteNative(d, out, px, BgraToNative(d, BlendOver(sp, dp, sca, per_pixel)));
            }
        }
        return TRUE;
    });
}

// bits holds only the lines scans from start_scan, which the view wraps. The copy is unscaled and
// always SRCCOPY; the row count is returned even when no canvas exists.
int SetDIBitsToDevice(HDC dest, int x_dest, int y_dest, DWORD width, DWORD height, int x_src, int y_src,
                      UINT start_scan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    return zn::GuardEdge(0, [&]() -> int {
        auto dc = LookupDc(dest);
        if (!dc || !info || !bits || lines == 0) return 0;
        const BITMAPINFOHEADER& h = info->bmiHeader;
        const int full = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        if (full <= 0 || start_scan >= static_cast<UINT>(full)) return 0;
        const int rows = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(full) - start_scan));
        auto view = MakeDibView(info, usage, bits, rows);
        if (!view) return 0;
        // The view holds scans start..start+rows-1; find the picture row of its first row.
        const int first_row = h.biHeight > 0 ? full - static_cast<int>(start_scan) - rows : static_cast<int>(start_scan);
        // DWORD extents are clamped to the int range.
        const int w = static_cast<int>(std::min<DWORD>(width, 0x7FFFFFFF));
        const int ht = static_cast<int>(std::min<DWORD>(height, 0x7FFFFFFF));
        // The source top is taken relative to the view's first row, so it indexes the rows the
        // view actually holds.
        const int top = DibTopRow(h, y_src, ht) - first_row;
        Canvas canvas;
        if (!MakeCanvas(*dc, canvas)) return rows;
        // Equal source and destination extents keep Transfer unscaled, which clips the area to the
        // view.
        BlitRequest r{x_dest + canvas.dx, y_dest + canvas.dy, w, ht, x_src, top, w, ht, SRCCOPY, COLORONCOLOR, 0};
        // With no source DC, the destination DC's background colour stands in for the source one.
        PixelConverter conv(*view, *canvas.bitmap, dc->state.text_color, dc->state.bk_color, dc->state.bk_color);
        Transfer(canvas, view.get(), &conv, r);
        return rows;
    });
}

// Wraps the full packed DIB as a view and passes the extents, including negative ones, to
// Transfer; the result is the absolute source height, even when nothing is drawn.
int StretchDIBits(HDC dest, int x_dest, int y_dest, int dest_width, int dest_height, int x_src, int y_src,
                  int src_width, int src_height, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    return zn::GuardEdge(0, [&]() -> int {
        auto dc = LookupDc(dest);
        if (!dc || !info || !bits) return 0;
        const BITMAPINFOHEADER& h = info->bmiHeader;
        const int full = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        auto view = MakeDibView(info, usage, bits, full);
        if (!view) return 0;
        Canvas canvas;
        if (!MakeCanvas(*dc, canvas)) return src_height;
        // The top row uses the absolute source height; the sign stays in the request and mirrors
        // in Transfer.
        const int top = DibTopRow(h, y_src, src_height < 0 ? -src_height : src_height);
        BlitRequest r{x_dest + canvas.dx, y_dest + canvas.dy, dest_width, dest_height, x_src, top, src_width,
                      src_height, rop, dc->state.stretch_mode, BrushColorOf(*dc)};
        PixelConverter conv(*view, *canvas.bitmap, dc->state.text_color, dc->state.bk_color, dc->state.bk_color);
        // Raster ops that do not read a source draw with a null source; the converter then goes
        // unused.
        Transfer(canvas, RopUsesSource(rop) ? view.get() : nullptr, &conv, r);
        return src_height < 0 ? -src_height : src_height;
    });
}

}  // extern "C"
