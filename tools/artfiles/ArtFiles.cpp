/*
 * Turns Canvas pictures and raw rows into BMP and icon file bytes and writes such bytes to disk.
 * Every writer builds a byte vector with Put16 and Put32, which lay words down low byte first. Bmp
 * holds the header and row layout, while ToBmp and ToIndexedBmp only turn canvas colours into rows
 * for it; ToIndexedBmp matches each colour to a palette entry through NearestEntry. Ico writes its
 * own header, pixels and mask. WriteFile puts the bytes beside the target under a .tmp name and
 * renames them over it.
 */
#include "tools/artfiles/ArtFiles.h"

#include <cmath>
#include <fstream>

namespace zn::art {

// Low byte first; the casts drop any bits above 16.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so 0x12345678 is laid down as 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Every pixel goes through Set, so any part of the rectangle that lies off the canvas is skipped.
void Canvas::Fill(int x0, int y0, int w, int h, int color) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            Set(x, y, color);
}

void Canvas::Disc(double cx, double cy, double outer, double inner, int color) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distance is measured from the pixel centre, so with cx = cy = 2 the pixel (1, 1)
            // lies about 0.71 away.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Both bounds are inclusive, so inner = 0 draws a full disc.
            if (d <= outer && d >= inner)
                Set(x, y, color);
        }
}

void Canvas::Glyph(const char* const glyph[7], int x0, int y0, int cell, int color) {
    // Reads five characters from each of seven rows. Each '#' becomes a cell x cell square, so a
    // glyph covers 5 * cell by 7 * cell pixels.
    for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
            if (glyph[gy][gx] == '#')
                Fill(x0 + gx * cell, y0 + gy * cell, cell, cell, color);
}

Palette GreyPalette() {
    Palette palette{};
    for (std::uint32_t i = 0; i < 256; ++i)
        palette[i] = i * 0x010101u;
    return palette;
}

std::vector<std::uint8_t> Bmp(int width, int height, int bits, const std::vector<std::vector<std::uint8_t>>& rows,
                              const Palette& palette) {
    // Rows are padded to whole 32-bit words: 300 pixels at 8 bits give 300 bytes, and 5 pixels at
    // 24 bits give 15 bytes, rounded up to 16.
    const int stride = ((width * bits + 31) / 32) * 4;
    // Only 1 and 8 bits carry a colour table; 24 bits has none.
    const int colors = bits == 8 ? 256 : bits == 1 ? 2 : 0;
    // The file header, info header and table come before the pixels: 1078 bytes at 8 bits and 54
    // at 24 bits.
    const std::uint32_t offset = 14 + 40 + colors * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + static_cast<std::uint32_t>(stride * height));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as stored bottom-up, which is why the rows are written
    // starting from the last one.
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, static_cast<std::uint32_t>(stride * height));
    // 2835 pixels per metre on each axis, about 72 dots per inch.
    Put32(out, 2835);
    Put32(out, 2835);
    // Colours used, then colours important, where 0 means all of them.
    Put32(out, static_cast<std::uint32_t>(colors));
    Put32(out, 0);
    for (int i = 0; i < colors; ++i) {
        // 0xRRGGBB goes into the table as blue, green, red and a zero byte.
        const std::uint32_t c = palette[static_cast<std::size_t>(i)];
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        // Each row is copied and resized to the stride, which pads a short row with zeros and cuts
        // a longer one. rows must hold at least height entries.
        std::vector<std::uint8_t> row = rows[static_cast<std::size_t>(y)];
        row.resize(static_cast<std::size_t>(stride), 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> ToBmp(const Canvas& c, int background) {
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // 0xRRGGBB is laid down as blue, green, red; undrawn (-1) pixels take background
            // instead.
            const int v = c.At(x, y) < 0 ? background : c.At(x, y);
            auto& row = rows[static_cast<std::size_t>(y)];
            row.push_back(static_cast<std::uint8_t>(v));
            row.push_back(static_cast<std::uint8_t>(v >> 8));
            row.push_back(static_cast<std::uint8_t>(v >> 16));
        }
    return Bmp(c.width, c.height, 24, rows);
}

int NearestEntry(int color, const Palette& palette, int colors) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < colors; ++i) {
        const std::uint32_t entry = palette[static_cast<std::size_t>(i)];
        long distance = 0;
        // Squared distance over the three channels. The strict comparison below keeps the first of
        // several equal entries, and a colors of 0 yields entry 0.
        for (int shift = 0; shift <= 16; shift += 8) {
            const long d = static_cast<long>((color >> shift) & 0xFF) - static_cast<long>((entry >> shift) & 0xFF);
            distance += d * d;
        }
        if (best_distance < 0 || distance < best_distance)
            best = i, best_distance = distance;
    }
    return best;
}

