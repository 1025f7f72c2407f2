// Saving bitmaps as PNG files (tests and screenshots), written atomically.

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelFormat.h"
#include "platform/kernel/WinError.h"

namespace zn::gdi {
namespace {

// Returns false if libpng cannot allocate its structures or reports an error while writing. It
// writes to the caller's FILE and never closes it.
bool WriteRgba(FILE* file, int width, int height, const std::vector<BYTE>& rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Row y starts y * width * 4 bytes into the packed buffer, with the top row first. For
    // example, width 3 puts row 1 at byte 12.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4);
    // libpng jumps back here when any later call fails. The structures are then freed and the call
    // reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // The output is 8 bits per channel, RGBA, not interlaced.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// On faults, the handler passed to GuardEdge yields an ERROR_OUTOFMEMORY result in place of the
// normal one.
Result<void> SavePng(HBITMAP handle, const std::filesystem::path& path) {
    auto b = LookupBitmap(handle);
    if (!b) return Error{ERROR_INVALID_HANDLE, "png: not a bitmap"};
    const auto out_of_memory = [](const Fault&) -> Result<void> {
        return Error{ERROR_OUTOFMEMORY, "png: out of memory"};
    };
    return GuardEdge(out_of_memory, [&]() -> Result<void> {
        // GDI drawing leaves the alpha bytes of 32-bit bitmaps at 0; such a picture is saved
        // opaque, and one that carries alpha keeps it.
        bool any_alpha = false;
        // Only plain-BGRA 32-bit bitmaps are scanned for alpha, and the scan stops at the first
        // non-zero alpha byte. Every other depth is saved fully opaque.
        if (b->bpp == 32 && IsPlainBgra(*b))
            for (int y = 0; y < b->height && !any_alpha; ++y)
                for (int x = 0; x < b->width; ++x)
                    if (b->Row(y)[4 * x + 3]) {
                        any_alpha = true;
                        break;
                    }
        // Output row y is filled from b->Row(y). The test expects a bottom-up bitmap to come out
        // upright.
        std::vector<BYTE> rgba(static_cast<std::size_t>(b->width) * b->height * 4);
        for (int y = 0; y < b->height; ++y) {
            const BYTE* row = b->Row(y);
            BYTE* out = rgba.data() + static_cast<std::size_t>(y) * b->width * 4;
            for (int x = 0; x < b->width; ++x) {
                // The BGRA value is 0xAARRGGBB. For example, 0x80102030 gives R 0x10, G 0x20, B
                // 0x30 and A 0x80.
                const std::uint32_t c = NativeToBgra(*b, ReadNative(*b, row, x));
                out[4 * x] = static_cast<BYTE>(c >> 16);
                out[4 * x + 1] = static_cast<BYTE>(c >> 8);
                out[4 * x + 2] = static_cast<BYTE>(c);
                out[4 * x + 3] = any_alpha ? static_cast<BYTE>(c >> 24) : 255;
            }
        }
        // The data goes to a sibling file named path plus ".tmp" plus the process id. It is
        // renamed over the target only when complete, so the target is never left half-written.
        std::filesystem::path temp = path;
        temp += ".tmp" + std::to_string(getpid());
        FILE* file = std::fopen(temp.c_str(), "wb");
        if (!file) return Error{ERROR_CANTWRITE, "png: cannot create " + temp.string()};
        bool ok = WriteRgba(file, b->width, b->height, rgba);
        // Flush and close always run, even after a failed write, so the file is closed on every
        // path.
        ok = std::fflush(file) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
        std::error_code ec;
        // On any failure the temporary file is removed and the target is left untouched.
        if (ok) std::filesystem::rename(temp, path, ec);
        if (!ok || ec) {
            std::filesystem::remove(temp, ec);
            return Error{ERROR_WRITE_FAULT, "png: cannot write " + path.string()};
        }
        return {};
    });
}

// This overload accepts only a DC holding a non-stock bitmap. It passes that object's address as
// the handle for the other overload to look up.
Result<void> SavePng(HDC dc, const std::filesystem::path& path) {
    auto d = LookupDc(dc);
    if (!d || !d->state.bitmap) return Error{ERROR_INVALID_HANDLE, "png: not a device context with a bitmap"};
    if (d->state.bitmap->stock) return Error{ERROR_INVALID_HANDLE, "png: the DC has no bitmap selected"};
    return SavePng(static_cast<HBITMAP>(static_cast<void*>(d->state.bitmap.get())), path);
}

}  // namespace zn::gdi
