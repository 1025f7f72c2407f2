/*
 * Builds an FxFrameDesc image from a GDI DIB section. ZrlImageFromBitmap checks the bitmap and
 * describes its bits as a top-down source. If the destination has no pixels yet, it creates the
 * destination at the bitmap's size. FillFromDib then converts and scales 24- and 32-bit sources
 * directly, and first expands 1-, 4- and 8-bit ones through the colour table into 32-bit pixels.
 * FxFrameDesc::FromBitmap allocates before calling in, so on that path nothing is created.
 */
#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "runtime/Zrl.h"

namespace {

// A temporary image freed on every way out.
struct ScopedImage {
    FxFrameDesc desc;
    ~ScopedImage() { ZrlFreeImage(&desc); }
};

// Asks for 2^depth entries; any entry GDI does not return keeps the caller's value, zero here.
// Each four-byte RGBQUAD lands whole in one uint32.
int ReadColorTable(HBITMAP bitmap, int depth, std::uint32_t* table) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return ZRL_ERR_NO_DC;
    HGDIOBJ old = SelectObject(dc, bitmap);
    GetDIBColorTable(dc, 0, 1u << depth, reinterpret_cast<RGBQUAD*>(table));
    SelectObject(dc, old);
    DeleteDC(dc);
    return ZRL_OK;
}

int FillFromDib(FxFrameDesc* dst, HBITMAP bitmap, const DIBSECTION& dib, FxFrameDesc& source) {
    const int depth = dib.dsBmih.biBitCount;
    if (depth == 24 || depth == 32) {
        source.format = depth == 24 ? FX_PIXFMT_RGB24 : FX_PIXFMT_RGB32;
        source.bpp = depth;
        return ZrlConvertScaleImage(dst, &source);
    }
    if (depth > 8) return ZRL_ERR_UNSUPPORTED;

    ScopedImage temp;
    FxFrameDesc* work = dst;
    // Expands straight into dst only when it is already 32-bit at the bitmap's size; otherwise it
    // expands into a temporary that the final ConvertScale call reads.
    if (dst->format != FX_PIXFMT_RGB32 || dst->width != source.width || dst->height != source.height) {
        const int rc = ZrlCreateImage(&temp.desc, source.width, source.height, FX_PIXFMT_RGB32);
        if (rc != ZRL_OK) return rc;
        work = &temp.desc;
    }
    std::uint32_t table[256] = {};
    int rc = ReadColorTable(bitmap, depth, table);
    if (rc != ZRL_OK) return rc;
    rc = ZrlExpandPalette(source.width, source.height, work->pixels, work->stride, source.pixels, source.stride, depth,
                          table);
    if (rc != ZRL_OK || work == dst) return rc;
    return ZrlConvertScaleImage(dst, work);
}

}  // namespace

extern "C" int ZrlImageFromBitmap(FxFrameDesc* dst, HBITMAP bitmap) {
    if (dst == nullptr) return ZRL_ERR_NULL;
    DIBSECTION dib = {};
    if (bitmap == nullptr || GetObject(bitmap, sizeof(dib), &dib) != static_cast<int>(sizeof(dib)) ||
        dib.dsBm.bmBits == nullptr)
        return ZRL_ERR_BAD_BITMAP;
    if (dib.dsBmih.biPlanes != 1 || (dib.dsBmih.biCompression != BI_RGB && dib.dsBmih.biCompression != BI_BITFIELDS))
        return ZRL_ERR_UNSUPPORTED;
    if (dib.dsBmih.biWidth <= 0 || dib.dsBmih.biHeight == 0) return ZRL_ERR_BAD_BITMAP;

    FxFrameDesc source;
    source.width = dib.dsBmih.biWidth;
    source.height = std::abs(dib.dsBmih.biHeight);
    // DIB rows are padded to four bytes, so a 30-byte row gives a stride of 32.
    source.stride = (dib.dsBm.bmWidthBytes + 3) & ~3;
    source.pixels = static_cast<std::uint8_t*>(dib.dsBm.bmBits);
    if (dib.dsBmih.biHeight > 0) {  // bottom-up: row 0 is the last row in memory
        source.pixels = source.Row(source.height - 1);
        // With the stride negated, each next row is the one before it in memory, so rows run from
        // the top of the picture down.
        source.stride = -source.stride;
    }

    bool created = false;
    if (dst->pixels == nullptr || dst->width == 0) {
        const int rc = ZrlCreateImage(dst, source.width, source.height, dst->format);
        if (rc != ZRL_OK) return rc;
        // A picture without alpha leaves the fourth byte alone: a fresh one starts opaque.
        dst->SetOpaqueAlpha();
        created = true;
    }
    const int rc = FillFromDib(dst, bitmap, dib, source);
    // Only an image created here is freed; a caller's own pixels stay.
    if (rc != ZRL_OK && created) ZrlFreeImage(dst);
    return rc;
}

int FxFrameDesc::FromBitmap(HBITMAP bitmap, int fmt, int bits) {
    BITMAP bm = {};
    if (bitmap == nullptr || GetObject(bitmap, sizeof(bm), &bm) == 0) return 0;
    if (!Allocate(bm.bmWidth, std::abs(bm.bmHeight), fmt, bits)) return 0;
    SetOpaqueAlpha();
    return ZrlImageFromBitmap(this, bitmap) == ZRL_OK ? 1 : 0;
}
