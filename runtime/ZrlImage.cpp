/*
 * Creates, frees, copies, converts and resizes FxFrameDesc images through the row routines of
 * ZrlLiveTable and the resize kernels. ZrlConvertScaleImage chooses among copy, convert and
 * resize. When both size and format change, it runs the two steps through a temporary image.
 * Conversion rows are looked up at each call, so they follow whatever table ZrlInitCpu installed.
 */
#include <cstdlib>
#include <limits>

#include "runtime/Zrl.h"
#include "runtime/kernels/PixelTypes.h"
#include "runtime/kernels/Resize.h"

namespace {

// Bits per pixel by format number 0 to 3; ZrlCreateImage rejects any other format before indexing.
constexpr int kZrlBits[4] = {16, 32, 32, 24};

bool HasPixels(const FxFrameDesc* image) { return image != nullptr && image->pixels != nullptr; }

// The conversion row of a pair of different formats, nullptr when there is none.
ZrlConvertFunc ConversionRow(int from, int to) {
    const ZrlRoutineTable& t = ZrlLiveTable;
    if (from == FX_PIXFMT_RGB32 && to == FX_PIXFMT_YUV422) return t.ZrlRgb32ToYuv422;
    if (from == FX_PIXFMT_YUV422 && to == FX_PIXFMT_RGB32) return t.ZrlYuv422ToRgb32;
    if (from == FX_PIXFMT_RGB24 && to == FX_PIXFMT_YUV422) return t.ZrlRgb24ToYuv422;
    if (from == FX_PIXFMT_YUV422 && to == FX_PIXFMT_RGB24) return t.ZrlYuv422ToRgb24;
    if (from == FX_PIXFMT_RGB24 && to == FX_PIXFMT_RGB32) return t.ZrlRgb24ToRgb32;
    if (from == FX_PIXFMT_RGB32 && to == FX_PIXFMT_RGB24) return t.ZrlRgb32ToRgb24;
    // Same-format pairs have no row; callers copy those instead.
    return nullptr;
}

}  // namespace

extern "C" {

int ZrlCreateImage(FxFrameDesc* image, int width, int height, int format) {
    if (image == nullptr) return ZRL_ERR_NULL;
    if (width <= 0 || height <= 0) return ZRL_ERR_BAD_SIZE;
    if (format < 0 || format > 3) return ZRL_ERR_UNSUPPORTED;
    const int bpp = kZrlBits[format];
    // Row bytes are rounded up to four in 64-bit arithmetic: a 24-bit width of 3 gives 9 bytes and
    // a stride of 12.
    const std::int64_t stride = ((bpp + 7) / 8 * static_cast<std::int64_t>(width) + 3) & ~std::int64_t{3};
    image->format = format;
    image->width = width;
    image->height = height;
    image->bpp = bpp;
    image->pixels = nullptr;
    // The size fields are already set, so on failure the descriptor holds a size with null pixels.
    if (stride > std::numeric_limits<std::int32_t>::max()) return ZRL_ERR_NO_MEMORY;
    image->stride = static_cast<std::int32_t>(stride);
    image->pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(stride) * height));
    return image->pixels != nullptr ? ZRL_OK : ZRL_ERR_NO_MEMORY;
}

int ZrlFreeImage(FxFrameDesc* image) {
    if (image == nullptr) return ZRL_ERR_NULL;
    if (image->pixels != nullptr) {
        // A descriptor turned bottom-up still frees the block it was given.
        std::uint8_t* base = image->stride < 0 && image->height > 0 ? image->Row(image->height - 1) : image->pixels;
        std::free(base);
        // Nulling the pointer makes a second call do nothing.
        image->pixels = nullptr;
    }
    return ZRL_OK;
}

int ZrlCopyImage(FxFrameDesc* dst, const FxFrameDesc* src) {
    if (!HasPixels(dst) || !HasPixels(src)) return ZRL_ERR_NULL;
    // Bytes per row come from the source: a 24-bit width of 10 copies 30 bytes from each of
    // src->height rows.
    return ZrlLiveTable.ZrlCopyRows(dst->pixels, dst->stride, src->pixels, src->stride,
                                    src->width * ((src->bpp + 7) / 8), src->height);
}

