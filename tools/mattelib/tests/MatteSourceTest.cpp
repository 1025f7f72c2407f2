/*
 * Tests the matte-library tool from source text to files on disk. Each source is parsed with
 * ParseMatteSource and, when it is valid, written by WriteOutputs into a temporary folder. The
 * outputs are then read back: the preset file as raw text and through CFxIniFile, the library
 * through CFxTagFile, and the maps as raw BMP bytes. The bad-source table needs only the parser;
 * the last test calls DrawRegions directly to check the one-pixel soft edge between two regions.
 * kHead is the head shared by the matte-library cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fxcore/CFxIniFile.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/FxTagFormat.h"
#include "platform/testing/TestEnv.h"
#include "tools/mattelib/MatteField.h"
#include "tools/mattelib/MatteOutputs.h"
#include "tools/mattelib/MatteSource.h"

namespace {

using zn::mattelib::ParseMatteSource;

const std::string kHead = "library Test\nfamily animated\nsize 16 12\n";

// Every case must fail to parse, and its error text must contain the case's fragment; the match is
// a substring search, so the full message may say more.
TEST(MatteSourceTest, BadSourcesNameTheirLineAndFault) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // part of the error
    };
    // One byte over kMaxNameBytes (44), so the name is rejected by its length alone.
    const std::string long_name(45, 'x');
    // Some worked cases. In "id of a later item taken", A claims id 1 and B's default id is its
    // place in the source, which is also 1, so they collide. In "library too large", each 2048 by
    // 2048 matte is 4194304 bytes; two of them make exactly 8388608, which is kMaxLibraryBytes and
    // not under it. In "items too large together", four 2048 by 1024 items reach the same sum. The
    // overlong and surrogate byte sequences must fail the UTF-8 check even though each is
    // well-formed in shape.
    const Case cases[] = {
        {"no items", kHead, "no items"},
        {"nothing", "", "names no library"},
        {"item before the head", "item A | linear\n", "line 1: library, family and size come before"},
        {"unknown statement", kHead + "matte A | linear\n", "line 4: unknown statement 'matte'"},
        {"unknown family", "library Test\nfamily spinning\n", "line 2: unknown family"},
        {"library twice", "library A\nlibrary B\n", "line 2:"},
        {"library name with a path", "library ../A\n", "letters, digits"},
        {"side too small", "library A\nfamily wipes\nsize 0 512\n", "line 3: sides"},
        {"side too large", "library A\nfamily wipes\nsize 512 5000\n", "line 3: sides"},
        {"side not a number", "library A\nfamily wipes\nsize 5x2 512\n", "line 3: sides"},
        {"unknown kind", kHead + "item A | whirlpool\n", "line 4: unknown kind 'whirlpool'"},
        {"no kind", kHead + "item A |\n", "no kind"},
        {"unknown parameter", kHead + "item A | circle sides=4\n", "no parameter 'sides'"},
        {"parameter out of range", kHead + "item A | star points=40\n", "'points' lies outside"},
        {"parameter not a number", kHead + "item A | star points=five\n", "'points' is not a number"},
        {"parameter twice", kHead + "item A | star points=5 points=6\n", "given twice"},
        {"parameter without value", kHead + "item A | star points\n", "not name=value"},
        {"palette on a matte", kHead + "item A | noise palette=fire\n", "only a colour map"},
        {"name too long", kHead + "item " + long_name + " | linear\n", "longer than 44 bytes"},
        {"no name", kHead + "item | linear\n", "has no name"},
        {"name with a bracket", kHead + "item [A] | linear\n", "cannot hold"},
        {"name repeated", kHead + "item A | linear\nitem a | doors\n", "line 5: the name 'a' is given twice"},
        {"SETTINGS as a name", kHead + "item Settings | linear\n", "own section"},
        {"unknown setting", kHead + "item A | linear | Rotation=1\n", "no setting 'Rotation'"},
        {"setting out of range", kHead + "item A | linear | Sharp=101\n", "'Sharp' lies outside"},
        {"setting repeats its default", kHead + "item A | linear | KeepAspectRatio=1\n", "repeats its default"},
        {"setting not whole", kHead + "item A | linear | AnimationType=1.5\n", "not a whole number"},
        {"setting twice", kHead + "item A | linear | Sharp=5 Sharp=6\n", "given twice"},
        {"bad colour", kHead + "item A | linear | EdgeColor=1,2,0\n", "three or four numbers"},
        {"short colour", kHead + "item A | linear | EdgeColor=1,0\n", "three or four numbers"},
        {"too many fields", kHead + "item A | linear | Sharp=5 | x\n", "an item is"},
        {"library too large", "library A\nfamily wipes\nsize 2048 2048\nitem A | linear\nitem B | doors\n",
         "must stay under 8388608"},
        {"map in a matte library", kHead + "alphamap A | linear\n", "colour-map source"},
        {"item in a colour-map source", "library A\nfamily colormap\nsize 16 16\nitem A | linear\n", "holds maps"},
        {"colour map without palette", "library A\nfamily colormap\nsize 16 16\ncolormap A | noise\n", "needs a palette"},
        {"unknown palette", "library A\nfamily colormap\nsize 16 16\ncolormap A | noise palette=plaid\n",
         "unknown palette"},
        {"map name with a folder", "library A\nfamily colormap\nsize 16 16\nalphamap a/b | noise\n", "file name"},
        {"preset naming a missing map",
         "library A\nfamily colormap\nsize 16 16\nalphamap Fluctuation | noise\npreset P | AlphaBmp=Other\n",
         "line 5: no alpha map is named 'Other'"},
        {"preset naming a map of the other kind",
         "library A\nfamily colormap\nsize 16 16\ncolormap Fire | noise palette=fire\npreset P | AlphaBmp=Fire\n",
         "no alpha map is named 'Fire'"},
        {"colour-map source without presets", "library A\nfamily colormap\nsize 16 16\nalphamap F | noise\n",
         "has maps and presets"},
        {"equalise twice", kHead + "equalise disc\nequalise whole\n", "line 5: 'equalise' is given once"},
        {"equalise elsewhere", kHead + "equalise corners\n", "whole or disc"},
        {"not UTF-8", kHead + "item \xC3 | linear\n", "not UTF-8"},
        {"regions twice", kHead + "regions 2\nregions 2\n", "'regions' is given once"},
        {"three regions", kHead + "regions 3\n", "as 1 or 2"},
        {"id out of range", kHead + "item A | linear id=10000\n", "from 0 to FFFF"},
        {"id not hexadecimal", kHead + "item A | linear id=4G\n", "hexadecimal"},
        {"id twice", kHead + "item A | linear id=5\nitem B | doors id=5\n", "repeats an id"},
        {"id of a later item taken", kHead + "item A | linear id=1\nitem B | doors\n", "repeats an id"},
        {"option twice", kHead + "item A | linear id=5 id=6\n", "given twice"},
        {"bad item size", kHead + "item A | linear size=640\n", "<width>x<height>"},
        {"item side too large", kHead + "item A | linear size=5000x480\n", "<width>x<height>"},
        {"level not a number", kHead + "item A | linear level=high\n", "level is a number"},
        {"empty English name", kHead + "item A /  | linear\n", "one English name"},
        {"items too large together",
         "library A\nfamily wipes\nsize 16 16\nitem A | linear size=2048x1024\nitem B | doors size=2048x1024\n"
         "item C | linear size=2048x1024 id=7\nitem D | doors size=2048x1024 id=8\n",
         "must stay under 8388608"},
        {"item naming its own id", "library A\nfamily shapes\nsize 16 12\nitem A | linear | ShapeID=0xF0001\n",
         "names the item itself"},
        {"shape setting unknown", "library A\nfamily shapes\nsize 16 12\nitem A | linear | Sharp=5\n",
         "no setting 'Sharp'"},
        {"preset in a matte library", kHead + "item A | linear\npreset P | Sharp=5\n", "presets are its items"},
        {"overlong UTF-8", kHead + "item \xC0\xAF | linear\n", "not UTF-8"},
        {"a UTF-8 surrogate", kHead + "item \xED\xA0\x80 | linear\n", "not UTF-8"},
    };
    // ASSERT_FALSE ends the whole test at the first case that parses, so the cases after it go
    // unchecked until that one is rejected again.
    for (const Case& c : cases) {
        auto result = ParseMatteSource(c.text);
        ASSERT_FALSE(result.Ok()) << c.what;
        EXPECT_NE(result.Err().text.find(c.message), std::string::npos) << c.what << ": " << result.Err().text;
    }
}

// Reads in binary so the preset file's CRLF line ends reach the comparisons unchanged; a file that
// cannot be opened gives an empty string, which makes the comparison fail.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The source mixes a comment line, a trailing comment, runs of spaces and a CRLF end on its last
// line, all of which the parser must accept.
TEST(MatteSourceTest, LibraryItemsAndPresetsFollowTheSource) {
    const std::string source = kHead +
                               "# a comment line\n"
                               "item 圆形光圈 | circle   # trailing comment\n"
                               "item Spin | spiral arms=3 invert=1 | Sharp=40 RotationSpeed=12.5 RotationDir=1 "
                               "EdgeColor=1,0.85,0.3 UseEdgeColor=1\r\n";
    auto parsed = ParseMatteSource(source);
    ASSERT_TRUE(parsed.Ok()) << parsed.Err().text;
    // The temporary folder stands in as the installation folder, so every path below is relative
    // to it.
    zn::testing::ScopedTempDir dir;
    ASSERT_TRUE(zn::mattelib::WriteOutputs(*parsed, dir.Path()).Ok());

    // AlphaID takes the item's place, f0000 and f0001. Float settings are written with a space
    // after '=' (Sharp= 40), whole numbers without one (RotationDir=1). EdgeColor is stored under
    // the key "Edge Color", and its three given parts gain a fourth part of 1. The circle item
    // gave no settings, so it holds AlphaID alone; animated presets carry Version 20001.
    EXPECT_EQ(ReadText(dir.Path() / "Presets/Test.FIP"),
              "[SETTINGS]\r\nPresets=1\r\nEffect=Test\r\n"
              "[圆形光圈]\r\nApplication=Preset\r\nVersion=20001\r\nAlphaID=f0000\r\n"
              "[Spin]\r\nApplication=Preset\r\nVersion=20001\r\nAlphaID=f0001\r\nSharp= 40\r\nRotationSpeed= 12.5\r\n"
              "RotationDir=1\r\nEdge Color= 1 0.85 0.3 1\r\nUseEdgeColor=1\r\n");

    // The store reads each value and writes it back as the same text: rewriting every
    // setting leaves the file unchanged.
    const std::string written = ReadText(dir.Path() / "Presets/Test.FIP");
    {
        // Opens the Spin section. Reading each value and putting it straight back must leave the
        // file byte for byte as the tool wrote it.
        CFxIniFile ini((dir.Path() / "Presets/Test.FIP").c_str(), "Spin");
        float value = 0;
        for (const char* key : {"Sharp", "RotationSpeed"}) {
            ASSERT_EQ(ini.Get(FX_INI_FLOATS, key, &value, sizeof value, nullptr), 1) << key;
            ASSERT_EQ(ini.Put(FX_INI_FLOATS, key, &value, sizeof value), 1) << key;
        }
        // Four floats: the three from the source plus the 1 the writer appended.
        float colour[4] = {};
        ASSERT_EQ(ini.Get(FX_INI_FLOATS, "Edge Color", colour, sizeof colour, nullptr), 1);
        ASSERT_EQ(ini.Put(FX_INI_FLOATS, "Edge Color", colour, sizeof colour), 1);
        // Whole-number keys go through FX_INI_VALUE as a DWORD, including AlphaID, which is
        // written in hexadecimal.
        for (const char* key : {"AlphaID", "RotationDir", "UseEdgeColor"}) {
            DWORD word = 0;
            ASSERT_EQ(ini.Get(FX_INI_VALUE, key, &word, sizeof word, nullptr), 1) << key;
            ASSERT_EQ(ini.Put(FX_INI_VALUE, key, &word, sizeof word), 1) << key;
        }
    }
    EXPECT_EQ(ReadText(dir.Path() / "Presets/Test.FIP"), written);

    // The library holds one entry per item. Each is tag type 15 numbered by its place, with
    // attributes 0 and 1 holding the library's sides and one byte per pixel of data, 16 times 12 =
    // 192.
    CFxTagFile file;
    ASSERT_EQ(file.Open((dir.Path() / "Artwork/Objects/Test.KWO").c_str(), FALSE), 1);
    ASSERT_EQ(file.GetEntryCount(), 2);
    const char* names[2] = {"圆形光圈", "Spin"};
    for (int n = 0; n < 2; ++n) {
        const int index = file.FindEntry(0, FxMakeTagId(15, static_cast<WORD>(n)));
        ASSERT_GE(index, 0);
        FxTagEntry entry{};
        ASSERT_EQ(file.GetEntry(index, &entry, nullptr, FALSE), 1);
        EXPECT_EQ(entry.attributes[0], 16u);
        EXPECT_EQ(entry.attributes[1], 12u);
        EXPECT_EQ(entry.data_size, 16u * 12u);
        char name[64] = {};
        // The name is read in language 2052, the language of an item's first name.
        ASSERT_GT(file.GetString(FxMakeTagId(15, static_cast<WORD>(n)), name, sizeof name, 2052), 0);
        EXPECT_STREQ(name, names[n]);
    }
}

// The colour-map family writes maps plus presets that point at them; Fluctuation and Nebula01 are
// written even though no preset names them.
TEST(MatteSourceTest, MapsAndColourMapPresets) {
    const std::string source =
        "library Maps\nfamily colormap\nsize 10 6\n"
        "alphamap Fluctuation | noise\nalphamap Rings | rings\n"
        "colormap Nebula01 | noise palette=nebula\ncolormap Fire | turbulence palette=fire\n"
        "preset 火环 | AlphaBmp=Rings ColorBmp=Fire Sharp=-60 ColorAspect=1\n";
    auto parsed = ParseMatteSource(source);
    ASSERT_TRUE(parsed.Ok()) << parsed.Err().text;
    zn::testing::ScopedTempDir dir;
    ASSERT_TRUE(zn::mattelib::WriteOutputs(*parsed, dir.Path()).Ok());
    // AlphaBmp and ColorBmp are written as the map's relative path under ./Artwork; colour-map
    // presets carry Version 30004.
    EXPECT_EQ(ReadText(dir.Path() / "Presets/Maps.FIP"),
              "[SETTINGS]\r\nPresets=1\r\nEffect=Maps\r\n"
              "[火环]\r\nApplication=Preset\r\nVersion=30004\r\n"
              "AlphaBmp=./Artwork/AlphaMaps/Rings.BMP\r\nColorBmp=./Artwork/ColorMaps/Fire.BMP\r\nSharp= -60\r\n"
              "ColorAspect=1\r\n");
    // Grey maps: 8 bits with a 256-entry table, rows padded to 4; colour maps 24 bits.
    const std::string grey = ReadText(dir.Path() / "Artwork/AlphaMaps/Rings.BMP");
    const std::string colour = ReadText(dir.Path() / "Artwork/ColorMaps/Fire.BMP");
    // A 10-pixel grey row takes 10 bytes, padded to 12: 14 file header + 40 info header + 256
    // four-byte table entries + 12 times 6 rows. A colour row takes 30 bytes, padded to 32, with
    // no table.
    ASSERT_EQ(grey.size(), 14u + 40u + 1024u + 12u * 6u);
    ASSERT_EQ(colour.size(), 14u + 40u + 32u * 6u);
    EXPECT_EQ(grey.substr(0, 2), "BM");
    // Byte 14 starts the info header and holds its size, 40; byte 28 is the low byte of its
    // bits-per-pixel field.
    EXPECT_EQ(static_cast<unsigned char>(grey[14]), 40u);
    EXPECT_EQ(static_cast<unsigned char>(grey[28]), 8u);
    EXPECT_EQ(static_cast<unsigned char>(colour[28]), 24u);
}

// Shape items carry explicit ids, a second size, English names and two-region mattes divided at
// chosen levels.
TEST(MatteSourceTest, ShapeLibraryWithIdsSizesBothLanguagesAndTwoRegions) {
    const std::string source =
        "library Shapes\nfamily shapes\nsize 16 12\nregions 2\n"
        "item 左右 / Halves | linear level=0 id=044F | FrameAOrientation=2\n"
        "item 宽 / Wide | linear level=0 id=1150 size=32x12 | SpinA=1 RotateBSlider=3\n"
        "item 圆 | circle level=0.5\n"
        "preset 倾斜 | TiltEnable=1 ShapeID=0xF1150 BkgColor=0.5,0.25,0\n";
    auto parsed = ParseMatteSource(source);
    ASSERT_TRUE(parsed.Ok()) << parsed.Err().text;
    zn::testing::ScopedTempDir dir;
    ASSERT_TRUE(zn::mattelib::WriteOutputs(*parsed, dir.Path()).Ok());
    // ShapeID is written as f followed by the four hex digits of the id, so id=044F gives f044f; 圆
    // has no id and takes its place, 2, giving f0002. RotateBSlider is a float and gets the space,
    // SpinA is whole, and BkgColor gains a fourth part of 1. Shape presets carry Version 10001.
    EXPECT_EQ(ReadText(dir.Path() / "Presets/Shapes.FIP"),
              "[SETTINGS]\r\nPresets=1\r\nEffect=Shapes\r\n"
              "[左右]\r\nApplication=Preset\r\nVersion=10001\r\nShapeID=f044f\r\nFrameAOrientation=2\r\n"
              "[宽]\r\nApplication=Preset\r\nVersion=10001\r\nShapeID=f1150\r\nSpinA=1\r\nRotateBSlider= 3\r\n"
              "[圆]\r\nApplication=Preset\r\nVersion=10001\r\nShapeID=f0002\r\n"
              "[倾斜]\r\nApplication=Preset\r\nVersion=10001\r\nTiltEnable=1\r\nShapeID=f1150\r\n"
              "BkgColor= 0.5 0.25 0 1\r\n");

    CFxTagFile file;
    ASSERT_EQ(file.Open((dir.Path() / "Artwork/Objects/Shapes.KWO").c_str(), FALSE), 1);
    struct Want {
        std::uint32_t id, width;
        const char* chinese;
        const char* english;  // null: none
    };
    // As these ids show, a tag id puts type 15 above the item's number. Wide is 32 wide from its
    // size option, while every height stays at the library's 12.
    const Want wants[] = {{0x000F044F, 16, "左右", "Halves"}, {0x000F1150, 32, "宽", "Wide"}, {0x000F0002, 16, "圆", nullptr}};
    for (const Want& want : wants) {
        SCOPED_TRACE(want.chinese);
        const int index = file.FindEntry(0, want.id);
        ASSERT_GE(index, 0);
        FxTagEntry entry{};
        ASSERT_EQ(file.GetEntry(index, &entry, nullptr, FALSE), 1);
        EXPECT_EQ(entry.attributes[0], want.width);
        EXPECT_EQ(entry.attributes[1], 12u);
        char name[64] = {};
        ASSERT_GT(file.GetString(want.id, name, sizeof name, 2052), 0);
        EXPECT_STREQ(name, want.chinese);
        // The string table has an English name only where the source gives one.
        int english = 0;
        // Walks every string of the tag until the call returns nothing, counting those equal to
        // the English name; for 圆 the count stays 0.
        for (int n = 0; file.GetStringByIndex(want.id, n, name, sizeof name) > 0; ++n)
            english += want.english && std::strcmp(name, want.english) == 0;
        EXPECT_EQ(english, want.english ? 1 : 0);
        // Two regions: the halves are 255 right of the middle, 0 left of it, nothing between.
        std::vector<std::uint8_t> rows(entry.data_size);
        // The raw pixel rows are read from the entry's offset in the tag file's data stream.
        ASSERT_EQ(file.GetDataStream()->ReadAt(entry.data_offset, rows.data(), entry.data_size), entry.data_size);
        // Halves is 16 wide, so columns 0 to 7 must be 0 and columns 8 to 15 must be 255.
        if (want.id == 0x000F044F) {
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x)
                    EXPECT_EQ(rows[static_cast<std::size_t>(y * 16 + x)], x < 8 ? 0 : 255) << x << ", " << y;
        }
        // Every matte except 圆 must hold only the two region values; 圆 is exempt because its
        // curved edge may hold grey pixels, which the next test checks.
        for (std::uint8_t v : rows)
            EXPECT_TRUE(v == 0 || v == 255 || want.id == 0x000F0002) << int{v};
    }
    file.Release();
}

// Draws directly without a source. Each circle parameter is set to its fallback, because a Drawing
// must give every parameter of its kind a value.
TEST(MatteSourceTest, TwoRegionEdgesAreSoftOverOnePixel) {
    zn::mattelib::Drawing circle;
    circle.kind = "circle";
    for (const auto& spec : zn::mattelib::KindParams("circle"))
        circle.params[spec.name] = spec.fallback;
    const int w = 64, h = 48;
    const std::vector<std::uint8_t> grey = zn::mattelib::DrawRegions(circle, w, h, 0.5);
    int soft = 0;
    // The border rows and columns are skipped, so every 3 by 3 neighbourhood read below stays
    // inside the picture.
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            const std::uint8_t v = grey[static_cast<std::size_t>(y * w + x)];
            if (v == 0 || v == 255)
                continue;
            ++soft;
            // A soft pixel lies between both regions.
            bool low = false, high = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::uint8_t n = grey[static_cast<std::size_t>((y + dy) * w + x + dx)];
                    // A soft pixel needs at least one neighbour darker and one lighter, which
                    // shows it sits between the two regions rather than inside one.
                    low |= n < v;
                    high |= n > v;
                }
            EXPECT_TRUE(low && high) << x << ", " << y;
        }
    // The circle's edge (radius 12 pixels) is about 75 pixels long.
    EXPECT_GT(soft, 30);
    EXPECT_LT(soft, 150);
    // The centre of the picture, (32, 24), lies inside the circle and must be 0, while the corner
    // lies outside and must be 255.
    EXPECT_EQ(grey[static_cast<std::size_t>(24 * w + 32)], 0) << "inside the circle";
    EXPECT_EQ(grey[0], 255) << "outside";
}

}  // namespace
