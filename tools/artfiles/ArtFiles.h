#pragma once

// What the build's art generators share: a small canvas of colours and the writers of the
// files they produce (BMP with the classic 40-byte info header, 32-bit icons), each file
// written through a new file renamed over the old one.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zn::art {

// A picture as rows of colours 0xRRGGBB, -1 where nothing is drawn.
struct Canvas {
    int width, height;
    std::vector<int> pixels;

    Canvas(int w, int h, int fill = -1) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    void Set(int x, int y, int color) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y * width + x)] = color;
    }
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    void Fill(int x0, int y0, int w, int h, int color);
    // A disc (a ring when inner > 0) around (cx, cy), in pixels.
    void Disc(double cx, double cy, double outer, double inner, int color);
    // A 5 x 7 block glyph, one string per row, '#' set.
    void Glyph(const char* const glyph[7], int x0, int y0, int cell, int color);
};

// Little-endian words appended to a file's bytes.
void Put16(std::vector<std::uint8_t>& out, unsigned v);
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v);

using Palette = std::array<std::uint32_t, 256>;  // 0xRRGGBB per entry

// Entry i is (i, i, i).
Palette GreyPalette();

// A bottom-up BMP with a 40-byte info header: 1 bit with a 2-entry colour table, 8 bits
// with a 256-entry colour table, or 24 bits; rows[y] is image row y from the top, of
// (width + 7) / 8 bytes (1 bit, the leftmost pixel in the high bit), width bytes (8 bits)
// or 3 x width bytes (blue, green, red).
std::vector<std::uint8_t> Bmp(int width, int height, int bits, const std::vector<std::vector<std::uint8_t>>& rows,
                              const Palette& palette = GreyPalette());
// 24 bits; undrawn pixels take `background`.
std::vector<std::uint8_t> ToBmp(const Canvas& c, int background);
// The palette entry nearest to a colour among the first `colors` (the first of equals).
int NearestEntry(int color, const Palette& palette, int colors);
// 1 bit (entries 0 and 1 of the palette) or 8 bits (all 256); each pixel takes the nearest
// entry, undrawn pixels entry 0.
std::vector<std::uint8_t> ToIndexedBmp(const Canvas& c, int bits, const Palette& palette);
struct HotSpot {
    int x, y;
};

// A square icon file with one 32-bit image; undrawn pixels are transparent. With a hot
// spot the file is a cursor.
std::vector<std::uint8_t> Ico(const Canvas& c, const HotSpot* hot = nullptr);

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace zn::art
