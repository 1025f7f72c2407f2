// Icons and cursors with masks, their drawing, and DrawState (normal, disabled, mono).

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"

namespace zn::gdi {
namespace {

// Maps destination index i of n onto m source pixels at the cell centre: floor((2i+1)*m / 2n).
// Shrinking 32 to n=16: i=0 gives 1 and i=15 gives 31. Stretching 32 to n=64: i=63 gives
// 127*32/128 = 31. For 0 <= i < n the result stays in [0, m-1], and n must be positive. The 64-bit
// product keeps large sizes from overflowing.
inline int Sample(int i, int n, int m) {
    return static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * m) / (2 * static_cast<std::int64_t>(n)));
}

// Set bits are the transparent ones in masks that MakeIcon builds. A y past the icon's height
// reads the lower (XOR) half of a monochrome mask.
bool MaskBit(const Bitmap& mask, int x, int y) { return ReadNative(mask, mask.Row(y), x) != 0; }

}  // namespace

std::shared_ptr<Icon> MakeIcon(const Bitmap* color, const Bitmap& mask, bool is_icon, POINT hotspot) {
    const int width = mask.width;
    // Without a colour bitmap the mask stacks its AND half above its XOR half, so a 32x64 mask
    // makes a 32x32 icon. A 1-row mask gives height 0 and fails.
    const int height = color ? mask.height : mask.height / 2;
    if (width <= 0 || height <= 0) return nullptr;
    if (color && (color->width != width || color->height != height)) return nullptr;
    auto icon = std::make_shared<Icon>();
    icon->is_icon = is_icon;
    icon->width = width;
    icon->height = height;
    // Icons always take their centre as the hotspot, for example (16, 16) at 32x32. Only cursors
    // keep the given one.
    icon->hotspot = is_icon ? POINT{width / 2, height / 2} : hotspot;
    // The mask becomes a 1-bit device bitmap (1 = transparent), the colour a 32-bit picture.
    icon->mask = MakeBitmap(width, mask.height, true, 1, false);
    // On an allocation failure the partly built icon is released with its shared_ptr.
    if (!icon->mask) return nullptr;
    icon->mask->mono_ddb = true;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < width; ++x) {
            // A 1-bit device mask is copied bit for bit, both halves. For any other depth a pixel
            // counts as set, meaning transparent, when its colour is not black; alpha is ignored,
            // so white gives 1 and black gives 0.
            const std::uint32_t v = mask.mono_ddb ? ReadNative(mask, mask.Row(y), x)
                                                  : ((NativeToBgra(mask, ReadNative(mask, mask.Row(y), x)) & 0xFFFFFF) ? 1u : 0u);
            WriteNative(*icon->mask, icon->mask->Row(y), x, v);
        }
    if (color) {
        icon->color = MakeBitmap(width, height, true, 32, true);
        if (!icon->color) return nullptr;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t c = NativeToBgra(*color, ReadNative(*color, color->Row(y), x));
                // Only 32-bit sources may contribute an alpha byte. For other depths the top byte
                // is cleared, so has_alpha stays false.
                if (color->bpp != 32) c &= 0xFFFFFF;
                // One pixel with nonzero alpha switches the whole icon to alpha drawing. A 32-bit
                // colour whose alpha is all zero still draws through the mask.
                if (c >> 24) icon->has_alpha = true;
                WriteNative(*icon->color, icon->color->Row(y), x, c);
            }
    }
    return icon;
}

