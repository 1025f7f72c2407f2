// Bitmaps, DIB sections and their colour tables; the handle table and GetObject.

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelFormat.h"

namespace zn::gdi {

// Keeps every GDI object in one process-wide table keyed by the object's own address, which serves
// as its handle, and builds the bitmap objects stored there. MakeBitmap allocates zeroed owned
// pixels, ApplyDibFormat reads depth, masks and colour table from a BITMAPINFO, MakeDibView wraps
// caller memory without copying it, and CloneBitmap makes an owned copy. The exported functions
// check their arguments, build a Bitmap through these helpers and register it through AddObject,
// or find an object in the table to describe, recolour, read or write it. Pixel conversion between
// layouts goes through a native value to BGRA and back, and GetObject, GetObjectType and
// DeleteObject dispatch on the object's kind.
ObjectTable& ObjectTable::Instance() {
    // Outlives every static destructor that may free handles; kept in static storage (its
    // constructor allocates nothing), so the first call cannot throw.
    alignas(ObjectTable) static unsigned char storage[sizeof(ObjectTable)];
    static ObjectTable* table = new (storage) ObjectTable;
    return *table;
}

// The handle is the object's address, so two live objects never share a handle; the table's
// shared_ptr keeps the object alive until Remove takes it out.
void* ObjectTable::Add(std::shared_ptr<GdiObject> object) {
    // Read before the move below empties object.
    void* handle = object.get();
    std::lock_guard lock(m_mutex);
    m_objects[handle] = std::move(object);
    return handle;
}

// Returns a shared reference, so a caller can keep using the object even if another thread removes
// it meanwhile; an unknown handle gives null.
std::shared_ptr<GdiObject> ObjectTable::Find(const void* handle) const {
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second;
}

// The table's reference is moved out and handed back, so if it is the last one the object is
// destroyed in the caller, after m_mutex has been released.
std::shared_ptr<GdiObject> ObjectTable::Remove(const void* handle) {
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(handle);
    if (it == m_objects.end()) return nullptr;
    auto object = std::move(it->second);
    m_objects.erase(it);
    return object;
}

namespace {

// Caps the pixel buffer at 2^31-1 bytes so stride and byte counts fit in an int.
constexpr std::int64_t kMaxBitmapBytes = 0x7FFFFFFF;

// Rows padded to a multiple of 4 bytes: width 3 at 24 bpp is 72 bits, (72+31)/32 = 3 words, 12
// bytes; width 5 at 1 bpp gives 4 bytes.
int DibStride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }
// Rows padded to a multiple of 2 bytes: width 5 at 1 bpp gives (5+15)/16*2 = 2 bytes, width 3 at
// 24 bpp gives 10.
int DdbStride(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }

bool SupportedDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

}  // namespace

// Returns null for a non-positive size, an unsupported depth or an oversized buffer. Rows always
// use the 4-byte padding, device bitmaps included, and the pixels start zeroed in storage.
std::shared_ptr<Bitmap> MakeBitmap(int width, int height, bool top_down, int bpp, bool is_dib) {
    if (width <= 0 || height <= 0 || !SupportedDepth(bpp)) return nullptr;
    // Worked in 64 bits so width*bpp cannot overflow; width 100000 at 32 bpp gives 400000 bytes.
    const std::int64_t stride = ((static_cast<std::int64_t>(width) * bpp + 31) / 32) * 4;
    // stride*height is also 64-bit here, so a buffer past the cap fails instead of wrapping.
    if (stride * height > kMaxBitmapBytes) return nullptr;
    auto b = std::make_shared<Bitmap>();
    b->width = width;
    b->height = height;
    b->top_down = top_down;
    b->bpp = bpp;
    b->stride = static_cast<int>(stride);
    b->is_dib = is_dib;
    b->storage.assign(static_cast<std::size_t>(stride * height), 0);
    // bits points into the owned buffer; a view from MakeDibView leaves storage empty and points
    // bits at caller memory instead.
    b->bits = b->storage.data();
    // Depths 1, 4 and 8 get 2, 16 or 256 entries; deeper formats keep an empty table.
    if (bpp <= 8) b->colors = DefaultPalette(bpp);
    return b;
}

