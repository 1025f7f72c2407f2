// Draws the bitmaps of the common library's resources (see README.md beside this file):
//   TG1D.bmp   bitmap 360: 32 x 128 vertical alpha ramp, 8 bits, grey palette
//   TG2D.bmp   bitmap 361: 256 x 256 two-dimensional alpha ramp, 8 bits, grey palette
//   PictureA.bmp bitmap 370, PictureB.bmp bitmap 371: the preview pictures A and B
// Usage: MakeCommonBitmaps <output folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A bottom-up BMP with a 40-byte info header. rows[y] is image row y from the top.
std::vector<std::uint8_t> Bmp(int width, int height, int bits, const std::vector<std::vector<std::uint8_t>>& rows) {
    const int stride = ((width * bits + 31) / 32) * 4;
    const int colors = bits == 8 ? 256 : 0;
    const std::uint32_t offset = 14 + 40 + colors * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + static_cast<std::uint32_t>(stride * height));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, static_cast<std::uint32_t>(stride * height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(colors));
    Put32(out, 0);
    for (int i = 0; i < colors; ++i) {  // grey palette: entry i is (i, i, i)
        out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row = rows[static_cast<std::size_t>(y)];
        row.resize(static_cast<std::size_t>(stride), 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    return !error;
}

// Bitmap 360: every row constant, 0 in the top row rising by 2 per row to 254 in the bottom row.
std::vector<std::uint8_t> RampOneD() {
    std::vector<std::vector<std::uint8_t>> rows(128);
    for (int y = 0; y < 128; ++y)
        rows[static_cast<std::size_t>(y)].assign(32, static_cast<std::uint8_t>(2 * y));
    return Bmp(32, 128, 8, rows);
}

// The rising profile of bitmap 361 along one axis: 0 at 0, 1 at 1, a little above the
// straight line in between (0.29, 0.56, 0.79 at a quarter, half and three quarters).
double Profile(double t) { return t + 0.22 * t * (1.0 - t); }

// Bitmap 361: the product of the profile along x and along y, 0 along the left column
// and the top row, 255 in the bottom-right corner.
std::vector<std::uint8_t> RampTwoD() {
    std::vector<std::vector<std::uint8_t>> rows(256);
    for (int y = 0; y < 256; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        row.resize(256);
        for (int x = 0; x < 256; ++x)
            row[static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::lround(255.0 * Profile(x / 255.0) * Profile(y / 255.0)));
    }
    return Bmp(256, 256, 8, rows);
}

// 5 x 7 glyphs of the two letters, one string per row, '#' set.
constexpr const char* kGlyphA[7] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
constexpr const char* kGlyphB[7] = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};

struct Rgb {
    int r, g, b;
};

// A preview picture: the background colour darkening towards the bottom, the letter in
// blocks with a shadow of the background at half intensity, offset down and right.
std::vector<std::uint8_t> Picture(const char* const glyph[7], Rgb text, Rgb background) {
    constexpr int kWidth = 320, kHeight = 240, kCell = 26;
    constexpr int kLeft = (kWidth - 5 * kCell) / 2, kTop = (kHeight - 7 * kCell) / 2, kShadow = 6;
    auto inside = [&](int x, int y) {
        if (x < kLeft || y < kTop)
            return false;
        const int gx = (x - kLeft) / kCell, gy = (y - kTop) / kCell;
        return gx < 5 && gy < 7 && glyph[gy][gx] == '#';
    };
    std::vector<std::vector<std::uint8_t>> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        const double shade = 1.0 - 0.35 * y / (kHeight - 1);
        for (int x = 0; x < kWidth; ++x) {
            Rgb c{static_cast<int>(background.r * shade), static_cast<int>(background.g * shade),
                  static_cast<int>(background.b * shade)};
            if (inside(x, y))
                c = text;
            else if (inside(x - kShadow, y - kShadow))
                c = {background.r / 2, background.g / 2, background.b / 2};
            row.push_back(static_cast<std::uint8_t>(c.b));
            row.push_back(static_cast<std::uint8_t>(c.g));
            row.push_back(static_cast<std::uint8_t>(c.r));
        }
    }
    return Bmp(kWidth, kHeight, 24, rows);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeCommonBitmaps <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool ok = Write(folder / "TG1D.bmp", RampOneD()) && Write(folder / "TG2D.bmp", RampTwoD()) &&
                    Write(folder / "PictureA.bmp", Picture(kGlyphA, {255, 255, 255}, {0, 68, 119})) &&
                    Write(folder / "PictureB.bmp", Picture(kGlyphB, {255, 249, 157}, {109, 0, 38}));
    if (!ok) {
        std::fprintf(stderr, "MakeCommonBitmaps: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
