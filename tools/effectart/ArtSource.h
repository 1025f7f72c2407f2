#pragma once

// The readable source of a plug-in's icons and bitmaps. One statement per line, words
// separated by blanks, '#' starts a comment. A picture statement starts a picture; the
// drawing statements after it draw into it, in order, each over what is already there.
//
// Pictures (FILE is the name the resource script gives: 122 ICON "TurnAboutX.ico"):
//   icon FILE.ico SIDE                 square, 32 bits, transparent where nothing is drawn
//                                      (SIDE 1 to 256; the dialogs show 32)
//   bitmap FILE.bmp WIDTH HEIGHT BITS  BITS 1, 8 or 24; sides 1 to 4096; black where
//                                      nothing is drawn (1 and 8 bits: entry 0)
//   palette COLOUR...                  the first entries of a 1- or 8-bit bitmap's table
//                                      (defaults: 000000 FFFFFF; the grey ramp); each pixel
//                                      takes the nearest entry
//
// Paints (PAINT): RRGGBB in hexadecimal, `none` (undrawn: transparent in an icon), or a
// name defined earlier anywhere in the source:
//   colour NAME RRGGBB
//   gradient NAME RRGGBB RRGGBB X0 Y0 X1 Y1   the first colour at (X0, Y0), the second at
//                                      (X1, Y1), straight bands across that line
//
// Drawing (pixels from the picture's top-left corner, y down; a pixel is drawn when its
// centre is inside, so a 32-pixel icon's middle is 16 16; angles in degrees, 0 right,
// 90 down, growing clockwise on screen; every number from -100000 to 100000):
//   fill PAINT                         the whole picture
//   rect PAINT X Y W H [width W]       filled, or its outline W wide inside the edges
//   ellipse PAINT CX CY RX RY [width W]  filled, or a ring W wide inside the outline
//   polygon PAINT X1 Y1 X2 Y2 X3 Y3...   filled (even-odd), three points or more
//   line PAINT X1 Y1 X2 Y2... [width W] [dash D] [head H]
//                                      a stroke through the points (width 1 unless given),
//                                      flat ends; dashes and gaps D long; an arrow head H
//                                      long and 1.6 H wide with its tip at the last point
//   arc PAINT CX CY RX RY FROM TO [width W] [dash D] [head H]
//                                      an elliptical arc from angle FROM to TO (clockwise
//                                      when TO > FROM), stroked as a line; the head at TO
//   rings PAINT PAINT CX CY RX RY COUNT  concentric elliptical bands over the whole picture:
//                                      COUNT bands from the centre to the ellipse (RX, RY),
//                                      the first paint in the middle, alternating outwards
//   copy FILE [mirror horizontal|vertical] [rotate 90|180|270]
//                                      an earlier picture of this source (mirrored first,
//                                      then turned clockwise) drawn where it has pixels

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "tools/artfiles/ArtFiles.h"
#include "tools/artfiles/ArtPainter.h"

namespace zn::effectart {

enum class PictureKind { kIcon, kBitmap };

enum class Shape { kFill, kRect, kEllipse, kPolygon, kLine, kArc, kRings, kCopy };

enum class Mirror { kNone, kHorizontal, kVertical };

struct Statement {
    Shape shape = Shape::kFill;
    int line = 0;
    std::vector<art::Paint> paints;  // rings: two, copy: none, the rest: one
    std::vector<double> numbers;     // in the order the line gives them
    double width = 0;                // rect and ellipse: 0 fills; line and arc: 1 unless given
    double dash = 0;
    double head = 0;
    std::string picture;  // copy: the file of the earlier picture
    Mirror mirror = Mirror::kNone;
    int rotate = 0;  // degrees clockwise: 0, 90, 180, 270
};

struct Picture {
    std::string file;
    PictureKind kind = PictureKind::kIcon;
    int width = 0, height = 0;
    int bits = 32;
    art::Palette palette{};
    int line = 0;
    std::vector<Statement> statements;
};

struct ArtSource {
    std::vector<Picture> pictures;
};

inline constexpr int kMaxIconSide = 256;
inline constexpr int kMaxBitmapSide = 4096;
inline constexpr double kMaxNumber = 100000;  // the largest coordinate, size or angle a statement takes

// The source's statements, checked: an Error names the line and the fault.
Result<ArtSource> ParseArtSource(std::string_view text);

}  // namespace zn::effectart
