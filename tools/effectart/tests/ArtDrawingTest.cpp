// What the drawing statements draw, pixel by pixel at their edges, and the files the
// pictures are written as, read back by the drawing layer.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "tools/effectart/ArtPictures.h"
#include "tools/effectart/ArtSource.h"

namespace zn::effectart {
namespace {

constexpr int kInk = 0x1F4E96;
constexpr int kNone = -1;

art::Canvas LastPicture(const std::string& text) {
    Result<ArtSource> parsed = ParseArtSource(text);
    EXPECT_TRUE(parsed) << text << ": " << (parsed ? "" : parsed.Err().text);
    if (!parsed)
        return art::Canvas(1, 1);
    return DrawPictures(*parsed).back();
}

TEST(ArtDrawingTest, ShapesDrawThePixelsWhoseCentresTheyCover) {
    struct Pixel {
        int x, y, color;
    };
    struct Case {
        const char* source;  // drawn into a 16-pixel icon after "icon T.ico 16"
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"fill 1F4E96", {{0, 0, kInk}, {15, 15, kInk}}},
        // Half-open: from 2 to 6 across covers the columns 2 to 5.
        {"rect 1F4E96 2 3 4 2", {{2, 3, kInk}, {5, 4, kInk}, {6, 3, kNone}, {1, 3, kNone}, {2, 5, kNone}, {2, 2, kNone}}},
        {"rect 1F4E96 2 2 6 6 width 1", {{2, 2, kInk}, {7, 7, kInk}, {7, 2, kInk}, {3, 3, kNone}, {5, 5, kNone}, {8, 8, kNone}}},
        {"ellipse 1F4E96 8 8 6 3", {{8, 8, kInk}, {13, 7, kInk}, {14, 7, kNone}, {8, 10, kInk}, {8, 11, kNone}}},
        {"ellipse 1F4E96 8 8 6 6 width 2", {{8, 8, kNone}, {11, 7, kNone}, {13, 7, kInk}, {7, 2, kInk}, {7, 1, kNone}}},
        {"polygon 1F4E96 2 2 14 2 2 14", {{2, 2, kInk}, {8, 4, kInk}, {3, 11, kInk}, {12, 12, kNone}, {9, 9, kNone}}},
        // Even-odd: the square inside the outer square, traced the same way, is a hole.
        {"polygon 1F4E96 0 0 16 0 16 16 0 16 0 0 4 4 12 4 12 12 4 12 4 4", {{2, 1, kInk}, {8, 8, kNone}, {13, 13, kInk}}},
        // Corners far beyond the picture.
        {"polygon 1F4E96 -100000 -100000 100000 -100000 0 100000", {{0, 0, kInk}, {15, 15, kInk}}},
        // A stroke 3 wide on the row centres' line, flat at both ends.
        {"line 1F4E96 2 8.5 14 8.5 width 3",
         {{2, 7, kInk}, {13, 9, kInk}, {8, 6, kNone}, {8, 10, kNone}, {1, 8, kNone}, {14, 8, kNone}}},
        {"line 1F4E96 0 4.5 16 4.5 dash 4", {{0, 4, kInk}, {3, 4, kInk}, {4, 4, kNone}, {7, 4, kNone}, {8, 4, kInk}}},
        // A corner is round: the two segments leave no notch on its outside.
        {"line 1F4E96 2 2.5 12.5 2.5 12.5 13 width 3", {{13, 1, kInk}, {13, 3, kInk}, {11, 12, kInk}, {10, 5, kNone}}},
        // A head 6 long: its base 9.6 wide 6 before the tip (14, 8), the tip's own column empty.
        {"line 1F4E96 0 8 14 8 width 1 head 6",
         {{8, 4, kInk}, {8, 11, kInk}, {7, 5, kNone}, {12, 7, kInk}, {12, 6, kNone}, {14, 7, kNone}, {3, 7, kInk}}},
        // Clockwise from the right to the bottom, and anticlockwise from the right to the top.
        {"arc 1F4E96 8 8 6 6 0 90 width 2", {{12, 12, kInk}, {13, 8, kInk}, {8, 13, kInk}, {12, 3, kNone}, {3, 3, kNone}}},
        {"arc 1F4E96 8 8 6 6 0 -90 width 2", {{12, 3, kInk}, {12, 12, kNone}}},
        {"fill 1F4E96\nellipse none 8 8 3 3", {{8, 8, kNone}, {2, 2, kInk}}},
        {"rings FFFFFF 000000 8 8 8 8 4", {{7, 7, 0xFFFFFF}, {10, 7, 0x000000}, {13, 7, 0xFFFFFF}, {0, 0, 0x000000}}},
        {"gradient g 000000 FF0000 0 0 16 0\nfill g", {{0, 0, 0x080000}, {8, 5, 0x870000}, {15, 9, 0xF70000}}},
        // Held beyond its end points.
        {"gradient g 000000 FF0000 4 0 12 0\nfill g", {{0, 0, 0x000000}, {15, 0, 0xFF0000}}},
    };
    for (const Case& c : cases) {
        const art::Canvas canvas = LastPicture(std::string("icon T.ico 16\n") + c.source);
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(canvas.At(p.x, p.y), p.color) << c.source << " at " << p.x << ", " << p.y;
    }
}

TEST(ArtDrawingTest, CopiesAreMirroredThenTurnedClockwise) {
    struct Case {
        const char* how;
        int x, y;  // where the top-left pixel of the picture lands
    };
    const Case cases[] = {{"", 0, 0},
                          {"mirror horizontal", 3, 0},
                          {"mirror vertical", 0, 3},
                          {"rotate 90", 3, 0},
                          {"rotate 180", 3, 3},
                          {"rotate 270", 0, 3},
                          {"mirror vertical rotate 90", 0, 0},
                          {"rotate 90 mirror horizontal", 3, 3}};
    for (const Case& c : cases) {
        const art::Canvas canvas =
            LastPicture(std::string("icon A.ico 4\nrect 1F4E96 0 0 1 1\nicon B.ico 4\ncopy A.ico ") + c.how);
        int drawn = 0;
        for (int v : canvas.pixels)
            drawn += v >= 0;
        EXPECT_EQ(drawn, 1) << c.how;
        EXPECT_EQ(canvas.At(c.x, c.y), kInk) << c.how;
    }
    // A quarter turn of a wide picture fills a tall one: the top row becomes the right column.
    const art::Canvas tall = LastPicture("bitmap A.bmp 4 2 24\nrect 1F4E96 0 0 4 1\nbitmap B.bmp 2 4 24\ncopy A.bmp rotate 90");
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(tall.At(1, y), kInk) << y;
        EXPECT_EQ(tall.At(0, y), kNone) << y;
    }
}