// Clips the scaled rectangle to the canvas, then samples the icon at each covered device pixel.
// Nothing is drawn when cx or cy is not positive or when MakeCanvas fails.
void DrawIconOn(const Dc& dc, const Icon& icon, int x, int y, int cx, int cy, UINT flags) {
    Canvas canvas;
    if (cx <= 0 || cy <= 0 || !MakeCanvas(dc, canvas)) return;
    Bitmap& dst = *canvas.bitmap;
    const int px0 = x + canvas.dx, py0 = y + canvas.dy;
    const RECT area = Intersect(RECT{px0, py0, px0 + cx, py0 + cy}, canvas.clip);
    const bool use_mask = (flags & DI_MASK) != 0, use_image = (flags & DI_IMAGE) != 0;
    // Alpha blending is used only when both mask and image are requested. With DI_IMAGE alone even
    // an alpha icon is copied opaque from its colour.
    const bool alpha = use_mask && use_image && icon.color && icon.has_alpha;
    for (int py = area.top; py < area.bottom; ++py) {
        const int sy = Sample(py - py0, cy, icon.height);
        BYTE* out = dst.Row(py);
        for (int px = area.left; px < area.right; ++px) {
            const int sx = Sample(px - px0, cx, icon.width);
            const std::uint32_t d = NativeToBgra(dst, ReadNative(dst, out, px));
            std::uint32_t r;
            if (alpha) {
                // Icons keep straight (not premultiplied) alpha.
                const std::uint32_t s = ReadNative(*icon.color, icon.color->Row(sy), sx);
                const unsigned a = s >> 24;
                r = 0;
                for (int k = 0; k < 3; ++k) {
                    const unsigned sc = (s >> (8 * k)) & 0xFF, dc_k = (d >> (8 * k)) & 0xFF;
                    // Each channel is rounded as (s*a + d*(255-a) + 127) / 255. For example,
                    // s=255, d=0 and a=128 give 32767/255 = 128.
                    r |= ((sc * a + dc_k * (255 - a) + 127) / 255) << (8 * k);
                }
            } else {
                const bool transparent = MaskBit(*icon.mask, sx, sy);
                // The AND step keeps the destination where the mask is transparent and makes every
                // other pixel black. Without DI_MASK it starts from black everywhere.
                r = use_mask ? (transparent ? d : 0u) : 0u;
                if (use_image) {
                    const std::uint32_t c = icon.color ? (ReadNative(*icon.color, icon.color->Row(sy), sx) & 0xFFFFFF)
                                                       : (MaskBit(*icon.mask, sx, sy + icon.height) ? 0xFFFFFFu : 0u);
                    // The XOR step: a transparent pixel with black colour leaves the destination
                    // alone, and one with white colour inverts it. A monochrome icon takes its
                    // colour from the mask's lower half as either black or white.
                    r = use_mask ? (r ^ c) : c;
                }
            }
            // The result is written with its alpha byte cleared.
            WriteNative(dst, out, px, BgraToNative(dst, r & 0xFFFFFF));
        }
    }
}

namespace {

// Pixels that an item covers ("ink"), as drawn on white in a scratch bitmap.
struct Ink {
    int width = 0, height = 0;
    // One byte per pixel, row-major, width * height entries, nonzero where the item drew.
    std::vector<BYTE> covered;
    std::shared_ptr<Bitmap> picture;  // the item as drawn (for normal drawing of complex items)
};

// Draws an item onto a white cx x cy 32-bit DIB and counts every pixel that is not pure white as
// covered, so anything drawn in pure white leaves no ink. Returns false when the bitmap or DC
// cannot be made.
bool RenderScratch(int cx, int cy, const std::function<void(HDC)>& draw, Ink& ink) {
    BITMAPINFO info{};
    // The negative height makes rows top-down, and 32-bit rows need no padding, so pixels[j*cx +
    // i] is pixel (i, j).
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!bitmap || !dc) {
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, cx, cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    ink.width = cx;
    ink.height = cy;
    ink.covered.assign(static_cast<std::size_t>(cx) * cy, 0);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // The top byte is ignored, so only the colour decides coverage.
    for (std::size_t i = 0; i < ink.covered.size(); ++i) ink.covered[i] = (pixels[i] & 0xFFFFFF) != 0xFFFFFF;
    // Looked up while the handle is still in the table, so the shared_ptr holds the object past
    // the deletes below.
    ink.picture = LookupBitmap(bitmap);
    // Deselected before DeleteDC and DeleteObject so that neither call finds the bitmap still in a
    // DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);  // ink.picture keeps the pixels
    return true;
}

// Paints each covered pixel in one solid colour at logical (x, y) through PutPixel. Uncovered
// pixels leave the destination untouched.
void PaintInk(const Dc& dc, const Ink& ink, int x, int y, COLORREF color) {
    Canvas canvas;
    if (!MakeCanvas(dc, canvas)) return;
    for (int j = 0; j < ink.height; ++j)
        for (int i = 0; i < ink.width; ++i)
            if (ink.covered[static_cast<std::size_t>(j) * ink.width + i])
                PutPixel(canvas, x + i + canvas.dx, y + j + canvas.dy, color);
}

}  // namespace
}  // namespace zn::gdi

using namespace zn::gdi;

extern "C" {

// The mask handle is required and the colour handle is optional. MakeIcon copies both, so the
// caller still owns and deletes its handles.
HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info) return nullptr;
    return zn::GuardEdge(nullptr, [&]() -> HICON {
        auto mask = LookupBitmap(info->hbmMask);
        if (!mask) return nullptr;
        auto color = LookupBitmap(info->hbmColor);
        // A non-null colour handle that does not resolve to a bitmap fails, rather than producing
        // a monochrome icon.
        if (info->hbmColor && !color) return nullptr;
        auto icon = MakeIcon(color.get(), *mask, info->fIcon != 0,
                             POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)});
        return icon ? AddObject<HICON>(icon) : nullptr;
    });
}

