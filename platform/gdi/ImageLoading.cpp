// LoadImage and friends: .bmp/.ico/.cur files and module resources (RT_BITMAP holds a
// packed DIB, RT_ICON and RT_CURSOR a whole .ico/.cur file), shared images, and the
// system's own icons and cursors.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/AsciiCase.h"
#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelFormat.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/WinError.h"
#include "platform/res/Resources.h"

namespace zn::gdi {
namespace {

// Upper bound on the bytes read for LR_LOADFROMFILE, 256 MiB.
constexpr std::size_t kMaxImageFile = 256u << 20;

// Little-endian reads for the directory and header fields. Callers must make sure that the bytes
// exist.
std::uint16_t U16(const std::byte* p) { return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | (std::to_integer<unsigned>(p[1]) << 8)); }
std::uint32_t U32(const std::byte* p) { return U16(p) | (static_cast<std::uint32_t>(U16(p + 2)) << 16); }

// Scales a bitmap to w x h by nearest pixels (icons asked for at another size).
std::shared_ptr<Bitmap> ScaleNearest(const Bitmap& src, int w, int h) {
    // The output keeps depth, DIB kind, mono flag and palette, so native values are copied without
    // conversion. Each output pixel takes source pixel x * width / w, so halving 32 to 16 reads
    // every second column.
    auto out = MakeBitmap(w, h, true, src.bpp, src.is_dib);
    if (!out) return nullptr;
    out->mono_ddb = src.mono_ddb;
    out->colors = src.colors;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            WriteNative(*out, out->Row(y), x, ReadNative(src, src.Row(y * src.height / h), x * src.width / w));
    return out;
}

}  // namespace

