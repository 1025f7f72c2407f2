// Draws the icons of the organizer window (see README.md beside this file).
// Usage: MakeOrganizerArt <output folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artfiles/ArtFiles.h"

namespace {

using zn::art::Canvas;
using zn::art::Ico;

constexpr int kInk = 0x202020;
constexpr int kFolder = 0xE8B840;
constexpr int kFolderDark = 0xA07818;
constexpr int kFactory = 0x7890B0;
constexpr int kFactoryDark = 0x405878;
constexpr int kTile = 0x3C78C8;
constexpr int kTileDark = 0x1C3C70;
constexpr int kGreen = 0x30A040;
constexpr int kRed = 0xD02828;
constexpr int kWhite = 0xFFFFFF;

// A line of width w from (x0, y0) to (x1, y1).
void Line(Canvas& c, double x0, double y0, double x1, double y1, double w, int colour) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            const double dx = x1 - x0, dy = y1 - y0;
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? (px * dx + py * dy) / len2 : 0;
            t = std::fmax(0.0, std::fmin(1.0, t));
            if (std::hypot(px - t * dx, py - t * dy) <= w / 2)
                c.Set(x, y, colour);
        }
}

// A folder of size n (n x n box) at (x0, y0).
void Folder(Canvas& c, int x0, int y0, int n, int face, int edge) {
    const int tab = n / 3;
    c.Fill(x0, y0 + n / 8, tab + 1, n / 8 + 1, edge);
    c.Fill(x0, y0 + n / 4, n, n * 5 / 8, edge);
    c.Fill(x0 + 1, y0 + n / 4 + 1, n - 2, n * 5 / 8 - 2, face);
}

// A preset tile: a framed picture with a diagonal split (A turning into B).
void Tile(Canvas& c, int x0, int y0, int w, int h) {
    c.Fill(x0, y0, w, h, kTileDark);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            c.Set(x0 + x, y0 + y, x * h < (h - y) * w ? kTile : 0xE07020);
}

// A small vertical (dy) or horizontal (dx) arrow head with shaft in the given colour.
void Arrow(Canvas& c, double cx, double cy, int dx, int dy, int colour) {
    Line(c, cx - dx * 7, cy - dy * 7, cx + dx * 6, cy + dy * 6, 3.5, colour);
    const double px = -dy, py = dx;
    Line(c, cx + dx * 7, cy + dy * 7, cx + dx * 1 + px * 6, cy + dy * 1 + py * 6, 3.5, colour);
    Line(c, cx + dx * 7, cy + dy * 7, cx + dx * 1 - px * 6, cy + dy * 1 - py * 6, 3.5, colour);
}

void Plus(Canvas& c, double cx, double cy, int colour) {
    c.Fill(static_cast<int>(cx) - 6, static_cast<int>(cy) - 2, 13, 5, kWhite);
    c.Fill(static_cast<int>(cx) - 2, static_cast<int>(cy) - 6, 5, 13, kWhite);
    c.Fill(static_cast<int>(cx) - 5, static_cast<int>(cy) - 1, 11, 3, colour);
    c.Fill(static_cast<int>(cx) - 1, static_cast<int>(cy) - 5, 3, 11, colour);
}

void Cross(Canvas& c, double cx, double cy) {
    Line(c, cx - 6, cy - 6, cx + 6, cy + 6, 5, kWhite);
    Line(c, cx - 6, cy + 6, cx + 6, cy - 6, 5, kWhite);
    Line(c, cx - 5, cy - 5, cx + 5, cy + 5, 3, kRed);
    Line(c, cx - 5, cy + 5, cx + 5, cy - 5, 3, kRed);
}

// A pencil from bottom left to top right ending at (x, y).
void Pencil(Canvas& c, double x, double y) {
    Line(c, x - 14, y + 14, x - 3, y + 3, 5, 0xF0C030);
    Line(c, x - 3, y + 3, x, y, 3, kInk);
}

