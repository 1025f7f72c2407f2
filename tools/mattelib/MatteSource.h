#pragma once

// The readable source of a matte library, of the alpha maps and colour maps, and of the
// built-in presets of an alpha matte effect. One line per statement, '#' starts a comment:
//
//   library AnimatedDisolves           internal name: <name>.KWO and Presets/<name>.FIP
//   family animated                    animated | wipes | colormap: which settings presets hold
//   size 512 512                       sides of every matte and map (1 to 4096)
//   equalise disc                      whole (default) | disc: where grey levels spread evenly
//                                      (disc for mattes that turn, MatteField.h)
//   item 双臂螺旋 | spiral arms=2 | Sharp=40 RotationSpeed=10
//   alphamap Fluctuation | noise scale=3            (colormap family)
//   colormap Nebula01 | noise scale=2 palette=nebula  (colormap family)
//   preset 星云 | AlphaBmp=Fluctuation Sharp=-50     (colormap and shapes families)
//
// An item is a matte of the library and a preset named after it; its settings hold only
// what differs from the effect's defaults (AlphaID is always written). Map names are file
// names (Artwork/AlphaMaps/<name>.BMP); AlphaBmp and ColorBmp name a map of the source.
//
// The shapes family (Rotating Shapes) cuts the picture into two shapes:
//
//   family shapes                      presets keyed ShapeID, settings of Rotating Shapes
//   regions 2                          every matte two regions of 0 and 255, a one-pixel
//                                      soft edge between them (default: grey ramps, 1)
//   item 心形 / Heart | heart level=1 id=1150 size=854x480 | SpinA=1
//
// An item's name may carry its English name after " / " (language 1033; the first name is
// language 2052). Item options among the drawing's parameters: id=<hex> the number of the
// item's tag (type 15; default the item's place in the source), size=<w>x<h> its own sides
// (default the library's size), level=<field value> where a two-region matte divides
// (255 where the field reaches it; default 0.5).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace zn::mattelib {

enum class Family { kAnimated, kWipes, kColorMap, kShapes };

// A field kind with its parameters; every parameter the kind knows has a value.
struct Drawing {
    std::string kind;
    std::map<std::string, double> params;
    std::string palette;  // colour maps only
};

// A preset key and its value as the effect's control writes it into the preset file.
struct Setting {
    std::string key;
    std::string value;
};

struct Item {
    std::string name;
    std::string english;  // language 1033; empty: none
    Drawing drawing;
    std::vector<Setting> settings;
    std::uint32_t number = 0;   // of its tag, type 15
    int width = 0, height = 0;  // its sides
    double level = 0.5;         // where a two-region matte divides
};

struct MapPicture {
    std::string name;
    bool colour = false;
    Drawing drawing;
};

struct Preset {
    std::string name;
    std::vector<Setting> settings;
};

struct MatteSource {
    std::string library;
    Family family = Family::kAnimated;
    int width = 0, height = 0;
    bool equalise_disc = false;
    bool two_regions = false;
    std::vector<Item> items;
    std::vector<MapPicture> maps;
    std::vector<Preset> presets;
};

inline constexpr std::size_t kMaxNameBytes = 44;
inline constexpr std::uint64_t kMaxLibraryBytes = 8u << 20;
inline constexpr int kMaxSide = 4096;

// The source's statements, checked: an Error names the line and the fault.
Result<MatteSource> ParseMatteSource(std::string_view text);

// The relative path of a map inside the installation folder, as presets store it.
std::string MapPath(const MapPicture& map);

}  // namespace zn::mattelib
