// FXSLoadImageBuffer and FXSLoadImage: the picture is decoded, brought to 24 or 32 bits
// and converted and scaled into the caller's frame. BMP files that the image library
// refuses (it knows no V4/V5 header, which current tools write by default) are read by
// the drawing layer's BMP reader instead.

#include "common/FxImageLoader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/FxCommonExports.h"
#include "common/FxImageDecoder.h"
#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Gdi.h"
#include "runtime/FxFrameDesc.h"
#include "runtime/Zrl.h"

namespace zn::common {
namespace {

// BMP files larger than this are not read into memory for the fallback reader.
constexpr long kMaxFallbackBmpBytes = 256L << 20;

// A DIB section of the drawing layer as a decoded picture of the same depth.
FxDecodedImage ImageFromDibSection(HBITMAP bitmap) {
    // GetObject fills a whole DIBSECTION only for a DIB section; any other bitmap gives a
    // different size and is refused, as is a section without pixel memory.
    DIBSECTION dib{};
    if (GetObject(bitmap, sizeof dib, &dib) != static_cast<int>(sizeof dib) || !dib.dsBm.bmBits)
        return {};
    FxRawDib raw{};
    raw.bits = dib.dsBm.bmBits;
    raw.width = dib.dsBmih.biWidth;
    // The sign of biHeight carries the row order: negative means top-down, so its magnitude goes
    // to height and the sign to top_down.
    raw.height = dib.dsBmih.biHeight < 0 ? -dib.dsBmih.biHeight : dib.dsBmih.biHeight;
    raw.pitch = dib.dsBm.bmWidthBytes;
    raw.bits_per_pixel = dib.dsBmih.biBitCount;
    raw.top_down = dib.dsBmih.biHeight < 0;
    const bool fields = dib.dsBmih.biCompression == BI_BITFIELDS;
    if (raw.bits_per_pixel == 16) {
        // A 16-bit BI_RGB section is 5-5-5, so these masks stand in when no bit fields were given.
        raw.masks[0] = fields ? dib.dsBitfields[0] : 0x7C00;
        raw.masks[1] = fields ? dib.dsBitfields[1] : 0x03E0;
        raw.masks[2] = fields ? dib.dsBitfields[2] : 0x001F;
    } else if (raw.bits_per_pixel == 32 && fields &&
               (dib.dsBitfields[0] != 0xFF0000 || dib.dsBitfields[1] != 0xFF00 || dib.dsBitfields[2] != 0xFF)) {
        return {};  // an unusual channel order: not worth guessing
    }
    // Room for the largest palette, 256 entries at 8 bits; entries not filled stay zero.
    std::uint32_t colors[256] = {};
    if (raw.bits_per_pixel <= 8) {
        // GetDIBColorTable reads the bitmap selected into a DC, so a memory DC is borrowed and its
        // previous object put back before it is deleted.
        HDC dc = CreateCompatibleDC(nullptr);
        if (!dc)
            return {};
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The count actually returned bounds the palette; 0 leaves every entry black in
        // ImageFromRawDib.
        raw.palette_size = static_cast<int>(
            GetDIBColorTable(dc, 0, 1u << raw.bits_per_pixel, reinterpret_cast<RGBQUAD*>(colors)));
        SelectObject(dc, old);
        DeleteDC(dc);
        raw.palette = colors;
    }
    // colors lives only in this frame; ImageFromRawDib has copied the palette into the new picture
    // before it returns.
    return ImageFromRawDib(raw);
}

FxDecodedImage ReadBmpFallback(const char* path) {
    std::FILE* file = std::fopen(path, "rbe");
    if (!file)
        return {};
    std::vector<std::byte> bytes;
    // The size comes from seeking to the end; an empty file, one over 256 MiB or a short read
    // leaves bytes empty, and nothing is decoded.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && size <= kMaxFallbackBmpBytes) {
            bytes.resize(static_cast<std::size_t>(size));
            std::rewind(file);
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
        }
    }
    std::fclose(file);
    if (bytes.empty())
        return {};
    auto bitmap = zn::gdi::ReadBmp(bytes);
    if (!bitmap)
        return {};
    // The decoded picture holds its own copy of the pixels, so the section can be deleted straight
    // after.
    FxDecodedImage image = ImageFromDibSection(bitmap.Value());
    DeleteObject(bitmap.Value());
    return image;
}

// Takes 4 bytes per pixel with alpha in the fourth; only called for RGB32 frames.
bool AllAlphaZero(const FxFrameDesc& frame) {
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.width; ++x)
            if (row[4 * x + 3] != 0)
                return false;
    }
    return true;
}