// A floppy disk.
void Disk(Canvas& c, int x0, int y0, int n) {
    c.Fill(x0, y0, n, n, 0x304870);
    c.Fill(x0 + n / 4, y0 + 1, n / 2, n / 3, 0xD8D8D8);
    c.Fill(x0 + n / 2, y0 + 3, n / 8, n / 4 - 2, 0x304870);
    c.Fill(x0 + n / 6, y0 + n / 2 + 1, n * 2 / 3, n / 2 - 3, kWhite);
}

Canvas Icon(int which) {
    Canvas c(32, 32);
    switch (which) {
    case 347:  // previous category
        Folder(c, 2, 6, 24, kFolder, kFolderDark);
        Arrow(c, 22, 14, 0, -1, kGreen);
        break;
    case 348:  // next category
        Folder(c, 2, 2, 24, kFolder, kFolderDark);
        Arrow(c, 22, 18, 0, 1, kGreen);
        break;
    case 349:  // new category
        Folder(c, 2, 4, 26, kFolder, kFolderDark);
        Plus(c, 23, 22, kGreen);
        break;
    case 350:  // new sub-category
        Folder(c, 1, 1, 20, kFolder, kFolderDark);
        Folder(c, 9, 11, 16, kFolder, kFolderDark);
        Plus(c, 24, 24, kGreen);
        break;
    case 351:  // rename category
        Folder(c, 2, 4, 24, kFolder, kFolderDark);
        Pencil(c, 29, 10);
        break;
    case 352:  // delete category
        Folder(c, 2, 4, 24, kFolder, kFolderDark);
        Cross(c, 23, 22);
        break;
    case 353:  // previous preset
        Tile(c, 10, 6, 20, 20);
        Arrow(c, 11, 16, -1, 0, kGreen);
        break;
    case 354:  // next preset
        Tile(c, 2, 6, 20, 20);
        Arrow(c, 21, 16, 1, 0, kGreen);
        break;
    case 355:  // save as new preset
        Disk(c, 3, 3, 22);
        Plus(c, 24, 24, kGreen);
        break;
    case 356:  // save
        Disk(c, 4, 4, 24);
        break;
    case 357:  // rename preset
        Tile(c, 3, 6, 20, 20);
        Pencil(c, 29, 10);
        break;
    case 358:  // delete preset
        Tile(c, 3, 4, 20, 20);
        Cross(c, 23, 22);
        break;
    case 359:  // configure: three sliders
        for (int i = 0; i < 3; ++i) {
            c.Fill(4, 7 + i * 9, 24, 3, 0x606060);
            c.Fill(6 + ((i * 9) % 17), 4 + i * 9, 6, 9, i == 1 ? kRed : kTile);
        }
        break;
    case 360:  // reserved button: a blank tile
        Tile(c, 6, 6, 20, 20);
        break;
    default: {  // 361 options: a gear
        c.Disc(16, 16, 11, 5, 0x606060);
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159265 / 4;
            c.Fill(static_cast<int>(16 + 12 * std::cos(a)) - 2, static_cast<int>(16 + 12 * std::sin(a)) - 2, 5, 5,
                   0x606060);
        }
        break;
    }
    }
    return c;
}

// Icon 1, the program: preset tiles on a shelf, one of them turning.
Canvas ProgramIcon() {
    Canvas c(32, 32);
    c.Fill(1, 1, 30, 30, 0x303030);
    Tile(c, 3, 3, 12, 12);
    Tile(c, 17, 3, 12, 12);
    Tile(c, 3, 17, 12, 12);
    c.Fill(17, 17, 12, 12, kGreen);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeOrganizerArt <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = zn::art::WriteFile(folder / "Program.ico", Ico(ProgramIcon()));
    for (int id = 347; id <= 361 && ok; ++id)
        ok = zn::art::WriteFile(folder / ("Button" + std::to_string(id) + ".ico"), Ico(Icon(id)));
    if (!ok) {
        std::fprintf(stderr, "MakeOrganizerArt: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