int ZrlConvertImage(FxFrameDesc* dst, const FxFrameDesc* src) {
    if (!HasPixels(dst) || !HasPixels(src)) return ZRL_ERR_NULL;
    if (src->format == dst->format) return ZrlCopyImage(dst, src);
    const ZrlConvertFunc row = ConversionRow(src->format, dst->format);
    if (row == nullptr) return ZRL_ERR_UNSUPPORTED;
    return row(src->width, src->height, dst->pixels, dst->stride, src->pixels, src->stride);
}

int ZrlResizeImage(FxFrameDesc* dst, const FxFrameDesc* src) {
    if (!HasPixels(dst) || !HasPixels(src)) return ZRL_ERR_NULL;
    // The kernel is picked by the source's format, and the destination is taken to be in the same
    // format.
    const zn::runtime::ResizeFunc resize = zn::runtime::ResizeFor(src->format);
    if (resize == nullptr) return ZRL_ERR_UNSUPPORTED;
    // An empty side would leave nothing to average (and nothing to divide by).
    if (src->width <= 0 || src->height <= 0 || dst->width <= 0 || dst->height <= 0) return ZRL_ERR_BAD_SIZE;
    return resize(dst->pixels, dst->width, dst->height, dst->stride, src->pixels, src->width, src->height,
                  src->stride);
}

int ZrlConvertScaleImage(FxFrameDesc* dst, const FxFrameDesc* src) {
    if (!HasPixels(dst) || !HasPixels(src)) return ZRL_ERR_NULL;
    if (dst->width == src->width && dst->height == src->height)
        return dst->format == src->format ? ZrlCopyImage(dst, src) : ZrlConvertImage(dst, src);
    if (dst->format == src->format) return ZrlResizeImage(dst, src);

    // Change the format at the smaller of the two sizes.
    const std::int64_t dst_area = static_cast<std::int64_t>(dst->width) * dst->height;
    const std::int64_t src_area = static_cast<std::int64_t>(src->width) * src->height;
    FxFrameDesc temp;
    int rc;
    // Downscaling resizes first, so the conversion runs on the smaller image: 640x480 to 320x240
    // resizes into a 320x240 temporary in the source format, then converts. Equal or larger
    // destinations convert first at the source size, then resize.
    if (dst_area < src_area) {
        rc = ZrlCreateImage(&temp, dst->width, dst->height, src->format);
        if (rc != ZRL_OK) return rc;
        rc = ZrlResizeImage(&temp, src);
        if (rc == ZRL_OK) rc = ZrlConvertImage(dst, &temp);
    } else {
        rc = ZrlCreateImage(&temp, src->width, src->height, dst->format);
        if (rc != ZRL_OK) return rc;
        rc = ZrlConvertImage(&temp, src);
        if (rc == ZRL_OK) rc = ZrlResizeImage(dst, &temp);
    }
    // The temporary is freed on both paths, whether or not a step failed.
    ZrlFreeImage(&temp);
    return rc;
}

int ZrlExpandPalette(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                     int src_stride, int bit_depth, const std::uint32_t* color_table) {
    if (bit_depth != 1 && bit_depth != 4 && bit_depth != 8) return ZRL_ERR_UNSUPPORTED;
    if (dst == nullptr || src == nullptr || color_table == nullptr) return ZRL_ERR_NULL;
    // This many pixels share a byte: 8, 2 or 1 for depths 1, 4 and 8.
    const int per_byte = 8 / bit_depth;
    const unsigned mask = (1u << bit_depth) - 1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = zn::runtime::RowAt(src, src_stride, y);
        auto* d = reinterpret_cast<std::uint32_t*>(zn::runtime::RowAt(dst, dst_stride, y));
        for (int x = 0; x < width; ++x) {
            // The first pixel of a byte is in its highest bits.
            const int shift = 8 - bit_depth * (x % per_byte + 1);
            // At depth 4, x = 0 gives shift 4 (the high nibble) and x = 1 gives shift 0; at depth
            // 1, x = 3 gives shift 4.
            const unsigned index = (s[x / per_byte] >> shift) & mask;
            // Copies the entry byte by byte, including its fourth byte, with no alignment needed
            // on either side.
            __builtin_memcpy(d + x, color_table + index, 4);
        }
    }
    return ZRL_OK;
}

}  // extern "C"
