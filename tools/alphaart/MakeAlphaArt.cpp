// Draws the resources of the alpha matte effects (README.md beside this file): the flip
// icons and the built-in mattes and colour map that stand in when a library or file
// cannot be read.
// Usage: MakeAlphaArt <output folder>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/artfiles/ArtFiles.h"
#include "tools/mattelib/MatteField.h"
#include "tools/mattelib/MatteSource.h"

namespace {

using zn::art::Canvas;

constexpr int kDark = 0x1F4E96, kLight = 0x9DB4D8;

// A mirror: the axis dashed in the middle, a solid triangle on one side and its outline on
// the other; vertical turns the picture a quarter.
Canvas FlipIcon(bool vertical) {
    Canvas c(32, 32);
    auto set = [&](int x, int y, int colour) { vertical ? c.Set(y, x, colour) : c.Set(x, y, colour); };
    for (int y = 3; y < 29; ++y)
        if ((y / 3) % 2 == 0) {
            set(15, y, 0x404040);
            set(16, y, 0x404040);
        }
    for (int y = 6; y < 26; ++y) {
        const int half = y < 16 ? y - 6 : 25 - y;  // 0 .. 9
        for (int k = 0; k <= half; ++k) {
            set(13 - k, y, kDark);
            const bool edge = k == half || y == 6 || y == 25;
            set(18 + k, y, edge ? kDark : kLight);
        }
    }
    return c;
}

zn::mattelib::Drawing Kind(const char* kind) {
    zn::mattelib::Drawing drawing{kind, {}, {}};
    for (const zn::mattelib::ParamSpec& spec : zn::mattelib::KindParams(kind))
        drawing.params[spec.name] = spec.fallback;
    return drawing;
}

std::vector<std::vector<std::uint8_t>> Rows(const std::vector<std::uint8_t>& grey, int width, int height, int channels) {
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < channels; ++k)
                rows[static_cast<std::size_t>(y)].push_back(grey[static_cast<std::size_t>(y) * width + x]);
    return rows;
}

// A grey matte of the given kind, 8 bits with the grey table or 24 bits of grey.
std::vector<std::uint8_t> Matte(zn::mattelib::Drawing drawing, int side, int bits,
                                zn::mattelib::EqualiseOver area = zn::mattelib::EqualiseOver::kWhole) {
    const std::vector<std::uint8_t> grey = zn::mattelib::DrawMatte(drawing, side, side, area);
    return zn::art::Bmp(side, side, bits, Rows(grey, side, side, bits / 8));
}

// The built-in colour map: 8 bits whose colour table runs through the nebula palette.
std::vector<std::uint8_t> ColourMap(int side) {
    zn::mattelib::Drawing drawing = Kind("noise");
    drawing.params["scale"] = 2;
    zn::art::Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = zn::mattelib::PaletteColour("nebula", i / 255.0);
    const std::vector<std::uint8_t> index = zn::mattelib::DrawMatte(drawing, side, side);
    return zn::art::Bmp(side, side, 8, Rows(index, side, side, 1), palette);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeAlphaArt <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    zn::mattelib::Drawing swirl = Kind("swirl");
    zn::mattelib::Drawing wipe = Kind("linear");
    zn::mattelib::Drawing clouds = Kind("noise");
    clouds.params["scale"] = 2.5;
    using zn::art::WriteFile;
    const bool ok = WriteFile(folder / "FlipHorizontal.ico", zn::art::Ico(FlipIcon(false))) &&
                    WriteFile(folder / "FlipVertical.ico", zn::art::Ico(FlipIcon(true))) &&
                    WriteFile(folder / "AnimatedFallback.bmp", Matte(swirl, 512, 24, zn::mattelib::EqualiseOver::kDisc)) &&
                    WriteFile(folder / "WipesFallback.bmp", Matte(wipe, 512, 8)) &&
                    WriteFile(folder / "ColorMapFallbackMatte.bmp", Matte(clouds, 512, 8)) &&
                    WriteFile(folder / "ColorMapFallbackColors.bmp", ColourMap(128));
    if (!ok) {
        std::fprintf(stderr, "MakeAlphaArt: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