// A .bmp file read back by the drawing layer: its DIB header, colour table and pixels.
struct ReadBack {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> palette;
    std::vector<std::uint8_t> rows;  // as stored, bottom row first
    int stride = 0;
};

ReadBack Read(const std::vector<std::uint8_t>& file) {
    ReadBack out;
    Result<HBITMAP> bitmap = gdi::ReadBmp(std::as_bytes(std::span(file)));
    EXPECT_TRUE(bitmap);
    if (!bitmap)
        return out;
    DIBSECTION section{};
    EXPECT_EQ(GetObject(*bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    out.header = section.dsBmih;
    out.stride = section.dsBm.bmWidthBytes;
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    out.rows.assign(bits, bits + static_cast<std::size_t>(out.stride) * std::abs(section.dsBm.bmHeight));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, *bitmap);
    out.palette.resize(256);
    out.palette.resize(GetDIBColorTable(dc, 0, 256, out.palette.data()));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(*bitmap);
    return out;
}

TEST(ArtDrawingTest, OneBitBitmapsHoldTwoEntriesAndEightPixelsPerByte) {
    // Ten columns: the top row all but its last pixel in entry 1, the bottom row only its
    // first; a colour near entry 1 takes it.
    const char* text =
        "bitmap M.bmp 10 3 1\n"
        "palette 102030 F0E0D0\n"
        "rect F0E0D0 0 0 9 1\n"
        "rect E8E0D8 0 2 1 1\n";
    Result<ArtSource> parsed = ParseArtSource(text);
    ASSERT_TRUE(parsed) << parsed.Err().text;
    const std::vector<std::uint8_t> file = Encode(parsed->pictures[0], DrawPictures(*parsed)[0]);

    // The file as written: 14 + 40 header bytes, two table entries, rows of 4 bytes.
    ASSERT_EQ(file.size(), 14u + 40u + 8u + 3u * 4u);
    std::uint32_t offset = 0;
    std::memcpy(&offset, &file[10], 4);
    EXPECT_EQ(offset, 62u);

    const ReadBack back = Read(file);
    EXPECT_EQ(back.header.biBitCount, 1);
    EXPECT_EQ(back.header.biWidth, 10);
    EXPECT_EQ(std::abs(back.header.biHeight), 3);
    ASSERT_EQ(back.palette.size(), 2u);
    EXPECT_EQ(back.palette[0].rgbRed, 0x10);
    EXPECT_EQ(back.palette[0].rgbGreen, 0x20);
    EXPECT_EQ(back.palette[0].rgbBlue, 0x30);
    EXPECT_EQ(back.palette[1].rgbRed, 0xF0);
    EXPECT_EQ(back.palette[1].rgbBlue, 0xD0);
    ASSERT_EQ(back.stride, 4);
    ASSERT_GT(back.header.biHeight, 0);  // bottom-up: the top row is stored last
    const std::uint8_t expected[3][4] = {{0x80, 0x00, 0, 0}, {0x00, 0x00, 0, 0}, {0xFF, 0x80, 0, 0}};
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(back.rows[static_cast<std::size_t>(row * 4 + k)], expected[row][k]) << row << ", " << k;
}

TEST(ArtDrawingTest, BitmapsOfEightAndTwentyFourBitsKeepTheirColours) {
    Result<ArtSource> parsed = ParseArtSource(
        "bitmap G.bmp 4 1 8\nrect 808080 0 0 1 1\nrect 8A8A8A 1 0 1 1\n"
        "bitmap C.bmp 4 1 24\nrect 1F4E96 0 0 1 1\n");
    ASSERT_TRUE(parsed) << parsed.Err().text;
    const std::vector<art::Canvas> drawn = DrawPictures(*parsed);

    const ReadBack grey = Read(Encode(parsed->pictures[0], drawn[0]));
    EXPECT_EQ(grey.header.biBitCount, 8);
    EXPECT_EQ(grey.palette.size(), 256u);
    EXPECT_EQ(grey.rows[0], 0x80);
    EXPECT_EQ(grey.rows[1], 0x8A);
    EXPECT_EQ(grey.rows[2], 0);  // undrawn: entry 0

    const ReadBack colour = Read(Encode(parsed->pictures[1], drawn[1]));
    EXPECT_EQ(colour.header.biBitCount, 24);
    EXPECT_EQ(colour.rows[0], 0x96);  // blue, green, red
    EXPECT_EQ(colour.rows[1], 0x4E);
    EXPECT_EQ(colour.rows[2], 0x1F);
    EXPECT_EQ(colour.rows[3], 0);  // undrawn: black
}

}  // namespace
}  // namespace zn::effectart