// Gives 2, 16 or 256 entries for depths 1, 4 and 8, and an empty table for any other depth.
std::vector<RGBQUAD> DefaultPalette(int bpp) {
    static const BYTE kVga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // RGBQUAD stores blue first, so the red, green, blue arguments are written in reverse.
    auto quad = [](int r, int g, int b) {
        return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
    };
    std::vector<RGBQUAD> table;
    if (bpp == 1) {
        table = {quad(0, 0, 0), quad(255, 255, 255)};
    } else if (bpp == 4) {
        for (auto& c : kVga) table.push_back(quad(c[0], c[1], c[2]));
    } else if (bpp == 8) {
        // The sixteen standard colours, a 6x6x6 colour cube and a ramp of greys.
        for (auto& c : kVga) table.push_back(quad(c[0], c[1], c[2]));
        // Steps of 51 give 0, 51, ..., 255 per channel; after 16 + 216 entries the table holds
        // 232.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) table.push_back(quad(r * 51, g * 51, b * 51));
        // Fills the last 24 entries with greys from 8 (i = 0) to 238 (i = 23).
        for (int i = 0; table.size() < 256; ++i) table.push_back(quad(8 + i * 10, 8 + i * 10, 8 + i * 10));
    }
    return table;
}

// Sets only bpp, compression, masks and colour table on b, returning false for anything
// unsupported; size, stride and bits are left to the caller. The masks or table that follow the
// header must be readable.
bool ApplyDibFormat(Bitmap& b, const BITMAPINFO* info, UINT usage) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Headers longer than the 40-byte BITMAPINFOHEADER are accepted; only its fields are read.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || !SupportedDepth(h.biBitCount)) return false;
    if (usage != DIB_RGB_COLORS) return false;  // no logical palettes in this port
    // Points just past the header, where masks or the colour table begin.
    const BYTE* after = reinterpret_cast<const BYTE*>(info) + h.biSize;
    b.bpp = h.biBitCount;
    // Stays BI_RGB unless valid bit-field masks follow.
    b.compression = BI_RGB;
    if (h.biCompression == BI_BITFIELDS) {
        // Bit-field masks are accepted only for 16 and 32 bpp.
        if (b.bpp != 16 && b.bpp != 32) return false;
        // Masks follow a 40-byte header; larger headers carry them at offset 40.
        const BYTE* masks = h.biSize == sizeof(BITMAPINFOHEADER) ? after : reinterpret_cast<const BYTE*>(info) + 40;
        std::memcpy(b.masks, masks, sizeof b.masks);
        // A zero mask for any of the first three channels rejects the format.
        if (!b.masks[0] || !b.masks[1] || !b.masks[2]) return false;
        b.compression = BI_BITFIELDS;
        // Only with a 40-byte header do the masks sit between header and colour table, so only
        // then does the table start after them.
        if (h.biSize == sizeof(BITMAPINFOHEADER)) after += sizeof b.masks;
    } else if (h.biCompression != BI_RGB) {
        return false;
    }
    // Deeper formats end with an empty table.
    b.colors.clear();
    if (b.bpp <= 8) {
        const std::size_t full = std::size_t{1} << b.bpp;
        // biClrUsed 0 means a full table, larger values are clamped; 8 bpp with biClrUsed 20
        // copies 20 entries and leaves 236 black.
        const std::size_t used = h.biClrUsed ? std::min<std::size_t>(h.biClrUsed, full) : full;
        b.colors.assign(full, RGBQUAD{0, 0, 0, 0});
        std::memcpy(b.colors.data(), after, used * sizeof(RGBQUAD));
    }
    return true;
}