int LoadImageBuffer(FxFrameDesc* desc, const char* path) {
    if (!desc || !path || !path[0])
        return 0;
    FxDecodedImage image;
    switch (DecodeImageFile(path, image)) {
    case FxDecodeResult::kDecoded:
        break;
    case FxDecodeResult::kBmpRefused:
        image = ReadBmpFallback(path);
        break;
    case FxDecodeResult::kFailed:
        return 0;
    }
    // An RGB24 target asks for 24 bits only from pictures that need converting; standard 24- and
    // 32-bit pictures stay as decoded.
    if (!image || !image.Normalize(desc->format == FX_PIXFMT_RGB24))
        return 0;

    // Describes the decoded pixels in place, top row first with a negative stride, so nothing is
    // copied before ZrlConvertScaleImage.
    FxFrameDesc source;
    source.width = image.Width();
    source.height = image.Height();
    source.bpp = image.BitsPerPixel();
    source.format = source.bpp == 24 ? FX_PIXFMT_RGB24 : FX_PIXFMT_RGB32;
    source.stride = image.Stride();
    source.pixels = image.TopRow();
    if (source.width <= 0 || source.height <= 0 || !source.pixels)
        return 0;

    // A frame without pixels takes the picture's size; one with pixels keeps its own.
    const FxFrameDesc original = *desc;
    bool allocated = false;
    // A width of 0 counts as unsized even when pixels are set.
    if (!desc->pixels || desc->width == 0) {
        const int bits = desc->bpp ? desc->bpp : FxFrameDesc::BitsPerPixel(desc->format);
        if (bits <= 0)
            return 0;
        // Rows are padded to four bytes: 101 pixels at 24 bits give 303 + 3 = 306, masked down to
        // 304.
        const std::int64_t stride = (static_cast<std::int64_t>(source.width) * (bits / 8) + 3) & ~3LL;
        if (stride <= 0 || stride > 0x7FFFFFFF)
            return 0;
        desc->width = source.width;
        desc->height = source.height;
        desc->bpp = bits;
        // The caller's stride sign picks the row order of the new buffer; a negative one gives a
        // bottom-up block.
        desc->stride = static_cast<std::int32_t>(original.stride < 0 ? -stride : stride);
        desc->pixels = nullptr;
        // bytes 0 makes FXSAllocateBuffer size the block from height and stride; on failure the
        // caller's description comes back unchanged.
        if (!FXSAllocateBuffer(desc, 0)) {
            *desc = original;
            return 0;
        }
        allocated = true;
    }
    // Only a buffer allocated here is freed on failure; a buffer the caller supplied stays theirs.
    if (ZrlConvertScaleImage(desc, &source) != ZRL_OK) {
        if (allocated) {
            FXSReleaseBuffer(desc);
            *desc = original;
        }
        return 0;
    }
    // A picture without alpha leaves the frame's alpha bytes unwritten: make it opaque.
    if (desc->format == FX_PIXFMT_RGB32 && (!image.HasAlpha() || AllAlphaZero(*desc)))
        desc->SetOpaqueAlpha();
    return 1;
}

HBITMAP LoadImageBitmap(const char* path) {
    FxFrameDesc desc;
    desc.format = FX_PIXFMT_RGB32;
    desc.bpp = 32;
    // Only the sign matters: LoadImageBuffer sees no pixels, computes the stride itself and keeps
    // this negative direction.
    desc.stride = -1;  // bottom-up, like the DIB section below
    if (!LoadImageBuffer(&desc, path))
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = desc.width;
    // A positive height makes the section bottom-up.
    info.bmiHeader.biHeight = desc.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (screen)
        ReleaseDC(nullptr, screen);
    if (bitmap && bits) {
        const std::size_t row_bytes = static_cast<std::size_t>(desc.width) * 4;
        auto* out = static_cast<std::uint8_t*>(bits);
        // Frame row y (0 at the top) goes to memory row height - 1 - y: with 3 rows, row 0 lands
        // last in memory.
        for (int y = 0; y < desc.height; ++y)
            std::memcpy(out + row_bytes * (desc.height - 1 - y), desc.Row(y), row_bytes);
    } else if (bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    // The frame buffer is freed on every path after the load; only the section, or null, reaches
    // the caller, who deletes it.
    FXSReleaseBuffer(&desc);
    return bitmap;
}

}  // namespace

// Called from the common library's constructor when a process loads it; FxsReleaseImageLibrary
// runs in its destructor.
void FxsInitImageLibrary() { InitImageDecoder(); }

void FxsReleaseImageLibrary() { ReleaseImageDecoder(); }

}  // namespace zn::common

extern "C" int FXSLoadImageBuffer(FxFrameDesc* desc, const char* path) {
    return zn::GuardEdge(0, [&] { return zn::common::LoadImageBuffer(desc, path); });
}

extern "C" HBITMAP FXSLoadImage(const char* path) {
    return zn::GuardEdge(nullptr, [&] { return zn::common::LoadImageBitmap(path); });
}