// An .ico or .cur file as an icon of the size asked for (0: the best entry's own size).
Result<std::shared_ptr<Icon>> ParseIconFile(std::span<const std::byte> bytes, bool cursor, int cx, int cy) {
    // The header is a zero word, a type (1 for icon, 2 for cursor) and an entry count. All 16-byte
    // directory entries must fit in the bytes.
    if (bytes.size() < 6 || U16(bytes.data()) != 0) return Error{ERROR_INVALID_DATA, "icon: not an icon file"};
    const int type = U16(bytes.data() + 2), count = U16(bytes.data() + 4);
    if ((type != 1 && type != 2) || count == 0 || bytes.size() < 6 + 16u * count)
        return Error{ERROR_INVALID_DATA, "icon: bad directory"};
    // Best entry: the size asked for (or the first entry's size), then the greatest depth.
    int best = -1, best_score = 0;
    for (int i = 0; i < count; ++i) {
        const std::byte* e = bytes.data() + 6 + 16 * i;
        // A stored width or height of 0 means 256.
        const int w = std::to_integer<int>(e[0]) ? std::to_integer<int>(e[0]) : 256;
        const int h = std::to_integer<int>(e[1]) ? std::to_integer<int>(e[1]) : 256;
        const int bpp = type == 1 ? U16(e + 6) : 0;
        // With no size asked for, the target is the first entry's width, and the height defaults
        // to the target width.
        const int want_w = cx ? cx : (std::to_integer<int>(bytes[6]) ? std::to_integer<int>(bytes[6]) : 256);
        const int want_h = cy ? cy : want_w;
        // Each pixel of size difference costs 64, more than any depth gain. Asking for 32, a 32x32
        // 4-bit entry scores 4, while a 48x48 32-bit entry scores -2048 + 32 = -2016. Cursors
        // score by size only, since bpp is 0.
        const int score = -(std::abs(w - want_w) + std::abs(h - want_h)) * 64 + bpp;
        // The strict comparison keeps the earliest of equally scored entries.
        if (best < 0 || score > best_score) {
            best = i;
            best_score = score;
        }
    }
    const std::byte* e = bytes.data() + 6 + 16 * best;
    // In cursor files the words at offsets 4 and 6 hold the hotspot.
    const POINT hotspot{type == 2 ? U16(e + 4) : 0, type == 2 ? U16(e + 6) : 0};
    const std::uint32_t size = U32(e + 8), offset = U32(e + 12);
    // The offset is checked before it is subtracted, so the bound on size cannot wrap. 40 is the
    // smallest BITMAPINFOHEADER.
    if (offset > bytes.size() || size > bytes.size() - offset || size < 40)
        return Error{ERROR_INVALID_DATA, "icon: image outside the file"};
    std::vector<std::byte> image(bytes.begin() + offset, bytes.begin() + offset + size);
    if (std::to_integer<int>(image[0]) == 0x89) return Error{ERROR_NOT_SUPPORTED, "icon: PNG images are not supported"};
    const std::uint32_t header = U32(image.data());
    const auto full_height = static_cast<std::int32_t>(U32(image.data() + 8));
    // The header height counts colour and mask rows together, so it must be positive and even.
    if (header < 40 || header > size || full_height <= 0 || (full_height & 1))
        return Error{ERROR_INVALID_DATA, "icon: bad image header"};
    const std::int32_t h = full_height / 2;
    // The halved height is written back so that ReadPackedDib reads only the colour rows.
    std::memcpy(image.data() + 8, &h, 4);
    auto color = ReadPackedDib(image);
    if (!color) return color.Err();
    auto color_bitmap = LookupBitmap(color.Value());
    DeleteObject(color.Value());
    // The AND mask follows the colour rows.
    const int w = color_bitmap->width;
    const std::size_t bpp = color_bitmap->bpp;
    // Palette bytes: the colour count at header offset 32, or 2^bpp when that is 0, times four. A
    // 4-bit image with a count of 0 gives 64 bytes.
    const std::size_t table = bpp <= 8 ? (U32(image.data() + 32) ? U32(image.data() + 32) : (1u << bpp)) * 4 : 0;
    // The mask starts after the header, the palette and the colour rows, measured with the decoded
    // bitmap's stride.
    const std::size_t mask_at = header + table + static_cast<std::size_t>(color_bitmap->stride) * h;
    // Mask rows are padded to whole 32-bit words: 16 pixels take 4 bytes and 33 take 8.
    const std::size_t mask_stride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    auto mask = MakeBitmap(w, h, true, 1, false);
    if (!mask) return Error{ERROR_OUTOFMEMORY, "icon: out of memory"};
    mask->mono_ddb = true;
    if (mask_at <= image.size() && mask_stride * h <= image.size() - mask_at) {
        // Rows are stored bottom-up, so file row y lands in mask row h - 1 - y.
        for (int y = 0; y < h; ++y)
            std::memcpy(mask->Row(h - 1 - y), image.data() + mask_at + mask_stride * y, std::min<std::size_t>(mask_stride, mask->stride));
    } else if (bpp != 32) {
        return Error{ERROR_INVALID_DATA, "icon: truncated mask"};
    }  // 32-bit images may leave the mask out: their alpha decides
    auto icon = MakeIcon(color_bitmap.get(), *mask, !cursor, hotspot);
    if (!icon) return Error{ERROR_INVALID_DATA, "icon: bad image"};
    // A size of 0 keeps the entry's own size. Otherwise mask and colour are rescaled and the
    // hotspot moves in proportion: 10,4 in a 32x32 cursor becomes 5,2 at 16x16.
    const int want_w = cx ? cx : icon->width, want_h = cy ? cy : icon->height;
    if (want_w != icon->width || want_h != icon->height) {
        auto scaled_mask = ScaleNearest(*icon->mask, want_w, want_h);
        auto scaled_color = ScaleNearest(*icon->color, want_w, want_h);
        if (!scaled_mask || !scaled_color) return Error{ERROR_OUTOFMEMORY, "icon: out of memory"};
        icon->hotspot = POINT{icon->hotspot.x * want_w / icon->width, icon->hotspot.y * want_h / icon->height};
        icon->width = want_w;
        icon->height = want_h;
        icon->mask = scaled_mask;
        icon->color = scaled_color;
    }
    return icon;
}

