#pragma once

// Drawing of mattes: each kind is a scalar field over the picture; the field is then
// equalised (every grey level covers the same share of the picture, so that B's share
// grows evenly with the transition's time and every matte spans 0 to 255) and lightly
// dithered, so that a matte enlarged to a large frame shows no bands.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zn::mattelib {

struct Drawing;

struct ParamSpec {
    const char* name;
    double fallback, low, high;
};

// The parameters a kind takes (with those every kind takes); empty when it is unknown.
std::vector<ParamSpec> KindParams(std::string_view kind);
// Whether a palette name is known.
bool IsPalette(std::string_view name);

// Where the grey levels are spread evenly: over the whole picture, or over the disc
// inscribed in it (a turning matte is fitted so that the frame stays inside that disc;
// what lies outside it takes the top levels in the order of its field).
enum class EqualiseOver { kWhole, kDisc };

// width x height grey bytes, rows top first, unpadded.
std::vector<std::uint8_t> DrawMatte(const Drawing& drawing, int width, int height,
                                    EqualiseOver area = EqualiseOver::kWhole);
// width x height bytes of two regions: 255 where the drawing's field reaches level (0
// there with invert=1), 0 elsewhere; the pixels along the boundary take the share of them
// that lies in the 255 region, so the edge is soft over one pixel. The field is not
// equalised: level is a value of the field itself.
std::vector<std::uint8_t> DrawRegions(const Drawing& drawing, int width, int height, double level);
// The colour 0xRRGGBB of a palette at v (0 to 1).
std::uint32_t PaletteColour(std::string_view palette, double v);
// width x height pixels of blue, green, red, rows top first: the matte coloured through
// the drawing's palette.
std::vector<std::uint8_t> DrawColourMap(const Drawing& drawing, int width, int height);

}  // namespace zn::mattelib
