// Reading .bmp files and packed DIBs (all header versions, RLE included) into DIB sections.
// Every offset and count comes from outside and is checked before use.

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/EdgeGuard.h"
#include "platform/base/ImageLimits.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/kernel/WinError.h"

namespace zn::gdi {
namespace {

// Bounds-checked view of the input bytes; every read goes through these helpers, and callers must
// confirm a range with Has before calling U32, U16 or At, which do no checking themselves.
struct Reader {
    std::span<const std::byte> bytes;
    // Compares the size against what is left after the offset instead of computing offset + size,
    // so a huge offset or size cannot wrap around and pass the check.
    bool Has(std::size_t offset, std::size_t size) const { return offset <= bytes.size() && size <= bytes.size() - offset; }
    // Copies through memcpy so a field at any byte offset can be read without assuming alignment.
    std::uint32_t U32(std::size_t o) const {
        std::uint32_t v;
        std::memcpy(&v, bytes.data() + o, 4);
        return v;
    }
    std::uint16_t U16(std::size_t o) const {
        std::uint16_t v;
        std::memcpy(&v, bytes.data() + o, 2);
        return v;
    }
    const BYTE* At(std::size_t o) const { return reinterpret_cast<const BYTE*>(bytes.data() + o); }
};

// A run fills at most 255 pixels per two bytes; line ends and deltas let a file leave
// background unwritten, so a picture may have eight times what its runs can fill.
constexpr std::int64_t kRlePixelsPerByte = 1024;

// Every format error carries ERROR_INVALID_DATA and a "bitmap: " prefix; only allocation failures
// use a different code.
Error Fail(const std::string& text) { return Error{ERROR_INVALID_DATA, "bitmap: " + text}; }

// Decodes RLE8/RLE4 into bottom-up rows of the given stride; false on malformed data.
bool DecodeRle(const BYTE* data, std::size_t size, int bpp, int width, int height, int stride, BYTE* out) {
    // i walks the compressed bytes two at a time, and x, y is the next pixel to write; put
    // advances x even past the right edge, so overlong runs are dropped pixel by pixel rather than
    // wrapping to the next row.
    std::size_t i = 0;
    int x = 0, y = 0;  // y counts rows from the bottom, as stored
    auto put = [&](int value) {
        if (x < width && y < height) {
            BYTE* row = out + static_cast<std::size_t>(y) * stride;
            // In 4-bit rows an even x fills the high nibble and an odd x the low one, keeping the
            // other nibble: x = 3 writes the low half of row[1].
            if (bpp == 8) row[x] = static_cast<BYTE>(value);
            else row[x >> 1] = (x & 1) ? static_cast<BYTE>((row[x >> 1] & 0xF0) | (value & 0x0F))
                                       : static_cast<BYTE>((row[x >> 1] & 0x0F) | ((value & 0x0F) << 4));
        }
        ++x;
    };
    while (i + 1 < size) {
        const int count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            // An encoded run repeats one byte; at 4 bits it alternates the byte's high and low
            // nibbles, so count 5 with value 0x12 writes 1,2,1,2,1.
            for (int k = 0; k < count; ++k) put(bpp == 8 ? value : ((k & 1) ? (value & 0x0F) : (value >> 4)));
            continue;
        }
        // A zero count is an escape: 0 ends the line, 1 ends the picture, 2 is a delta and 3..255
        // starts an absolute run of that many pixels.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            // The delta needs its own two bytes, right and up, after the escape pair.
            if (i + 1 >= size) return false;
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {
            const std::size_t n = static_cast<std::size_t>(value);
            // An absolute run stores n pixels in n bytes at 8 bits or in ceil(n/2) bytes at 4
            // bits; the advance is rounded up to an even count, so 5 nibbles use 3 bytes and move
            // i by 4.
            const std::size_t used = bpp == 8 ? n : (n + 1) / 2;
            if (i + used > size) return false;
            for (std::size_t k = 0; k < n; ++k)
                put(bpp == 8 ? data[i + k] : ((k & 1) ? (data[i + k / 2] & 0x0F) : (data[i + k / 2] >> 4)));
            i += (used + 1) & ~std::size_t{1};
        }
        // A y one past the top is allowed because an end-of-line on the last row leads there, and
        // put ignores such rows.
        if (y > height) return false;
    }
    return true;  // a missing end marker ends the picture where the data ends
}

// header: offset of the info header; pixels: offset of the pixel data, or 0 for "right after the table".
Result<HBITMAP> ReadDib(const Reader& r, std::size_t header, std::size_t pixels) {
    if (!r.Has(header, 4)) return Fail("truncated header");
    const std::uint32_t size = r.U32(header);
    long width, height;
    int planes, bpp;
    std::uint32_t compression = BI_RGB, colors_used = 0;
    std::size_t table = header + size;
    int entry_size = 4;
    DWORD masks[3] = {0, 0, 0};
    // A 12-byte core header has 16-bit width and height and 3-byte colour-table entries; a
    // negative height means top-down rows.
    if (size == 12) {
        if (!r.Has(header, 12)) return Fail("truncated header");
        width = r.U16(header + 4);
        height = static_cast<std::int16_t>(r.U16(header + 6));
        planes = r.U16(header + 8);
        bpp = r.U16(header + 10);
        entry_size = 3;
    } else if (size >= 40 && size <= 124) {
        // Headers from 40 up to 124 bytes share the same first 40-byte layout, so only those
        // fields are read and any extra is skipped.
        if (!r.Has(header, size)) return Fail("truncated header");
        width = static_cast<std::int32_t>(r.U32(header + 4));
        height = static_cast<std::int32_t>(r.U32(header + 8));
        planes = r.U16(header + 12);
        bpp = r.U16(header + 14);
        compression = r.U32(header + 16);
        colors_used = r.U32(header + 32);
        if (compression == BI_BITFIELDS || compression == 6 /* BI_ALPHABITFIELDS */) {
            // The masks follow the basic 40 bytes; a header too short to hold them is
            // followed by them.
            const std::size_t at = header + 40;
            // A header of 52 bytes or more already holds the three masks at offset 40; a shorter
            // one is followed by 12 bytes of masks, or 16 when an alpha mask is added, and the
            // colour table starts after them.
            if (size < 52) {
                const std::size_t extra = compression == 6 ? 16 : 12;
                if (!r.Has(at, extra)) return Fail("truncated colour masks");
                table = at + extra;
            }
            for (int k = 0; k < 3; ++k) masks[k] = r.U32(at + 4 * k);
            // Alpha bit fields are read as plain bit fields; only the red, green and blue masks
            // are kept.
            compression = BI_BITFIELDS;
        }
    } else {
        return Fail("unknown header size " + std::to_string(size));
    }
    if (planes != 1) return Fail("planes must be 1");
    if (width <= 0 || height == 0 || width > 0x10000 || height > 0x10000 || height < -0x10000)
        return Fail("bad size " + std::to_string(width) + "x" + std::to_string(height));
    // Row count is the absolute height; the sign only tells the row order and stays in the output
    // header.
    const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
    if (!ImageWithinLimit(width, rows))
        return Fail("picture of " + std::to_string(width) + "x" + std::to_string(rows) + " pixels is too large");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail("unsupported depth " + std::to_string(bpp));
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    // RLE must be bottom-up, and its depth must match its kind: 8 bits for RLE8, 4 bits for RLE4.
    if (rle && (height < 0 || bpp != (compression == BI_RLE8 ? 8 : 4))) return Fail("bad RLE header");
    if (compression == BI_BITFIELDS && bpp != 16 && bpp != 32) return Fail("bit fields need 16 or 32 bits");
    if (compression == BI_BITFIELDS && (!masks[0] || !masks[1] || !masks[2])) return Fail("empty colour mask");
    if (compression != BI_RGB && compression != BI_BITFIELDS && !rle)
        return Fail("unsupported compression " + std::to_string(compression));

    std::size_t entries = 0;
    if (bpp <= 8) {
        const std::size_t full = std::size_t{1} << bpp;
        // Palette size: colors_used when it is nonzero and below 2^bpp, else the full 2^bpp; at 4
        // bits, 0 gives 16, 10 gives 10 and 20 gives 16.
        entries = colors_used && colors_used < full ? colors_used : full;
        if (colors_used > full && size != 12) entries = full;
    } else if (size != 12) {
        // True-colour files may carry a palette; it is only skipped to find the pixels, and counts
        // over 256 are treated as no table.
        entries = colors_used > 256 ? 0 : colors_used;  // optional table of true-colour files, skipped
    }
    if (!r.Has(table, entries * entry_size)) return Fail("truncated colour table");

    // Room for a 40-byte header, three masks and 256 entries, the most any accepted depth needs;
    // the buffer starts zeroed.
    std::vector<BYTE> info_bytes(sizeof(BITMAPINFOHEADER) + 12 + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(info_bytes.data());
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(height);
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    // RLE is decoded here, so the section itself is always uncompressed.
    h.biCompression = compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    BYTE* after = info_bytes.data() + sizeof(BITMAPINFOHEADER);
    if (compression == BI_BITFIELDS) {
        std::memcpy(after, masks, 12);
        after += 12;
    }
    if (bpp <= 8) {
        h.biClrUsed = static_cast<DWORD>(entries);
        for (std::size_t k = 0; k < entries; ++k) {
            const BYTE* e = r.At(table + k * entry_size);
            // Both the 3-byte and 4-byte entries begin with blue, green, red, so the same three
            // bytes are copied and the fourth is set to 0.
            RGBQUAD q{e[0], e[1], e[2], 0};
            std::memcpy(after + k * sizeof(RGBQUAD), &q, sizeof q);
        }
    }
    // Packed DIBs pass 0, so their pixels start right after the colour table; BMP files pass the
    // offset from their file header.
    const std::size_t data = pixels ? pixels : table + entries * entry_size;
    // Rows are padded to 32 bits; width 5 at 4 bpp gives (20 + 31) / 32 * 4 = 4 bytes, and width 3
    // at 24 bpp gives 12.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    if (!rle && !r.Has(data, stride * static_cast<std::size_t>(rows))) return Fail("truncated pixel data");
    // Confirms the data offset is within the file, so the subtraction on the next line and the
    // length passed to DecodeRle cannot wrap.
    if (rle && !r.Has(data, 0)) return Fail("pixel data outside the file");
    // Rejects pictures larger than a fixed multiple of the remaining compressed bytes before
    // anything is allocated.
    if (rle && width * rows > kRlePixelsPerByte * static_cast<std::int64_t>(r.bytes.size() - data))
        return Fail("more pixels than the RLE data can describe");

    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return Error{ERROR_OUTOFMEMORY, "bitmap: cannot allocate the picture"};
    if (rle) {
        // Rows are written from the bottom, which matches the memory order of the bottom-up
        // section that RLE requires.
        if (!DecodeRle(r.At(data), r.bytes.size() - data, bpp, static_cast<int>(width), static_cast<int>(rows),
                       static_cast<int>(stride),
                       static_cast<BYTE*>(bits))) {
            // The section is released on a decode failure, so a failed read leaves no handle
            // behind.
            DeleteObject(bitmap);
            return Fail("malformed RLE data");
        }
    } else {
        // Uncompressed rows are copied as stored, and the sign kept in biHeight makes top-down
        // files come out right.
        std::memcpy(bits, r.At(data), stride * static_cast<std::size_t>(rows));
    }
    return bitmap;
}

// Fallback that GuardEdge runs on a fault, reporting it as lack of memory.
Result<HBITMAP> OutOfMemory(const Fault&) { return Error{ERROR_OUTOFMEMORY, "bitmap: out of memory"}; }

}  // namespace

Result<HBITMAP> ReadPackedDib(std::span<const std::byte> bytes) {
    // A packed DIB starts with its info header at offset 0 and has no separate pixel offset.
    return GuardEdge(OutOfMemory, [&] { return ReadDib(Reader{bytes}, 0, 0); });
}

Result<HBITMAP> ReadBmp(std::span<const std::byte> bytes) {
    Reader r{bytes};
    // A BMP file starts with a 14-byte file header with a two-byte signature; the info header
    // follows at 14.
    if (!r.Has(0, 14) || r.U16(0) != 0x4D42) return Fail("not a BMP file");
    const std::uint32_t offset = r.U32(10);
    // The pixel offset must at least clear the file header plus the smallest info header, and must
    // lie within the file.
    if (offset < 14 + 12 || offset > bytes.size()) return Fail("bad pixel data offset");
    return GuardEdge(OutOfMemory, [&] { return ReadDib(r, 14, offset); });
}

}  // namespace zn::gdi