namespace {

// Integer ids that pick a drawn system icon when no module is given. Any other id falls to the
// grey square.
constexpr ULONG_PTR kErrorIcon = 32513;
constexpr ULONG_PTR kQuestionIcon = 32514;
constexpr ULONG_PTR kWarningIcon = 32515;
constexpr ULONG_PTR kInformationIcon = 32516;

// The question mark of the question icon, drawn at twice this size.
constexpr const char* kQuestionMark[] = {
    "..####..", ".##..##.", ".##..##.", ".....##.", "....##..",
    "...##...", "...##...", "........", "...##...", "...##...",
};

// One pixel of a system icon: whether it is drawn, and its colour (0x00RRGGBB).
struct IconPixel {
    bool ink = false;
    std::uint32_t color = 0;
};

// A disc with a rim and a white mark.
IconPixel Disc(int x, int y, bool mark, std::uint32_t fill, std::uint32_t rim) {
    // Doubling the coordinates puts the centre at 15.5, so the 32-pixel disc is symmetric. Beyond
    // 28 doubled units is outside, and the band from 26 to 28 is the one-pixel rim.
    const int dx = 2 * x - 31, dy = 2 * y - 31;
    if (dx * dx + dy * dy > 28 * 28) return {};
    if (dx * dx + dy * dy > 26 * 26) return {true, rim};
    return {true, mark ? 0xFFFFFFu : fill};
}

IconPixel SystemIconPixel(ULONG_PTR id, int x, int y) {
    switch (id) {
    case kInformationIcon:  // a blue disc with a white "i"
        // The mark is columns 14 to 17: rows 7 to 10 form the dot and rows 13 to 24 the stem.
        return Disc(x, y, x >= 14 && x <= 17 && ((y >= 7 && y <= 10) || (y >= 13 && y <= 24)), 0x003070C0u,
                    0x00205080u);
    case kErrorIcon: {  // a red disc with a white cross
        // down and up are zero on the two diagonals. Pixels within one of either, inside the 9..22
        // box, form a three-pixel-wide cross.
        const int down = x - y, up = x + y - 31;
        const bool cross = x >= 9 && x <= 22 && y >= 9 && y <= 22 && (std::abs(down) <= 1 || std::abs(up) <= 1);
        return Disc(x, y, cross, 0x00D02020u, 0x00801010u);
    }
    case kQuestionIcon: {  // a blue disc with a white question mark
        // Each character covers 2x2 pixels from 8,6. The bounds checks keep row and col inside the
        // 10 by 8 table before it is indexed.
        const int col = (x - 8) / 2, row = (y - 6) / 2;
        const bool mark = x >= 8 && y >= 6 && col < 8 && row < 10 && kQuestionMark[row][col] == '#';
        return Disc(x, y, mark, 0x003070C0u, 0x00205080u);
    }
    case kWarningIcon: {  // a yellow triangle with a black "!"
        // Apex at the top centre, base along row 29; the half width grows by one pixel in two rows.
        const int half2 = y - 2;  // twice the half width at this row
        const int from_centre2 = std::abs(2 * x - 31);
        if (y < 2 || y > 29 || from_centre2 > half2) return {};
        // The edge is the base row or the outer 3 doubled units, about a pixel and a half, of each
        // side.
        const bool edge = y == 29 || from_centre2 > half2 - 3;
        const bool bang = x >= 14 && x <= 17 && ((y >= 10 && y <= 21) || (y >= 24 && y <= 26));
        return {true, edge ? 0x00806000u : bang ? 0u : 0x00F8D020u};
    }
    default: {  // a grey square
        // A 28-pixel square from 2 to 29 with a one-pixel black border.
        const bool ink = x >= 2 && x < 30 && y >= 2 && y < 30;
        const bool edge = ink && (x == 2 || x == 29 || y == 2 || y == 29);
        return {ink, edge ? 0u : 0x00D4D0C8u};
    }
    }
}

// The system's icons and cursors: plain shapes, enough to be seen and hit-tested.
std::shared_ptr<Icon> SystemImage(bool cursor, ULONG_PTR id) {
    // Mask bit 1 marks a transparent pixel, and its colour is written as 0.
    auto color = MakeBitmap(32, 32, true, 32, true);
    auto mask = MakeBitmap(32, 32, true, 1, false);
    if (!color || !mask) return nullptr;
    mask->mono_ddb = true;
    POINT hotspot{0, 0};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            IconPixel pixel;
            if (cursor) {
                // Row y is inked up to column y/2 + 1 for rows 0 to 19. The outline is black and
                // the inside white.
                const bool ink = x <= y / 2 + 1 && y < 20;  // an arrow head
                const bool edge = ink && (x == 0 || x == y / 2 + 1 || y == 19);
                pixel = {ink, edge ? 0u : 0xFFFFFFu};
            } else {
                pixel = SystemIconPixel(id, x, y);
            }
            WriteNative(*mask, mask->Row(y), x, pixel.ink ? 0 : 1);
            WriteNative(*color, color->Row(y), x, pixel.ink ? pixel.color : 0u);
        }
    // Only these two cursor ids take the centre as hotspot; all others use 0,0.
    if (cursor && (id == 32513 || id == 32515)) hotspot = POINT{16, 16};
    auto icon = MakeIcon(color.get(), *mask, !cursor, hotspot);
    if (icon) icon->stock = true;
    return icon;
}

// Handles of shared images by key, under one mutex. Nothing in this code removes an entry, so a
// shared handle is returned for every later request with the same key.
struct SharedImages {
    std::mutex mutex;
    std::map<std::string, HANDLE> handles;
};

SharedImages& Shared() {
    // It is allocated once and never deleted, so the cache remains usable during static
    // destruction.
    static auto* shared = new SharedImages;
    return *shared;
}

