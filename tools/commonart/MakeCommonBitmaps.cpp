// Draws the bitmaps of the common library's resources (see README.md beside this file):
//   TG1D.bmp   bitmap 360: 32 x 128 vertical alpha ramp, 8 bits, grey palette
//   TG2D.bmp   bitmap 361: 256 x 256 two-dimensional alpha ramp, 8 bits, grey palette
//   PictureA.bmp bitmap 370, PictureB.bmp bitmap 371: the preview pictures A and B
//   Logo.bmp, LogoMask.bmp bitmaps 350 and 351: the logo of the configuration dialog
//   TabSmall.bmp bitmap 356, TabLarge.bmp bitmap 357: tab images
//   About.ico icon 479, Organizer.ico icon 475
//   Handle.ico icon 450, PadButton.ico icon 476: the XY pad's handle and button
//   Arrow0.ico .. Arrow7.ico icons 400-407: the background's scroll directions
//   TurnAboutX.ico icon 408, TurnAboutXBack.ico icon 409: the senses of a turn about x
//   TurnAboutY.ico icon 410, TurnAboutYBack.ico icon 411: the senses of a turn about y
//   TurnClockwise.ico icon 412, TurnAnticlockwise.ico icon 413: the directions of a turn
//   default.bmp: the default background picture (Artwork/Backgrounds in the installation)
//   Hint.bmp bitmap 380, Hint.wav wave 900: the picture and the sound of a help message
//   OrgFolders.bmp bitmap 362, OrgBadge200/201/202.bmp, OrgUnsaved.bmp bitmap 364,
//   OrgPresetDrag.cur cursor 105, OrgCategoryDrag.cur cursor 106: the organizer's lists
// Usage: MakeCommonBitmaps <output folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artfiles/ArtFiles.h"
#include "tools/artfiles/ArtPainter.h"