// Each call returns fresh clones that the caller must delete. hbmColor stays null for monochrome
// icons, whose mask comes back at double height.
BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    auto icon = LookupIcon(handle);
    if (!icon || !info) return FALSE;
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        ICONINFO out{};
        out.fIcon = icon->is_icon ? TRUE : FALSE;
        out.xHotspot = static_cast<DWORD>(icon->hotspot.x);
        out.yHotspot = static_cast<DWORD>(icon->hotspot.y);
        out.hbmMask = AddObject<HBITMAP>(CloneBitmap(*icon->mask));
        if (icon->color) out.hbmColor = AddObject<HBITMAP>(CloneBitmap(*icon->color));
        *info = out;
        return TRUE;
    });
}

BOOL DestroyIcon(HICON handle) {
    auto icon = LookupIcon(handle);
    if (!icon) return FALSE;
    // Shared and stock icons stay in the table yet still report success. Removal drops only the
    // table's reference, so a caller already holding the shared_ptr keeps the object alive.
    if (!icon->shared && !icon->stock) ObjectTable::Instance().Remove(handle);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

// The frame index (the unnamed UINT) is ignored.
BOOL DrawIconEx(HDC handle, int x, int y, HICON icon_handle, int cx, int cy, UINT, HBRUSH flicker_free, UINT flags) {
    auto dc = LookupDc(handle);
    auto icon = LookupIcon(icon_handle);
    if (!dc || !icon) return FALSE;
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        if (!cx) cx = (flags & DI_DEFAULTSIZE) ? 32 : icon->width;
        if (!cy) cy = (flags & DI_DEFAULTSIZE) ? 32 : icon->height;
        // When neither DI_MASK nor DI_IMAGE is given, both are drawn.
        if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
        if (flicker_free) {
            // Drawn over the brush, as Windows does through its off-screen copy.
            RECT r{x, y, x + cx, y + cy};
            FillRect(handle, &r, flicker_free);
        }
        DrawIconOn(*dc, *icon, x, y, cx, cy, flags);
        return TRUE;
    });
}