std::string NameKey(LPCSTR name) {
    // Integer ids become "#" and a decimal number, so id 5 gives "#5". Names are upper-cased, so
    // "icon1" and "ICON1" give one key.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return zn::ToUpperAscii(name);
}

HANDLE LoadFresh(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    std::span<const std::byte> bytes;
    std::string file;
    // The bytes live in file, which outlasts the parsing below and keeps bytes valid.
    if (flags & LR_LOADFROMFILE) {
        if (IS_INTRESOURCE(name)) return nullptr;
        auto read = zn::kernel::ReadWholeFile(name, kMaxImageFile);
        if (!read) return nullptr;
        file = std::move(read.Value());
        bytes = std::as_bytes(std::span(file.data(), file.size()));
    } else if (!module && type != IMAGE_BITMAP && IS_INTRESOURCE(name)) {
        auto icon = SystemImage(type == IMAGE_CURSOR, reinterpret_cast<ULONG_PTR>(name));
        return icon ? AddObject<HICON>(icon) : nullptr;
    } else {
        // Any type other than bitmap or icon looks in RT_CURSOR, and unknown types are rejected
        // after the resource is found.
        LPCSTR rt = type == IMAGE_BITMAP ? RT_BITMAP : type == IMAGE_ICON ? RT_ICON : RT_CURSOR;
        HRSRC found = FindResource(module, name, rt);
        if (!found) return nullptr;
        const void* data = LockResource(LoadResource(module, found));
        const DWORD size = SizeofResource(module, found);
        if (!data) return nullptr;
        bytes = std::span<const std::byte>(static_cast<const std::byte*>(data), size);
    }
    if (type == IMAGE_BITMAP) {
        // Files carry a file header before the DIB, while bitmap resources hold the packed DIB
        // alone.
        auto bitmap = (flags & LR_LOADFROMFILE) ? ReadBmp(bytes) : ReadPackedDib(bytes);
        return bitmap ? bitmap.Value() : nullptr;
    }
    if (type != IMAGE_ICON && type != IMAGE_CURSOR) return nullptr;
    // LR_DEFAULTSIZE turns a zero size into 32. Otherwise a zero leaves the entry's own size.
    if (!cx && (flags & LR_DEFAULTSIZE)) cx = 32;
    if (!cy && (flags & LR_DEFAULTSIZE)) cy = 32;
    auto icon = ParseIconFile(bytes, type == IMAGE_CURSOR, cx, cy);
    return icon ? AddObject<HICON>(icon.Value()) : nullptr;
}

}  // namespace
}  // namespace zn::gdi

using namespace zn::gdi;

extern "C" {

HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (!name) return nullptr;
    return zn::GuardEdge(nullptr, [&]() -> HANDLE {
        // Images without a module are the system's own and are always shared.
        const bool shared = (flags & LR_SHARED) || (!module && !(flags & LR_LOADFROMFILE));
        if (!shared) return LoadFresh(module, name, type, cx, cy, flags);
        // The key has module, file marker, name, type and size. Module 0, id 5, IMAGE_ICON at 32
        // by 32 gives "0|#5|1|32x32", and another size gives another handle.
        const std::string key = std::to_string(reinterpret_cast<ULONG_PTR>(module)) + "|" +
                                ((flags & LR_LOADFROMFILE) ? "file:" : "") + NameKey(name) + "|" +
                                std::to_string(type) + "|" + std::to_string(cx) + "x" + std::to_string(cy);
        SharedImages& images = Shared();
        // The lock is held across the load, so concurrent requests for one key get one handle, at
        // the cost of serialising all shared loads.
        std::lock_guard lock(images.mutex);
        if (auto it = images.handles.find(key); it != images.handles.end()) return it->second;
        HANDLE handle = LoadFresh(module, name, type, cx, cy, flags);
        // Failures are not cached, so a later call tries again.
        if (!handle) return nullptr;
        if (auto object = ObjectTable::Instance().Find(handle)) object->shared = true;
        images.handles.emplace(key, handle);
        return handle;
    });
}

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
    // Not shared unless the module is null, which the rule in LoadImage makes shared.
    return static_cast<HBITMAP>(LoadImage(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

HICON LoadIcon(HINSTANCE module, LPCSTR name) {
    // Always shared at 32 by 32, so repeated calls with the same module and name return the same
    // handle.
    return static_cast<HICON>(LoadImage(module, name, IMAGE_ICON, 32, 32, LR_SHARED));
}

HCURSOR LoadCursor(HINSTANCE module, LPCSTR name) {
    return static_cast<HCURSOR>(LoadImage(module, name, IMAGE_CURSOR, 32, 32, LR_SHARED));
}

}  // extern "C"