namespace {

using zn::art::Bmp;
using zn::art::Canvas;
using zn::art::HotSpot;
using zn::art::Ico;
using zn::art::Put16;
using zn::art::Put32;
using zn::art::ToBmp;
using zn::art::WriteFile;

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


// Block glyphs of the logo's letters.
constexpr const char* kGlyphO[7] = {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
constexpr const char* kGlyphR[7] = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
constexpr const char* kGlyphV[7] = {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."};
constexpr const char* kGlyphN[7] = {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"};
constexpr const char* kGlyphT[7] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};

// The logo: an emblem (a disc whose halves are the two sources of a transition) and the
// name in block letters. The bitmap is black where nothing is drawn and the mask white,
// so that the mask ANDed and then the bitmap ORed leave the background showing.
Canvas Logo() {
    Canvas c(216, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const double d = std::hypot(x + 0.5 - 20, y + 0.5 - 20);
            if (d <= 18)
                c.Set(x, y, x + y < 40 ? 0x004477 : 0xE07020);
            else if (d <= 19.5)
                c.Set(x, y, 0x202020);
        }
    const char* const* letters[7] = {kGlyphO, kGlyphR, kGlyphV, kGlyphA, kGlyphN, kGlyphT, kGlyphA};
    for (int i = 0; i < 7; ++i)
        c.Glyph(letters[i], 48 + i * 24, 6, 4, 0x1A3A6A);
    return c;
}

std::vector<std::uint8_t> LogoMask(const Canvas& logo) {
    Canvas mask(logo.width, logo.height, 0xFFFFFF);
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x)
            if (logo.At(x, y) >= 0)
                mask.Set(x, y, 0x000000);
    return ToBmp(mask, 0xFFFFFF);
}

constexpr int kFace = 0xD4D0C8;  // the dialog face behind tab images

// Bitmap 356: two 8 x 8 images, a page that is not shown (hollow grey) and one that is
// (green).
Canvas TabSmall() {
    Canvas c(16, 8);
    c.Disc(4, 4, 3.5, 2.2, 0x808080);
    c.Disc(12, 4, 3.5, 0, 0x20A040);
    c.Disc(12, 4, 3.5, 2.8, 0x106020);
    return c;
}

// An "i" in a blue disc, centred in a square of side n at (x0, 0).
void InfoMark(Canvas& c, int x0, int n) {
    const double h = n / 2.0;
    c.Disc(x0 + h, h, h - 0.5, 0, 0x2060C0);
    const int stem = std::max(2, n / 8);
    c.Fill(x0 + n / 2 - stem / 2, n * 7 / 16, stem, n * 6 / 16, 0xFFFFFF);
    c.Fill(x0 + n / 2 - stem / 2, n * 3 / 16, stem, stem, 0xFFFFFF);
}

// Bitmap 357: four 16 x 16 images: General (a wheel), Background (a landscape), About
// (an "i") and a page (a sheet with lines).
Canvas TabLarge() {
    Canvas c(64, 16);
    c.Disc(8, 8, 7, 3, 0x606060);
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265 / 4;
        c.Fill(static_cast<int>(8 + 6.5 * std::cos(a)) - 1, static_cast<int>(8 + 6.5 * std::sin(a)) - 1, 2, 2, 0x606060);
    }
    c.Fill(17, 1, 14, 14, 0x000000);
    c.Fill(18, 2, 12, 7, 0x70A8E0);
    c.Fill(18, 9, 12, 5, 0x3C9040);
    c.Disc(26, 5, 2, 0, 0xF0D020);
    InfoMark(c, 32, 16);
    c.Fill(51, 1, 11, 14, 0x404040);
    c.Fill(52, 2, 9, 12, 0xFFFFFF);
    for (int y = 4; y < 13; y += 3)
        c.Fill(53, y, 7, 1, 0x8080A0);
    return c;
}

Canvas AboutIcon() {
    Canvas c(32, 32);
    InfoMark(c, 0, 32);
    return c;
}

// The organizer: a shelf of four coloured preset tiles.
Canvas OrganizerIcon() {
    Canvas c(32, 32);
    c.Fill(2, 2, 28, 28, 0x303030);
    const int colors[4] = {0x2060C0, 0xE07020, 0x3C9040, 0xC03040};
    for (int i = 0; i < 4; ++i)
        c.Fill(4 + (i % 2) * 13, 4 + (i / 2) * 13, 11, 11, colors[i]);
    return c;
}

// A 32 x 32 arrow through the centre towards (dx, dy), y up: a shaft and a head.
Canvas ArrowIcon(int dx, int dy) {
    Canvas c(32, 32);
    const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    const double ux = dx / length, uy = -dy / length;  // image rows grow downwards
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5 - 16.0, py = y + 0.5 - 16.0;
            const double along = px * ux + py * uy;
            const double across = std::fabs(-px * uy + py * ux);
            const bool shaft = along >= -10.0 && along <= 2.0 && across <= 2.0;
            const bool head = along >= 0.0 && along <= 10.0 && across <= (10.0 - along) * 0.8;
            if (shaft || head)
                c.Set(x, y, 0x1F4E96);
        }
    return c;
}

// The default background: a dusk gradient, darker to the right, with a light grid and a
// pale sun, so that a scrolling picture shows its motion.
std::vector<std::uint8_t> DefaultBackground() {
    constexpr int kWidth = 320, kHeight = 240;
    std::vector<std::vector<std::uint8_t>> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < kWidth; ++x) {
            const double fx = x / double(kWidth - 1), fy = y / double(kHeight - 1);
            Rgb c{static_cast<int>(40 + 150 * fy * (1.0 - 0.5 * fx)), static_cast<int>(50 + 60 * fy),
                  static_cast<int>(120 + 70 * (1.0 - fy) - 40 * fx)};
            if (x % 40 == 0 || y % 40 == 0)
                c = {std::min(255, c.r + 50), std::min(255, c.g + 50), std::min(255, c.b + 50)};
            if (std::hypot(x - 96.0, y - 150.0) < 28.0)
                c = {250, 220, 150};
            row.push_back(static_cast<std::uint8_t>(c.b));
            row.push_back(static_cast<std::uint8_t>(c.g));
            row.push_back(static_cast<std::uint8_t>(c.r));
        }
    }
    return Bmp(kWidth, kHeight, 24, rows);
}