// Always draws at 32x32, because zero sizes plus DI_DEFAULTSIZE become 32.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// Normal items are drawn directly. With DSS_MONO or DSS_DISABLED the item is first reduced to an
// Ink coverage map, which is then painted in one or two colours.
BOOL DrawState(HDC handle, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx, int cy,
               UINT flags) {
    auto dc = LookupDc(handle);
    if (!dc) return FALSE;
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        const UINT type = flags & 0x000F;
        const bool text = type == DST_TEXT || type == DST_PREFIXTEXT;
        const char* str = reinterpret_cast<const char*>(data);
        // The text length is wdata, or strlen(str) when wdata is 0.
        const int len = text ? (wdata ? static_cast<int>(wdata) : static_cast<int>(str ? std::strlen(str) : 0)) : 0;
        const UINT text_format = DT_LEFT | DT_TOP | DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0) |
                                 ((flags & DSS_HIDEPREFIX) ? DT_HIDEPREFIX : 0) |
                                 ((flags & DSS_PREFIXONLY) ? DT_PREFIXONLY : 0);
        std::shared_ptr<Icon> icon;
        std::shared_ptr<Bitmap> bitmap;
        // data carries the handle for icons and bitmaps and the string for text.
        if (type == DST_ICON && !(icon = LookupIcon(reinterpret_cast<void*>(data)))) return FALSE;
        if (type == DST_BITMAP && !(bitmap = LookupBitmap(reinterpret_cast<void*>(data)))) return FALSE;
        if (text && !str) return FALSE;
        // A zero side is taken from the item: the icon or bitmap size, or the text's DT_CALCRECT
        // extent. A DST_COMPLEX item given no size keeps 0 and draws nothing.
        if (!cx || !cy) {
            int w = 0, h = 0;
            if (icon) { w = icon->width; h = icon->height; }
            else if (bitmap) { w = bitmap->width; h = bitmap->height; }
            else if (text) {
                RECT r{0, 0, 0, 0};
                ::DrawText(handle, str, len, &r, text_format | DT_CALCRECT);
                w = r.right;
                h = r.bottom;
            }
            if (!cx) cx = w;
            if (!cy) cy = h;
        }
        // Nothing to draw still counts as success.
        if (cx <= 0 || cy <= 0) return TRUE;
        const bool disabled = (flags & DSS_DISABLED) != 0, mono = (flags & DSS_MONO) != 0;

        // Draws the item at (ox, oy) on any DC. It is used on the caller's DC for normal icons and
        // bitmaps, and on the scratch DC when coverage is needed.
        auto draw_item = [&](HDC target, int ox, int oy) {
            if (icon) {
                // An object's address is its handle in ObjectTable, so the raw pointer serves as
                // the HICON.
                DrawIconEx(target, ox, oy, static_cast<HICON>(static_cast<void*>(icon.get())), cx, cy, 0, nullptr, DI_NORMAL);
            } else if (bitmap) {
                HDC src = CreateCompatibleDC(nullptr);
                HGDIOBJ old = SelectObject(src, bitmap.get());
                // When the bitmap cannot be selected, nothing is copied.
                if (old) {
                    BitBlt(target, ox, oy, cx, cy, src, 0, 0, SRCCOPY);
                    SelectObject(src, old);
                }
                DeleteDC(src);
            } else if (text) {
                // Selects the caller's font into the target so the ink matches the real text. Text
                // goes down black and transparent, so every glyph pixel differs from the white
                // scratch.
                HGDIOBJ font = SelectObject(target, dc->state.font.get());
                SetBkMode(target, TRANSPARENT);
                SetTextColor(target, RGB(0, 0, 0));
                RECT r{ox, oy, ox + cx, oy + cy};
                ::DrawText(target, str, len, &r, text_format);
                SelectObject(target, font);
            } else if (proc) {
                // The callback draws relative to its own origin; the viewport moves that origin to
                // (ox, oy).
                SetViewportOrgEx(target, ox, oy, nullptr);
                proc(target, data, wdata, cx, cy);
            }
        };

        if (!disabled && !mono) {
            // Normal text uses the caller's DC as it stands, with its colours and background mode.
            if (text) {
                RECT r{x, y, x + cx, y + cy};
                ::DrawText(handle, str, len, &r, text_format);
            } else if (icon || bitmap) {
                draw_item(handle, x, y);
            } else {
                // The callback draws into a scratch DC of exactly cx x cy and the picture is
                // copied out afterwards. The picture gets a handle only for this blit and is
                // removed after it.
                Ink ink;
                if (!RenderScratch(cx, cy, [&](HDC scratch) { draw_item(scratch, 0, 0); }, ink)) return FALSE;
                HDC src = CreateCompatibleDC(nullptr);
                HBITMAP pic = AddObject<HBITMAP>(ink.picture);
                HGDIOBJ old = SelectObject(src, pic);
                BitBlt(handle, x, y, cx, cy, src, 0, 0, SRCCOPY);
                SelectObject(src, old);
                DeleteDC(src);
                DeleteObject(pic);
            }
            return TRUE;
        }
        Ink ink;
        // An icon's ink comes from its mask, or from its alpha when it has alpha, where a value of
        // 128 or more counts as covered. The scaling uses the same Sample mapping as drawing.
        if (icon) {
            // The ink of an icon is what its mask (or alpha) leaves opaque.
            ink.width = cx;
            ink.height = cy;
            ink.covered.assign(static_cast<std::size_t>(cx) * cy, 0);
            for (int j = 0; j < cy; ++j)
                for (int i = 0; i < cx; ++i) {
                    const int sx = Sample(i, cx, icon->width), sy = Sample(j, cy, icon->height);
                    ink.covered[static_cast<std::size_t>(j) * cx + i] =
                        icon->has_alpha ? (ReadNative(*icon->color, icon->color->Row(sy), sx) >> 24) >= 128
                                        : !MaskBit(*icon->mask, sx, sy);
                }
        } else if (!RenderScratch(cx, cy, [&](HDC scratch) { draw_item(scratch, 0, 0); }, ink)) {
            return FALSE;
        }
        // When DSS_MONO and DSS_DISABLED are both given, mono wins.
        if (mono) {
            auto b = LookupBrush(brush);
            // A brush handle that does not resolve, including null, falls back to the DC's text
            // colour.
            PaintInk(*dc, ink, x, y, b ? b->color : dc->state.text_color);
        } else {
            // Disabled: embossed, a highlight copy one pixel down and right under a shadow copy.
            PaintInk(*dc, ink, x + 1, y + 1, SysColor(20));
            // The shadow is painted second, so wherever the two copies overlap it covers the
            // highlight. The highlight therefore shows only along the lower-right edges.
            PaintInk(*dc, ink, x, y, SysColor(16));
        }
        return TRUE;
    });
}

}  // extern "C"