// Wraps caller pixels without copying: storage stays empty, so the memory must outlive the view.
// height is set to rows, not the header's full height, and the direction comes from the header's
// sign.
std::shared_ptr<Bitmap> MakeDibView(const BITMAPINFO* info, UINT usage, const void* bits, int rows) {
    if (!info || !bits) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative biHeight marks a top-down DIB.
    if (h.biWidth <= 0 || h.biHeight == 0 || rows <= 0) return nullptr;
    auto b = std::make_shared<Bitmap>();
    if (!ApplyDibFormat(*b, info, usage)) return nullptr;
    b->width = h.biWidth;
    b->height = rows;
    b->top_down = h.biHeight < 0;
    b->stride = DibStride(h.biWidth, b->bpp);
    b->is_dib = true;
    // const is cast away; SetDIBits and the blits in this code only read through such a view.
    b->bits = static_cast<BYTE*>(const_cast<void*>(bits));
    return b;
}

// Always makes an owned copy, even of a view over caller memory; fields not copied, such as stock,
// keep their defaults.
std::shared_ptr<Bitmap> CloneBitmap(const Bitmap& source) {
    auto b = std::make_shared<Bitmap>();
    b->width = source.width;
    b->height = source.height;
    b->top_down = source.top_down;
    b->bpp = source.bpp;
    b->stride = source.stride;
    b->is_dib = source.is_dib;
    b->mono_ddb = source.mono_ddb;
    b->compression = source.compression;
    std::memcpy(b->masks, source.masks, sizeof b->masks);
    b->colors = source.colors;
    // Copies stride*height bytes from wherever source.bits points.
    b->storage.assign(source.bits, source.bits + static_cast<std::size_t>(source.stride) * source.height);
    b->bits = b->storage.data();
    return b;
}

// One shared 1x1 monochrome device bitmap, built on the first call; marked stock, so DeleteObject
// reports success without removing it.
std::shared_ptr<Bitmap> DefaultDcBitmap() {
    static const std::shared_ptr<Bitmap> bitmap = [] {
        // These arguments always pass MakeBitmap's checks, so b is never null.
        auto b = MakeBitmap(1, 1, true, 1, false);
        b->mono_ddb = true;
        b->stock = true;
        return b;
    }();
    return bitmap;
}

// Builds a 32-bit BI_RGB DIB section whose negative biHeight makes it top-down; width checks are
// left to CreateDIBSection.
HBITMAP CreateTopDownDib32(int width, int height, void** bits) {
    // Cleared first so every failure leaves *bits null.
    if (bits) *bits = nullptr;
    if (height <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace zn::gdi

using namespace zn::gdi;

extern "C" {

// The DC and offset arguments are ignored; only memory owned by the bitmap is supported, so a
// non-null section fails.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || section) return nullptr;  // file-mapping sections are not used by the system
    return zn::GuardEdge(nullptr, [&]() -> HBITMAP {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        // INT32_MIN is refused because negating it overflows.
        if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return nullptr;
        // A scratch bitmap that only carries the parsed format into the new one.
        Bitmap format;
        if (!ApplyDibFormat(format, info, usage)) return nullptr;
        // Height taken as its absolute value; a negative header height makes the bitmap top-down.
        auto b = MakeBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biHeight < 0, format.bpp, true);
        if (!b) return nullptr;
        b->compression = format.compression;
        std::memcpy(b->masks, format.masks, sizeof b->masks);
        b->colors = format.colors;
        // The caller writes straight into storage owned by the bitmap, which stays valid while the
        // table holds the object.
        if (bits) *bits = b->bits;
        return AddObject<HBITMAP>(b);
    });
}

// The DC is ignored: the result is always a zeroed, top-down, 32 bpp device bitmap.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    return zn::GuardEdge(nullptr, [&]() -> HBITMAP {
        auto b = MakeBitmap(width, height, true, 32, false);
        return b ? AddObject<HBITMAP>(b) : nullptr;
    });
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    return zn::GuardEdge(nullptr, [&]() -> HBITMAP {
        if (planes != 1) return nullptr;
        auto b = MakeBitmap(width, height, true, static_cast<int>(bits_per_pixel), false);
        if (!b) return nullptr;
        // Only 1 bpp device bitmaps get mono_ddb, which blits use to map them through the DC text
        // and background colours.
        b->mono_ddb = bits_per_pixel == 1;
        if (bits) {
            const int in_stride = DdbStride(width, b->bpp);
            // Caller rows use 2-byte padding and stored rows 4-byte padding; for width 5 at 1 bpp,
            // 2 bytes are copied into each 4-byte row and the rest stays zero.
            const int copy = std::min(in_stride, b->stride);
            for (int y = 0; y < height; ++y)
                std::memcpy(b->Row(y), static_cast<const BYTE*>(bits) + static_cast<std::size_t>(y) * in_stride, copy);
        }
        return AddObject<HBITMAP>(b);
    });
}