// Bitmap 354: the preview's position strip, 30 x 5: the disabled knob (x 0-11), the left
// cap (12-13), a slice of the groove (14-15), the right cap (16-17) and the knob (18-29).
Canvas PositionStrip() {
    Canvas c(30, 5);
    for (int x = 12; x < 18; ++x) {
        c.Set(x, 1, 0x808080);
        c.Set(x, 2, 0x404040);
        c.Set(x, 3, 0xFFFFFF);
    }
    c.Set(12, 1, -1);
    c.Set(12, 3, -1);
    c.Set(17, 1, -1);
    c.Set(17, 3, -1);
    for (int k = 0; k < 2; ++k) {
        const int x0 = k ? 18 : 0;
        c.Fill(x0, 0, 12, 5, k ? 0x2060C0 : 0xA0A0A0);
        c.Fill(x0 + 1, 1, 10, 3, k ? 0x5090E0 : 0xC8C8C8);
    }
    return c;
}

// Icon 477: play (a green triangle); 478: playing, the button stops (a red square).
Canvas PlayIcon() {
    Canvas c(32, 32);
    for (int y = 6; y < 26; ++y) {
        const int half = y < 16 ? y - 6 : 25 - y;
        c.Fill(9, y, half * 2 + 1, 1, 0x20A040);
    }
    return c;
}

Canvas PlayingIcon() {
    Canvas c(32, 32);
    c.Fill(8, 8, 16, 16, 0xC03040);
    return c;
}

// Icon 450: the XY pad's handle, a dark ring with a light rim around a red dot, seen on
// light and dark pictures alike.
Canvas HandleIcon() {
    Canvas c(32, 32);
    c.Disc(16, 16, 8, 3, 0xFFFFFF);
    c.Disc(16, 16, 7, 4, 0x202020);
    c.Disc(16, 16, 2, 0, 0xE02020);
    return c;
}

// Icon 476: the XY pad's button, a framed field with crosshairs and the handle in the middle.
Canvas PadButtonIcon() {
    Canvas c(32, 32);
    c.Fill(4, 4, 24, 24, 0x404040);
    c.Fill(6, 6, 20, 20, 0xF0F0F0);
    c.Fill(15, 7, 2, 18, 0xA0A0A0);
    c.Fill(7, 15, 18, 2, 0xA0A0A0);
    c.Disc(16, 16, 5, 2.5, 0x202020);
    c.Disc(16, 16, 1.5, 0, 0xE02020);
    return c;
}

// Icons 480-494: where a point lies against the picture's edges. Bits of (id - 479):
// 1 left, 2 right, 4 bottom, 8 top; each coded edge of the framed picture is red and an
// arrow points through it.
Canvas EdgeIcon(int code) {
    Canvas c(32, 32);
    c.Fill(6, 6, 20, 20, 0x404040);
    c.Fill(8, 8, 16, 16, 0xD0D0D0);
    const int red = 0xE02020;
    if (code & 1)
        c.Fill(5, 5, 4, 22, red);
    if (code & 2)
        c.Fill(23, 5, 4, 22, red);
    if (code & 4)
        c.Fill(5, 23, 22, 4, red);
    if (code & 8)
        c.Fill(5, 5, 22, 4, red);
    const int dx = (code & 2 ? 1 : 0) - (code & 1 ? 1 : 0);
    const int dy = (code & 4 ? 1 : 0) - (code & 8 ? 1 : 0);
    for (int i = 0; i < 12; ++i)
        c.Fill(15 + dx * i, 15 + dy * i, 2, 2, 0x000000);
    return c;
}

