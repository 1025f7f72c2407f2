// The art source's statements: what each one reads, and the faults that stop the build
// with the line that has them.

#include <gtest/gtest.h>

#include <string>

#include "tools/effectart/ArtSource.h"

namespace zn::effectart {
namespace {

// Reads one source that uses every statement kind once, with CRLF and LF endings mixed, a comment
// line and a comment after a statement, then checks the fields each statement fills.
TEST(ArtSourceTest, ReadsEveryStatement) {
    const char* text =
        "# a comment line\r\n"
        "colour ink 1F4E96   # after a statement\r\n"
        "gradient sky 000000 FFFFFF 0 0 0 32\n"
        "icon Turn.ico 32\n"
        "  fill none\n"
        "  rect sky 1 2 3 4\n"
        "  rect ink 1 2 3 4 width 1.5\n"
        "  ellipse 00FF00 16 16 8 4 width 2\n"
        "  polygon ink 0 0 8 0 4 6\n"
        "  line ink 0 0 8 8 16 0 head 5 dash 2\n"
        "  arc ink 16 16 7 12 240 -30 width 4 head 7\n"
        "icon TurnBack.ico 32\n"
        "  copy Turn.ico mirror vertical rotate 90\n"
        "bitmap Matte.bmp 64 16 1\n"
        "  palette 102030\n"
        "  rings FFFFFF 000000 32 8 32 8 4\n"
        "bitmap Grey.bmp 8 8 8\n";
    Result<ArtSource> parsed = ParseArtSource(text);
    ASSERT_TRUE(parsed) << parsed.Err().text;
    const std::vector<Picture>& p = parsed->pictures;
    ASSERT_EQ(p.size(), 4u);

    EXPECT_EQ(p[0].file, "Turn.ico");
    EXPECT_EQ(p[0].kind, PictureKind::kIcon);
    EXPECT_EQ(p[0].width, 32);
    EXPECT_EQ(p[0].height, 32);
    EXPECT_EQ(p[0].line, 4);
    const std::vector<Statement>& s = p[0].statements;
    ASSERT_EQ(s.size(), 7u);
    // The paint none is read as the colour -1, the value the drawing tests expect where nothing is
    // drawn.
    EXPECT_EQ(s[0].paints[0].color, -1);
    EXPECT_TRUE(s[1].paints[0].gradient);
    EXPECT_EQ(s[1].paints[0].to_color, 0xFFFFFF);
    EXPECT_EQ(s[1].paints[0].to.y, 32);
    EXPECT_EQ(s[1].width, 0);  // filled
    EXPECT_EQ(s[2].width, 1.5);
    EXPECT_EQ(s[3].shape, Shape::kEllipse);
    EXPECT_EQ(s[3].paints[0].color, 0x00FF00);
    EXPECT_EQ(s[4].numbers, (std::vector<double>{0, 0, 8, 0, 4, 6}));
    EXPECT_EQ(s[5].shape, Shape::kLine);
    // No width is given, so a stroke takes 1; head and dash come in the opposite order to the
    // usage, so options may come in any order.
    EXPECT_EQ(s[5].width, 1);  // a stroke's default
    EXPECT_EQ(s[5].dash, 2);
    EXPECT_EQ(s[5].head, 5);
    // Counting from the comment line: definitions 1 to 3, the icon 4, fill 5, the two rects 6 and
    // 7, ellipse 8, polygon 9, so this line statement is 10.
    EXPECT_EQ(s[5].line, 10);
    // The numbers are kept as given: TO (-30) below FROM (240) is not reordered or reduced, and
    // the drawing reads that as an anticlockwise arc.
    EXPECT_EQ(s[6].numbers, (std::vector<double>{16, 16, 7, 12, 240, -30}));
    EXPECT_EQ(s[6].paints[0].color, 0x1F4E96);

    ASSERT_EQ(p[1].statements.size(), 1u);
    // Both icons are 32 square, so a quarter turn fits; the copy keeps only the earlier picture's
    // file name.
    EXPECT_EQ(p[1].statements[0].picture, "Turn.ico");
    EXPECT_EQ(p[1].statements[0].mirror, Mirror::kVertical);
    EXPECT_EQ(p[1].statements[0].rotate, 90);

    EXPECT_EQ(p[2].kind, PictureKind::kBitmap);
    EXPECT_EQ(p[2].bits, 1);
    // One listed entry replaces only entry 0; the 1-bit default 000000 FFFFFF still supplies entry
    // 1.
    EXPECT_EQ(p[2].palette[0], 0x102030u);  // the listed entry
    EXPECT_EQ(p[2].palette[1], 0xFFFFFFu);  // the default beyond it
    EXPECT_EQ(p[2].statements[0].paints.size(), 2u);
    EXPECT_EQ(p[3].bits, 8);
    // Without a palette, an 8-bit bitmap takes the grey ramp: entry 200 is C8 (200) in each
    // channel.
    EXPECT_EQ(p[3].palette[200], 0xC8C8C8u);  // the grey ramp
}

// Each case is one faulty source; the expected text only has to appear in the error, so a short
// fragment checks part of a message and the full ones also check the line prefix.
TEST(ArtSourceTest, RejectsFaultsNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Among the cases: names clash on the part before the extension, whatever the case ('A.ico'
    // and 'a.bmp'); 'inf' and 100001 are out of range; a picture cannot copy itself; a 4 by 2
    // bitmap turned 90 degrees no longer fits a 4 by 2 picture.
    const Case cases[] = {
        {"fill 000000", "line 1: 'fill' before the first icon or bitmap"},
        {"icon A.ico 32\nsquare 000000 1 1 2 2", "line 2: unknown statement 'square'"},
        {"icon A.ico 0", "line 1: an icon's side must be a whole number from 1 to 256, not '0'"},
        {"icon A.ico 257", "from 1 to 256"},
        {"icon A.ico 31.5", "not '31.5'"},
        {"icon A.ico", "usage: icon FILE.ico SIDE"},
        {"icon A.png 32", "'A.png': a file name of letters, digits, '_', '-' and '.' ending in .ico"},
        {"icon ../A.ico 32", "a file name of letters"},
        {"bitmap A.bmp 4 4 4", "a bitmap has 1, 8 or 24 bits per pixel"},
        {"bitmap A.bmp 4097 4 8", "a bitmap's width must be a whole number from 1 to 4096"},
        {"icon A.ico 32\nbitmap a.bmp 4 4 1", "line 2: a second picture named 'a'"},
        {"icon A.ico 32\npalette 000000", "a palette belongs to a 1- or 8-bit bitmap"},
        {"bitmap A.bmp 4 4 24\npalette 000000", "a palette belongs to a 1- or 8-bit bitmap"},
        {"bitmap A.bmp 4 4 1\npalette 000000 111111 222222", "a 1-bit palette has 1 to 2 colours"},
        {"bitmap A.bmp 4 4 1\nfill 000000\npalette 000000", "line 3: the palette comes once, before the drawing"},
        {"bitmap A.bmp 4 4 1\npalette 00000G", "'00000G' is not a colour RRGGBB"},
        {"icon A.ico 32\nfill ink", "'ink' is neither a colour RRGGBB, none nor a paint defined before"},
        {"icon A.ico 32\nfill -1F4E9", "'-1F4E9' is neither a colour"},
        {"colour facade 000000", "'facade' cannot name a paint"},
        {"colour none 000000", "'none' cannot name a paint"},
        {"colour ink 000000\ncolour ink 111111", "line 2: paint 'ink' is defined twice"},
        {"gradient sky 000000 FFFFFF 0 0 0", "usage: gradient NAME"},
        {"icon A.ico 32\nrect 000000 1 2 3", "usage: rect PAINT X Y W H [width W]"},
        {"icon A.ico 32\npolygon 000000 1 1 2 2", "usage: polygon"},
        {"icon A.ico 32\nline 000000 1 1 2 2 3", "usage: line"},
        {"icon A.ico 32\nline 000000 0 0 inf 1", "usage: line"},
        {"icon A.ico 32\nrect 000000 0 0 100001 1", "usage: rect"},
        {"icon A.ico 32\nrect 000000 1 2 3 4 dash 2", "usage: rect"},
        {"icon A.ico 32\nline 000000 1 1 2 2 width 1 width 2", "usage: line"},
        {"icon A.ico 32\nline 000000 1 1 2 2 width", "usage: line"},
        {"icon A.ico 32\narc 000000 1 1 2 2 0 90 width -1", "width takes a number of 0 or more, not '-1'"},
        {"icon A.ico 32\nrings 000000 FFFFFF 1 1 2 2 0", "rings need a COUNT above 0"},
        {"icon A.ico 32\ncopy B.ico", "'B.ico' is not an earlier picture of this source"},
        {"icon A.ico 32\ncopy A.ico", "'A.ico' is not an earlier picture"},
        {"icon A.ico 32\nicon B.ico 16\ncopy A.ico", "line 3: 'A.ico' does not fit this picture"},
        {"bitmap A.bmp 4 2 8\nbitmap B.bmp 4 2 8\ncopy A.bmp rotate 90", "does not fit this picture"},
        {"icon A.ico 32\nicon B.ico 32\ncopy A.ico rotate 45", "usage: copy FILE"},
        {"icon A.ico 32\nicon B.ico 32\ncopy A.ico mirror", "usage: copy FILE"},
    };
    for (const Case& c : cases) {
        Result<ArtSource> parsed = ParseArtSource(c.text);
        ASSERT_FALSE(parsed) << c.text;
        // The error text is printed beside the source when the fragment is absent, so the wrong
        // wording shows in the failure.
        EXPECT_NE(parsed.Err().text.find(c.error), std::string::npos) << c.text << "\n  gave: " << parsed.Err().text;
    }
}

}  // namespace
}  // namespace zn::effectart