// Fills out by object kind. A null out asks for the required size; a buffer too small gives 0,
// except for fonts, which get a truncated copy.
int GetObject(HANDLE handle, int size, LPVOID out) {
    return zn::GuardEdge(0, [&]() -> int {
        auto object = ObjectTable::Instance().Find(handle);
        if (!object) return 0;
        switch (object->kind) {
        case ObjectKind::Bitmap: {
            const auto& b = static_cast<const Bitmap&>(*object);
            DIBSECTION ds{};
            ds.dsBm.bmType = 0;
            ds.dsBm.bmWidth = b.width;
            ds.dsBm.bmHeight = b.height;
            // Device bitmaps report 2-byte padded rows although stored with 4-byte padding: width
            // 5 at 1 bpp reports 2 bytes, stores 4.
            ds.dsBm.bmWidthBytes = b.is_dib ? b.stride : DdbStride(b.width, b.bpp);
            ds.dsBm.bmPlanes = 1;
            ds.dsBm.bmBitsPixel = static_cast<WORD>(b.bpp);
            ds.dsBm.bmBits = b.is_dib ? b.bits : nullptr;
            // A size query reports the full DIBSECTION for DIBs, even though a smaller buffer
            // still gets a BITMAP below.
            if (!out) return b.is_dib ? sizeof(DIBSECTION) : sizeof(BITMAP);
            // A DIB with room for a DIBSECTION gets the whole structure; otherwise only the BITMAP
            // part is written below.
            if (b.is_dib && size >= static_cast<int>(sizeof(DIBSECTION))) {
                ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
                ds.dsBmih.biWidth = b.width;
                // A negative height marks a top-down bitmap, as in the input headers.
                ds.dsBmih.biHeight = b.top_down ? -b.height : b.height;
                ds.dsBmih.biPlanes = 1;
                ds.dsBmih.biBitCount = static_cast<WORD>(b.bpp);
                ds.dsBmih.biCompression = b.compression;
                ds.dsBmih.biSizeImage = static_cast<DWORD>(b.stride) * b.height;
                ds.dsBmih.biClrUsed = b.bpp <= 8 ? static_cast<DWORD>(b.colors.size()) : 0;
                std::memcpy(ds.dsBitfields, b.masks, sizeof ds.dsBitfields);
                std::memcpy(out, &ds, sizeof ds);
                return sizeof(DIBSECTION);
            }
            if (size < static_cast<int>(sizeof(BITMAP))) return 0;
            std::memcpy(out, &ds.dsBm, sizeof(BITMAP));
            return sizeof(BITMAP);
        }
        case ObjectKind::Brush: {
            const auto& br = static_cast<const Brush&>(*object);
            // The hatch field is always zero.
            LOGBRUSH lb{br.style, br.color, 0};
            if (!out) return sizeof lb;
            if (size < static_cast<int>(sizeof lb)) return 0;
            std::memcpy(out, &lb, sizeof lb);
            return sizeof lb;
        }
        case ObjectKind::Pen: {
            const auto& p = static_cast<const Pen&>(*object);
            // The pen width goes in the POINT's x; y is zero.
            LOGPEN lp{static_cast<UINT>(p.style), POINT{p.width, 0}, p.color};
            if (!out) return sizeof lp;
            if (size < static_cast<int>(sizeof lp)) return 0;
            std::memcpy(out, &lp, sizeof lp);
            return sizeof lp;
        }
        case ObjectKind::Font: {
            const auto& f = static_cast<const Font&>(*object);
            if (!out) return sizeof(LOGFONT);
            // A smaller buffer receives the leading bytes of the LOGFONT, and that byte count is
            // returned.
            const int n = std::min<int>(size, sizeof(LOGFONT));
            if (n <= 0) return 0;
            std::memcpy(out, &f.log, n);
            return n;
        }
        default: return 0;
        }
    });
}