// Bitmap 380: the help message's picture, a lit bulb on the dialog face.
Canvas HintBitmap() {
    Canvas c(32, 32);
    c.Disc(16, 12.5, 10.5, 0, 0x806010);
    c.Disc(16, 12.5, 9.5, 0, 0xF8D838);
    c.Disc(13, 9.5, 3.5, 0, 0xFFF4B0);
    c.Fill(11, 21, 10, 2, 0xF8D838);
    for (int i = 0; i < 3; ++i)
        c.Fill(11, 23 + 2 * i, 10, 2, i % 2 ? 0x909090 : 0x606060);
    c.Fill(13, 29, 6, 2, 0x404040);
    return c;
}

// Wave 900: a soft two-note chime, 16-bit mono at 22050 Hz, each note struck and dying away.
std::vector<std::uint8_t> HintWave() {
    constexpr int kRate = 22050;
    constexpr double kPi = 3.14159265358979323846;
    struct Note {
        double hz, seconds;
    };
    constexpr Note kNotes[] = {{880.0, 0.09}, {1318.5, 0.16}};
    std::vector<std::int16_t> samples;
    for (const Note& note : kNotes) {
        const int count = static_cast<int>(note.seconds * kRate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double attack = std::min(1.0, t / 0.004);
            const double envelope = attack * std::exp(-t / (note.seconds / 3.0));
            samples.push_back(static_cast<std::int16_t>(std::lround(12000.0 * envelope * std::sin(2 * kPi * note.hz * t))));
        }
    }
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    Put32(out, 36 + data_bytes);
    for (char ch : std::string("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(ch));
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    for (char ch : std::string("data"))
        out.push_back(static_cast<std::uint8_t>(ch));
    Put32(out, data_bytes);
    for (std::int16_t s : samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

constexpr int kMagenta = 0xFF00FF;  // the mask colour of bitmap 362

// A 16 x 16 folder at x0: tab and body in `body`, a darker rim, open (a lighter flap) when
// selected; a factory folder carries a small padlock.
void Folder(Canvas& c, int x0, int body, int rim, bool open, bool locked) {
    c.Fill(x0 + 1, 2, 6, 2, rim);
    c.Fill(x0 + 1, 3, 14, 11, rim);
    c.Fill(x0 + 2, 4, 12, 9, body);
    if (open)
        c.Fill(x0 + 3, 7, 12, 6, locked ? 0xC8DCFF : 0xFFF0A0);
    if (locked) {
        c.Fill(x0 + 9, 8, 6, 6, 0x303030);
        c.Fill(x0 + 10, 9, 4, 4, 0xE0C040);
        c.Fill(x0 + 10, 5, 4, 1, 0x303030);
        c.Fill(x0 + 10, 5, 1, 3, 0x303030);
        c.Fill(x0 + 13, 5, 1, 3, 0x303030);
    }
}

// Bitmap 362: images 0 and 1 a user category (normal, selected), 2 and 3 a factory one.
Canvas FolderStrip() {
    Canvas c(64, 16, kMagenta);
    Folder(c, 0, 0xE8C050, 0x8A6A10, false, false);
    Folder(c, 16, 0xF4D870, 0x8A6A10, true, false);
    Folder(c, 32, 0x7FA0D0, 0x2A4A80, false, true);
    Folder(c, 48, 0x9FC0F0, 0x2A4A80, true, true);
    return c;
}

// Badges 200-202 for the bottom-left corner of a preset icon: a framed tile with a mark.
// 201 (factory presets) is a padlock, 202 (kind 6) a star; 200 is loaded but not shown.
Canvas Badge(int kind) {
    Canvas c(20, 18, 0x303030);
    c.Fill(1, 1, 18, 16, kind == 201 ? 0x2A4A80 : kind == 202 ? 0x806010 : 0x606060);
    if (kind == 201) {
        c.Fill(6, 8, 8, 7, 0xE0C040);
        c.Fill(7, 3, 6, 1, 0xE0E0E0);
        c.Fill(7, 3, 1, 5, 0xE0E0E0);
        c.Fill(12, 3, 1, 5, 0xE0E0E0);
    } else if (kind == 202) {
        c.Disc(10, 9, 5.5, 0, 0xF0D020);
    } else {
        c.Disc(10, 9, 5.5, 3.5, 0xE0E0E0);
    }
    return c;
}

// Bitmap 364: the unsaved settings, a sheet with a pencil.
Canvas UnsavedIcon() {
    Canvas c(64, 64, 0xC8C8C8);
    c.Fill(12, 6, 40, 52, 0x505050);
    c.Fill(13, 7, 38, 50, 0xFFFFFF);
    for (int y = 14; y < 50; y += 6)
        c.Fill(17, y, 30, 2, 0xA0B0D0);
    for (int i = 0; i < 26; ++i)
        c.Fill(30 + i, 44 - i, 4, 4, i < 3 ? 0x303030 : i > 22 ? 0xE08080 : 0xE0A020);
    return c;
}

// Cursors 105 (a preset) and 106 (a category): an arrow with a tile or a folder below it.
Canvas DragCursor(bool category) {
    Canvas c(32, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x <= y / 2 + 1 && x < 9; ++x)
            c.Set(x, y, x == 0 || x == y / 2 + 1 || y == 15 ? 0x000000 : 0xFFFFFF);
    if (category) {
        c.Fill(10, 16, 8, 3, 0x000000);
        c.Fill(10, 18, 18, 12, 0x000000);
        c.Fill(11, 19, 16, 10, 0xE8C050);
    } else {
        c.Fill(10, 16, 18, 14, 0x000000);
        c.Fill(11, 17, 16, 12, 0x2060C0);
        c.Fill(11, 25, 6, 4, 0x2A4A80);
    }
    return c;
}

// Icons 412 and 413: the two directions of a turn, an arc of three quarters around the
// centre with an arrow head at its end, clockwise (412) and anticlockwise (413, mirrored).
Canvas TurnIcon(bool clockwise) {
    Canvas c(32, 32);
    constexpr double kPi = 3.14159265358979;
    constexpr int kColor = 0x1F4E96;
    // The head's tip and its direction: the arc ends at 315 degrees clockwise from the top.
    const double end_x = -7.07, end_y = -7.07, dir_x = 0.7071, dir_y = -0.7071;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double px = (clockwise ? x : 31 - x) + 0.5 - 16.0, py = y + 0.5 - 16.0;
            const double r = std::hypot(px, py);
            double a = std::atan2(px, -py);  // clockwise on screen from the top
            if (a < 0)
                a += 2 * kPi;
            const bool arc = r >= 8.0 && r <= 12.0 && a >= 0.25 * kPi && a <= 1.75 * kPi;
            const double along = (px - end_x) * dir_x + (py - end_y) * dir_y;
            const double across = std::fabs(-(px - end_x) * dir_y + (py - end_y) * dir_x);
            const bool head = along >= -1.0 && along <= 7.0 && across <= (7.0 - along) * 0.8;
            if (arc || head)
                c.Set(x, y, kColor);
        }
    return c;
}

// Icons 408 to 411, siblings of 412 and 413: the circle of a turn seen obliquely, a narrow
// ellipse of three quarters with an arrow head, around a grey axis that passes in front of
// its far side and behind its near side, where the head is. About x (408):
// the axis across, the near side on the right moving up; 409 the other sense (mirrored
// top to bottom). About y (410, 411): the same with x and y exchanged, so the axis
// stands upright, the near side is below and moves left (410) or right (411).
Canvas TurnAboutIcon(bool about_y, bool reversed) {
    using zn::art::Paint;
    constexpr double kRx = 7, kRy = 12, kWidth = 4;
    Canvas about_x(32, 32);
    const Paint ink = Paint::Solid(0x1F4E96), axis = Paint::Solid(0x707070);
    zn::art::StrokePath(about_x, zn::art::ArcPoints({16, 16}, kRx, kRy, 240, -30), {kWidth, 0, 7}, ink);
    zn::art::StrokePath(about_x, {{2, 16}, {16, 16}}, {2}, axis);
    zn::art::StrokePath(about_x, {{16 + kRx + kWidth / 2 + 1, 16}, {30, 16}}, {2}, axis);
    Canvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int sy = reversed ? 31 - y : y;
            c.Set(about_y ? sy : x, about_y ? x : sy, about_x.At(x, y));
        }
    return c;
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
    const bool ok = WriteFile(folder / "TG1D.bmp", RampOneD()) && WriteFile(folder / "TG2D.bmp", RampTwoD()) &&
                    WriteFile(folder / "PictureA.bmp", Picture(kGlyphA, {255, 255, 255}, {0, 68, 119})) &&
                    WriteFile(folder / "PictureB.bmp", Picture(kGlyphB, {255, 249, 157}, {109, 0, 38})) &&
                    WriteFile(folder / "Logo.bmp", ToBmp(Logo(), 0x000000)) && WriteFile(folder / "LogoMask.bmp", LogoMask(Logo())) &&
                    WriteFile(folder / "TabSmall.bmp", ToBmp(TabSmall(), kFace)) &&
                    WriteFile(folder / "TabLarge.bmp", ToBmp(TabLarge(), kFace)) &&
                    WriteFile(folder / "About.ico", Ico(AboutIcon())) && WriteFile(folder / "Organizer.ico", Ico(OrganizerIcon())) &&
                    WriteFile(folder / "default.bmp", DefaultBackground()) &&
                    WriteFile(folder / "PositionStrip.bmp", ToBmp(PositionStrip(), kFace)) &&
                    WriteFile(folder / "Play.ico", Ico(PlayIcon())) && WriteFile(folder / "Playing.ico", Ico(PlayingIcon())) &&
                    WriteFile(folder / "Handle.ico", Ico(HandleIcon())) && WriteFile(folder / "PadButton.ico", Ico(PadButtonIcon())) &&
                    WriteFile(folder / "TurnAboutX.ico", Ico(TurnAboutIcon(false, false))) &&
                    WriteFile(folder / "TurnAboutXBack.ico", Ico(TurnAboutIcon(false, true))) &&
                    WriteFile(folder / "TurnAboutY.ico", Ico(TurnAboutIcon(true, false))) &&
                    WriteFile(folder / "TurnAboutYBack.ico", Ico(TurnAboutIcon(true, true))) &&
                    WriteFile(folder / "TurnClockwise.ico", Ico(TurnIcon(true))) &&
                    WriteFile(folder / "TurnAnticlockwise.ico", Ico(TurnIcon(false))) &&
                    WriteFile(folder / "Hint.bmp", ToBmp(HintBitmap(), kFace)) && WriteFile(folder / "Hint.wav", HintWave());
    const HotSpot arrow_tip{0, 0};
    const bool organizer = WriteFile(folder / "OrgFolders.bmp", ToBmp(FolderStrip(), kMagenta)) &&
                           WriteFile(folder / "OrgBadge200.bmp", ToBmp(Badge(200), 0)) &&
                           WriteFile(folder / "OrgBadge201.bmp", ToBmp(Badge(201), 0)) &&
                           WriteFile(folder / "OrgBadge202.bmp", ToBmp(Badge(202), 0)) &&
                           WriteFile(folder / "OrgUnsaved.bmp", ToBmp(UnsavedIcon(), 0)) &&
                           WriteFile(folder / "OrgPresetDrag.cur", Ico(DragCursor(false), &arrow_tip)) &&
                           WriteFile(folder / "OrgCategoryDrag.cur", Ico(DragCursor(true), &arrow_tip));
    if (!organizer)
        return 1;
    // Icons 400-407 in the order of the direction radios.
    constexpr int kDirections[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    for (int i = 0; i < 8 && ok; ++i)
        if (!WriteFile(folder / ("Arrow" + std::to_string(i) + ".ico"), Ico(ArrowIcon(kDirections[i][0], kDirections[i][1]))))
            return 1;
    for (int code = 1; code <= 15 && ok; ++code)
        if (!WriteFile(folder / ("Edge" + std::to_string(code) + ".ico"), Ico(EdgeIcon(code))))
            return 1;
    if (!ok) {
        std::fprintf(stderr, "MakeCommonBitmaps: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