std::vector<std::uint8_t> ToIndexedBmp(const Canvas& c, int bits, const Palette& palette) {
    const int colors = bits == 1 ? 2 : 256;
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        // One-bit rows hold (width + 7) / 8 bytes, so a width of 10 gives 2.
        row.assign(static_cast<std::size_t>(bits == 1 ? (c.width + 7) / 8 : c.width), 0);
        for (int x = 0; x < c.width; ++x) {
            // Undrawn pixels take index 0 without a search.
            const int index = c.At(x, y) < 0 ? 0 : NearestEntry(c.At(x, y), palette, colors);
            // At 1 bit, pixel x sets bit 0x80 >> (x % 8) of byte x / 8, so pixel 9 sets 0x40 in
            // byte 1; an index of 0 leaves the bit clear.
            if (bits == 8)
                row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
            else if (index)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return Bmp(c.width, c.height, bits, rows, palette);
}

std::vector<std::uint8_t> Ico(const Canvas& c, const HotSpot* hot) {
    // Only the width is read; the height is taken to be equal to it.
    const int n = c.width;
    // The AND mask has rows of 1 bit per pixel padded to 4 bytes, so 32 pixels give 4 bytes.
    const int mask_stride = ((n + 31) / 32) * 4;
    // Info header, BGRA pixels and mask: 40 + 4096 + 128 = 4264 bytes when n = 32.
    const std::uint32_t image_size = static_cast<std::uint32_t>(40 + n * n * 4 + mask_stride * n);
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    // Type 1 is an icon and type 2 a cursor; one image follows.
    Put16(out, hot ? 2 : 1);
    Put16(out, 1);
    // Width and height as single bytes, then a colour count of 0 and a reserved byte.
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(0);
    out.push_back(0);
    Put16(out, hot ? static_cast<unsigned>(hot->x) : 1);   // planes, or the hot spot
    Put16(out, hot ? static_cast<unsigned>(hot->y) : 32);  // bit count, or the hot spot
    Put32(out, image_size);
    // The image starts right after the 6-byte directory and its 16-byte entry.
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(n));
    // The height counts the colour image and the mask together, hence twice n.
    Put32(out, static_cast<std::uint32_t>(2 * n));
    Put16(out, 1);
    Put16(out, 32);
    // Compression, image size, both resolutions and both colour counts, all set to 0.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const int v = c.At(x, y);
            out.push_back(static_cast<std::uint8_t>(v < 0 ? 0 : v));
            out.push_back(static_cast<std::uint8_t>(v < 0 ? 0 : v >> 8));
            out.push_back(static_cast<std::uint8_t>(v < 0 ? 0 : v >> 16));
            // Undrawn pixels become black with alpha 0; drawn ones are opaque.
            out.push_back(v < 0 ? 0 : 255);
        }
    // A mask bit is set wherever nothing is drawn, bottom row first, like the colour image.
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(mask_stride), 0);
        for (int x = 0; x < n; ++x)
            if (c.At(x, y) < 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code error;
    // Replaces any existing file at path; on error the temporary file stays and the function
    // returns false.
    std::filesystem::rename(temp, path, error);
    return !error;
}

}  // namespace zn::art