// Unknown handles and kinds give 0; a DC reports as window DC or memory DC by its is_window flag.
DWORD GetObjectType(HGDIOBJ handle) {
    auto object = ObjectTable::Instance().Find(handle);
    if (!object) return 0;
    switch (object->kind) {
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Region: return OBJ_REGION;
    case ObjectKind::Dc: return static_cast<const Dc&>(*object).is_window ? OBJ_DC : OBJ_MEMDC;
    default: return 0;
    }
}

// Refuses DCs, icons and image lists and bitmaps still selected into a DC. Stock and shared
// objects report success but stay in the table.
BOOL DeleteObject(HGDIOBJ handle) {
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        auto object = ObjectTable::Instance().Find(handle);
        if (!object) return FALSE;
        switch (object->kind) {
        case ObjectKind::Dc:
        case ObjectKind::Icon:
        case ObjectKind::ImageList: return FALSE;
        case ObjectKind::Bitmap:
            if (static_cast<const Bitmap&>(*object).selected_in) return FALSE;  // as Windows: still in a DC
            break;
        default: break;
        }
        // Stock and shared objects report success without leaving the table.
        if (object->stock || object->shared) return TRUE;
        // DCs that still hold a pen, brush or font keep it alive until they let go of it.
        ObjectTable::Instance().Remove(handle);
        return TRUE;
    });
}

// Works on the bitmap selected into the DC, only for DIBs up to 8 bpp. The count is clipped at the
// table's end: 16 entries, start 10, count 20 copies 6.
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
    auto d = LookupDc(dc);
    if (!d || !colors || !d->state.bitmap) return 0;
    const Bitmap& b = *d->state.bitmap;
    if (b.bpp > 8 || !b.is_dib || start >= b.colors.size()) return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(b.colors.size()) - start);
    std::memcpy(colors, b.colors.data() + start, n * sizeof(RGBQUAD));
    return n;
}

// Same range rule as GetDIBColorTable; the pixel bytes stay the same, but later conversions read
// the new colours.
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
    auto d = LookupDc(dc);
    if (!d || !colors || !d->state.bitmap) return 0;
    Bitmap& b = *d->state.bitmap;
    if (b.bpp > 8 || !b.is_dib || start >= b.colors.size()) return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(b.colors.size()) - start);
    std::memcpy(b.colors.data() + start, colors, n * sizeof(RGBQUAD));
    return n;
}

// Two modes: with bits null and biBitCount 0 it only describes the bitmap; otherwise it converts
// rows into the layout the header asks for, returning the number of lines.
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
    return zn::GuardEdge(0, [&]() -> int {
        auto src = LookupBitmap(bitmap);
        if (!src || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) return 0;
        BITMAPINFOHEADER& h = info->bmiHeader;
        if (!bits && h.biBitCount == 0) {
            // Describe the bitmap as it is.
            h.biWidth = src->width;
            // Reported as a positive, bottom-up height regardless of how the bitmap is stored.
            h.biHeight = src->height;
            h.biPlanes = 1;
            h.biBitCount = static_cast<WORD>(src->bpp);
            h.biCompression = src->compression;
            h.biSizeImage = static_cast<DWORD>(DibStride(src->width, src->bpp)) * src->height;
            h.biClrUsed = 0;
            h.biClrImportant = 0;
            return src->height;
        }
        if (!SupportedDepth(h.biBitCount)) return 0;
        if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
            return 0;
        // The requested layout, with the bitmap's own size.
        Bitmap out;
        out.width = src->width;
        out.height = src->height;
        // The caller's sign chooses the output row order; its width and height are replaced by the
        // bitmap's.
        out.top_down = h.biHeight < 0;
        out.bpp = h.biBitCount;
        out.stride = DibStride(out.width, out.bpp);
        out.compression = h.biCompression;
        // Bit-field masks are read from just after the caller's header.
        if (out.compression == BI_BITFIELDS) std::memcpy(out.masks, reinterpret_cast<BYTE*>(info) + h.biSize, 12);
        if (out.bpp <= 8) {
            // The bitmap's own table is kept when the depth matches and it is not a monochrome
            // device bitmap, else the default palette; info must have room for 2^bpp entries.
            out.colors = (src->bpp == out.bpp && !src->mono_ddb) ? src->colors : DefaultPalette(out.bpp);
            std::memcpy(info->bmiColors, out.colors.data(), out.colors.size() * sizeof(RGBQUAD));
            h.biClrUsed = 0;
        }
        h.biWidth = out.width;
        h.biSizeImage = static_cast<DWORD>(out.stride) * out.height;
        if (!bits) return out.height;
        if (start >= static_cast<UINT>(out.height)) return 0;
        const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(out.height) - start));
        // Bytes can be copied unchanged only when depth, colour table and compression all match
        // and no monochrome mapping applies.
        const bool raw = out.bpp == src->bpp && out.colors.size() == src->colors.size() &&
                         std::equal(out.colors.begin(), out.colors.end(), src->colors.begin(),
                                    [](const RGBQUAD& a, const RGBQUAD& b) { return std::memcmp(&a, &b, 4) == 0; }) &&
                         out.compression == src->compression && !src->mono_ddb;
        for (int k = 0; k < count; ++k) {
            const int scan = static_cast<int>(start) + k;  // counted from the bottom when bottom-up
            // For bottom-up output scan 0 is the last picture row: with height 100, scan 0 reads
            // row 99.
            const int y = out.top_down ? scan : out.height - 1 - scan;
            // Output rows are packed from bits in the order they are produced, k = 0 first.
            BYTE* dst = static_cast<BYTE*>(bits) + static_cast<std::size_t>(k) * out.stride;
            const BYTE* row = src->Row(y);
            if (raw) {
                std::memcpy(dst, row, std::min(out.stride, src->stride));
                continue;
            }
            // Otherwise each pixel goes through BGRA to the requested format.
            for (int x = 0; x < out.width; ++x)
                WriteNative(out, dst, x, BgraToNative(out, NativeToBgra(*src, ReadNative(*src, row, x))));
        }
        return count;
    });
}

// Converts caller DIB rows into the bitmap pixel by pixel. The view covers only the count rows at
// bits; columns are clipped to the narrower bitmap and rows past the bitmap's height are skipped
// but still counted.
int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    return zn::GuardEdge(0, [&]() -> int {
        auto dst = LookupBitmap(bitmap);
        if (!dst || !info || !bits) return 0;
        // Scan numbers are taken against the header's full height, not the destination's.
        const int full = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
        if (start >= static_cast<UINT>(full)) return 0;
        const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(full) - start));
        auto src = MakeDibView(info, usage, bits, count);
        if (!src) return 0;
        const int width = std::min(src->width, dst->width);
        for (int k = 0; k < count; ++k) {
            const int scan = static_cast<int>(start) + k;
            // For bottom-up input scan 0 is the bottom row: full 50, scan 0 writes row 49.
            const int y = src->top_down ? scan : full - 1 - scan;
            if (y >= dst->height) continue;
            // The view's rows are read in the order they lie in memory, k = 0 first.
            const BYTE* row = src->bits + static_cast<std::size_t>(k) * src->stride;
            BYTE* out = dst->Row(y);
            for (int x = 0; x < width; ++x)
                WriteNative(*dst, out, x, BgraToNative(*dst, NativeToBgra(*src, ReadNative(*src, row, x))));
        }
        return count;
    });
}

}  // extern "C"
